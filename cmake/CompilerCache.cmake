# ccache for every compile when it is installed and no launcher was chosen; harmless without it.
# Sources are compiled against precompiled headers, which ccache caches only when told to ignore
# what it cannot see through them: macros defined around them and __DATE__/__TIME__, neither of
# which the project's sources depend on.
if(NOT CMAKE_CXX_COMPILER_LAUNCHER)
    find_program(R207_CCACHE ccache)
    if(R207_CCACHE)
        set(CMAKE_C_COMPILER_LAUNCHER ${R207_CCACHE})
        set(CMAKE_CXX_COMPILER_LAUNCHER ${R207_CCACHE})
    endif()
endif()
foreach(lang IN ITEMS C CXX)
    if(NOT CMAKE_${lang}_COMPILER_LAUNCHER)
        continue()
    endif()
    list(GET CMAKE_${lang}_COMPILER_LAUNCHER 0 launcher)
    get_filename_component(launcher_name "${launcher}" NAME)
    if(launcher_name STREQUAL "ccache")
        set(CMAKE_${lang}_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros
                                            ${CMAKE_${lang}_COMPILER_LAUNCHER})
    endif()
endforeach()

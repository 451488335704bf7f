# Install layout. The platform layers and the module are private libraries: they go into their own
# folder under the library folder, and everything finds them relative to its own location
# ($ORIGIN), so an installed tree still works when its prefix is moved. The build tree uses the same
# relative layout, so the host finds the module the same way before and after installing.
include(GNUInstallDirs)

set(R207_INSTALL_LIBDIR ${CMAKE_INSTALL_LIBDIR}/r207)
file(RELATIVE_PATH R207_LIBDIR_FROM_BINDIR /${CMAKE_INSTALL_BINDIR} /${R207_INSTALL_LIBDIR})

# r207_install(<target>...): programs into bin/, shared libraries into the private library folder,
# each with the run path that finds the project's libraries from where it is installed.
function(r207_install)
    foreach(target IN LISTS ARGN)
        get_target_property(type ${target} TYPE)
        if(type STREQUAL "EXECUTABLE")
            set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN/${R207_LIBDIR_FROM_BINDIR}")
            install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
        else()
            set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN")
            install(TARGETS ${target} LIBRARY DESTINATION ${R207_INSTALL_LIBDIR})
        endif()
    endforeach()
endfunction()

# r207_add_test_suites(<target> [DISCOVERY_TIMEOUT <seconds>] [PROPERTIES <name> <value>...]): registers
# a GoogleTest program with ctest as one test per test suite (`<target>:<Suite>`, run with
# --gtest_filter=<Suite>.*), found after each build by asking the program for its list.
#
# One process per test case would pay a program's start and its suite's shared set-up (a demo
# database, an application object, the report fonts) once for every case, and the sanitizers multiply
# that cost; a suite's cases share their set-up by design, so they share a process.
set(R207_LIST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/ListTestSuites.cmake)

function(r207_add_test_suites target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "DISCOVERY_TIMEOUT" "PROPERTIES")
    if(NOT arg_DISCOVERY_TIMEOUT)
        set(arg_DISCOVERY_TIMEOUT 60)
    endif()
    set(suites_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.txt)
    set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)

    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
                ${CMAKE_COMMAND} -D TEST_EXECUTABLE=$<TARGET_FILE:${target}> -D SUITES_FILE=${suites_file}
                                 -D TIMEOUT=${arg_DISCOVERY_TIMEOUT} -P ${R207_LIST_SUITES_SCRIPT}
        BYPRODUCTS ${suites_file}
        VERBATIM)

    # Read by ctest: the properties are quoted one by one, so values with semicolons or spaces
    # (environment lists) reach set_tests_properties as written.
    set(properties "")
    foreach(item IN LISTS arg_PROPERTIES)
        string(REPLACE "\"" "\\\"" item "${item}")
        string(APPEND properties " \"${item}\"")
    endforeach()
    set(set_properties "")
    if(properties)
        set(set_properties "        set_tests_properties(\"${target}:\${suite}\" PROPERTIES${properties})\n")
    endif()
    file(GENERATE OUTPUT ${include_file} CONTENT
"if(EXISTS \"${suites_file}\")
    file(STRINGS \"${suites_file}\" suites)
    foreach(suite IN LISTS suites)
        add_test(\"${target}:\${suite}\" \"$<TARGET_FILE:${target}>\" \"--gtest_filter=\${suite}.*\")
${set_properties}    endforeach()
else()
    add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)
endif()
")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

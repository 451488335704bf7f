# cmake -D TEST_EXECUTABLE=... -D SUITES_FILE=... -D TIMEOUT=... -P ListTestSuites.cmake
# Writes the names of the test suites a GoogleTest program holds, one a line.
execute_process(COMMAND ${TEST_EXECUTABLE} --gtest_list_tests
    OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result TIMEOUT ${TIMEOUT})
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests failed (${result}):\n${listing}${errors}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
foreach(line IN LISTS lines)
    # Suites start at the first column ("Suite." or "Prefix/Suite.  # TypeParam = ..."); cases are indented.
    if(line MATCHES "^([^ #][^ ]*)\\.")
        list(APPEND suites "${CMAKE_MATCH_1}")
    endif()
endforeach()
list(REMOVE_DUPLICATES suites)
list(JOIN suites "\n" content)
file(WRITE ${SUITES_FILE} "${content}\n")

# Test code (test programs and their support libraries, the targets that see GoogleTest) is compiled
# without optimisation. It runs briefly next to the libraries it tests, which keep the build's own
# level; optimising it took most of a build's time, under the sanitizers above all, where the
# instrumented test bodies are the largest code of the tree. The precompiled headers of test code
# are made with the same options (PrecompiledHeaders.cmake).
set(R207_TEST_CODE_OPTIONS -O0)

function(r207_unoptimised_test_code)
    _r207_compiled_targets(targets)
    foreach(target IN LISTS targets)
        _r207_is_test_code(${target} test_code)
        if(test_code)
            target_compile_options(${target} PRIVATE ${R207_TEST_CODE_OPTIONS})
        endif()
    endforeach()
endfunction()

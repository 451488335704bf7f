# include(${PROJECT_SOURCE_DIR}/tests/support/GuiTest.cmake) in a topic's CMakeLists.txt, then
# r207_add_gui_test(<target> <sources...>): a GoogleTest program whose tests run offscreen with the
# shared fixtures and main().
function(r207_add_gui_test target)
    add_executable(${target} ${ARGN})
    target_link_libraries(${target} PRIVATE test_support_main)
    r207_add_test_suites(${target} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" DISCOVERY_TIMEOUT 60)
endfunction()

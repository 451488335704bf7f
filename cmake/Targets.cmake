# What the build's own CMake functions learn about the targets of the tree once it is complete.

# Every target defined in DIR and its subfolders.
function(_r207_targets_under dir out)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(subdir IN LISTS subdirs)
        _r207_targets_under(${subdir} sub_targets)
        list(APPEND targets ${sub_targets})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The targets whose headers TARGET sees: what it links and, through their interfaces, what they
# pass on. A static library's private dependencies ($<LINK_ONLY:...>) reach the link but not the
# compile, so they are not followed.
function(_r207_header_closure target out)
    set(seen ${target})
    set(queue ${target})
    while(queue)
        list(POP_FRONT queue current)
        if(current STREQUAL target)
            get_target_property(links ${current} LINK_LIBRARIES)
        else()
            get_target_property(links ${current} INTERFACE_LINK_LIBRARIES)
        endif()
        foreach(item IN LISTS links)
            if(TARGET "${item}" AND NOT item IN_LIST seen)
                list(APPEND seen ${item})
                list(APPEND queue ${item})
            endif()
        endforeach()
    endwhile()
    set(${out} ${seen} PARENT_SCOPE)
endfunction()

# Test code: a target that sees GoogleTest's headers, i.e. a test program or a library of test support.
function(_r207_is_test_code target out)
    _r207_header_closure(${target} closure)
    if("GTest::gtest" IN_LIST closure OR "GTest::gtest_main" IN_LIST closure)
        set(${out} TRUE PARENT_SCOPE)
    else()
        set(${out} FALSE PARENT_SCOPE)
    endif()
endfunction()

# Every target of the tree that compiles sources (programs and libraries of any kind).
function(_r207_compiled_targets out)
    _r207_targets_under(${CMAKE_SOURCE_DIR} targets)
    set(compiled "")
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|STATIC_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
            list(APPEND compiled ${target})
        endif()
    endforeach()
    set(${out} ${compiled} PARENT_SCOPE)
endfunction()

# Precompiled headers for every target of the build, applied once the whole tree is known, so a new
# folder gets them by existing.
#
# Most sources include the same Qt, GoogleTest and standard headers, and parsing them is much of a
# compile. Each target is put in a group by what it links (Qt Core only or Qt Widgets, with or
# without GoogleTest); a small object library per group compiles the group's headers once and every
# target of the group reuses that file. GCC uses a precompiled header only when it was made with
# the same options (position-independent code, sanitizers, macros its headers test), and silently
# parses the headers instead when not; every target of a group has the same options (test code its
# own optimisation level, TestCode.cmake), so one file per group serves them all. QtTest stays out:
# its headers test QT_TESTCASE_BUILDDIR, which Qt defines differently for every test program.
#
# Clang refuses a precompiled header made with other macros (every shared library defines its own
# <target>_EXPORTS), so with Clang each target with enough sources to pay for it gets its own.
#
# A target with its own symbol visibility is left out: the headers' declarations would keep the
# visibility they were precompiled with. A target that must not use them sets CMake's
# DISABLE_PRECOMPILE_HEADERS; a single source, SKIP_PRECOMPILE_HEADERS.

option(R207_PCH "Compile the headers most sources include once per group of targets" ON)

set(R207_PCH_STD_HEADERS
    <algorithm> <cmath> <cstdint> <cstdio> <functional> <map> <memory> <optional> <stdexcept> <string>
    <utility> <vector>)
set(R207_PCH_CORE_HEADERS
    <QByteArray> <QDate> <QDateTime> <QDir> <QElapsedTimer> <QFile> <QFileInfo> <QHash> <QObject> <QPointer>
    <QRegularExpression> <QString> <QStringList> <QTemporaryDir> <QTextStream> <QVariant>)
set(R207_PCH_WIDGETS_HEADERS
    <QAction> <QApplication> <QComboBox> <QDialog> <QHeaderView> <QImage> <QKeyEvent> <QLabel> <QLineEdit>
    <QPainter> <QPlainTextEdit> <QPushButton> <QTableView> <QTimer> <QToolButton> <QVBoxLayout> <QWidget>)
set(R207_PCH_GTEST_HEADERS <gtest/gtest.h>)

# Clang: fewer compiled sources than this and a target's own precompiled header costs more than it saves.
set(R207_PCH_MIN_SOURCES 3)

# The group of TARGET ("core", "core_gtest", "widgets", "widgets_gtest"), or "" when it sees no Qt.
function(_r207_pch_group target out)
    _r207_header_closure(${target} closure)
    set(group "")
    if("Qt6::Widgets" IN_LIST closure)
        set(group widgets)
    elseif("Qt6::Core" IN_LIST closure)
        set(group core)
    endif()
    _r207_is_test_code(${target} test_code)
    if(group AND test_code)
        string(APPEND group _gtest)
    endif()
    set(${out} ${group} PARENT_SCOPE)
endfunction()

function(_r207_pch_headers group out)
    set(headers ${R207_PCH_STD_HEADERS} ${R207_PCH_CORE_HEADERS})
    if(group MATCHES "^widgets")
        list(APPEND headers ${R207_PCH_WIDGETS_HEADERS})
    endif()
    if(group MATCHES "_gtest$")
        list(APPEND headers ${R207_PCH_GTEST_HEADERS})
    endif()
    set(${out} ${headers} PARENT_SCOPE)
endfunction()

# The object library that compiles GROUP's headers for the others to reuse.
function(_r207_pch_host group out)
    set(host r207_pch_${group})
    if(NOT TARGET ${host})
        set(source ${CMAKE_BINARY_DIR}/r207_pch/${group}.cpp)
        file(CONFIGURE OUTPUT ${source} CONTENT "// Only carries the precompiled headers of the ${group} group.\n")
        add_library(${host} OBJECT EXCLUDE_FROM_ALL ${source})
        set_target_properties(${host} PROPERTIES AUTOMOC OFF)
        if(group MATCHES "^widgets")
            target_link_libraries(${host} PRIVATE Qt6::Widgets)
        else()
            target_link_libraries(${host} PRIVATE Qt6::Core)
        endif()
        if(group MATCHES "_gtest$")
            target_link_libraries(${host} PRIVATE GTest::gtest)
            target_compile_options(${host} PRIVATE ${R207_TEST_CODE_OPTIONS})
        endif()
        _r207_pch_headers(${group} headers)
        target_precompile_headers(${host} PRIVATE ${headers})
    endif()
    set(${out} ${host} PARENT_SCOPE)
endfunction()

function(_r207_compiled_source_count target out)
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.(cpp|cxx|cc)$")
    list(LENGTH sources count)
    set(${out} ${count} PARENT_SCOPE)
endfunction()

# Whether a source of TARGET, or the header beside a source, declares a class moc reads.
function(_r207_declares_meta_objects target out)
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    foreach(source IN LISTS sources)
        get_filename_component(source ${source} ABSOLUTE BASE_DIR ${source_dir})
        get_filename_component(header ${source} NAME_WLE)
        get_filename_component(folder ${source} DIRECTORY)
        foreach(file IN ITEMS ${source} ${folder}/${header}.h)
            if(EXISTS ${file})
                file(STRINGS ${file} declarations REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE" LIMIT_COUNT 1)
                if(declarations)
                    set(${out} TRUE PARENT_SCOPE)
                    return()
                endif()
            endif()
        endforeach()
    endforeach()
    set(${out} FALSE PARENT_SCOPE)
endfunction()

# AUTOMOC compiles a target's moc output in one source, which is empty where the target declares
# no meta-object; loading the precompiled header would be nearly all of its cost. Should a class
# be declared later, the source just compiles without it until CMake runs again.
function(_r207_skip_empty_moc_source target)
    get_target_property(automoc ${target} AUTOMOC)
    if(NOT automoc)
        return()
    endif()
    _r207_declares_meta_objects(${target} declares)
    if(NOT declares)
        get_target_property(binary_dir ${target} BINARY_DIR)
        set_source_files_properties(${binary_dir}/${target}_autogen/mocs_compilation.cpp TARGET_DIRECTORY ${target}
                                    PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
endfunction()

function(r207_precompile_headers)
    if(NOT R207_PCH)
        return()
    endif()
    _r207_compiled_targets(targets)
    foreach(target IN LISTS targets)
        get_target_property(opted_out ${target} DISABLE_PRECOMPILE_HEADERS)
        get_target_property(visibility ${target} CXX_VISIBILITY_PRESET)
        if(opted_out OR visibility)
            continue()
        endif()
        _r207_pch_group(${target} group)
        if(NOT group)
            continue()
        endif()
        _r207_skip_empty_moc_source(${target})
        if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
            _r207_pch_host(${group} host)
            target_precompile_headers(${target} REUSE_FROM ${host})
            # A group whose options drift apart would otherwise just compile slower, unnoticed.
            target_compile_options(${target} PRIVATE -Winvalid-pch)
        else()
            _r207_compiled_source_count(${target} count)
            if(count GREATER_EQUAL R207_PCH_MIN_SOURCES)
                _r207_pch_headers(${group} headers)
                target_precompile_headers(${target} PRIVATE ${headers})
            endif()
        endif()
    endforeach()
endfunction()

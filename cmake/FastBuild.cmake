# The test command builds the whole tree three times on machines with two cores, so costs that
# grow with the number of files are cut here.
#
# A target's sources are compiled a few at a time as one unit (CMake's unity build): every compile
# loads the precompiled headers, well over 100 MB, and generates the same inline Qt and GoogleTest
# code again, which costs more than most of our files themselves. Names private to a file must
# therefore differ between the files of one target. -DCMAKE_UNITY_BUILD=OFF compiles file by file.
if(NOT DEFINED CMAKE_UNITY_BUILD)
    set(CMAKE_UNITY_BUILD ON)
endif()
# GCC takes the files included into a unit for headers and warns that a test's fixture in an
# anonymous namespace gives its tests a base of internal linkage, which is meant within a file.
if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
endif()

# lld links a test program in a fifth of the time GNU ld takes.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld R207_HAS_LLD)
if(R207_HAS_LLD)
    add_link_options(-fuse-ld=lld)
endif()

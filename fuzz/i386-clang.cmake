# The fuzzing build: the same 32-bit x86 target as every other build, compiled
# with clang-16, whose runtime carries the 32-bit libFuzzer.
include("${CMAKE_CURRENT_LIST_DIR}/../cmake/i386.cmake")
set(CMAKE_C_COMPILER clang-16)
set(CMAKE_CXX_COMPILER clang++-16)

# Shared build settings and helpers for every folder.

set(PROJ_WARNINGS -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers
  -Wshadow=local -Wduplicated-cond -Wlogical-op -Wimplicit-fallthrough)
# CI builds with warnings as errors (-DPROJ_WERROR=ON, .ci/run).
option(PROJ_WERROR "Treat compiler warnings as errors" OFF)
if(PROJ_WERROR)
  list(APPEND PROJ_WARNINGS -Werror)
endif()

# The debug information is kept whole but compressed: each of the hundred-odd test
# programs carries that of everything it links, which uncompressed fills gigabytes.
include(CheckCXXSourceCompiles)
set(CMAKE_REQUIRED_FLAGS -gz)
set(CMAKE_REQUIRED_LINK_OPTIONS -gz)
check_cxx_source_compiles("int main() { return 0; }" PROJ_HAS_COMPRESSED_DEBUG)
unset(CMAKE_REQUIRED_FLAGS)
unset(CMAKE_REQUIRED_LINK_OPTIONS)
if(PROJ_HAS_COMPRESSED_DEBUG)
  add_compile_options(-gz)
  add_link_options(-gz)
endif()

if(PROJ_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  # The instrumented code defeats GCC's flow analysis: it reports values of the
  # standard library's own inlined code (std::regex's states) as maybe used
  # uninitialised, which the plain build does not.
  list(APPEND PROJ_WARNINGS -Wno-maybe-uninitialized)
  # What the test processes run with (set per test, so it holds however CTest is
  # started): leaks reported, with the suppressions of libraries outside the
  # project; undefined behaviour stops the test.
  set(PROJ_SANITIZER_ENV
    "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0"
    "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/support/lsan.supp:print_suppressions=0"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
endif()

if(PROJ_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "PROJ_FUZZ needs clang: configure with -DCMAKE_TOOLCHAIN_FILE=fuzz/i386-clang.cmake (tools/fuzz.sh)")
  endif()
  # Coverage for libFuzzer in every library; the fuzz targets add the fuzzer's main.
  # The function-type check is left out (the gcc sanitizer build has none): the
  # programs call what GetProcAddress hands them through the type they expect.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined -fno-sanitize=function -gline-tables-only)
  add_link_options(-fsanitize=address,undefined)
endif()

# proj_library(name SOURCES ... [DEPS ...] [PUBLIC_DEPS ...])
# A static library of one folder; the repository root is the include root.
function(proj_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;PUBLIC_DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_compile_options(${name} PRIVATE ${PROJ_WARNINGS})
  if(A_DEPS)
    target_link_libraries(${name} PRIVATE ${A_DEPS})
  endif()
  if(A_PUBLIC_DEPS)
    target_link_libraries(${name} PUBLIC ${A_PUBLIC_DEPS})
  endif()
endfunction()

# proj_program(name SOURCES ... DEPS ...)
function(proj_program name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}")
  target_compile_options(${name} PRIVATE ${PROJ_WARNINGS})
  target_link_libraries(${name} PRIVATE ${A_DEPS})
endfunction()

# proj_test(name SOURCES ... LIBS ... LABELS ... [ENV k=v ...] [TIMEOUT s] [SHARDS n])
# One GoogleTest executable, registered with CTest as a whole, with labels; with
# SHARDS, as n CTest tests name_1ofn ... name_nofn that each run every n-th of its
# tests (GoogleTest's sharding), so that a long executable spreads over CTest's
# parallel jobs. Its main
# is tests/support/test_main.cpp: a skipped test is printed and makes CTest show the
# executable as "Skipped" (exit code 77), and fails it when CI is set; the tests get
# a registry of live windows of their own. In the sanitizer build the leaks of the
# test process are reported (suppressions: tests/support/lsan.supp).
function(proj_test name)
  cmake_parse_arguments(A "" "TIMEOUT;SHARDS" "SOURCES;LIBS;LABELS;ENV" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}")
  target_compile_options(${name} PRIVATE ${PROJ_WARNINGS})
  target_link_libraries(${name} PRIVATE ${A_LIBS} test_main GTest::gtest GTest::gmock Threads::Threads)
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  set(env "PLAT_BACKEND=headless;PROJ_BIN_DIR=${CMAKE_BINARY_DIR}/bin;PROJ_LIB_DIR=${CMAKE_BINARY_DIR}/lib;PROJ_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  if(PROJ_SANITIZE)
    list(APPEND env "${PROJ_SANITIZER_ENV}")
  endif()
  if(NOT A_SHARDS OR A_SHARDS LESS 2)
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
    set_tests_properties(${name} PROPERTIES LABELS "${A_LABELS}" TIMEOUT ${A_TIMEOUT} SKIP_RETURN_CODE 77
      ENVIRONMENT "${env};${A_ENV}")
    return()
  endif()
  math(EXPR last "${A_SHARDS} - 1")
  foreach(i RANGE ${last})
    math(EXPR n "${i} + 1")
    set(shard ${name}_${n}of${A_SHARDS})
    add_test(NAME ${shard} COMMAND ${name} --gtest_brief=1)
    set_tests_properties(${shard} PROPERTIES LABELS "${A_LABELS}" TIMEOUT ${A_TIMEOUT} SKIP_RETURN_CODE 77
      ENVIRONMENT "${env};GTEST_TOTAL_SHARDS=${A_SHARDS};GTEST_SHARD_INDEX=${i};${A_ENV}")
  endforeach()
endfunction()

# proj_bench(name SOURCES ... LIBS ...)
# A Google Benchmark executable. tools/bench.sh runs every one of them (the list is
# written to benchmarks.txt in the build folder) and so does CTest's benchmarks_once.
function(proj_bench name)
  if(NOT PROJ_BENCH)
    return()
  endif()
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}")
  target_compile_options(${name} PRIVATE ${PROJ_WARNINGS})
  target_link_libraries(${name} PRIVATE ${A_LIBS} benchmark::benchmark benchmark::benchmark_main)
  set_property(GLOBAL APPEND PROPERTY PROJ_BENCHES ${name})
endfunction()

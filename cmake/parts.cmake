# What is built beside the programs, and what each part needs. The programs
# need only a C++20 compiler. A part whose dependency is missing is left out
# with one line of output, unless REQUIRE_DEPENDENCIES is set (the presets
# set it): then the configure fails. CMAKE_DISABLE_FIND_PACKAGE_GTest=ON (or
# _FANN) pretends that a package is missing.
option(ENABLE_TESTS "Build and register the tests (GoogleTest, tmux, groff, lintian)" ON)
option(ENABLE_BENCHMARKS "Build the benchmarks and the soak runs (the release preset does)" OFF)
option(ENABLE_FUZZING "Build the libFuzzer targets (clang)" OFF)
option(REQUIRE_DEPENDENCIES "Fail when a part that is on lacks a dependency, instead of leaving it out" OFF)

# leave_out(PART MISSING...): fails the configure, or says that PART is left out.
function(leave_out part)
  list(JOIN ARGN ", " missing)
  if(REQUIRE_DEPENDENCIES)
    message(FATAL_ERROR "${part} need ${missing}, not found; tools/ensure-packages installs them")
  endif()
  message(STATUS "${part} left out: ${missing} not found")
endfunction()

if(ENABLE_TESTS)
  set(missing)
  find_package(GTest QUIET)
  if(NOT GTest_FOUND)
    list(APPEND missing "GoogleTest (libgtest-dev)")
  endif()
  foreach(tool tmux groff lintian)
    find_program(${tool}_program ${tool})
    if(NOT ${tool}_program)
      list(APPEND missing ${tool})
    endif()
  endforeach()
  if(missing)
    leave_out("Tests" ${missing})
    set(ENABLE_TESTS OFF)
  endif()
endif()

if(ENABLE_BENCHMARKS)
  find_package(FANN QUIET)
  if(NOT FANN_FOUND)
    leave_out("glyphron_bench" "FANN (libfann-dev)")
  endif()
endif()

if(ENABLE_FUZZING AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  leave_out("Fuzzers" "clang (CMAKE_CXX_COMPILER=clang++, with libclang-rt-14-dev)")
  set(ENABLE_FUZZING OFF)
endif()

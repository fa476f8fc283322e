# With PROGRAM, PREFIX, WORKING_DIRECTORY and OUTPUT set (add_unit_tests sets
# them when ctest starts): writes OUTPUT, the tests of add_unit_tests, from the
# suites that PROGRAM lists. A suite shows as skipped when none of its cases
# passed and none failed: every one of them skipped.
execute_process(COMMAND ${PROGRAM} --gtest_list_tests
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result TIMEOUT 60)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${result}):\n${listing}${errors}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(script "")
foreach(line IN LISTS lines)
  # Suites start in the first column ("Suite." or "Suite/0.  # TypeParam ..."),
  # their cases are indented.
  if(line MATCHES "^([^ #][^ ]*)\\.")
    set(suite ${CMAKE_MATCH_1})
    set(name "${PREFIX}.${suite}")
    string(APPEND script
      "add_test([==[${name}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${suite}.*]==] --gtest_brief=1)\n"
      "set_tests_properties([==[${name}]==] PROPERTIES LABELS unit"
      " WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==] SKIP_REGULAR_EXPRESSION [==[\\[  PASSED  \\] 0 tests\\.]==])\n")
  endif()
endforeach()
file(WRITE ${OUTPUT} "${script}")

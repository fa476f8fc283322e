# Runs `groff -man -ww -z` on each page of PAGES (paths joined by "|"); fails
# when groff fails or writes anything to stderr.
find_program(GROFF groff)
if(NOT GROFF)
  message(FATAL_ERROR "groff is not installed (package groff-base)")
endif()
string(REPLACE "|" ";" pages "${PAGES}")
foreach(page IN LISTS pages)
  execute_process(COMMAND ${GROFF} -man -ww -z ${page}
    RESULT_VARIABLE result ERROR_VARIABLE warnings OUTPUT_QUIET)
  if(NOT result EQUAL 0 OR NOT warnings STREQUAL "")
    message(FATAL_ERROR "${page}: groff status ${result}\n${warnings}")
  endif()
endforeach()

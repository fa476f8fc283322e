# add_unit_tests(TARGET PREFIX): one ctest test per GoogleTest suite of
# TARGET, named PREFIX.SUITE and labelled unit. A test per suite rather than
# per case keeps the names short enough for ./test's lines to fit 80
# columns; a failure still names its case. ctest lists the suites anew
# whenever TARGET or the listing script has changed.
function(add_unit_tests target prefix)
  set(listing ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  set(script ${PROJECT_SOURCE_DIR}/cmake/unit_suites.cmake)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake)
  file(GENERATE OUTPUT ${include_file} CONTENT
"set(PROGRAM [==[$<TARGET_FILE:${target}>]==])
set(PREFIX [==[${prefix}]==])
set(WORKING_DIRECTORY [==[${CMAKE_CURRENT_BINARY_DIR}]==])
set(OUTPUT [==[${listing}]==])
if(NOT EXISTS \"\${PROGRAM}\")
  add_test([==[${prefix}.NOT_BUILT]==] [==[${target}_NOT_BUILT]==])
else()
  if(NOT EXISTS \"\${OUTPUT}\" OR \"\${PROGRAM}\" IS_NEWER_THAN \"\${OUTPUT}\" OR [==[${script}]==] IS_NEWER_THAN \"\${OUTPUT}\")
    include([==[${script}]==])
  endif()
  include(\"\${OUTPUT}\")
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

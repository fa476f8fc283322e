# add_unit_tests(TARGET PREFIX): one ctest test per GoogleTest suite of
# TARGET, named PREFIX.SUITE and labelled unit, found each time TARGET is
# built. A test per suite rather than per case keeps the names short enough
# for ./test's lines to fit 80 columns; a failure still names its case.
function(add_unit_tests target prefix)
  set(listing ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${target}> -DPREFIX=${prefix}
            -DWORKING_DIRECTORY=${CMAKE_CURRENT_BINARY_DIR} -DOUTPUT=${listing}
            -P ${PROJECT_SOURCE_DIR}/cmake/unit_suites.cmake
    BYPRODUCTS ${listing}
    VERBATIM)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake)
  file(WRITE ${include_file}
    "if(EXISTS [==[${listing}]==])\n"
    "  include([==[${listing}]==])\n"
    "else()\n"
    "  add_test([==[${prefix}.NOT_BUILT]==] [==[${target}_NOT_BUILT]==])\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

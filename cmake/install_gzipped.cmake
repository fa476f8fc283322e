# install_gzipped(FILE DESTINATION [RENAME NAME]): installs FILE compressed,
# as NAME.gz (the manual pages, the Debian changelog). Without gzip the file
# is installed as it is.
find_program(GZIP_PROGRAM gzip)
function(install_gzipped file destination)
  cmake_parse_arguments(arg "" "RENAME" "" ${ARGN})
  get_filename_component(name ${file} NAME)
  if(arg_RENAME)
    set(name ${arg_RENAME})
  endif()
  if(NOT GZIP_PROGRAM)
    install(FILES ${file} DESTINATION ${destination} RENAME ${name})
    return()
  endif()
  set(output ${CMAKE_CURRENT_BINARY_DIR}/gzipped/${name}.gz)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${file} -DOUTPUT=${output} -P ${PROJECT_SOURCE_DIR}/cmake/gzip.cmake
    DEPENDS ${file} ${PROJECT_SOURCE_DIR}/cmake/gzip.cmake
    VERBATIM)
  string(MAKE_C_IDENTIFIER "gzip_${name}" target)
  add_custom_target(${target} ALL DEPENDS ${output})
  install(FILES ${output} DESTINATION ${destination})
endfunction()

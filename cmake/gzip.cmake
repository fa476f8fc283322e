# cmake -DINPUT=FILE -DOUTPUT=FILE.gz -P gzip.cmake: gzip -9n, so that the
# result holds no name and no time stamp and the package is reproducible.
# Ninja makes the output's directory; Make does not.
get_filename_component(directory ${OUTPUT} DIRECTORY)
file(MAKE_DIRECTORY ${directory})
execute_process(COMMAND gzip -9nc ${INPUT} OUTPUT_FILE ${OUTPUT} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE ${OUTPUT})
  message(FATAL_ERROR "gzip ${INPUT}: ${result}")
endif()

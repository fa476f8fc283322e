# glyphron: training throughput beside the FANN library (found, or reported
# missing, in cmake/parts.cmake).
if(TARGET FANN::floatfann)
  add_executable(glyphron_bench ${CMAKE_CURRENT_LIST_DIR}/glyphron_bench.cpp)
  target_link_libraries(glyphron_bench PRIVATE glyphron_core FANN::floatfann)
endif()

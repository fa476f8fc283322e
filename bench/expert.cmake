# expert: save and load of a knowledge base that fills the node budget, and
# a query over 100 objects with long attribute lists.
add_executable(expert_bench ${CMAKE_CURRENT_LIST_DIR}/expert_bench.cpp)
target_link_libraries(expert_bench PRIVATE expert_core)

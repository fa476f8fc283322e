# factwell: median time per question of each family on a full memory, and
# the time to load a full fact file.
add_executable(factwell_bench ${CMAKE_CURRENT_LIST_DIR}/factwell_bench.cpp)
target_link_libraries(factwell_bench PRIVATE factwell_core)

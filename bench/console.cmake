add_executable(console_bench ${CMAKE_CURRENT_LIST_DIR}/console_poll.cpp)
target_link_libraries(console_bench PRIVATE console console_internals)

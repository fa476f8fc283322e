# The web edition's benchmarks are node scripts (web_*_bench.mjs) run against
# build-web/site; this is their native side: glyphron's headless run on the
# portable training kernel, the one the WebAssembly module runs.
add_executable(glyphron_portable_headless ${CMAKE_CURRENT_LIST_DIR}/glyphron_portable_headless.cpp)
target_link_libraries(glyphron_portable_headless PRIVATE glyphron_core)

// The arithmetic of the training step that the plain and the fast kernels
// share, and the upkeep of the fast kernels' copies. Internal to the
// training: the rest of the program sets weights through set_weight.
#pragma once

#include <cstdint>

#include "glyphron.h"

namespace glyphron {

// Step 3: the output delta, in level unit.
[[gnu::always_inline]] inline std::int32_t output_delta(std::int32_t error, std::int32_t level) {
    std::int32_t d = saturate(std::int64_t(4) * error);
    d = saturate(std::int64_t(d) * level);
    d = d / 10000;
    d = saturate(std::int64_t(d) * (10000 - level));
    return d / 10000;
}

// Step 5: the middle delta, in level unit.
[[gnu::always_inline]] inline std::int32_t middle_delta(std::int32_t error_sum, std::int32_t level) {
    std::int32_t d = error_sum / 1000;
    d = saturate(std::int64_t(d) * level);
    d = d / 10000;
    d = saturate(std::int64_t(d) * (10000 - level));
    return d / 10000;
}

// Step 5: the change of one input weight.
[[gnu::always_inline]] inline std::int32_t input_change(std::int32_t input_level, std::int32_t delta) {
    std::int32_t c = saturate(std::int64_t(input_level) * delta);
    c = c / 10000;
    c = c / output_count;
    return c / 40;
}

// Recomputes every copy from the weights and forgets what the fast kernels
// remembered, after weights changed behind their back.
void refresh_step_copies(network_state& net);

// The fast kernels (fast_step.cpp), and the totals of the cycle statistics
// built the same two ways.
void fast_step_portable(network_state& net, int p);
error_totals total_errors_portable(const network_state& net);
std::int32_t winner_key_portable(const std::int16_t* levels);
#if defined(__x86_64__) || defined(__i386__)
#define GLYPHRON_AVX2_KERNEL 1
void fast_step_avx2(network_state& net, int p);
error_totals total_errors_avx2(const network_state& net);
std::int32_t winner_key_avx2(const std::int16_t* levels);
bool processor_has_avx2();
#endif

}  // namespace glyphron

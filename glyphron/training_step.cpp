// The training step as the arithmetic rule gives it, and the choice of the
// kernel that runs it. The fast kernels (fast_step.cpp) must match the plain
// one here bit for bit.
#include <cassert>
#include <cmath>

#include "glyphron.h"
#include "step_arithmetic.h"

namespace glyphron {

using std::int16_t;
using std::int32_t;
using std::int64_t;

int16_t logistic_level(int32_t sum) {
    // nearbyint under the default rounding mode: nearest, halves to even.
    return int16_t(std::nearbyint(10000.0 / (1.0 + std::exp(-(double(sum) / weight_unit)))));
}

void train_pattern_reference(network_state& net, int p) {
    const int16_t* in = net.pattern_inputs[p];
    // Step 1: middle layer.
    for (int h = 1; h <= hidden_count; ++h) {
        int64_t s = 0;
        for (int i = 1; i <= input_bias; ++i) s += int64_t(net.input_weights[i][h] / weight_scale) * in[i];
        net.hidden_levels[h] = logistic_level(saturate(s));
    }
    // Step 2: output layer.
    for (int o = 1; o <= output_count; ++o) {
        int64_t s = 0;
        for (int h = 1; h <= hidden_bias; ++h)
            s += int64_t(net.output_weights[o][h] / weight_scale) * net.hidden_levels[h];
        net.output_levels[o] = logistic_level(saturate(s));
        net.errors[p][o] = int32_t(net.targets[p][o]) - net.output_levels[o];
    }
    // Step 3: output weights.
    for (int o = 1; o <= output_count; ++o) {
        const int32_t d = output_delta(net.errors[p][o], net.output_levels[o]);
        for (int h = 1; h <= hidden_bias; ++h) {
            const int32_t c = saturate(int64_t(net.hidden_levels[h]) * d) / 10;
            net.output_weights[o][h] = saturate(int64_t(net.output_weights[o][h]) + c);
            net.output_weight_changes[o][h] = c;
        }
    }
    // Step 4: error sums, from the changes of step 3; the bias row is never summed.
    for (int h = 1; h <= hidden_count; ++h) {
        int64_t s = 0;
        for (int o = 1; o <= output_count; ++o) s += net.output_weight_changes[o][h];
        net.hidden_error_sums[h] = saturate(s);
    }
    // Step 5: input weights.
    for (int h = 1; h <= hidden_count; ++h) {
        const int32_t d = middle_delta(net.hidden_error_sums[h], net.hidden_levels[h]);
        for (int i = 1; i <= input_bias; ++i)
            net.input_weights[i][h] = saturate(int64_t(net.input_weights[i][h]) + input_change(in[i], d));
    }
    refresh_step_copies(net);
    net.fast.outputs_changed = ((std::uint64_t(1) << output_count) - 1) << 1;  // outputs 1..36
}

// ---- the kernel in use ----
namespace {

struct kernel_choice {
    step_kernel kernel;
    void (*step)(network_state&, int);
};

kernel_choice fastest_kernel() {
#if GLYPHRON_AVX2_KERNEL
    if (processor_has_avx2()) return {step_kernel::avx2, &fast_step_avx2};
#endif
    return {step_kernel::portable, &fast_step_portable};
}

// The program is single-threaded; the choice is made when it is loaded.
kernel_choice in_use = fastest_kernel();

}  // namespace

bool use_step_kernel(step_kernel kernel) {
    switch (kernel) {
    case step_kernel::reference: in_use = {kernel, &train_pattern_reference}; return true;
    case step_kernel::portable: in_use = {kernel, &fast_step_portable}; return true;
    case step_kernel::avx2:
#if GLYPHRON_AVX2_KERNEL
        if (!processor_has_avx2()) return false;
        in_use = {kernel, &fast_step_avx2};
        return true;
#else
        return false;
#endif
    }
    return false;
}

step_kernel step_kernel_in_use() { return in_use.kernel; }

const char* step_kernel_name(step_kernel kernel) {
    switch (kernel) {
    case step_kernel::reference: return "reference";
    case step_kernel::portable: return "portable";
    case step_kernel::avx2: return "avx2";
    }
    return "?";
}

namespace {
#if GLYPHRON_AVX2_KERNEL
const bool has_avx2 = processor_has_avx2();
#endif
}  // namespace

error_totals total_errors(const network_state& net) {
#if GLYPHRON_AVX2_KERNEL
    if (has_avx2) return total_errors_avx2(net);
#endif
    return total_errors_portable(net);
}

std::int32_t winner_key(const std::int16_t* levels) {
#if GLYPHRON_AVX2_KERNEL
    if (has_avx2) return winner_key_avx2(levels);
#endif
    return winner_key_portable(levels);
}

void train_pattern(network_state& net, int p) {
    assert(copies_in_step(net));
    in_use.step(net, p);
}

}  // namespace glyphron

// Training: the fixed-point back-propagation step, the winner rule, the cycle
// statistics and the training loop with its keys.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "glyphron.h"

namespace glyphron {

using std::int16_t;
using std::int32_t;
using std::int64_t;

int32_t saturate(int64_t value) {
    return int32_t(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

int16_t logistic_level(int32_t sum) {
    // nearbyint under the default rounding mode: nearest, halves to even.
    return int16_t(std::nearbyint(10000.0 / (1.0 + std::exp(-(double(sum) / weight_unit)))));
}

namespace {

// The output delta of step 3 and the middle delta of step 5, in level unit,
// shared by both training paths.
int32_t output_delta(int32_t error, int32_t level) {
    int32_t d = saturate(int64_t(4) * error);
    d = saturate(int64_t(d) * level);
    d = d / 10000;
    d = saturate(int64_t(d) * (10000 - level));
    return d / 10000;
}

int32_t middle_delta(int32_t error_sum, int32_t level) {
    int32_t d = error_sum / 1000;
    d = saturate(int64_t(d) * level);
    d = d / 10000;
    d = saturate(int64_t(d) * (10000 - level));
    return d / 10000;
}

int32_t input_change(int32_t input_level, int32_t delta) {
    int32_t c = saturate(int64_t(input_level) * delta);
    c = c / 10000;
    c = c / output_count;
    return c / 40;
}

// A 32-bit add that saturates, written without branches so that it
// vectorises: the sum overflowed when it has a sign neither operand had.
inline int32_t add_saturated(int32_t a, int32_t b) {
    const std::uint32_t ua = std::uint32_t(a), ub = std::uint32_t(b), sum = ua + ub;
    const std::uint32_t overflowed = ((ua ^ sum) & (ub ^ sum)) >> 31;
    const std::uint32_t limit = (ua >> 31) + std::uint32_t(std::numeric_limits<int32_t>::max());
    return int32_t(overflowed ? limit : sum);
}

}  // namespace

void train_pattern_reference(network_state& net, int p) {
    const int16_t* in = net.pattern_inputs[p];
    for (int h = 1; h <= hidden_count; ++h) {
        int64_t s = 0;
        for (int i = 1; i <= input_bias; ++i) s += int64_t(net.input_weights[i][h] / weight_scale) * in[i];
        net.hidden_levels[h] = logistic_level(saturate(s));
    }
    for (int o = 1; o <= output_count; ++o) {
        int64_t s = 0;
        for (int h = 1; h <= hidden_bias; ++h)
            s += int64_t(net.output_weights[h][o] / weight_scale) * net.hidden_levels[h];
        net.output_levels[o] = logistic_level(saturate(s));
        net.errors[p][o] = int32_t(net.targets[p][o]) - net.output_levels[o];
    }
    for (int o = 1; o <= output_count; ++o) {
        const int32_t d = output_delta(net.errors[p][o], net.output_levels[o]);
        for (int h = 1; h <= hidden_bias; ++h) {
            const int32_t c = saturate(int64_t(net.hidden_levels[h]) * d) / 10;
            net.output_weights[h][o] = saturate(int64_t(net.output_weights[h][o]) + c);
            net.output_weight_changes[h][o] = c;
        }
    }
    for (int h = 1; h <= hidden_count; ++h) {
        int64_t s = 0;
        for (int o = 1; o <= output_count; ++o) s += net.output_weight_changes[h][o];
        net.hidden_error_sums[h] = saturate(s);
    }
    for (int h = 1; h <= hidden_count; ++h) {
        const int32_t d = middle_delta(net.hidden_error_sums[h], net.hidden_levels[h]);
        for (int i = 1; i <= input_bias; ++i)
            net.input_weights[i][h] = saturate(int64_t(net.input_weights[i][h]) + input_change(in[i], d));
    }
}

// The same steps with the loops turned so that the inner one runs along a
// row and vectorises. Levels lie in 0..10000 and targets are 0 or 10000, so:
// a weight over 10000 times a level fits 32 bits (|w / 10000| <= 214748);
// |output delta| <= 40000, so level x delta <= 4e8 and |change| <= 4e7;
// 36 changes sum to at most 1.44e9. Only the weighted sums (kept in 64
// bits, clamped at the end) and the weights themselves can leave the range.
__attribute__((target_clones("avx2", "default")))
void train_pattern(network_state& net, int p) {
    const int16_t* in = net.pattern_inputs[p];

    int64_t hidden_sums[hidden_count + 1] = {};
    for (int i = 1; i <= input_bias; ++i) {
        const int32_t level = in[i];
        if (level == 0) continue;
        const int32_t* q = net.input_weights_scaled[i];
        for (int h = 1; h <= hidden_count; ++h) hidden_sums[h] += int64_t(q[h] * level);
    }
    for (int h = 1; h <= hidden_count; ++h) net.hidden_levels[h] = logistic_level(saturate(hidden_sums[h]));

    int64_t output_sums[output_count + 1] = {};
    for (int h = 1; h <= hidden_bias; ++h) {
        const int32_t level = net.hidden_levels[h];
        const int32_t* q = net.output_weights_scaled[h];
        for (int o = 1; o <= output_count; ++o) output_sums[o] += int64_t(q[o] * level);
    }
    int32_t deltas[output_count + 1] = {};
    for (int o = 1; o <= output_count; ++o) {
        const int16_t level = logistic_level(saturate(output_sums[o]));
        net.output_levels[o] = level;
        net.errors[p][o] = int32_t(net.targets[p][o]) - level;
        deltas[o] = output_delta(net.errors[p][o], level);
    }

    for (int h = 1; h <= hidden_bias; ++h) {
        const int32_t level = net.hidden_levels[h];
        int32_t* w = net.output_weights[h];
        int32_t* q = net.output_weights_scaled[h];
        int32_t* change = net.output_weight_changes[h];
        int32_t error_sum = 0;
        for (int o = 1; o <= output_count; ++o) {
            const int32_t c = level * deltas[o] / 10;
            const int32_t updated = add_saturated(w[o], c);
            w[o] = updated;
            q[o] = updated / weight_scale;
            change[o] = c;
            error_sum += c;
        }
        if (h <= hidden_count) net.hidden_error_sums[h] = error_sum;
    }

    for (int h = 1; h <= hidden_count; ++h) {
        const int32_t d = middle_delta(net.hidden_error_sums[h], net.hidden_levels[h]);
        // |level x d / 10000| <= |d|: below 36 x 40 no input weight moves.
        if (d > -output_count * 40 && d < output_count * 40) continue;
        for (int i = 1; i <= input_bias; ++i) {
            const int32_t c = input_change(in[i], d);
            if (c == 0) continue;
            const int32_t updated = add_saturated(net.input_weights[i][h], c);
            net.input_weights[i][h] = updated;
            net.input_weights_scaled[i][h] = updated / weight_scale;
        }
    }
}

void choose_winner(const network_state& net, training_state& t) {
    t.highest_level = 0;
    for (int o = 1; o <= output_count; ++o) {
        if (net.output_levels[o] > t.highest_level) {
            t.winner = int16_t(o);
            t.highest_level = net.output_levels[o];
        }
    }
}

void compute_cycle_statistics(const network_state& net, training_state& t) {
    int32_t sum = 0;  // at most 1296 x 20000
    int32_t largest = 0;
    for (int p = 1; p <= pattern_count; ++p) {
        for (int o = 1; o <= output_count; ++o) {
            const int32_t e = std::abs(net.errors[p][o]);
            sum += e;
            if (largest < e) largest = e;
        }
    }
    t.average_error = double(sum) / (double(pattern_count) * output_count * level_unit);
    t.maximum_error = double(largest) / level_unit;
}

void pause_training(training_state& t) {
    t.key = {};
    const console::key k = console::wait_key();
    if (!k.is_character(console::keys::space)) t.key = k;
    t.paused = true;
}

bool run_cycle(network_state& net, training_state& t) {
    t.cycle_start = console::seconds_since_midnight();
    ++t.cycle_count;
    for (int p = 1; p <= pattern_count; ++p) {
        train_pattern(net, p);
        t.key = console::poll_key();
        if (t.key.is_character(console::keys::space)) pause_training(t);
        // The end of input quits too: no key can come any more.
        if (!t.key.is_none()) return false;
        show_pattern_result(net, t, p);
    }
    compute_cycle_statistics(net, t);
    show_cycle_result(t);
    t.correct_count = 0;
    const double end = console::seconds_since_midnight();
    if (end > t.cycle_start && !t.paused) {
        t.connection_rate = std::llround(double(connection_count) * pattern_count / (end - t.cycle_start));
        show_connection_rate(t);
    }
    t.paused = false;
    return true;
}

void run_training(network_state& net, training_state& t) {
    while (run_cycle(net, t)) {
    }
    show_information();
    console::end_program(0);
}

}  // namespace glyphron

// glyphron's training, headless, for a million cycles of the 36 patterns (or
// the count given as the first argument; the second is the time limit in
// seconds), each run by the headless cycle of the program. Every cycle:
// levels within 0..10000, errors within -10000..10000, statistics within
// their ranges, the scaled weights in step, and no weight moved further than
// a cycle can move it, so none wrapped past a 32-bit limit. Every 1000th
// cycle both fast kernels are compared with the plain step, which computes
// exactly and saturates, over the whole cycle. VmRSS is read every 100,000
// cycles. Training never takes a weight near the limits, so a last phase
// starts from weights close to them and compares every cycle.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <random>

#include "console/device.h"
#include "glyphron.h"
#include "soak_support.h"

namespace {

using namespace glyphron;

constexpr long default_cycles = 1'000'000;
constexpr long default_seconds = 290;
constexpr long reference_every = 1000;
constexpr long memory_every = 100'000;
constexpr long allowed_growth_kb = 4096;
constexpr long near_limit_cycles = 2000;

// The most one pattern can move a weight: an output delta is at most 40000
// in magnitude and a level 10000, so an output weight moves by at most
// 10000 x 40000 / 10; 36 such changes make an error sum of at most 1.44e9,
// a middle delta of at most 1.44e9 / 1000 / 4, and an input weight change of
// that over 36 and 40. A wrap past a 32-bit limit moves a weight by more
// than 2^32 - 36 x 4e7 in one cycle.
constexpr std::int64_t output_step_limit = std::int64_t(pattern_count) * 10000 * 40000 / 10;
constexpr std::int64_t input_step_limit = std::int64_t(pattern_count) * (1'440'000'000 / 1000 / 4 / 36 / 40);

struct weights {
    std::int32_t input[input_bias + 1][hidden_count + 1];
    std::int32_t output[hidden_bias + 1][output_count + 1];
};

void copy_weights(const network_state& net, weights& w) {
    for (int i = 1; i <= input_bias; ++i)
        for (int h = 1; h <= hidden_count; ++h) w.input[i][h] = net.input_weights[i][h];
    for (int h = 1; h <= hidden_bias; ++h)
        for (int o = 1; o <= output_count; ++o) w.output[h][o] = net.output_weights[o][h];
}

struct figures {
    std::int64_t largest_sum = 0;  // magnitude of a weighted sum, exactly
    long sums_beyond_32_bits = 0;
    long saturated_weights = 0;  // weights found at a 32-bit limit after a cycle
    std::int64_t largest_weight = 0;  // magnitude
};

bool at_limit(std::int32_t w) {
    return w == std::numeric_limits<std::int32_t>::max() || w == std::numeric_limits<std::int32_t>::min();
}

void check_weights(soak::run& run, const network_state& net, const weights& before, figures& f) {
    run.check(copies_in_step(net), "the scaled weights keep in step");
    auto look = [&](std::int32_t now, std::int32_t was, std::int64_t step_limit) {
        const std::int64_t moved = std::int64_t(now) - was;
        run.check(moved <= step_limit && moved >= -step_limit, "no weight wraps past a 32-bit limit");
        if (at_limit(now)) ++f.saturated_weights;
        f.largest_weight = std::max(f.largest_weight, now < 0 ? -std::int64_t(now) : std::int64_t(now));
    };
    for (int i = 1; i <= input_bias; ++i)
        for (int h = 1; h <= hidden_count; ++h)
            look(net.input_weights[i][h], before.input[i][h], input_step_limit);
    for (int h = 1; h <= hidden_bias; ++h)
        for (int o = 1; o <= output_count; ++o)
            look(net.output_weights[o][h], before.output[h][o], output_step_limit);
}

// The levels are those of the cycle's last pattern.
void check_levels(soak::run& run, const network_state& net) {
    bool in_range = net.hidden_levels[hidden_bias] == level_unit;
    for (int h = 1; h <= hidden_count; ++h) in_range = in_range && net.hidden_levels[h] >= 0 && net.hidden_levels[h] <= level_unit;
    for (int o = 1; o <= output_count; ++o) {
        in_range = in_range && net.output_levels[o] >= 0 && net.output_levels[o] <= level_unit;
        in_range = in_range && net.errors[pattern_count][o] == net.targets[pattern_count][o] - net.output_levels[o];
    }
    run.check(in_range, "levels stay within 0..10000 and errors are target less level");
}

void check_errors(soak::run& run, const network_state& net) {
    bool in_range = true;
    for (int p = 1; p <= pattern_count; ++p)
        for (int o = 1; o <= output_count; ++o)
            in_range = in_range && net.errors[p][o] >= -level_unit && net.errors[p][o] <= level_unit;
    run.check(in_range, "errors stay within -10000..10000");
}

// The weighted sums of every pattern, exactly, as the weights stand.
void measure_sums(const network_state& net, figures& f) {
    auto note = [&](std::int64_t s) {
        const std::int64_t magnitude = s < 0 ? -s : s;
        if (magnitude > f.largest_sum) f.largest_sum = magnitude;
        if (magnitude > std::numeric_limits<std::int32_t>::max()) ++f.sums_beyond_32_bits;
    };
    for (int p = 1; p <= pattern_count; ++p) {
        std::int16_t middle_levels[hidden_bias + 1] = {};
        middle_levels[hidden_bias] = level_unit;
        for (int h = 1; h <= hidden_count; ++h) {
            std::int64_t s = 0;
            for (int i = 1; i <= input_bias; ++i)
                s += std::int64_t(net.input_weights[i][h] / weight_scale) * net.pattern_inputs[p][i];
            note(s);
            middle_levels[h] = logistic_level(saturate(s));
        }
        for (int o = 1; o <= output_count; ++o) {
            std::int64_t s = 0;
            for (int h = 1; h <= hidden_bias; ++h) s += std::int64_t(net.output_weights[o][h] / weight_scale) * middle_levels[h];
            note(s);
        }
    }
}

bool same_cycle(const network_state& a, const network_state& b) {
    for (int h = 1; h <= hidden_bias; ++h)
        if (a.hidden_levels[h] != b.hidden_levels[h]) return false;
    for (int o = 1; o <= output_count; ++o)
        if (a.output_levels[o] != b.output_levels[o]) return false;
    for (int p = 1; p <= pattern_count; ++p)
        for (int o = 1; o <= output_count; ++o)
            if (a.errors[p][o] != b.errors[p][o]) return false;
    for (int i = 1; i <= input_bias; ++i)
        for (int h = 1; h <= hidden_count; ++h)
            if (a.input_weights[i][h] != b.input_weights[i][h]) return false;
    for (int h = 1; h <= hidden_bias; ++h)
        for (int o = 1; o <= output_count; ++o)
            if (a.output_weights[o][h] != b.output_weights[o][h] ||
                a.output_weight_changes[o][h] != b.output_weight_changes[o][h])
                return false;
    for (int h = 1; h <= hidden_count; ++h)
        if (a.hidden_error_sums[h] != b.hidden_error_sums[h]) return false;
    return true;
}

void check_statistics(soak::run& run, const training_state& t, int correct) {
    run.check(t.average_error >= 0 && t.average_error <= 1, "the average error stays within 0..1");
    run.check(t.maximum_error >= 0 && t.maximum_error <= 1, "the largest error stays within 0..1");
    run.check(t.average_error <= t.maximum_error, "the average error is at most the largest");
    run.check(correct >= 0 && correct <= pattern_count, "the correct count stays within 0..36");
    run.check(t.winner >= 0 && t.winner <= output_count, "the winner is an output");
    run.check(t.highest_level >= 0 && t.highest_level <= level_unit, "the highest level stays within 0..10000");
}

struct soak_state {
    std::unique_ptr<network_state> net = std::make_unique<network_state>();
    std::unique_ptr<network_state> reference = std::make_unique<network_state>();
    std::unique_ptr<network_state> other = std::make_unique<network_state>();
    std::unique_ptr<weights> before = std::make_unique<weights>();
    training_state t;
    figures f;
};

// The same cycle by another kernel, from the same state, on a copy.
void cycle_by(step_kernel kernel, const network_state& from, network_state& copy, const training_state& t) {
    copy = from;
    const step_kernel in_use = step_kernel_in_use();
    (void)use_step_kernel(kernel);
    training_state copy_t = t;
    train_cycle_quietly(copy, copy_t, true);
    (void)use_step_kernel(in_use);
}

void run_cycle(soak::run& run, soak_state& s, bool compare) {
    network_state& net = *s.net;
    copy_weights(net, *s.before);
    if (compare) {
        measure_sums(net, s.f);
        cycle_by(step_kernel::reference, net, *s.reference, s.t);
        // The kernel not in use, when this processor has another.
        const step_kernel other = step_kernel_in_use() == step_kernel::portable ? step_kernel::avx2 : step_kernel::portable;
        cycle_by(other, net, *s.other, s.t);
    }
    train_cycle_quietly(net, s.t, true);
    if (compare) {
        run.check(same_cycle(net, *s.reference), "the fast kernel matches the plain step");
        run.check(same_cycle(*s.other, *s.reference), "the other fast kernel matches the plain step");
    }
    check_levels(run, net);
    check_statistics(run, s.t, s.t.correct_count);
    check_errors(run, net);
    check_weights(run, net, *s.before, s.f);
}

// Every weight within 1% of a 32-bit limit, either sign.
void set_weights_near_limits(network_state& net) {
    std::mt19937 random(1);
    std::uniform_int_distribution<std::int32_t> magnitude(2'126'000'000, std::numeric_limits<std::int32_t>::max());
    auto near_limit = [&] { return random() & 1 ? magnitude(random) : -magnitude(random); };
    for (int i = 1; i <= input_bias; ++i)
        for (int h = 1; h <= hidden_count; ++h) set_weight(net, weight_layer::input, i, h, near_limit());
    for (int h = 1; h <= hidden_bias; ++h)
        for (int o = 1; o <= output_count; ++o) set_weight(net, weight_layer::output, h, o, near_limit());
}

}  // namespace

int main(int argc, char** argv) {
    const long cycles = soak::argument(argc, argv, 1, default_cycles);
    soak::run run("soak_glyphron", double(soak::argument(argc, argv, 2, default_seconds)));
    console::scripted_device device;
    console::session session(device, {"glyphron", console::screen_style::full_screen});

    soak_state s;
    build_network(*s.net);
    run.sample_memory(allowed_growth_kb);
    long done = 0;
    while (done < cycles && !(done % reference_every == 0 && run.out_of_time())) {
        run_cycle(run, s, done % reference_every == 0);
        ++done;
        if (done % memory_every == 0) run.sample_memory(allowed_growth_kb);
    }
    run.check(done == cycles, "runs every cycle asked for");
    const double rate = double(done) / run.elapsed_seconds();
    const training_state trained = s.t;
    const int trained_correct = s.t.correct_count;

    set_weights_near_limits(*s.net);
    long near = 0;
    for (; near < near_limit_cycles && !run.out_of_time(); ++near) run_cycle(run, s, true);
    run.sample_memory(allowed_growth_kb);

    char summary[400];
    std::snprintf(summary, sizeof summary,
                  "%ld cycles of %d patterns, %.0f cycles/s; last cycle %d correct, average error %.4f, "
                  "largest %.4f; then %ld cycles from weights near the limits; largest weight %.3f, "
                  "largest sum %.3f, %ld sums beyond 32 bits, %ld saturated weights",
                  done, pattern_count, rate, trained_correct, trained.average_error, trained.maximum_error,
                  near, double(s.f.largest_weight) / weight_unit, double(s.f.largest_sum) / weight_unit,
                  s.f.sums_beyond_32_bits, s.f.saturated_weights);
    return run.finish(summary);
}

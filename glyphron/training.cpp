// Training: the fixed-point back-propagation step, the winner rule, the cycle
// statistics and the training loop with its keys.
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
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
[[gnu::always_inline]] inline int32_t output_delta(int32_t error, int32_t level) {
    int32_t d = saturate(int64_t(4) * error);
    d = saturate(int64_t(d) * level);
    d = d / 10000;
    d = saturate(int64_t(d) * (10000 - level));
    return d / 10000;
}

// Step 3's delta where the level lies in 0..10000 and the target is 0 or
// 10000: |4 x error x level| <= 4e8, so plain 32-bit arithmetic is exact.
[[gnu::always_inline]] inline int32_t output_delta_in_range(int32_t error, int32_t level) {
    return 4 * error * level / 10000 * (10000 - level) / 10000;
}

[[gnu::always_inline]] inline int32_t middle_delta(int32_t error_sum, int32_t level) {
    int32_t d = error_sum / 1000;
    d = saturate(int64_t(d) * level);
    d = d / 10000;
    d = saturate(int64_t(d) * (10000 - level));
    return d / 10000;
}

[[gnu::always_inline]] inline int32_t input_change(int32_t input_level, int32_t delta) {
    int32_t c = saturate(int64_t(input_level) * delta);
    c = c / 10000;
    c = c / output_count;
    return c / 40;
}

// A 32-bit add that saturates, written without branches so that it
// vectorises: the sum overflowed when it has a sign neither operand had.
[[gnu::always_inline]] inline int32_t add_saturated(int32_t a, int32_t b) {
    const std::uint32_t ua = std::uint32_t(a), ub = std::uint32_t(b), sum = ua + ub;
    const std::uint32_t overflowed = ((ua ^ sum) & (ub ^ sum)) >> 31;
    const std::uint32_t limit = (ua >> 31) + std::uint32_t(std::numeric_limits<int32_t>::max());
    return int32_t(overflowed ? limit : sum);
}

// The same for scalar code, where a branch that is almost never taken is
// cheaper than the selection.
[[gnu::always_inline]] inline int32_t add_saturated_rarely(int32_t a, int32_t b) {
    int32_t sum;
    if (__builtin_add_overflow(a, b, &sum)) [[unlikely]] {
        return a < 0 ? std::numeric_limits<int32_t>::min() : std::numeric_limits<int32_t>::max();
    }
    return sum;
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
    net.outputs_changed = ~std::uint64_t(0);
    ++net.input_weights_moves;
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

// ---- the level table ----
// The level is a nondecreasing step function of the sum: the floating-point
// error of the logistic (about 1e-12 of a level) is far smaller than the
// least rise of the exact curve from one sum to the next (above 4e-8 of a
// level wherever it is not flat), so sums and levels can be tabled exactly:
// `starts[L]` is the least sum whose level is L or more, found by bisection
// with logistic_level itself. A coarse index of buckets of 2^13 sums gives
// the level at each bucket's first sum; within a bucket the level rises by
// at most 2.05 (the slope is at most 2.5e-4 of a level per sum), so it
// crosses at most three starts, which are compared without branches.
namespace {

constexpr int bucket_shift = 13;
constexpr int starts_per_bucket = 3;
// Levels 1..10000 begin within about +-9.9e7, some 24200 buckets.
constexpr int bucket_capacity = 1 << 15;

// A bucket: the level at its first sum, and the offsets from that sum of
// the starts that follow (at most the bucket's width, which no sum in the
// bucket reaches), so that a level is found with one memory access.
struct level_bucket {
    int16_t level;
    uint16_t next[starts_per_bucket];
};

struct level_table {
    int32_t starts[level_unit + 1];
    level_bucket buckets[bucket_capacity];
    // Sums are clamped into [base, last]: below starts[1] every level is 0,
    // from starts[10000] on every level is 10000. Bucket 0 begins at base,
    // one bucket before starts[1].
    int64_t base, last;
};

level_table table_storage;
bool table_ready = false;

void make_level_table(level_table& t) {
    t.starts[0] = std::numeric_limits<int32_t>::min();
    for (int level = 1; level <= level_unit; ++level) {
        int64_t low = t.starts[level - 1], high = std::numeric_limits<int32_t>::max();
        while (low < high) {
            const int64_t middle = low + (high - low) / 2;
            if (logistic_level(int32_t(middle)) >= level) {
                high = middle;
            } else {
                low = middle + 1;
            }
        }
        t.starts[level] = int32_t(low);
    }
    constexpr int64_t width = int64_t(1) << bucket_shift;
    t.base = int64_t(t.starts[1]) - width;
    t.last = t.starts[level_unit];
    int level = 0, bucket = 0;
    for (int64_t sum = t.base; sum <= t.last && bucket < bucket_capacity; sum += width, ++bucket) {
        while (level < level_unit && t.starts[level + 1] <= sum) ++level;
        level_bucket& b = t.buckets[bucket];
        b.level = int16_t(level);
        for (int k = 0; k < starts_per_bucket; ++k) {
            // A start beyond the bucket is never reached from within it.
            const int next = level + 1 + k;
            const int64_t offset = next <= level_unit ? t.starts[next] - sum : width;
            b.next[k] = uint16_t(std::min<int64_t>(offset, width));
        }
    }
}

// Built on first use; the program is single-threaded.
const level_table& levels() {
    if (!table_ready) {
        make_level_table(table_storage);
        table_ready = true;
    }
    return table_storage;
}

[[gnu::always_inline]] inline int16_t tabled_level(const level_table& t, int32_t sum) {
    const int64_t from_base = std::clamp<int64_t>(sum, t.base, t.last) - t.base;
    const level_bucket& b = t.buckets[from_base >> bucket_shift];
    const uint32_t offset = uint32_t(from_base & ((int64_t(1) << bucket_shift) - 1));
    return int16_t(b.level + (b.next[0] <= offset) + (b.next[1] <= offset) + (b.next[2] <= offset));
}

}  // namespace

int16_t logistic_level_from_table(int32_t sum) { return tabled_level(levels(), sum); }

// ---- the fast path ----
// The same steps with the loops turned so that the inner one runs along a
// row of 32 or 40 and vectorises. Levels lie in 0..10000 and targets are 0
// or 10000, so: a weight over 10000 times a level fits 32 bits
// (|w / 10000| <= 214748); |output delta| <= 40000, so level x delta <= 4e8
// and |change| <= 4e7; 36 changes sum to at most 1.44e9. Only the weighted
// sums (kept exactly, in 64-bit integers or doubles, and clamped at the end)
// and the weights can leave the range. Index 0 and the padding hold 0, so
// the loops may run over them.
namespace {

// The helpers are inlined so that each clone compiles them for its target.

// Middle sums. A pattern's inputs are 0 or 10000, so the scaled weights of
// the lit inputs are added (26 of them stay below 2^23) and multiplied once.
[[gnu::always_inline]] inline void middle_sums(const network_state& net, const int16_t* in, int64_t* sums) {
    bool binary = true;
    for (int i = 1; i <= input_bias; ++i) binary = binary && (in[i] == 0 || in[i] == level_unit);
    if (binary) {
        int lit[input_bias];  // gathered without branches
        int lit_count = 0;
        for (int i = 1; i <= input_bias; ++i) {
            lit[lit_count] = i;
            lit_count += in[i] != 0;
        }
        // Small arrays are cleared by unrolled stores: a memset of them is
        // dearer than the sums.
        int32_t total[hidden_count + 1];
#pragma GCC unroll 32
        for (int h = 0; h <= hidden_count; ++h) total[h] = 0;
        for (int k = 0; k < lit_count; ++k) {
            const int32_t* q = net.input_weights_scaled[lit[k]];
            for (int h = 0; h <= hidden_count; ++h) total[h] += q[h];
        }
        for (int h = 0; h <= hidden_count; ++h) sums[h] = int64_t(total[h]) * level_unit;
        return;
    }
    for (int h = 0; h <= hidden_count; ++h) sums[h] = 0;
    for (int i = 1; i <= input_bias; ++i) {
        const int32_t level = in[i];
        const int32_t* q = net.input_weights_scaled[i];
        for (int h = 0; h <= hidden_count; ++h) sums[h] += int64_t(q[h]) * level;
    }
}

// Output sums in doubles, exact (see output_weights_scaled); with fused
// multiply-adds where the processor has them, chosen at run time.
[[gnu::always_inline]] inline void output_sums_plain(const network_state& net, double* sums) {
    for (int o = 0; o < output_stride; ++o) sums[o] = 0;
    for (int h = 1; h <= hidden_bias; ++h) {
        const double level = net.hidden_levels[h];
        const double* q = net.output_weights_scaled[h];
        for (int o = 0; o < output_stride; ++o) sums[o] += q[o] * level;
    }
}

#if defined(__x86_64__)
__attribute__((target("avx2,fma"))) void output_sums_fma(const network_state& net, double* sums) {
    constexpr int vectors = output_stride / 4;
    __m256d total[vectors];
#pragma GCC unroll 16
    for (auto& t : total) t = _mm256_setzero_pd();
    for (int h = 1; h <= hidden_bias; ++h) {
        const __m256d level = _mm256_set1_pd(net.hidden_levels[h]);
        const double* q = net.output_weights_scaled[h];
        // Unrolled so that the totals stay in registers.
#pragma GCC unroll 16
        for (int k = 0; k < vectors; ++k) total[k] = _mm256_fmadd_pd(_mm256_load_pd(q + 4 * k), level, total[k]);
    }
#pragma GCC unroll 16
    for (int k = 0; k < vectors; ++k) _mm256_store_pd(sums + 4 * k, total[k]);
}
const bool has_fma = [] {
    __builtin_cpu_init();  // this runs among the static constructors
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
}();
bool using_fma = has_fma;
#else
void output_sums_fma(const network_state& net, double* sums) { output_sums_plain(net, sums); }
const bool has_fma = false;
bool using_fma = false;
#endif


// Step 3 and 4 along whole rows; outputs whose delta is 0 get changes of 0.
[[gnu::always_inline]] inline void update_output_rows(network_state& net, const int32_t* deltas) {
    for (int h = 1; h <= hidden_bias; ++h) {
        const int32_t level = net.hidden_levels[h];
        int32_t* w = net.output_weights[h];
        double* q = net.output_weights_scaled[h];
        int32_t* change = net.output_weight_changes[h];
        int32_t error_sum = 0;
        alignas(32) int32_t quotients[output_stride];
        for (int o = 0; o < output_stride; ++o) {
            const int32_t c = level * deltas[o] / 10;
            const int32_t updated = add_saturated(w[o], c);
            w[o] = updated;
            quotients[o] = updated / weight_scale;
            change[o] = c;
            error_sum += c;
        }
        // Converted apart: a loop that mixes 32-bit integers and doubles
        // does not vectorise.
        for (int o = 0; o < output_stride; ++o) q[o] = quotients[o];
        if (h <= hidden_count) net.hidden_error_sums[h] = error_sum;
    }
}

// The same for the moving columns only; the columns that moved last time
// and rest now get their changes cleared.
[[gnu::always_inline]] inline void update_output_columns(network_state& net, const int32_t* deltas,
                                                          std::uint64_t moving_mask) {
    for (std::uint64_t stale = net.outputs_changed & ~moving_mask; stale != 0; stale &= stale - 1) {
        const int o = std::countr_zero(stale);
        for (int h = 1; h <= hidden_bias; ++h) net.output_weight_changes[h][o] = 0;
    }
#pragma GCC unroll 32
    for (auto& sum : net.hidden_error_sums) sum = 0;
    for (std::uint64_t moving = moving_mask; moving != 0; moving &= moving - 1) {
        const int o = std::countr_zero(moving);
        const int32_t d = deltas[o];
        const auto update = [&](int h) {
            const int32_t c = net.hidden_levels[h] * d / 10;
            const int32_t updated = add_saturated_rarely(net.output_weights[h][o], c);
            net.output_weights[h][o] = updated;
            net.output_weights_scaled[h][o] = scaled_weight(updated);
            net.output_weight_changes[h][o] = c;
            return c;
        };
        for (int h = 1; h <= hidden_count; ++h) net.hidden_error_sums[h] += update(h);
        update(hidden_bias);  // the bias row is never summed
    }
}

}  // namespace

// Cloned for AVX2 and for any x86-64, chosen when the program is loaded. The
// clones are of a function of this file alone: clang (14) drops the clones
// of a function declared before without them, and builds it for AVX2 only.
#if defined(__x86_64__)
__attribute__((target_clones("avx2", "default")))
#endif
static void train_pattern_cloned(network_state& net, int p) {
    const level_table& table = levels();
    const int16_t* in = net.pattern_inputs[p];

    // The middle levels depend only on the pattern and the input weights,
    // which seldom move: they are computed again only after a move.
    if (net.remembered_at[p] == net.input_weights_moves) {
        std::memcpy(net.hidden_levels, net.remembered_levels[p], sizeof net.remembered_levels[p]);
    } else {
        alignas(64) int64_t hidden_sums[hidden_count + 1];
        middle_sums(net, in, hidden_sums);
        for (int h = 1; h <= hidden_count; ++h) net.hidden_levels[h] = tabled_level(table, saturate(hidden_sums[h]));
        std::memcpy(net.remembered_levels[p], net.hidden_levels, sizeof net.remembered_levels[p]);
        net.remembered_at[p] = net.input_weights_moves;
    }

    alignas(64) double output_sums[output_stride];
    if (using_fma) {
        output_sums_fma(net, output_sums);
    } else {
        output_sums_plain(net, output_sums);
    }
    alignas(64) int32_t levels_out[output_stride], errors_out[output_stride], deltas[output_stride];
    levels_out[0] = errors_out[0] = 0;
    for (int o = output_count + 1; o < output_stride; ++o) levels_out[o] = errors_out[o] = 0;
    for (int o = 1; o <= output_count; ++o) {
        const int16_t level = tabled_level(table, saturate(int64_t(output_sums[o])));
        net.output_levels[o] = level;
        levels_out[o] = level;
        errors_out[o] = int32_t(net.targets[p][o]) - level;
        net.errors[p][o] = errors_out[o];
    }
    for (int o = 0; o < output_stride; ++o) deltas[o] = output_delta_in_range(errors_out[o], levels_out[o]);

    // Most outputs soon have a delta of 0, and their weights stay: while few
    // move, only their columns are updated; otherwise whole rows, in vectors.
    std::uint64_t moving_mask = 0;
    for (int o = 1; o <= output_count; ++o) moving_mask |= std::uint64_t(deltas[o] != 0) << o;
    if (std::popcount(moving_mask) > output_count / 3) {
        update_output_rows(net, deltas);
    } else {
        update_output_columns(net, deltas, moving_mask);
    }
    net.outputs_changed = moving_mask;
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
            ++net.input_weights_moves;
        }
    }
}

void train_pattern(network_state& net, int p) { train_pattern_cloned(net, p); }

bool use_fused_multiply_add(bool wanted) {
    using_fma = wanted && has_fma;
    return using_fma;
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
    int32_t sum = 0;  // at most 1296 x 10000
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

// The fast training step: the steps of train_pattern_reference, with the
// loops turned so that the inner ones run along whole rows and vectorise,
// and what can be remembered from one pattern to the next. Built twice from
// the same code: for any processor, and for processors with AVX2 and FMA.
//
// Precondition: every pattern input is 0 or 10000 (build_network makes no
// other). Levels then lie in 0..10000 and targets are 0 or 10000, so: a
// scaled weight times a level fits 32 bits (|w / 10000| <= 214748);
// |output delta| <= 40000, so level x delta <= 4e8 and |change| <= 4e7; 36
// changes sum to at most 1.44e9. Only the weighted sums (kept exactly, in
// 64-bit integers or doubles, and clamped at their end) and the weights
// themselves can leave the 32-bit range. Index 0 and the padding hold 0, so
// the loops may run over them.
#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstring>
#include <limits>

#include "glyphron.h"
#include "step_arithmetic.h"

namespace glyphron {

using std::int16_t;
using std::int32_t;
using std::int64_t;
using std::uint16_t;
using std::uint32_t;
using std::uint64_t;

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
    int32_t base, last;
    double base_as_double, last_as_double;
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
    t.base = int32_t(t.starts[1] - width);
    t.last = t.starts[level_unit];
    t.base_as_double = t.base;
    t.last_as_double = t.last;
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
    if (!table_ready) [[unlikely]] {
        make_level_table(table_storage);
        table_ready = true;
    }
    return table_storage;
}

// The level of a sum already clamped into [base, last].
[[gnu::always_inline]] inline int16_t level_in_range(const level_table& t, int32_t sum) {
    const uint32_t from_base = uint32_t(sum - t.base);
    const level_bucket& b = t.buckets[from_base >> bucket_shift];
    const uint32_t offset = from_base & ((uint32_t(1) << bucket_shift) - 1);
    return int16_t(b.level + (b.next[0] <= offset) + (b.next[1] <= offset) + (b.next[2] <= offset));
}

[[gnu::always_inline]] inline int16_t tabled_level(const level_table& t, int64_t sum) {
    return level_in_range(t, int32_t(std::clamp<int64_t>(sum, t.base, t.last)));
}

}  // namespace

int16_t logistic_level_from_table(int32_t sum) { return tabled_level(levels(), int64_t(sum)); }

// ---- the kernel ----
// Every helper is inlined, so that each build of the kernel compiles it for
// its own processor. The vectors are the compiler's own: eight 32-bit
// integers or four doubles are one AVX2 register, two SSE ones elsewhere.
namespace {

typedef int32_t int32x8 __attribute__((vector_size(32)));
typedef uint32_t uint32x8 __attribute__((vector_size(32)));
typedef int16_t int16x8 __attribute__((vector_size(16)));
typedef double double4 __attribute__((vector_size(32)));
typedef double double8 __attribute__((vector_size(64)));

constexpr int row_vectors = row_stride / 8;

// All ones for the outputs 1..36 of a row, 0 for index 0 and the padding.
constexpr auto real_outputs = [] {
    std::array<int32_t, row_stride> lanes{};
    for (int o = 1; o <= output_count; ++o) lanes[std::size_t(o)] = -1;
    return lanes;
}();

template <typename vector, typename element>
[[gnu::always_inline]] inline vector load(const element* from) {
    vector v;
    __builtin_memcpy(&v, from, sizeof v);
    return v;
}

template <typename element, typename vector>
[[gnu::always_inline]] inline void store(element* to, const vector& v) {
    __builtin_memcpy(to, &v, sizeof v);
}

// Truncating quotients of whole numbers of magnitude below 2^31, through
// doubles, so that no processor needs a vector division: the product with
// the double nearest 1 / divisor (a little above it for 10 and 10000) errs
// by less than 2^-21, while a quotient that is not whole lies at least
// 1 / divisor from one, and a whole one is never undershot. The conversion
// to integers truncates toward zero, as the arithmetic rule divides.
template <int divisor>
[[gnu::always_inline]] inline int32x8 divided(double8 x) {
    static_assert(divisor == 10 || divisor == 10000);
    return __builtin_convertvector(x * (1.0 / divisor), int32x8);
}

[[gnu::always_inline]] inline double8 as_doubles(int32x8 v) { return __builtin_convertvector(v, double8); }

// Integer quotients, and quotients of products of magnitude below 2^31:
// AVX2 multiplies and divides its integer vectors by a constant about as fast
// as it converts them; older processors have no vector instruction for
// either, and take the doubles.
template <int divisor, bool avx2>
[[gnu::always_inline]] inline int32x8 quotient(int32x8 x) {
    if constexpr (avx2) {
        return x / divisor;
    } else {
        return divided<divisor>(as_doubles(x));
    }
}

template <int divisor, bool avx2>
[[gnu::always_inline]] inline int32x8 product_quotient(int32x8 a, int32x8 b) {
    if constexpr (avx2) {
        return a * b / divisor;
    } else {
        return divided<divisor>(as_doubles(a) * as_doubles(b));
    }
}

// True when any lane is not 0.
[[gnu::always_inline]] inline bool any_lane(int32x8 v) {
    int32_t all = 0;
#pragma GCC unroll 8
    for (int j = 0; j < 8; ++j) all |= v[j];
    return all != 0;
}

// A 32-bit add that saturates, without branches: the sum overflowed when it
// has a sign neither operand had.
[[gnu::always_inline]] inline int32x8 add_saturated(int32x8 a, int32x8 b) {
    const uint32x8 ua = uint32x8(a), ub = uint32x8(b), sum = ua + ub;
    const uint32x8 overflowed = uint32x8(int32x8((ua ^ sum) & (ub ^ sum)) >> 31);  // all ones or 0
    const uint32x8 limit = (ua >> 31) + uint32_t(std::numeric_limits<int32_t>::max());
    return int32x8((sum & ~overflowed) | (limit & overflowed));
}

[[gnu::always_inline]] inline int32_t add_saturated(int32_t a, int32_t b) {
    int32_t sum;
    if (__builtin_add_overflow(a, b, &sum)) [[unlikely]] {
        return a < 0 ? std::numeric_limits<int32_t>::min() : std::numeric_limits<int32_t>::max();
    }
    return sum;
}

// Below this error sum no middle delta reaches 36 x 40, the least that moves
// an input weight: |middle delta| <= |sum / 1000| x H (10000 - H) / 1e8,
// which is at most |sum / 1000| / 4.
constexpr int32_t least_moving_error_sum = 4 * 1000 * output_count * 40;

// Step 1: the middle levels of pattern p, which depend only on the pattern
// and the input weights, and are remembered until an input weight moves.
// The inputs are 0 or 10000, so the scaled weights of the lit inputs are
// added (26 of them stay below 2^23) and multiplied once.
[[gnu::always_inline]] inline void middle_layer(network_state& net, const level_table& table, int p) {
    step_copies& k = net.fast;
    if (k.remembered_at[p] == k.input_weights_moves) {
        std::memcpy(net.hidden_levels, k.remembered_levels[p], sizeof k.remembered_levels[p]);
        return;
    }
    const int16_t* in = net.pattern_inputs[p];
    int32x8 total[4] = {};
    for (int i = 1; i <= input_bias; ++i) {
        if (in[i] == 0) continue;
#pragma GCC unroll 4
        for (int b = 0; b < 4; ++b) total[b] += load<int32x8>(k.input_weights_scaled[i] + 8 * b);
    }
    for (int h = 1; h <= hidden_count; ++h)
        net.hidden_levels[h] = tabled_level(table, int64_t(total[h / 8][h % 8]) * level_unit);
    std::memcpy(k.remembered_levels[p], net.hidden_levels, sizeof k.remembered_levels[p]);
    k.remembered_at[p] = k.input_weights_moves;
}

// Step 2: the sums of the outputs, clamped as the level table takes them.
// Each runs along its row of scaled weights in vectors of partial sums, four
// outputs at a time so that enough independent sums are in flight: two
// vectors each where there are registers enough for them (AVX2 has sixteen
// of four doubles; older processors sixteen of two). The bias neuron (level
// 10000) is added last.
template <bool avx2>
[[gnu::always_inline]] inline void output_sums(const network_state& net, const level_table& table, int32_t* sums) {
    const step_copies& k = net.fast;
    double4 middle[hidden_bias / 4];
#pragma GCC unroll 4
    for (int b = 0; b < hidden_bias / 8; ++b) {
        const double8 levels = __builtin_convertvector(
            __builtin_convertvector(load<int16x8>(net.hidden_levels + 8 * b), int32x8), double8);
        store(middle + 2 * b, levels);
    }
    constexpr std::size_t sets = avx2 ? 2 : 1;
    static_assert(output_count % 4 == 0 && hidden_bias % 8 == 0);
    for (int first = 1; first <= output_count; first += 4) {
        double4 part[4][sets] = {};
#pragma GCC unroll 8
        for (int b = 0; b < hidden_bias / 4; ++b)
#pragma GCC unroll 4
            for (int g = 0; g < 4; ++g)
                part[g][std::size_t(b) % sets] += load<double4>(k.output_weights_scaled[first + g] + 4 * b) * middle[b];
#pragma GCC unroll 4
        for (int g = 0; g < 4; ++g) {
            double4 all = part[g][0];
            if constexpr (sets == 2) all += part[g][1];
            const double sum = (all[0] + all[1]) + (all[2] + all[3]) +
                               k.output_weights_scaled[first + g][hidden_bias] * double(level_unit);
            sums[first + g] = int32_t(std::min(std::max(sum, table.base_as_double), table.last_as_double));
        }
    }
}

// Step 2: the output levels and the errors of pattern p. Most sums stay
// among those of the level they had the last time, which then needs no
// lookup.
template <bool avx2>
[[gnu::always_inline]] inline void output_layer(network_state& net, const level_table& table, int p,
                                                int32_t* levels_out, int32_t* errors_out) {
    step_copies& k = net.fast;
    alignas(32) int32_t sums[row_stride] = {};
    output_sums<avx2>(net, table, sums);
    int32_t* from = k.level_from[p];
    int32_t* until = k.level_until[p];
    int32_t* found = k.level_found[p];
    int32x8 unknown = {};
#pragma GCC unroll 5
    for (int b = 0; b < row_vectors; ++b) {
        const int32x8 sum = load<int32x8>(sums + 8 * b);
        unknown |= ((sum < load<int32x8>(from + 8 * b)) | (sum >= load<int32x8>(until + 8 * b))) &
                   load<int32x8>(real_outputs.data() + 8 * b);
    }
    if (any_lane(unknown)) {
        for (int o = 1; o <= output_count; ++o) {
            if (sums[o] >= from[o] && sums[o] < until[o]) continue;
            const int16_t level = level_in_range(table, sums[o]);
            found[o] = level;
            from[o] = table.starts[level];
            until[o] = level < level_unit ? table.starts[level + 1] : table.last + 1;
        }
    }
#pragma GCC unroll 5
    for (int b = 0; b < row_vectors; ++b) {
        const int32x8 level = load<int32x8>(found + 8 * b);
        const int32x8 error = __builtin_convertvector(load<int16x8>(net.targets[p] + 8 * b), int32x8) - level;
        store(levels_out + 8 * b, level);
        store(errors_out + 8 * b, error);
        store(net.errors[p] + 8 * b, error);
        store(net.output_levels + 8 * b, __builtin_convertvector(level, int16x8));
    }
}

// Step 3's deltas, where the levels lie in 0..10000 and the targets are 0
// or 10000: |4 x error x level| <= 4e8, so plain 32-bit arithmetic is exact.
// The outputs whose delta is not 0, as bits.
template <bool avx2>
[[gnu::always_inline]] inline uint64_t output_deltas(const int32_t* levels, const int32_t* errors, int32_t* deltas) {
    int32x8 moving = {};
#pragma GCC unroll 5
    for (int b = 0; b < row_vectors; ++b) {
        const int32x8 level = load<int32x8>(levels + 8 * b), error = load<int32x8>(errors + 8 * b);
        const int32x8 d = product_quotient<10000, avx2>(product_quotient<10000, avx2>(4 * error, level), 10000 - level);
        store(deltas + 8 * b, d);
        moving |= d;
    }
    if (!any_lane(moving)) return 0;
    uint64_t mask = 0;
    for (int o = 1; o <= output_count; ++o) mask |= uint64_t(deltas[o] != 0) << o;
    return mask;
}

// Steps 3 and 4 for the outputs whose delta is not 0: their rows of weights
// move, their changes are noted and summed per middle neuron. The rows of
// the other outputs get changes of 0, so only the rows that moved last time
// need clearing.
template <bool avx2>
[[gnu::always_inline]] inline void update_output_weights(network_state& net, const int32_t* deltas, uint64_t moving) {
    step_copies& k = net.fast;
    for (uint64_t stale = k.outputs_changed & ~moving; stale != 0; stale &= stale - 1) {
        int32_t* change = net.output_weight_changes[std::countr_zero(stale)];
#pragma GCC unroll 5
        for (int b = 0; b < row_vectors; ++b) store(change + 8 * b, int32x8{});
    }
    k.outputs_changed = moving;
    int32x8 middle[hidden_bias / 8], sums[hidden_bias / 8];
#pragma GCC unroll 4
    for (int b = 0; b < hidden_bias / 8; ++b) {
        middle[b] = __builtin_convertvector(load<int16x8>(net.hidden_levels + 8 * b), int32x8);
        sums[b] = int32x8{};
    }
    for (; moving != 0; moving &= moving - 1) {
        const int o = std::countr_zero(moving);
        const int32_t d = deltas[o];
        int32_t* w = net.output_weights[o];
        int32_t* change = net.output_weight_changes[o];
        double* q = k.output_weights_scaled[o];
#pragma GCC unroll 4
        for (int b = 0; b < hidden_bias / 8; ++b) {
            const int32x8 c = product_quotient<10, avx2>(middle[b], int32x8{} + d);  // |level x delta| <= 4e8
            const int32x8 updated = add_saturated(load<int32x8>(w + 8 * b), c);
            store(w + 8 * b, updated);
            store(change + 8 * b, c);
            store(q + 8 * b, as_doubles(quotient<weight_scale, avx2>(updated)));
            sums[b] += c;
        }
        // The bias neuron, level 10000, whose changes are never summed.
        const int32_t c = level_unit * d / 10;
        w[hidden_bias] = add_saturated(w[hidden_bias], c);
        q[hidden_bias] = double(w[hidden_bias] / weight_scale);
        change[hidden_bias] = c;
    }
#pragma GCC unroll 4
    for (int b = 0; b < hidden_bias / 8; ++b) store(net.hidden_error_sums + 8 * b, sums[b]);
}

// Step 5: the input weights, for the middle neurons whose delta is large
// enough to move one. The inputs are 0 or 10000: a dark one never moves.
[[gnu::always_inline]] inline void update_input_weights(network_state& net, int p) {
    int32x8 large = {};
#pragma GCC unroll 4
    for (int b = 0; b < hidden_bias / 8; ++b) {
        const int32x8 sum = load<int32x8>(net.hidden_error_sums + 8 * b);
        large |= (sum >= least_moving_error_sum) | (sum <= -least_moving_error_sum);
    }
    if (!any_lane(large)) return;
    step_copies& k = net.fast;
    const int16_t* in = net.pattern_inputs[p];
    for (int h = 1; h <= hidden_count; ++h) {
        const int32_t d = middle_delta(net.hidden_error_sums[h], net.hidden_levels[h]);
        const int32_t c = input_change(level_unit, d);
        if (c == 0) continue;
        for (int i = 1; i <= input_bias; ++i) {
            if (in[i] == 0) continue;
            const int32_t updated = add_saturated(net.input_weights[i][h], c);
            net.input_weights[i][h] = updated;
            k.input_weights_scaled[i][h] = updated / weight_scale;
        }
        ++k.input_weights_moves;
    }
}

template <bool avx2>
[[gnu::always_inline]] inline void fast_step(network_state& net, int p) {
    assert(std::all_of(net.pattern_inputs[p] + 1, net.pattern_inputs[p] + input_bias + 1,
                       [](int16_t level) { return level == 0 || level == level_unit; }));
    const level_table& table = levels();
    middle_layer(net, table, p);
    alignas(32) int32_t levels_out[row_stride], errors_out[row_stride], deltas[row_stride];
    output_layer<avx2>(net, table, p, levels_out, errors_out);
    const uint64_t moving = output_deltas<avx2>(levels_out, errors_out, deltas);
    update_output_weights<avx2>(net, deltas, moving);
    update_input_weights(net, p);
}

// The sum and the largest of the magnitudes of all errors, over whole
// padded rows, whose padding holds 0: a loop that vectorises. The sum stays
// below 1296 x 10000.
[[gnu::always_inline]] inline error_totals add_up_errors(const network_state& net) {
    int32_t sum = 0, largest = 0;
    const int32_t* e = net.errors[1];
    for (int k = 0; k < pattern_count * row_stride; ++k) {
        const int32_t magnitude = e[k] < 0 ? -e[k] : e[k];
        sum += magnitude;
        largest = std::max(largest, magnitude);
    }
    return {sum, largest};
}

// The winner's key: each output's is its level and then 255 less its
// number, so the largest is the highest level at the lowest output. Index 0
// and the padding hold level 0, below every output with a level.
[[gnu::always_inline]] inline int32_t largest_key(const int16_t* levels) {
    int32x8 best = {};
#pragma GCC unroll 5
    for (int b = 0; b < row_vectors; ++b) {
        const int32x8 number = int32x8{0, 1, 2, 3, 4, 5, 6, 7} + 8 * b;
        const int32x8 key = __builtin_convertvector(load<int16x8>(levels + 8 * b), int32x8) * 256 + (255 - number);
        const int32x8 larger = key > best;
        best = (key & larger) | (best & ~larger);
    }
    int32_t largest = 0;
#pragma GCC unroll 8
    for (int j = 0; j < 8; ++j) largest = std::max(largest, best[j]);
    return largest;
}

}  // namespace

void fast_step_portable(network_state& net, int p) { fast_step<false>(net, p); }
int32_t winner_key_portable(const int16_t* levels) { return largest_key(levels); }
error_totals total_errors_portable(const network_state& net) { return add_up_errors(net); }

#if GLYPHRON_AVX2_KERNEL
__attribute__((target("avx2,fma,bmi,bmi2,popcnt"))) void fast_step_avx2(network_state& net, int p) {
    fast_step<true>(net, p);
}

__attribute__((target("avx2,fma,bmi,bmi2,popcnt"))) error_totals total_errors_avx2(const network_state& net) {
    return add_up_errors(net);
}

__attribute__((target("avx2,fma,bmi,bmi2,popcnt"))) int32_t winner_key_avx2(const int16_t* levels) {
    return largest_key(levels);
}

bool processor_has_avx2() {
    __builtin_cpu_init();  // this may run among the static constructors
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") && __builtin_cpu_supports("bmi") &&
           __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
}
#endif

}  // namespace glyphron

#include <climits>
#include <cstring>

#include "harness.h"

namespace glyphron {
namespace {

using training_test = session_test;


TEST(logistic, rounds_the_level_to_the_nearest) {
    const struct {
        std::int32_t sum;
        std::int16_t level;
    } cases[] = {
        {0, 5000}, {10000000, 7311}, {-10000000, 2689}, {100000, 5025},
        {INT_MAX, 10000}, {INT_MIN, 0}, {99000000, 9999}, {110000000, 10000}, {-99000000, 1}, {-110000000, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(logistic_level(c.sum), c.level) << c.sum;
}

// The table gives the level of the logistic for every sum: checked on each
// side of every step, found by scanning with the logistic itself, and at the
// ends of the range.
TEST(logistic, table_gives_the_same_level_on_both_sides_of_every_step) {
    constexpr std::int32_t stride = 997;
    int steps = 0;
    std::int16_t previous = logistic_level(-120000000);
    for (std::int64_t s = -120000000 + stride; s <= 120000000; s += stride) {
        const std::int16_t level = logistic_level(std::int32_t(s));
        if (level == previous) continue;
        // Bisect for the first sum of the new level.
        std::int64_t low = s - stride, high = s;
        while (high - low > 1) {
            const std::int64_t middle = (low + high) / 2;
            (logistic_level(std::int32_t(middle)) == previous ? low : high) = middle;
        }
        for (std::int64_t t = high - 2; t <= high + 1; ++t)
            ASSERT_EQ(logistic_level_from_table(std::int32_t(t)), logistic_level(std::int32_t(t))) << t;
        steps += level - previous;
        previous = level;
    }
    EXPECT_EQ(steps, 10000);
    for (std::int32_t s : {INT_MIN, INT_MIN + 1, -120000000, 0, 120000000, INT_MAX - 1, INT_MAX})
        EXPECT_EQ(logistic_level_from_table(s), logistic_level(s)) << s;
}

TEST(scaled_weight, equals_the_truncating_division_next_to_every_multiple) {
    for (std::int64_t k = -214749; k <= 214749; ++k)
        for (std::int64_t w = k * 10000 - 1; w <= k * 10000 + 1; ++w) {
            if (w < INT_MIN || w > INT_MAX) continue;
            ASSERT_EQ(scaled_weight(std::int32_t(w)), double(std::int32_t(w) / 10000)) << w;
        }
    for (std::int32_t w : {INT_MIN, INT_MIN + 1, -9999, 9999, INT_MAX - 1, INT_MAX})
        EXPECT_EQ(scaled_weight(w), double(w / 10000)) << w;
    EXPECT_FALSE(std::signbit(scaled_weight(-9999)));  // 0, not -0, like the division
}

// All weights zero, pattern 1 trained once: every figure of the worked example.
TEST_F(training_test, zero_weights_give_the_worked_example) {
    for (step_kernel kernel : every_kernel()) {
        SCOPED_TRACE(step_kernel_name(kernel));
        const kernel_in_use using_it(kernel);
        build_with_weights(*net, 0);
        train_pattern(*net, 1);
        for (int h = 1; h <= hidden_count; ++h) EXPECT_EQ(net->hidden_levels[h], 5000) << h;
        EXPECT_EQ(net->hidden_levels[hidden_bias], 10000);
        for (int o = 1; o <= output_count; ++o) {
            const bool target = o == 1;
            EXPECT_EQ(net->output_levels[o], 5000);
            EXPECT_EQ(net->errors[1][o], target ? 5000 : -5000);
            for (int h = 1; h <= hidden_count; ++h) {
                EXPECT_EQ(net->output_weight_changes[o][h], target ? 2500000 : -2500000);
                EXPECT_EQ(net->output_weights[o][h], target ? 2500000 : -2500000);
            }
            EXPECT_EQ(net->output_weights[o][hidden_bias], target ? 5000000 : -5000000);
        }
        for (int h = 1; h <= hidden_count; ++h) {
            EXPECT_EQ(net->hidden_error_sums[h], -85000000) << h;
            for (int i = 1; i <= input_bias; ++i) {
                const bool lit = net->pattern_inputs[1][i] == level_unit;
                EXPECT_EQ(net->input_weights[i][h], lit ? -14 : 0) << i << "," << h;
            }
        }
        for (int o = 1; o <= output_count; ++o) EXPECT_EQ(net->errors[2][o], 0);
    }
}

// A weighted sum is accumulated exactly and clamped once; weights saturate.
TEST_F(training_test, sums_and_weights_saturate_at_the_32_bit_limits) {
    for (step_kernel kernel : every_kernel()) {
        SCOPED_TRACE(step_kernel_name(kernel));
        const kernel_in_use using_it(kernel);
        build_with_weights(*net, 0);
        const auto input = [&](int i, int h, std::int32_t w) { set_weight(*net, weight_layer::input, i, h, w); };
        // Pattern 1 (A) has cells 1..5 lit. Middle neuron 1: +max, +max, -max,
        // -max, whose exact sum is 0 (clamping each step would give about -max).
        input(1, 1, INT_MAX);
        input(2, 1, INT_MAX);
        input(3, 1, INT_MIN);
        input(4, 1, INT_MIN);
        // Middle neuron 2: five times +max, beyond the range.
        for (int i = 1; i <= 5; ++i) input(i, 2, INT_MAX);
        for (int i = 1; i <= 5; ++i) input(i, 3, INT_MIN);
        // Outputs: middle neurons 4 and 5 (both at 0.5) cancel, so the output
        // stays at 0.5 and its changes push these weights past the limits.
        for (int o = 1; o <= output_count; ++o) {
            set_weight(*net, weight_layer::output, 4, o, INT_MAX);
            set_weight(*net, weight_layer::output, 5, o, INT_MIN);
        }
        train_pattern(*net, 1);
        EXPECT_EQ(net->hidden_levels[1], 5000);
        EXPECT_EQ(net->hidden_levels[2], 10000);
        EXPECT_EQ(net->hidden_levels[3], 0);
        EXPECT_EQ(net->hidden_levels[4], 5000);
        EXPECT_EQ(net->output_weights[1][4], INT_MAX);
        EXPECT_EQ(net->output_weights[1][5], INT_MIN + 2500000);
        EXPECT_EQ(net->output_weights[2][4], INT_MAX - 2500000);
        EXPECT_EQ(net->output_weights[2][5], INT_MIN);
    }
}

void expect_same_network(const network_state& a, const network_state& b) {
    EXPECT_EQ(0, std::memcmp(a.hidden_levels, b.hidden_levels, sizeof a.hidden_levels));
    EXPECT_EQ(0, std::memcmp(a.output_levels, b.output_levels, sizeof a.output_levels));
    EXPECT_EQ(0, std::memcmp(a.input_weights, b.input_weights, sizeof a.input_weights));
    EXPECT_EQ(0, std::memcmp(a.output_weights, b.output_weights, sizeof a.output_weights));
    EXPECT_EQ(0, std::memcmp(a.errors, b.errors, sizeof a.errors));
    EXPECT_EQ(0, std::memcmp(a.output_weight_changes, b.output_weight_changes, sizeof a.output_weight_changes));
    EXPECT_EQ(0, std::memcmp(a.hidden_error_sums, b.hidden_error_sums, sizeof a.hidden_error_sums));
}

// The fast kernels against the plain one, bit for bit, over many cycles:
// from ordinary weights; from weights scaled up so that the weighted sums
// leave the 32-bit range; and with two middle neurons kept equal whose
// output weights start at the opposite limits, so that the cancelled sums
// leave the outputs free to move and push those weights into saturation.
// In every other case the plain step takes over now and then in the middle
// of the run, as it may at any point.
TEST_F(training_test, fast_training_matches_the_reference_bit_for_bit) {
    const struct {
        double clock;
        std::int32_t scale;
        bool opposite_limits;
        int cycles;
    } cases[] = {{1000.5, 1, false, 400},
                 {43210.125, 1, false, 400},
                 {5.5, 214, false, 60},
                 {80000.75, 1, true, 200},
                 {200.25, 0, false, 100}};  // from zero weights the input weights move too
    auto start = std::make_unique<network_state>();
    auto plain = std::make_unique<network_state>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clock);
        const bool mixed = (&c - cases) % 2 == 1;
        dev.clock = c.clock;
        build_network(*start);
        for (int i = 1; i <= input_bias; ++i)
            for (int h = 1; h <= hidden_count; ++h) {
                const std::int32_t w = c.opposite_limits && h == 2 ? start->input_weights[i][1] : start->input_weights[i][h];
                set_weight(*start, weight_layer::input, i, h, w * c.scale);
            }
        for (int h = 1; h <= hidden_bias; ++h)
            for (int o = 1; o <= output_count; ++o) {
                std::int32_t w = start->output_weights[o][h] * c.scale;
                if (c.opposite_limits && h <= 2) w = h == 1 ? INT_MAX - 1000 : INT_MIN + 1000;
                set_weight(*start, weight_layer::output, h, o, w);
            }
        *plain = *start;
        for (int cycle = 0; cycle < c.cycles; ++cycle)
            for (int p = 1; p <= pattern_count; ++p) train_pattern_reference(*plain, p);
        for (step_kernel kernel : fast_kernels()) {
            SCOPED_TRACE(step_kernel_name(kernel));
            *net = *start;
            int at_limit = 0, step = 0;
            for (int cycle = 0; cycle < c.cycles; ++cycle)
                for (int p = 1; p <= pattern_count; ++p) {
                    const kernel_in_use using_it(mixed && ++step % 7 == 0 ? step_kernel::reference : kernel);
                    train_pattern(*net, p);
                    for (int o = 1; o <= output_count; ++o)
                        at_limit += net->output_weights[o][1] == INT_MAX || net->output_weights[o][2] == INT_MIN;
                }
            expect_same_network(*net, *plain);
            EXPECT_TRUE(copies_in_step(*net));
            if (c.opposite_limits) {
                EXPECT_GT(at_limit, 0) << "these weights are meant to saturate";
            }
        }
        if (c.scale == 0) {
            int moved = 0;
            for (const auto& row : plain->input_weights)
                for (std::int32_t w : row) moved += w != 0;
            EXPECT_GT(moved, 0) << "these input weights are meant to move";
        }
    }
}

// The fast training remembers each pattern's middle levels while the input
// weights stay; a weight set by hand makes it forget them.
TEST_F(training_test, remembered_middle_levels_follow_the_input_weights) {
    dev.clock = 777.5;
    build_network(*net);
    auto plain = std::make_unique<network_state>(*net);
    for (int p = 1; p <= pattern_count; ++p) {
        train_pattern(*net, p);
        train_pattern_reference(*plain, p);
    }
    // Until pattern 1 is presented without moving an input weight, so that
    // its middle levels are remembered.
    const step_copies& k = net->fast;
    for (int again = 0; again < 10 && k.remembered_at[1] != k.input_weights_moves; ++again) {
        train_pattern(*net, 1);
        train_pattern_reference(*plain, 1);
    }
    ASSERT_EQ(k.remembered_at[1], k.input_weights_moves);
    for (auto* n : {net.get(), plain.get()})
        for (int i = 1; i <= input_bias; ++i) set_weight(*n, weight_layer::input, i, 5, 40000000);
    train_pattern(*net, 1);
    train_pattern_reference(*plain, 1);
    EXPECT_EQ(net->hidden_levels[5], plain->hidden_levels[5]);
    EXPECT_GT(net->hidden_levels[5], 9900);
    expect_same_network(*net, *plain);
}

TEST_F(training_test, training_learns_the_glyphs) {
    dev.clock = 30000;
    build_network(*net);
    for (int cycle = 0; cycle < 300; ++cycle)
        for (int p = 1; p <= pattern_count; ++p) train_pattern(*net, p);
    compute_cycle_statistics(*net, t);
    EXPECT_LT(t.average_error, 0.05);
}

TEST_F(training_test, winner_is_the_highest_level_ties_to_the_lower_output) {
    const struct {
        std::vector<std::pair<int, std::int16_t>> levels;  // others are 0
        std::int16_t previous, winner, highest;
    } cases[] = {
        {{{5, 7000}, {9, 6000}}, 3, 5, 7000},
        {{{12, 8000}, {4, 8000}, {30, 8000}}, 0, 4, 8000},
        {{{36, 1}}, 2, 36, 1},
        {{}, 17, 17, 0},  // no level above 0: the winner stays
        {{}, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.winner);
        std::memset(net->output_levels, 0, sizeof net->output_levels);
        for (auto [o, level] : c.levels) net->output_levels[o] = level;
        t.winner = c.previous;
        t.highest_level = 1234;
        choose_winner(*net, t);
        EXPECT_EQ(t.winner, c.winner);
        EXPECT_EQ(t.highest_level, c.highest);
    }
}

TEST_F(training_test, statistics_average_and_maximum_of_absolute_errors) {
    const struct {
        std::vector<std::tuple<int, int, std::int32_t>> errors;  // others are 0
        double average, maximum;
    } cases[] = {
        {{}, 0.0, 0.0},
        {{{1, 1, -10000}}, 1.0 / 1296, 1.0},
        {{{36, 36, 2500}, {2, 7, -7500}, {9, 1, 5000}}, 15000.0 / 12960000, 0.75},
    };
    for (const auto& c : cases) {
        std::memset(net->errors, 0, sizeof net->errors);
        for (auto [p, o, e] : c.errors) net->errors[p][o] = e;
        compute_cycle_statistics(*net, t);
        EXPECT_DOUBLE_EQ(t.average_error, c.average);
        EXPECT_DOUBLE_EQ(t.maximum_error, c.maximum);
    }
    // Every error at its largest: the sum still fits.
    for (int p = 1; p <= pattern_count; ++p)
        for (int o = 1; o <= output_count; ++o) net->errors[p][o] = -10000;
    compute_cycle_statistics(*net, t);
    EXPECT_DOUBLE_EQ(t.average_error, 1.0);
    EXPECT_DOUBLE_EQ(t.maximum_error, 1.0);
}

}  // namespace
}  // namespace glyphron

namespace glyphron {
namespace {

using training_keys_test = training_screen_test;

const std::string no_rate(13, ' ');

TEST_F(training_keys_test, space_pauses_and_space_resumes_without_a_rate_that_cycle) {
    dev.clock_step = 0.5;
    dev.idle(2);
    dev.type(" \n \n");  // after pattern 3: pause, then resume
    dev.idle(pattern_count - 3);
    ASSERT_TRUE(run_cycle(*net, t));
    EXPECT_EQ(row(20).substr(27, 13), no_rate);
    EXPECT_EQ(t.connection_rate, 0);
    EXPECT_FALSE(t.paused);
    EXPECT_EQ(row(18).substr(63, 4), " 36 ");
    dev.idle(pattern_count);
    ASSERT_TRUE(run_cycle(*net, t));
    EXPECT_EQ(row(20).substr(27, 13), " 140976      ");
}

TEST_F(training_keys_test, rate_is_kept_when_the_clock_did_not_advance) {
    dev.idle(2 * pattern_count);
    ASSERT_TRUE(run_cycle(*net, t));  // the clock stands still
    EXPECT_EQ(row(20).substr(27, 13), no_rate);
    dev.clock = 86399.9;
    dev.clock_step = -86399.0;  // over midnight: the end is earlier
    ASSERT_TRUE(run_cycle(*net, t));
    EXPECT_EQ(row(20).substr(27, 13), no_rate);
}

TEST_F(training_keys_test, other_keys_quit_after_the_pattern_is_trained_and_before_it_is_drawn) {
    const struct {
        const char* name;
        int quiet_patterns;
        const char* keys;
        console::key quitting;
    } cases[] = {
        {"a letter", 4, "q\n", console::keys::character('q')},
        {"space then a letter", 4, " \nq\n", console::keys::character('q')},
        {"Ctrl-C", 4, "\x03\n", console::keys::character(3)},
        {"the end of input", 4, "", {console::key::kind::end_of_input, 0}},
        {"Enter while paused", 0, " \n\n", console::keys::character(console::keys::enter)},
    };
    auto plain = std::make_unique<network_state>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        build_with_weights(*net, 0);
        *plain = *net;
        t = training_state{};
        dev.idle(c.quiet_patterns);
        dev.type(c.keys);
        EXPECT_FALSE(run_cycle(*net, t));
        EXPECT_EQ(t.key, c.quitting);
        EXPECT_EQ(t.previous_pattern, c.quiet_patterns);  // the last pattern drawn
        for (int p = 1; p <= c.quiet_patterns + 1; ++p) train_pattern_reference(*plain, p);
        EXPECT_EQ(0, std::memcmp(net->input_weights, plain->input_weights, sizeof net->input_weights));
        EXPECT_EQ(0, std::memcmp(net->output_weights, plain->output_weights, sizeof net->output_weights));
    }
}

}  // namespace
}  // namespace glyphron

/*
 * Checks what `build_network` leaves behind before any training: patterns, targets and labels made
 * from the glyphs, then the random weights and their scaled copies. The last test sets the
 * scripted clock before each build, because the weights follow from it when no seed is passed.
 */
#include <algorithm>
#include <cstring>

#include "harness.h"

namespace glyphron {
namespace {

using network_test = session_test;

TEST_F(network_test, glyphs_become_patterns_with_bias_targets_and_labels) {
    build_network(*net);
    int lit = 0;
    std::string labels;
    for (int p = 1; p <= pattern_count; ++p) {
        EXPECT_EQ(net->pattern_inputs[p][input_bias], level_unit) << p;
        for (int k = 1; k <= input_count; ++k) {
            ASSERT_TRUE(net->pattern_inputs[p][k] == 0 || net->pattern_inputs[p][k] == level_unit);
            lit += net->pattern_inputs[p][k] == level_unit;
        }
        for (int o = 1; o <= output_count; ++o) EXPECT_EQ(net->targets[p][o], o == p ? level_unit : 0) << p << "," << o;
        labels += net->labels[p];
    }
    // The total over all 36 patterns, 13 cells a glyph on average; redrawing a glyph can change
    // it.
    EXPECT_EQ(lit, 468);
    EXPECT_EQ(labels, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    EXPECT_EQ(net->labels[0], "");
    EXPECT_EQ(net->hidden_levels[hidden_bias], level_unit);
    // Cell k is row (k-1)/5+1, column (k-1)%5+1: the bar of A is cells 11..15.
    for (int k = 11; k <= 15; ++k) EXPECT_EQ(net->pattern_inputs[1][k], level_unit);
    // Cell 7 is row 2, column 2, blank inside the A.
    EXPECT_EQ(net->pattern_inputs[1][7], 0);
}

TEST_F(network_test, patterns_are_distinct_and_i_and_1_differ_in_one_cell) {
    build_network(*net);
    const auto differing = [&](int a, int b) {
        std::vector<int> cells;
        for (int k = 1; k <= input_count; ++k)
            if (net->pattern_inputs[a][k] != net->pattern_inputs[b][k]) cells.push_back(k);
        return cells;
    };
    EXPECT_EQ(differing(9, 28), std::vector<int>{4});  // row 1, column 4
    for (int a = 1; a <= pattern_count; ++a)
        for (int b = a + 1; b <= pattern_count; ++b) EXPECT_FALSE(differing(a, b).empty()) << a << "," << b;
}

TEST_F(network_test, initial_weights_lie_within_one_and_follow_the_clock) {
    // Every weight of one array, after checking its unused index 0 and its scaled copy.
    const auto collect = [](const auto& weights, const auto& scaled, std::vector<std::int32_t>& all) {
        for (std::size_t a = 0; a < std::size(weights); ++a)
            for (std::size_t b = 0; b < std::size(weights[a]); ++b) {
                const std::int32_t w = weights[a][b];
                if (a == 0 || b == 0) {
                    EXPECT_EQ(w, 0);
                }
                // The division truncates towards zero: -12345 gives -1, not -2.
                EXPECT_EQ(scaled[a][b], w / 10000);
                all.push_back(w);
            }
    };
    const auto weights_at = [&](double clock) {
        dev.clock = clock;
        build_network(*net);
        std::vector<std::int32_t> all;
        collect(net->input_weights, net->fast.input_weights_scaled, all);
        collect(net->output_weights, net->fast.output_weights_scaled, all);
        for (std::int32_t w : all) EXPECT_TRUE(w >= -10000000 && w <= 10000000) << w;
        return all;
    };
    const auto morning = weights_at(36000.25);
    const auto evening = weights_at(72000.5);
    EXPECT_NE(morning, evening);
    // Going back to the first clock must give the first weights again, so nothing may carry over
    // from the build in between.
    EXPECT_EQ(weights_at(36000.25), morning);
    // Spread over the whole range, not stuck near zero.
    EXPECT_LT(*std::min_element(morning.begin(), morning.end()), -9000000);
    // With 26 * 31 + 32 * 36 = 1958 random weights, an even spread all but surely passes nine
    // tenths of the range both ways, and the fixed clock makes the outcome repeat.
    EXPECT_GT(*std::max_element(morning.begin(), morning.end()), 9000000);
}

}  // namespace
}  // namespace glyphron

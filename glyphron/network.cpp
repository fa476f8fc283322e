// The network state: the glyph table, targets, labels and random initial weights.
#include <cassert>
#include <cmath>

#include "glyphron.h"
#include "step_arithmetic.h"

namespace glyphron {

// Holds the glyph pictures and sets up and changes the network's weights. build_network clears the
// state, lays out inputs, targets and labels, then draws random weights. Each weight is kept
// twice, as an integer in the state and divided by weight_scale in net.fast; set_weight changes
// both, while code that writes the integers directly has to call refresh_step_copies afterwards.
// Patterns count from 1, so pattern p is entry p - 1 of this table.
const glyph glyph_table[pattern_count] = {
    {'A', {"#####", "#...#", "#####", "#...#", "#...#"}},
    {'B', {"####.", "#...#", "####.", "#...#", "####."}},
    {'C', {"#####", "#....", "#....", "#....", "#####"}},
    {'D', {"####.", "#...#", "#...#", "#...#", "####."}},
    {'E', {"#####", "#....", "###..", "#....", "#####"}},
    {'F', {"#####", "#....", "###..", "#....", "#...."}},
    {'G', {"#####", "#....", "#..##", "#...#", "#####"}},
    {'H', {"#...#", "#...#", "#####", "#...#", "#...#"}},
    {'I', {".###.", "..#..", "..#..", "..#..", ".###."}},
    {'J', {".###.", "..#..", "..#..", "#.#..", "###.."}},
    {'K', {"#..##", "#.#..", "##...", "#.#..", "#..##"}},
    {'L', {"#....", "#....", "#....", "#....", "#####"}},
    {'M', {"##.##", "#.#.#", "#.#.#", "#...#", "#...#"}},
    {'N', {"#...#", "##..#", "#.#.#", "#..##", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", ".###."}},
    {'P', {"#####", "#...#", "#####", "#....", "#...."}},
    {'Q', {"####.", "#..#.", "#..#.", "####.", "....#"}},
    {'R', {"#####", "#...#", "#####", "#.#..", "#..##"}},
    {'S', {".####", "#....", ".###.", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#.."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#####"}},
    {'V', {"#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'W', {"#...#", "#...#", "#.#.#", "#.#.#", "##.##"}},
    {'X', {"#...#", ".#.#.", "..#..", ".#.#.", "#...#"}},
    {'Y', {"#...#", ".#.#.", "..#..", "..#..", "..#.."}},
    {'Z', {"#####", "...#.", "..#..", ".#...", "#####"}},
    {'0', {"#####", "#..##", "#.#.#", "##..#", "#####"}},
    {'1', {".##..", "..#..", "..#..", "..#..", ".###."}},
    {'2', {"#####", "....#", "#####", "#....", "#####"}},
    {'3', {"#####", "....#", ".####", "....#", "#####"}},
    {'4', {"#...#", "#...#", "#####", "....#", "....#"}},
    {'5', {"#####", "#....", "#####", "....#", "#####"}},
    {'6', {"#....", "#....", "#####", "#...#", "#####"}},
    {'7', {"#####", "....#", "....#", "....#", "....#"}},
    {'8', {"#####", "#...#", "#####", "#...#", "#####"}},
    {'9', {"#####", "#...#", "#####", "....#", "....#"}},
};

namespace {

// Stretches a number between 0 and 1 to between -weight_unit and weight_unit: 0.75 gives half of
// weight_unit, 0.25 minus half.
std::int32_t random_weight() {
    return std::int32_t(std::lround((2 * console::next_random() - 1) * weight_unit));
}

}  // namespace

void refresh_step_copies(network_state& net) {
    step_copies& k = net.fast;
    // Goes up whenever input weights are rewritten, by one for the whole table here and by one for
    // each weight in set_weight. Output weights leave it alone.
    ++k.input_weights_moves;
    for (int i = 0; i <= input_bias; ++i)
        for (int h = 0; h <= hidden_count; ++h) k.input_weights_scaled[i][h] = net.input_weights[i][h] / weight_scale;
    for (int o = 0; o <= output_count; ++o)
        for (int h = 0; h < row_stride; ++h) k.output_weights_scaled[o][h] = net.output_weights[o][h] / weight_scale;
}

// Changes one weight without recomputing the whole tables. The ranges are checked by assert only,
// so in a build with NDEBUG the caller alone answers for them.
void set_weight(network_state& net, weight_layer layer, int from, int to, std::int32_t weight) {
    step_copies& k = net.fast;
    if (layer == weight_layer::input) {
        assert(from >= 1 && from <= input_bias && to >= 1 && to <= hidden_count);
        net.input_weights[from][to] = weight;
        k.input_weights_scaled[from][to] = weight / weight_scale;
        ++k.input_weights_moves;
    } else {
        assert(from >= 1 && from <= hidden_bias && to >= 1 && to <= output_count);
        // Output weights are stored with the receiving unit first: from 3 to 7 is
        // output_weights[7][3], where the input layer would use [3][7].
        net.output_weights[to][from] = weight;
        k.output_weights_scaled[to][from] = weight / weight_scale;
    }
}

// Repeats the very division the two writers use, so exact comparison is right; a change to that
// formula has to be made in all three functions.
bool copies_in_step(const network_state& net) {
    const step_copies& k = net.fast;
    for (int i = 0; i <= input_bias; ++i)
        for (int h = 0; h <= hidden_count; ++h)
            if (k.input_weights_scaled[i][h] != net.input_weights[i][h] / weight_scale) return false;
    for (int o = 0; o <= output_count; ++o)
        for (int h = 0; h < row_stride; ++h)
            if (k.output_weights_scaled[o][h] != net.output_weights[o][h] / weight_scale) return false;
    return true;
}

void build_network(network_state& net) { build_network(net, console::seconds_since_midnight()); }

void build_network(network_state& net, double seed) {
    // The loops below set just the targets on the diagonal and rely on this line for the zeros
    // elsewhere.
    net = network_state{};
    // The bias is one more input held at level_unit for every pattern, so its weights can be
    // handled like the others.
    for (int p = 1; p <= pattern_count; ++p) net.pattern_inputs[p][input_bias] = level_unit;
    net.hidden_levels[hidden_bias] = level_unit;
    for (int p = 1; p <= pattern_count; ++p) {
        const glyph& g = glyph_table[p - 1];
        // Inputs run along the rows: k = 8 is row 7 / 5 = 1, column 7 % 5 = 2, the middle of the
        // second row.
        for (int k = 1; k <= input_count; ++k)
            net.pattern_inputs[p][k] = g.rows[(k - 1) / 5][(k - 1) % 5] == '#' ? level_unit : 0;
        net.targets[p][p] = level_unit;
        net.labels[p] = std::string(1, g.label);
    }
    // Seeded right before the draws, whose order decides which weight gets which number. Swapping
    // the layers, or the two loops over h and o, would give another network for the same seed.
    console::seed_random(seed);
    for (int i = 1; i <= input_bias; ++i)
        for (int h = 1; h <= hidden_count; ++h) net.input_weights[i][h] = random_weight();
    for (int h = 1; h <= hidden_bias; ++h)
        for (int o = 1; o <= output_count; ++o) net.output_weights[o][h] = random_weight();
    // Has to follow the last draw, as the loops above fill in the integers alone.
    refresh_step_copies(net);
}

}  // namespace glyphron

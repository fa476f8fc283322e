// What the network learnt: every glyph shown again with some of its cells
// flipped at random, and how often the network still recognises it.
#include <cstdio>
#include <utility>

#include "glyphron.h"

namespace glyphron {

// Runs one forward pass on a net it leaves unchanged. Both arrays count from 1: the caller must
// have set `inputs` up to and including the bias at `input_bias`, and `levels[0]` is never
// written, so it must not be read.
void present(const network_state& net, const std::int16_t* inputs, std::int16_t* levels) {
    std::int16_t middle[hidden_bias + 1] = {};
    for (int h = 1; h <= hidden_count; ++h) {
        std::int64_t s = 0;
        // Each weight is divided before it is multiplied, so its digits below `weight_scale` are
        // dropped. The sum stays in 64 bits and is saturated once at the end, so no partial sum is
        // clipped.
        for (int i = 1; i <= input_bias; ++i) s += std::int64_t(net.input_weights[i][h] / weight_scale) * inputs[i];
        middle[h] = logistic_level_from_table(saturate(s));
    }
    // The loop above stops at `hidden_count`, but the output sums run on to `hidden_bias` and need
    // this level.
    middle[hidden_bias] = level_unit;
    for (int o = 1; o <= output_count; ++o) {
        std::int64_t s = 0;
        for (int h = 1; h <= hidden_bias; ++h) s += std::int64_t(net.output_weights[o][h] / weight_scale) * middle[h];
        levels[o] = logistic_level_from_table(saturate(s));
    }
}

// Gives 0 when no level is above 0, which matches no pattern since those start at 1. On a tie the
// lowest number wins: levels 0, 9000, 9000 give 2.
int recognised_as(const std::int16_t* levels) {
    int winner = 0;
    std::int16_t highest = 0;
    for (int o = 1; o <= output_count; ++o) {
        if (levels[o] > highest) {
            winner = o;
            highest = levels[o];
        }
    }
    return winner;
}

// `most_flipped` must not exceed `input_count`, as the flipped cells are distinct. Results are
// indexed by the number of flipped cells, then by pattern.
noise_results noise_table(const network_state& net, int most_flipped, int trials) {
    noise_results results{most_flipped, trials, {}};
    results.recognised.resize(std::size_t(most_flipped) + 1);
    for (int flipped = 0; flipped <= most_flipped; ++flipped) {
        auto& row = results.recognised[std::size_t(flipped)];
        for (int p = 1; p <= pattern_count; ++p) {
            // With no cell flipped every presentation is the same.
            const int presentations = flipped == 0 ? 1 : trials;
            int hits = 0;
            for (int n = 0; n < presentations; ++n) {
                std::int16_t inputs[input_bias + 1];
                // A fresh copy for each presentation, so that flips do not add up from one to the
                // next.
                for (int i = 0; i <= input_bias; ++i) inputs[i] = net.pattern_inputs[p][i];
                // `flipped` distinct cells of the 25, by a partial shuffle.
                int cells[input_count];
                for (int k = 0; k < input_count; ++k) cells[k] = k + 1;
                for (int k = 0; k < flipped; ++k) {
                    // Picks among the places from k on, so a cell already flipped cannot come up
                    // again. With k = 1 and a draw of 0.5, pick is 1 + int(0.5 * 24) = 13.
                    const int pick = k + int(console::next_random() * (input_count - k));
                    std::swap(cells[k], cells[pick]);
                    inputs[cells[k]] = std::int16_t(level_unit - inputs[cells[k]]);
                }
                std::int16_t levels[output_count + 1];
                present(net, inputs, levels);
                hits += recognised_as(levels) == p;
            }
            // The single presentation without flips is counted `trials` times, so that row 0 can
            // be divided by the same number as the others.
            row[std::size_t(p)] = flipped == 0 ? hits * trials : hits;
        }
    }
    return results;
}

std::string noise_table_text(const noise_results& results) {
    std::string text = "recognised, in per cent of " + std::to_string(results.trials) +
                       " presentations of each glyph, with 0 to " + std::to_string(results.most_flipped) +
                       " of its 25 cells flipped at random\n";
    char cell[32];
    text += "glyph";
    for (int k = 0; k <= results.most_flipped; ++k) {
        std::snprintf(cell, sizeof cell, " %6d", k);
        text += cell;
    }
    text += "\n";
    // Returns a copy, because the next call writes over the shared `cell`.
    const auto percent = [&](long long hits, long long of) {
        std::snprintf(cell, sizeof cell, " %6.1f", 100.0 * double(hits) / double(of));
        return std::string(cell);
    };
    for (int p = 1; p <= pattern_count; ++p) {
        // The label and four blanks are as wide as "glyph" and "all  ", which keeps the
        // seven-character columns in line.
        text += std::string(1, glyph_table[p - 1].label) + "    ";
        for (const auto& row : results.recognised) text += percent(row[std::size_t(p)], results.trials);
        text += "\n";
    }
    text += "all  ";
    for (const auto& row : results.recognised) {
        long long hits = 0;
        for (int p = 1; p <= pattern_count; ++p) hits += row[std::size_t(p)];
        text += percent(hits, static_cast<long long>(results.trials) * pattern_count);
    }
    return text + "\n";
}

}  // namespace glyphron

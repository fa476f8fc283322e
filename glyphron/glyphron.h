// glyphron: a three-layer network that learns the 36 glyphs A-Z and 0-9 by
// back-propagation in integer fixed point, shown on one full text screen.
//
// Units: levels (inputs, neuron levels, targets, errors) in 1/10000;
// weights, weight changes and hidden error sums in 1/10000000.
// Arrays count from 1; index 0 exists and is never used.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"

namespace glyphron {

constexpr int input_count = 25;
constexpr int output_count = 36;
constexpr int pattern_count = 36;
constexpr int hidden_count = (output_count + input_count + 1) / 2;  // 31
constexpr int input_bias = input_count + 1;    // 26
constexpr int hidden_bias = hidden_count + 1;  // 32

// Rows over the middle neurons (0..32) or the outputs (0..36) are padded to
// 40, whole vectors of 8; the padding, like index 0, stays 0.
constexpr int row_stride = 40;

constexpr std::int32_t level_unit = 10000;
constexpr std::int32_t weight_unit = 10000000;
// A weight is divided by this before it multiplies a level, so that the
// product of a weight and a level stays in 32 bits.
constexpr std::int32_t weight_scale = 10000;

constexpr std::int32_t connection_count = (input_count + 1) * hidden_count + (hidden_count + 1) * output_count;
static_assert(connection_count == 1958);

// What the fast training keeps beside the weights. Only set_weight and the
// training steps write it.
struct step_copies {
    // Each weight divided by weight_scale, so that the forward passes need
    // no division; the output ones as doubles, whose sums stay exact (every
    // product and partial sum is an integer below 2^53).
    alignas(64) std::int32_t input_weights_scaled[input_bias + 1][hidden_count + 1];
    alignas(64) double output_weights_scaled[output_count + 1][row_stride];

    // Bit o set: row o of output_weight_changes may hold changes that are
    // not 0.
    std::uint64_t outputs_changed = 0;

    // The middle levels (1..32) of each pattern as the fast training last
    // computed them, while `input_weights_moves` still has the value noted in
    // `remembered_at`. Whatever changes an input weight counts a move;
    // pattern_inputs never change after build_network.
    std::uint64_t input_weights_moves = 1;
    std::uint64_t remembered_at[pattern_count + 1] = {};
    std::int16_t remembered_levels[pattern_count + 1][hidden_bias + 1];

    // Per pattern and output, the level last found and the sums that have
    // it, from `level_from` up to but not including `level_until` (empty at
    // first): a sum among them needs no lookup.
    alignas(64) std::int32_t level_from[pattern_count + 1][row_stride] = {};
    alignas(64) std::int32_t level_until[pattern_count + 1][row_stride] = {};
    alignas(64) std::int32_t level_found[pattern_count + 1][row_stride] = {};
};

struct network_state {
    alignas(64) std::int16_t pattern_inputs[pattern_count + 1][input_bias + 1];  // level unit
    alignas(64) std::int16_t targets[pattern_count + 1][row_stride];             // level unit
    alignas(64) std::int16_t hidden_levels[hidden_bias + 1];                     // level unit
    alignas(64) std::int16_t output_levels[row_stride];                          // level unit
    alignas(64) std::int32_t input_weights[input_bias + 1][hidden_count + 1];    // weight unit, [i][h]
    // Stored by output, so that the weights into one output lie together:
    // output_weights[o][h] is the weight from middle neuron h to output o.
    alignas(64) std::int32_t output_weights[output_count + 1][row_stride];  // weight unit
    alignas(64) std::int32_t errors[pattern_count + 1][row_stride];            // level unit
    alignas(64) std::int32_t output_weight_changes[output_count + 1][row_stride];  // weight unit, [o][h]
    alignas(64) std::int32_t hidden_error_sums[hidden_count + 1];                     // weight unit
    std::string labels[pattern_count + 1];

    step_copies fast;
};

// What the training screen is still to show: the results noted since it was
// last written (show_pending_results writes them). Training notes them after
// every pattern and cycle, and the screen is written when the console is
// about to show a frame, which gives the same screen as writing after every
// pattern.
struct pending_results {
    // The last pattern noted and its results.
    bool pattern_due = false;
    int pattern = 0;
    std::int16_t target_level = 0;
    std::int16_t correct_count = 0;
    std::int64_t cycle_count = 0;
    // Columns 32 + n of rows 12 and 14 blanked since, as bits n.
    std::uint64_t targets_erased = 0, outputs_erased = 0;
    // Row 11: the patterns presented since, and the winner each last had.
    std::uint64_t marks_due = 0;
    std::int16_t mark_winner[pattern_count + 1] = {};
    // The results of the last cycle.
    bool cycle_due = false;
    std::int16_t last_cycle_correct = 0;
    double average_error = 0, maximum_error = 0;
    bool rate_due = false;
    std::int64_t connection_rate = 0;
    // Row 16: the key help as it is to be, and as it is written.
    bool key_help_wanted = true, key_help_written = true;
};

struct training_state {
    std::int64_t cycle_count = 0;
    std::int16_t correct_count = 0;
    std::int16_t winner = 0;
    std::int16_t highest_level = 0;
    bool paused = false;
    double cycle_start = 0;  // seconds since midnight
    console::key key;        // the last key read; none when nothing was waiting
    double average_error = 0;
    double maximum_error = 0;
    std::int64_t connection_rate = 0;
    // Screen memory of the markers on rows 12 and 14.
    std::int16_t previous_pattern = 0;
    std::int16_t previous_winner = 0;

    // Settings of the run: cycles a second at the most (0: as fast as it
    // can), and the file the weights are saved in at the end.
    std::int64_t pace = 0;
    std::string save_file;

    // When training began (the start of the first cycle); the key help stays
    // until a cycle ends at least key_help_seconds after it.
    double training_start = 0;
    bool key_help_period_over = false;
    // The rate is measured over whole cycles, from the start of the first
    // one measured until a cycle ends at least rate_seconds after it.
    double rate_from = 0;
    std::int64_t rate_cycles = 0;
    // The pace: the time the cycles it counts began.
    double pace_from = 0;
    std::int64_t pace_patterns = 0;

    pending_results pending;
};

constexpr double key_help_seconds = 4;
constexpr double rate_seconds = 0.25;

// ---- options.cpp ----
struct options {
    bool headless = false;
    std::int64_t pace = 0;     // cycles a second at the most; 0: as fast as it can
    std::int64_t seed = -1;    // of the random weights; -1: the time of day
    std::int64_t cycles = 10000;  // headless
    std::int64_t every = 100;     // headless: a line each `every` cycles
    std::int64_t noise = -1;      // headless: the noise table up to this many cells
    std::string load_file, save_file, plot_file;
};
// Reads the command line into `opts`: nothing when the program is to run,
// else the exit status of --help, --version or a usage error (told on
// stderr).
std::optional<int> read_options(int argc, const char* const* argv, options& opts);

// ---- network.cpp ----
struct glyph {
    char label;
    const char* rows[5];  // '#' lit, '.' dark
};
extern const glyph glyph_table[pattern_count];

// Random weights seeded from the time of day, or from a given seed.
void build_network(network_state& net);
void build_network(network_state& net, double seed);

// Weights are set by hand only through this, which keeps the copies of the
// fast training in step. Input weights: from input i (1..26) to middle
// neuron h (1..31); output weights: from middle neuron h (1..32) to output o
// (1..36).
enum class weight_layer { input, output };
void set_weight(network_state& net, weight_layer layer, int from, int to, std::int32_t weight);
// True when every copy agrees with the weights (checked in debug builds
// before every fast step).
bool copies_in_step(const network_state& net);

// ---- weight_file.cpp ----
// The weights of a network as the weight file orders them: from input i
// (1..26) to middle neuron h (1..31), and from middle neuron h (1..32) to
// output o (1..36).
struct weight_set {
    std::int32_t input[input_bias + 1][hidden_count + 1];
    std::int32_t output[hidden_bias + 1][output_count + 1];
};
struct weight_set_or_refusal {
    std::optional<weight_set> weights;
    std::string refusal;  // why the file is not taken
};
std::string weight_file_text(const network_state& net);
// The last line of a weight file for the lines before it, each with its LF.
std::string weight_file_check(std::string_view lines);
weight_set_or_refusal read_weight_file_text(std::string_view text);
// Files are named in UTF-8, as the command line gives them.
weight_set_or_refusal read_weight_file(const std::string& name);
void use_weights(network_state& net, const weight_set& weights);
// Write the file whole or not at all.
[[nodiscard]] console::status save_weights(const network_state& net, const std::string& name);
[[nodiscard]] console::status save_whole_file(const std::string& name, std::string_view text);

// ---- headless.cpp, noise_table.cpp, learning_curve.cpp ----
// Everything a run starts from: the options and the weights loaded.
struct start_settings {
    options opts;
    std::optional<weight_set> weights;
};
// Reads the command line and the weight file it names: nothing when the
// program is to run, else the exit status (the refusal told on stderr).
std::optional<int> read_command_line(int argc, const char* const* argv, start_settings& start);

// One training cycle without a screen: the patterns in order, their winners
// counted when `counting`, and then the cycle's statistics.
void train_cycle_quietly(network_state& net, training_state& t, bool counting);
// The headless run; its exit status.
int run_headless(const start_settings& start, std::FILE* out, std::FILE* err);
extern const char* const csv_header;

// A point of the learning curve: one CSV line.
struct curve_point {
    std::int64_t cycle;
    int correct;
    double average_error, largest_error, connection_rate;
};
std::string learning_curve_svg(const std::vector<curve_point>& curve);
[[nodiscard]] console::status save_learning_curve(const std::vector<curve_point>& curve, const std::string& name);

// The output levels (1..36) that inputs (1..26) give, as training computes
// them, without training.
void present(const network_state& net, const std::int16_t* inputs, std::int16_t* levels);
// The output with the highest level, the lower one on a tie; 0 when none is
// above 0.
int recognised_as(const std::int16_t* levels);
// recognised[k][p]: of `trials` presentations of glyph p with k random cells
// flipped, those recognised as p (with none flipped, all presentations are
// the same).
struct noise_results {
    int most_flipped, trials;
    std::vector<std::array<int, pattern_count + 1>> recognised;
};
noise_results noise_table(const network_state& net, int most_flipped, int trials = 1000);
std::string noise_table_text(const noise_results& results);

// ---- training_step.cpp, fast_step.cpp ----
// weight / weight_scale as a double without a division: the product with
// the double nearest 1e-4 (a little above it) truncates to the same
// quotient, since it errs by less than 2e-11 and a quotient that is not
// whole lies at least 1e-4 from one. Adding 0 turns -0 into 0.
[[gnu::always_inline]] inline double scaled_weight(std::int32_t w) { return std::trunc(double(w) * 1e-4) + 0.0; }

// The arithmetic rule: every product, sum and difference is computed exactly
// and then clamped to the 32-bit range; a sum of many terms is accumulated
// exactly and clamped once, at its end. Where nothing leaves the 32-bit range
// this is plain 32-bit arithmetic; beyond it, results saturate.
[[gnu::always_inline]] inline std::int32_t saturate(std::int64_t value) {
    return value < INT32_MIN ? INT32_MIN : value > INT32_MAX ? INT32_MAX : std::int32_t(value);
}
std::int16_t logistic_level(std::int32_t sum);
// The same level found in a table of the sums where each level begins.
std::int16_t logistic_level_from_table(std::int32_t sum);

// One forward pass and both weight updates for pattern p (1..36), by the
// kernel in use. Every pattern input is 0 or 10000.
void train_pattern(network_state& net, int p);
// The same steps written plainly from the rule above, one after another as
// they are labelled in it; the fast kernels must match it bit for bit. It
// keeps the copies in step, so the kernels can be switched at any point.
void train_pattern_reference(network_state& net, int p);

// The kernels: the plain steps, the fast one for any processor, and the fast
// one for processors with AVX2 and FMA. The fastest this processor has is
// in use from the start.
enum class step_kernel { reference, portable, avx2 };
// False (and nothing changes) when this processor or build lacks it.
bool use_step_kernel(step_kernel kernel);
step_kernel step_kernel_in_use();
const char* step_kernel_name(step_kernel kernel);

// The sum and the largest of the magnitudes of all errors (level unit), by
// the fastest code this processor has.
struct error_totals {
    std::int32_t sum, largest;
};
error_totals total_errors(const network_state& net);
// The highest of the levels 0..39 of a padded row of output levels, times
// 256, plus 255 less the lowest output that has it.
std::int32_t winner_key(const std::int16_t* levels);

// ---- training.cpp ----
void choose_winner(const network_state& net, training_state& t);
void compute_cycle_statistics(const network_state& net, training_state& t);
// One cycle of 36 patterns with the screen updates; false when a key asked
// to quit (the information screen is then still to be shown).
bool run_cycle(network_state& net, training_state& t);
[[noreturn]] void run_training(network_state& net, training_state& t);
// Waits for a key with the key help shown; a space resumes.
void pause_training(const network_state& net, training_state& t);

// ---- training_screen.cpp ----
// The fixed parts of the training screen: the part before the demonstration
// (colours, title, neuron panel and its labels) and the part after it.
void begin_training_screen();
void finish_training_screen(const network_state& net);
// Both, with the scanner cleared between them and no demonstration.
void draw_training_screen(const network_state& net);
void clear_scanner();
void draw_scanner(const std::int16_t* levels);        // levels[1..25]
void show_input_neurons(const std::int16_t* levels);  // colour 15, row 8
// The results of pattern p (it also chooses the winner and counts a correct
// answer), and of a cycle: noted, and written when the console is to show a
// frame.
void show_pattern_result(const network_state& net, training_state& t, int p);
void show_cycle_result(training_state& t);
void show_connection_rate(training_state& t);
// Row 16: the key help shown, or blanked.
void show_key_help(training_state& t, bool shown);
// Writes what is pending on the training screen.
void show_pending_results(const network_state& net, training_state& t);
// A whole number in its field of `width` characters, in a short form such
// as " 1.14M " when it is too long for it.
std::string fitted_number(long long value, std::size_t width);

// ---- startup.cpp ----
void run(const start_settings& settings);
// The start-up sequence and the training, on given state; never returns.
[[noreturn]] void start(network_state& net, training_state& t, const start_settings& settings = {});
void show_relationship();
void show_information();
void run_title_viewer();
// Said on stderr when stdout is not a terminal.
extern const char* const needs_terminal_notice;

// Code page 437 characters of the screens.
namespace glyphs {
constexpr char block = '\xDB', middle_dot = '\xFA', small_square = '\xFE', erase = '\0';
constexpr char top_left = '\xC9', horizontal = '\xCD', top_tee = '\xCB', top_right = '\xBB', vertical = '\xBA',
               bottom_left = '\xC8', bottom_tee = '\xCA', bottom_right = '\xBC';
}  // namespace glyphs

// Writes at a position, as every screen of the program does.
void put(int row, int column, std::string_view text);

}  // namespace glyphron

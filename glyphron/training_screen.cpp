// The training screen: its fixed parts, drawn once, and the fields written
// over in place after each pattern and each cycle.
#include <bit>
#include <cstdio>
#include <vector>

#include "glyphron.h"

namespace glyphron {

using namespace glyphs;

namespace {

const char* const maker_notice = "A NETWORK THAT LEARNS 36 GLYPHS BY BACK-PROPAGATION";
const char* const key_help = "TOGGLE [SPACEBAR] TO PAUSE.   PRESS ANY OTHER KEY TO QUIT.";

std::string repeat(char c, int n) { return std::string(std::size_t(n), c); }

// A frame row: left corner, runs of fill split by tees, right corner.
std::string frame_row(char left, char fill, char tee, char right, std::initializer_list<int> runs) {
    std::string row(1, left);
    bool first = true;
    for (int run : runs) {
        if (!first) row += tee;
        row += repeat(fill, run);
        first = false;
    }
    return row + right;
}

void put_number(int row, int column, long long value) {
    console::move_cursor(row, column);
    console::write_number(value);
}

void put_fraction(int row, int column, double value) {
    console::move_cursor(row, column);
    console::write_using("#.####", value);
}

// A level as "#.####", formatted once per level by the console's own
// write_using form: every pattern shows two levels, and the floating-point
// formatting would otherwise cost as much as the training itself.
void put_level(int row, int column, std::int16_t level) {
    static const std::vector<std::string> forms = [] {
        std::vector<std::string> all;
        for (int k = 0; k <= level_unit; ++k) all.push_back(console::format_using("#.####", k / double(level_unit)));
        return all;
    }();
    console::move_cursor(row, column);
    if (level >= 0 && level <= level_unit) {
        console::write_text(forms[std::size_t(level)]);
    } else {
        console::write_using("#.####", level / double(level_unit));
    }
}

void draw_neuron_panel() {
    const std::string gap(8, ' ');
    put(7, 1, gap + frame_row(top_left, horizontal, top_tee, top_right, {11, 50}));
    for (int row = 8; row <= 14; ++row) put(row, 1, gap + frame_row(vertical, ' ', vertical, vertical, {11, 50}));
    put(15, 1, gap + frame_row(bottom_left, horizontal, bottom_tee, bottom_right, {11, 50}));
}

// Rows 17..24 of a panel: `before` blanks, the box, `after` blanks.
void draw_panel(int before, int after, int width, const char* const lines[6]) {
    const std::string lead(std::size_t(before), ' '), tail(std::size_t(after), ' ');
    put(17, 1, lead + frame_row(top_left, horizontal, top_tee, top_right, {width}) + tail);
    for (int k = 0; k < 6; ++k) {
        std::string line = lines[k];
        for (auto& c : line)
            if (c == '|') c = vertical; else if (c == '*') c = small_square;
        put(18 + k, 1, lead + line + tail);
    }
    put(24, 1, lead + frame_row(bottom_left, horizontal, bottom_tee, bottom_right, {width}) + tail);
}

void draw_statistics_panel() {
    const char* const lines[6] = {
        "|  pattern number *        |", "|  training cycle *        |", "| true this cycle *        |",
        "| true last cycle *        |", "|   average error *        |", "|   maximum error *        |"};
    draw_panel(44, 2, 26, lines);
}

void draw_figures_panel() {
    const char* const lines[6] = {
        "|   target output *        *   *|", "|  maximum output *        *   *|", "| connections/sec *             |",
        "|   input neurons *    + 1 bias |", "|  middle neurons *    + 1 bias |", "|  output neurons *             |"};
    draw_panel(8, 0, 31, lines);
}

// Cells of levels[first..first+count-1]: a block where lit, else a dot.
// A buffer on the stack: this runs after every pattern.
void put_cells(int row, int column, const std::int16_t* levels, int first, int count) {
    char cells[input_count];
    for (int k = 0; k < count; ++k) cells[k] = levels[first + k] == level_unit ? block : middle_dot;
    put(row, column, std::string_view(cells, std::size_t(count)));
}

void draw_input_row(const std::int16_t* levels) { put_cells(8, 33, levels, 1, input_count); }

// Row 16: the arrows and the key help between them.
void draw_key_help() {
    console::set_colours(31);
    put(16, 9, "<<");
    put(16, 71, ">>");
    console::set_colours(15);
    put(16, 12, key_help);
}

// The cells a number may fill before it reaches the frame: the cycle count
// from column 64 up to the frame at 72, the rate from column 28 up to 41.
constexpr std::size_t cycle_field = 8, rate_field = 13;

}  // namespace

void put(int row, int column, std::string_view text) {
    console::move_cursor(row, column);
    console::write_text(text);
}

void clear_scanner() {
    for (int row = 9; row <= 13; ++row) put(row, 13, repeat(middle_dot, 5));
    put(8, 33, repeat(middle_dot, input_count));
}

void draw_scanner(const std::int16_t* levels) {
    for (int r = 1; r <= 5; ++r) put_cells(8 + r, 13, levels, 5 * (r - 1) + 1, 5);
}

void show_input_neurons(const std::int16_t* levels) {
    console::set_colours(15);
    draw_input_row(levels);
}

void begin_training_screen() {
    console::set_colours(15, 1, 0);
    console::clear_screen();
    put(2, 14, "     SYNAPTRIX GLYPHRON");
    put(4, 5, maker_notice);
    draw_neuron_panel();
    put(14, 12, "SCANNER");
    put(8, 25, " input");
    put(9, 24, "NEURONS");
    put(10, 23, "  output");
    put(9, 33, "1234567890123456789012345");
}

void finish_training_screen(const network_state& net) {
    std::string labels;
    for (int p = 1; p <= pattern_count; ++p) labels += net.labels[p];
    put(13, 33, labels);
    put(12, 25, "TARGET");
    put(14, 25, "OUTPUT");
    put(9, 24, "PATTERN");
    put(14, 12, "       ");
    draw_statistics_panel();
    draw_figures_panel();
    draw_key_help();
    put_number(21, 28, input_count);
    put_number(22, 28, hidden_count);
    put_number(23, 28, output_count);
}

void draw_training_screen(const network_state& net) {
    begin_training_screen();
    clear_scanner();
    finish_training_screen(net);
}

void show_pattern_result(const network_state& net, training_state& t, int p) {
    pending_results& due = t.pending;
    due.pattern_due = true;
    due.pattern = p;
    due.cycle_count = t.cycle_count;
    due.target_level = net.output_levels[p];
    due.targets_erased |= std::uint64_t(1) << t.previous_pattern;
    t.previous_pattern = std::int16_t(p);
    choose_winner(net, t);
    if (t.winner != t.previous_winner) due.outputs_erased |= std::uint64_t(1) << t.previous_winner;
    t.previous_winner = t.winner;
    if (t.winner == p) ++t.correct_count;
    due.correct_count = t.correct_count;
    due.marks_due |= std::uint64_t(1) << p;
    due.mark_winner[p] = t.winner;
    if (console::frame_due()) show_pending_results(net, t);
}

void show_cycle_result(training_state& t) {
    pending_results& due = t.pending;
    due.cycle_due = true;
    due.last_cycle_correct = t.correct_count;
    due.average_error = t.average_error;
    due.maximum_error = t.maximum_error;
}

void show_connection_rate(training_state& t) {
    t.pending.rate_due = true;
    t.pending.connection_rate = t.connection_rate;
}

void show_key_help(training_state& t, bool shown) { t.pending.key_help_wanted = shown; }

// The writes of the per-pattern and per-cycle updates, each field as it was
// last noted. Each number ends in a blank, and none of these fields loses
// two digits from one note to the next, so writing the last value alone
// leaves every cell as writing each value in turn would.
void show_pending_results(const network_state& net, training_state& t) {
    pending_results& due = t.pending;
    if (due.pattern_due) {
        const int p = due.pattern;
        const int winner = due.mark_winner[p];
        put(19, 64, fitted_number(due.cycle_count, cycle_field));
        put_number(18, 64, p);
        // clear_scanner would come here; the two steps below write every one
        // of its cells again in the same colour before anything is shown.
        draw_scanner(net.pattern_inputs[p]);
        show_input_neurons(net.pattern_inputs[p]);
        console::set_colours(1);
        for (std::uint64_t erased = due.targets_erased; erased != 0; erased &= erased - 1)
            put(12, std::countr_zero(erased) + 32, std::string(1, erase));
        console::set_colours(15);
        put(12, p + 32, std::string(1, block));
        for (std::uint64_t erased = due.outputs_erased; erased != 0; erased &= erased - 1)
            put(14, std::countr_zero(erased) + 32, std::string(1, erase));
        put(14, winner + 32, std::string(1, block));
        put(18, 38, net.labels[p]);
        put_level(18, 29, due.target_level);
        put(19, 38, net.labels[winner]);
        put_level(19, 29, t.highest_level);
        put_number(20, 64, due.correct_count);
        for (std::uint64_t marks = due.marks_due; marks != 0; marks &= marks - 1) {
            const int q = std::countr_zero(marks);
            put(11, q + 32, due.mark_winner[q] == q ? std::string(1, small_square) : net.labels[due.mark_winner[q]]);
        }
        due.targets_erased = due.outputs_erased = due.marks_due = 0;
        due.pattern_due = false;
    }
    if (due.cycle_due) {
        put_number(21, 64, due.last_cycle_correct);
        put_fraction(22, 65, due.average_error);
        put_fraction(23, 65, due.maximum_error);
        due.cycle_due = false;
    }
    if (due.rate_due) {
        // Blanks to the frame: a shorter rate after a longer one must not
        // leave the old one's last digits standing beside it.
        std::string rate = fitted_number(due.connection_rate, rate_field);
        rate.resize(rate_field, ' ');
        put(20, 28, rate);
        due.rate_due = false;
    }
    if (due.key_help_wanted != due.key_help_written) {
        if (due.key_help_wanted) {
            draw_key_help();
        } else {
            put(16, 1, std::string(80, erase));
        }
        due.key_help_written = due.key_help_wanted;
    }
}

std::string fitted_number(long long value, std::size_t width) {
    std::string text = console::format_number(value);
    if (text.size() <= width) return text;
    // Three figures and a multiple of a thousand, cut, not rounded, so that
    // a count is never shown higher than it is.
    static const char suffixes[] = "KMGTPE";
    long long whole = value < 0 ? -value : value;
    int thousands = 0;
    long long scale = 1;
    while (whole / scale >= 1000 && thousands < 6) {
        scale *= 1000;
        ++thousands;
    }
    const long long leading = whole / scale;
    char figures[32];
    if (leading >= 100 || thousands == 0) {
        std::snprintf(figures, sizeof figures, "%lld", leading);
    } else {
        const int decimals = leading >= 10 ? 1 : 2;
        const long long tenths = whole / (scale / (decimals == 1 ? 10 : 100));
        std::snprintf(figures, sizeof figures, "%lld.%0*lld", leading, decimals, tenths % (decimals == 1 ? 10 : 100));
    }
    text = std::string(value < 0 ? "-" : " ") + figures;
    if (thousands > 0) text += suffixes[thousands - 1];
    return text + " ";
}

}  // namespace glyphron

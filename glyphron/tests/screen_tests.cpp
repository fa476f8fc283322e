#include <cstring>

#include "harness.h"

namespace glyphron {
namespace {

using screen_test = training_screen_test;

// A row of 80 blanks with texts (UTF-8, '~' for code 0) put at columns.
std::string row_with(std::string base, std::initializer_list<std::pair<int, const char*>> texts) {
    base = cp437(base);
    base.resize(80, ' ');
    for (const auto& [column, text] : texts) {
        const std::string t = cp437(text);
        base.replace(std::size_t(column - 1), t.size(), t);
    }
    return base;
}

const std::string panel = "        ║           ║                                                  ║";

TEST_F(screen_test, map_after_the_first_pattern) {
    dev.idle(1);
    dev.type("q\n");  // read after pattern 2, which is then not drawn
    EXPECT_FALSE(run_cycle(*net, t));
    const std::string expected[25] = {
        row_with("", {}),
        row_with("", {{14, "     SYNAPTRIX GLYPHRON"}}),
        row_with("", {}),
        row_with("", {{5, "A NETWORK THAT LEARNS 36 GLYPHS BY BACK-PROPAGATION"}}),
        row_with("", {}),
        row_with("", {}),
        row_with("        ╔═══════════╦══════════════════════════════════════════════════╗", {}),
        row_with(panel, {{25, " input"}, {33, "██████···███████···██···█"}}),
        row_with(panel, {{13, "█████"}, {24, "PATTERN"}, {33, "1234567890123456789012345"}}),
        row_with(panel, {{13, "█···█"}, {23, "  output"}}),
        row_with(panel, {{13, "█████"}, {33, "■"}}),
        row_with(panel, {{13, "█···█"}, {25, "TARGET"}, {32, "~█"}}),
        row_with(panel, {{13, "█···█"}, {33, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"}}),
        row_with(panel, {{12, "       "}, {25, "OUTPUT"}, {32, "~█"}}),
        row_with("        ╚═══════════╩══════════════════════════════════════════════════╝", {}),
        row_with("", {{9, "<<"}, {12, "TOGGLE [SPACEBAR] TO PAUSE.   PRESS ANY OTHER KEY TO QUIT."}, {71, ">>"}}),
        row_with("        ╔═══════════════════════════════╗   ╔══════════════════════════╗", {}),
        row_with("        ║   target output ■ 0.5000 ■ A ■║   ║  pattern number ■ 1      ║", {}),
        row_with("        ║  maximum output ■ 0.5000 ■ A ■║   ║  training cycle ■ 1      ║", {}),
        row_with("        ║ connections/sec ■             ║   ║ true this cycle ■ 1      ║", {}),
        row_with("        ║   input neurons ■ 25 + 1 bias ║   ║ true last cycle ■        ║", {}),
        row_with("        ║  middle neurons ■ 31 + 1 bias ║   ║   average error ■        ║", {}),
        row_with("        ║  output neurons ■ 36          ║   ║   maximum error ■        ║", {}),
        row_with("        ╚═══════════════════════════════╝   ╚══════════════════════════╝", {}),
        row_with("", {}),
    };
    for (int r = 1; r <= 25; ++r) EXPECT_EQ(row(r), expected[r - 1]) << "row " << r;

    const struct {
        int row, column;
        std::uint8_t attribute;
    } attributes[] = {
        {1, 1, 0x1F},  {2, 19, 0x1F},  {16, 9, 0x9F}, {16, 10, 0x9F}, {16, 71, 0x9F}, {16, 72, 0x9F},
        {16, 12, 0x1F}, {12, 32, 0x11}, {12, 33, 0x1F}, {14, 33, 0x1F}, {8, 33, 0x1F}, {25, 80, 0x1F},
    };
    for (const auto& a : attributes)
        EXPECT_EQ(console::screen().at(a.row, a.column).attribute, a.attribute) << a.row << "," << a.column;
    EXPECT_EQ(t.key, console::keys::character('q'));
}

TEST_F(screen_test, first_cycle_blanks_the_key_help_and_shows_the_figures) {
    dev.clock_step = 0.25;  // the start and the end of the cycle are read
    dev.idle(2 * pattern_count);
    ASSERT_TRUE(run_cycle(*net, t));
    EXPECT_EQ(row(16), std::string(80, '\0'));
    EXPECT_EQ(row(20).substr(27, 13), " 281952      ");  // 70488 / 0.25
    EXPECT_EQ(row(18).substr(63, 8), " 36     ");
    EXPECT_EQ(row(19).substr(63, 8), " 1      ");
    int recognised = 0;
    for (int c = 33; c <= 68; ++c) recognised += row(11)[std::size_t(c - 1)] == glyphs::small_square;
    EXPECT_EQ(row(21).substr(63, 8), console::format_number(recognised) + std::string(6 - std::to_string(recognised).size(), ' '));
    EXPECT_EQ(t.correct_count, 0);
    EXPECT_EQ(row(22).substr(64, 6), console::format_using("#.####", t.average_error));
    EXPECT_EQ(row(23).substr(64, 6), console::format_using("#.####", t.maximum_error));
    EXPECT_GT(t.average_error, 0);
    // The target marker stands only at the last pattern.
    EXPECT_EQ(row(12).substr(31, 37), cp437("~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~█"));

    ASSERT_TRUE(run_cycle(*net, t));
    EXPECT_EQ(row(16), std::string(80, '\0'));
    EXPECT_EQ(row(19).substr(63, 4), " 2  ");
}

TEST_F(screen_test, markers_and_marks_follow_the_winner) {
    const auto present = [&](int p, int winner) {
        std::memset(net->output_levels, 0, sizeof net->output_levels);
        if (winner > 0) net->output_levels[winner] = 9000;
        show_pattern_result(*net, t, p);
    };
    const auto cell = [](int r, int c) { return console::screen().at(r, c).character; };
    t.cycle_count = 1;
    present(1, 3);
    EXPECT_EQ(cell(14, 35), std::uint8_t(glyphs::block));
    EXPECT_EQ(cell(11, 33), 'C');
    EXPECT_EQ(row(19).substr(28, 10), cp437("0.9000 ■ C"));
    present(2, 3);  // the same winner: its marker stays
    EXPECT_EQ(cell(14, 35), std::uint8_t(glyphs::block));
    present(3, 3);
    EXPECT_EQ(cell(11, 35), std::uint8_t(glyphs::small_square));
    EXPECT_EQ(row(20).substr(63, 3), " 1 ");
    present(1, 1);  // recognised now: the old output marker is blanked
    EXPECT_EQ(cell(14, 35), 0);
    EXPECT_EQ(cell(14, 33), std::uint8_t(glyphs::block));
    EXPECT_EQ(cell(11, 33), std::uint8_t(glyphs::small_square));
    EXPECT_EQ(cell(12, 35), 0);
    EXPECT_EQ(console::screen().at(12, 35).attribute, 0x11);
    EXPECT_EQ(cell(12, 33), std::uint8_t(glyphs::block));
    present(1, 5);  // missed again: the square gives way to the wrong label
    EXPECT_EQ(cell(11, 33), 'E');
    present(2, 0);  // no level above 0: the winner stays 5
    EXPECT_EQ(t.winner, 5);
    EXPECT_EQ(cell(14, 37), std::uint8_t(glyphs::block));
    EXPECT_EQ(cell(11, 34), 'E');
}

}  // namespace
}  // namespace glyphron

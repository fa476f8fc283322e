#include "terminal_output.h"

#include <gtest/gtest.h>

namespace console {
namespace {

TEST(TerminalColours, PcColoursMapToTheTerminalsColours) {
    // PC: 0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta, 6 brown, 7 white.
    // Terminal: 0 black, 1 red, 2 green, 3 yellow, 4 blue, 5 magenta, 6 cyan, 7 white.
    const int expected[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    for (int pc = 0; pc < 8; ++pc) EXPECT_EQ(terminal_colour(pc), expected[pc]);
}

TEST(TerminalColours, EveryAttributeByte) {
    for (int a = 0; a < 256; ++a) {
        const std::string s = attribute_sequence(std::uint8_t(a), false);
        const int fg = a & 15, bg = (a >> 4) & 7;
        const int fg_sgr = (fg >= 8 ? 90 : 30) + terminal_colour(fg & 7);
        std::string expected = "\x1b[0;" + std::to_string(fg_sgr) + ";" + std::to_string(40 + terminal_colour(bg));
        if (a & 0x80) expected += ";5";
        EXPECT_EQ(s, expected + "m") << a;
        EXPECT_EQ(attribute_sequence(std::uint8_t(a), true).find(";3"), std::string::npos) << a;
    }
    EXPECT_EQ(attribute_sequence(0x1F, true), "\x1b[0;1m");
    EXPECT_EQ(attribute_sequence(0x70, true), "\x1b[0;7m");
    EXPECT_EQ(attribute_sequence(0x9F, true), "\x1b[0;1;5m");
}

// A prompt's row shown again in place: by its end when the terminal is
// narrower, the rest of the row erased.
TEST(TerminalRows, ARowIsRedrawnInPlace) {
    const struct {
        std::string_view row;
        int width;
        bool utf8;
        std::string bytes;
    } cases[] = {
        {"HARD COPY (Y/N)? ", 80, true, "\rHARD COPY (Y/N)? \x1b[K"},
        {"choose one: ", 8, true, "\re one: \x1b[K"},
        {"", 80, true, "\r\x1b[K"},
        {"\xCD\xCD> ", 80, true, "\r\xE2\x95\x90\xE2\x95\x90> \x1b[K"},
        {"\xCD\xCD> ", 80, false, "\r--> \x1b[K"},
    };
    for (const auto& c : cases) EXPECT_EQ(redraw_row(c.row, c.width, c.utf8), c.bytes) << c.row << " " << c.width;
}

// The notice of a too-small terminal, wrapped at blanks to any width, a word
// longer than a row cut, as many rows as there are.
TEST(TerminalRows, ANoticeIsWrappedToTheTerminal) {
    const std::string clear(sequence::clear);
    const struct {
        std::string_view text;
        int rows, columns;
        std::string bytes;
    } cases[] = {
        {"too small here", 5, 80, clear + "\x1b[1;1Htoo small here"},
        {"too small here", 5, 9, clear + "\x1b[1;1Htoo small\x1b[2;1Hhere"},
        {"too small here", 5, 3, clear + "\x1b[1;1Htoo\x1b[2;1Hsma\x1b[3;1Hll\x1b[4;1Hher\x1b[5;1He"},
        {"too small here", 1, 9, clear + "\x1b[1;1Htoo small"},
        {"a \xCD b", 2, 80, clear + "\x1b[1;1Ha \xE2\x95\x90 b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(render_notice(c.text, c.rows, c.columns, true), c.bytes) << c.rows << "x" << c.columns;
    EXPECT_EQ(size_notice("glyphron", 20, 70),
              "The terminal is too small: glyphron needs 80 columns and 25 rows, and this one has 70 columns and "
              "20 rows. Make it larger to go on, or press Ctrl-C to end.");
}

TEST(TerminalFrames, OnlyChangedCellsAreSent) {
    cell_grid shown{}, wanted{};
    EXPECT_EQ(render_changes(shown, wanted, false, true), "");
    wanted[0][0] = {'A', 0x1F};
    wanted[0][1] = {'B', 0x1F};
    wanted[2][79] = {0xDB, 0x9F};
    wanted[3][0] = {0, 0x1F};
    const std::string frame = render_changes(shown, wanted, false, true);
    EXPECT_EQ(frame,
              "\x1b[1;1H\x1b[0;97;44mAB"
              "\x1b[3;80H\x1b[0;97;44;5m\xE2\x96\x88"
              "\x1b[4;1H\x1b[0;97;44m ");
    EXPECT_EQ(render_changes(shown, wanted, false, true), "");
    wanted[0][1] = {'C', 0x1F};
    EXPECT_EQ(render_changes(shown, wanted, false, false), "\x1b[1;2H\x1b[0;97;44mC");
}

}  // namespace
}  // namespace console

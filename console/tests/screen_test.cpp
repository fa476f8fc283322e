/*
 * Checks the in-memory screen model and two ways of printing numbers. The screen tests call free
 * functions that are not handed the session, so the fixture only has to keep one open. They read
 * the result back through screen(), and one of them also compares the bytes that reached the
 * device. Rows and columns count from 1, up to row 25 and column 80.
 */
#include <gtest/gtest.h>

#include "console/console.h"
#include "console/device.h"
#include "console/scripted_device.h"

namespace console {
namespace {

struct screen_fixture : ::testing::Test {
    // Declared before the session that takes it: members are built in order and destroyed in
    // reverse, so the device outlives the session.
    scripted_device dev;
    session s{dev, {"test", screen_style::line}};
};

using ScreenModel = screen_fixture;

// Eight characters from column 75 would end at column 82, so the whole text moves to row 4 and
// leaves the cursor at 1 + 8 = 9.
TEST_F(ScreenModel, TextThatDoesNotFitStartsOnTheNextRow) {
    move_cursor(3, 75);
    write_text("ABCDEFGH");
    EXPECT_EQ(screen().at(4, 1).character, 'A');
    EXPECT_EQ(screen().at(3, 75).character, ' ');
    EXPECT_EQ(screen().cursor_column, 9);
    EXPECT_EQ(dev.output, "\nABCDEFGH");
}

// Six characters from column 75 end exactly at column 80, which still fits.
TEST_F(ScreenModel, TextThatFitsStaysAndALineEndGoesToColumnOne) {
    move_cursor(3, 75);
    write_text("ABCDEF", true);
    EXPECT_EQ(screen().at(3, 80).character, 'F');
    EXPECT_EQ(screen().cursor_row, 4);
    EXPECT_EQ(screen().cursor_column, 1);
}

TEST_F(ScreenModel, LongTextWrapsAndScrollsAtRow25) {
    move_cursor(25, 1);
    write_text(std::string(80, 'X') + "YZ");
    // The 80 X fill row 25 and YZ needs another row, so the X scroll up to row 24. The line end
    // below scrolls them once more, to row 23.
    EXPECT_EQ(screen().at(24, 80).character, 'X');
    EXPECT_EQ(screen().at(25, 1).character, 'Y');
    write_text("", true);
    EXPECT_EQ(screen().at(23, 1).character, 'X');
    EXPECT_EQ(screen().at(25, 1).character, ' ');
}

TEST_F(ScreenModel, FullRowThenLineEndMovesOneRow) {
    write_text(std::string(80, 'X'), true);
    // The full row and the line end together move one row, not two, so no blank row appears.
    EXPECT_EQ(screen().cursor_row, 2);
    EXPECT_EQ(screen().cursor_column, 1);
}

TEST_F(ScreenModel, CodeZeroIsKeptInTheCell) {
    move_cursor(2, 2);
    write_text(std::string(1, '\0'));
    EXPECT_EQ(screen().at(2, 2).character, 0);
}

TEST_F(ScreenModel, ColoursOmittedValuesStayAndSixteenBlinks) {
    set_colours(15, 1, 0);
    // Background 1 in the high half and foreground 15 in the low half give 0x1F. Foreground 31 is
    // 15 + 16, and the 16 becomes the blink bit 0x80: 0x9F. Foreground 1 then clears the blink and
    // keeps the background: 0x11.
    EXPECT_EQ(screen().attribute, 0x1F);
    set_colours(31);
    EXPECT_EQ(screen().attribute, 0x9F);
    set_colours(1);
    EXPECT_EQ(screen().attribute, 0x11);
    clear_screen();
    EXPECT_EQ(screen().at(25, 80), (cell{' ', 0x11}));
    EXPECT_EQ(screen().cursor_row, 1);
}

TEST(NumberForms, WholeNumbers) {
    // The lowest value is written as a subtraction because 9223372036854775808 does not fit a long
    // long before the minus is applied.
    const std::pair<long long, const char*> cases[] = {
        {25, " 25 "}, {-3, "-3 "}, {0, " 0 "}, {70488, " 70488 "},
        {-9223372036854775807LL - 1, "-9223372036854775808 "}};
    for (auto [v, text] : cases) EXPECT_EQ(format_number(v), text);
}

TEST(NumberForms, UsingPattern) {
    // The pattern has one place before the point. 12.5 needs two, so it is printed whole behind a
    // percent sign; in -0.5 the minus takes the place and the zero is dropped.
    const std::pair<double, const char*> cases[] = {
        {0.5, "0.5000"}, {0.99996, "1.0000"}, {0.00004, "0.0000"}, {0.12345, "0.1235"},
        {1.0, "1.0000"}, {12.5, "%12.5000"}, {-0.5, "-.5000"}};
    for (auto [v, text] : cases) EXPECT_EQ(format_using("#.####", v), text) << v;
}

}  // namespace
}  // namespace console

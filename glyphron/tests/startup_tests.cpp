/*
 * Runs the whole program, or one of its screens, against a scripted keyboard, clock and display,
 * and checks what a user would have seen. Each test queues quiet polls and keys on dev first,
 * because the program takes them in order, then looks at the commands run, the output, the clock
 * and the training state t. A quiet poll matters as much as a key: a screen that empties the
 * keyboard reads until it meets one, so keys queued before it are lost and keys after it are kept.
 */
#include "harness.h"
#include "title.h"

namespace glyphron {
namespace {

using startup_test = session_test;

// Rows and columns count from 1. The attribute is compared along with the character, so an empty
// screen in the wrong colours is not blank.
bool screen_is_blank(std::uint8_t attribute) {
    for (int r = 1; r <= console::screen_rows; ++r)
        for (int c = 1; c <= console::screen_columns; ++c)
            if (console::screen().at(r, c) != console::cell{' ', attribute}) return false;
    return true;
}

// Training for one cycle, then `q`; the information screen waits for `k`.
void train_one_cycle_then_quit(console::scripted_device& dev) {
    // Training polls the keyboard once for each pattern, so these quiet polls cover exactly the
    // first cycle. The q is met in the second, which is why the tests expect a cycle_count of 2.
    dev.idle(pattern_count);
    dev.type("q\n");
    dev.idle(1);  // the information screen empties the keyboard first
    dev.type("k\n");
}

TEST_F(startup_test, colour_display_runs_the_viewer_then_trains_until_a_key) {
    skip_demonstration(dev);
    train_one_cycle_then_quit(dev);
    EXPECT_EQ(run_to_end(*net, t), 0);
    EXPECT_EQ(dev.commands, std::vector<std::string>{"/private/view kwo"});
    EXPECT_EQ(t.cycle_count, 2);
    EXPECT_EQ(t.key, console::keys::character('q'));
    // The information screen came after training, and its key ended the program.
    const auto information = dev.output.rfind("THE SYNAPTRIX");
    ASSERT_NE(information, std::string::npos);
    EXPECT_GT(information, dev.output.rfind("TOGGLE [SPACEBAR]"));
    EXPECT_EQ(dev.reads_at_end, 0);
    EXPECT_TRUE(screen_is_blank(0x0F));
}

// Without its own viewer the title is skipped, quietly: no command runs.
TEST_F(startup_test, a_missing_viewer_skips_the_title) {
    dev.private_commands.clear();
    skip_demonstration(dev);
    train_one_cycle_then_quit(dev);
    EXPECT_EQ(run_to_end(*net, t), 0);
    EXPECT_TRUE(dev.commands.empty());
    EXPECT_EQ(t.cycle_count, 2);
}

TEST_F(startup_test, monochrome_display_shows_the_information_screen_first) {
    dev.monochrome = true;
    // Ends the emptying done by the opening screen; without it the m would be thrown away too.
    dev.idle(1);
    dev.type("m\n");  // the key that leaves the opening information screen
    skip_demonstration(dev);
    train_one_cycle_then_quit(dev);
    EXPECT_EQ(run_to_end(*net, t), 0);
    EXPECT_TRUE(dev.commands.empty());
    EXPECT_EQ(t.cycle_count, 2);
    // Once before training and once after it.
    const auto opening = dev.output.find("THE SYNAPTRIX"), closing = dev.output.rfind("THE SYNAPTRIX");
    EXPECT_LT(opening, dev.output.find("TOGGLE [SPACEBAR]"));
    EXPECT_GT(closing, dev.output.find("TOGGLE [SPACEBAR]"));
    EXPECT_EQ(dev.reads_at_end, 0);
}

TEST_F(startup_test, keys_typed_before_training_are_thrown_away) {
    dev.idle(1);
    dev.type("x\nq\nw\n");  // x skips the demonstration; q and w wait
    // The emptying before training swallows q and w and stops at this quiet poll. Had q survived,
    // it would have ended training in the first cycle.
    dev.idle(1);
    train_one_cycle_then_quit(dev);
    EXPECT_EQ(run_to_end(*net, t), 0);
    EXPECT_EQ(t.cycle_count, 2);
    EXPECT_EQ(t.key, console::keys::character('q'));
}

TEST_F(startup_test, the_information_screen_draws_its_box_and_waits_for_a_key) {
    dev.idle(1);
    dev.type("k\n");
    // Colours unlike those expected afterwards, so the checks for attribute 0x0F and border 0 show
    // that the screen sets them itself.
    console::set_colours(14, 3, 2);
    show_information();
    EXPECT_EQ(dev.reads_at_end, 0);
    EXPECT_TRUE(screen_is_blank(0x0F));
    EXPECT_EQ(console::screen().border, 0);
    const auto& out = dev.output;
    for (const char* text : {"THE SYNAPTRIX", "    GLYPHRON NEURAL NETWORK"}) EXPECT_NE(out.find(text), std::string::npos);
    EXPECT_NE(out.find(cp437("╔════════════════════════════════════════════╗")), std::string::npos);
    EXPECT_NE(out.find(cp437("╚════════════════════════════════════════════╝")), std::string::npos);
}

TEST_F(startup_test, demonstration_lights_one_cell_a_second_until_a_key) {
    // Each cell takes two polls, one after it is lit and one in its one-second wait. A key in the
    // wait cuts it short, but the next cell is still lit before the key is acted on: one quiet
    // poll gives cell 2 at 0 seconds, two give cell 2 at 1 second, and 50 last through all 25
    // cells.
    const struct {
        const char* name;
        int quiet_polls;  // after the emptying of the keyboard
        bool key;
        double seconds;
        int lit_cell;
    } cases[] = {
        {"key at once", 0, true, 0, 1},
        {"key after one wait", 2, true, 1, 2},
        {"key during the first wait", 1, true, 0, 2},
        {"no key", 50, false, 25, 25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dev.clock = 0;
        dev.idle(1);
        dev.idle(c.quiet_polls);
        if (c.key) dev.type("x\n");
        dev.idle(1);  // stops the emptying below
        show_relationship();
        EXPECT_DOUBLE_EQ(dev.clock, c.seconds);
        std::string inputs = console::screen().row_text(8).substr(32, 25);
        std::string expected(25, glyphs::middle_dot);
        expected[std::size_t(c.lit_cell - 1)] = glyphs::block;
        EXPECT_EQ(inputs, expected);
        // The 25 cells fill a square of five by five from row 9, column 13: cell 2 is at row 9,
        // column 14, and cell 25 at row 13, column 17.
        const int row = (c.lit_cell - 1) / 5 + 9, column = (c.lit_cell - 1) % 5 + 13;
        EXPECT_EQ(console::screen().at(row, column).character, std::uint8_t(glyphs::block));
        console::empty_keyboard();
    }
    EXPECT_NE(dev.output.find("THIS IS THE RELATIONSHIP BETWEEN THE SCANNER AND THE INPUT NEURONS"), std::string::npos);
    EXPECT_NE(dev.output.find("(press any key to skip to training)"), std::string::npos);
}

TEST_F(startup_test, a_command_interpreter_that_cannot_start_is_fatal) {
    for (const char* failure : {"Out of memory", "Illegal function call"}) {
        dev.command_failure = failure;
        // Forgets the first failure's text, which would otherwise satisfy the search for the
        // closing prompt in the second round.
        dev.output.clear();
        EXPECT_EQ(run_to_end(*net, t), 1);
        EXPECT_NE(dev.output.find(std::string(failure) + " in module GLYPHRON at address "), std::string::npos);
        EXPECT_NE(dev.output.find("Hit any key to return to system"), std::string::npos);
    }
}

TEST_F(startup_test, title_viewer_shows_the_name_until_a_key_or_three_seconds) {
    dev.idle(1);
    show_title();
    EXPECT_DOUBLE_EQ(dev.clock, title_seconds);
    // The G of GLYPHRON, in big letters of the glyph table, centred.
    const std::string big = console::screen().row_text(8).substr(16, 47);
    EXPECT_EQ(big, cp437("█████ █     █   █ █████ █   █ █████  ███  █   █"));
    EXPECT_EQ(console::screen().row_text(12).substr(16, 47), cp437("█████ █████   █   █     █   █ █  ██  ███  █   █"));
    dev.clock = 0;
    dev.type("x\n");
    const int reads_at_end = dev.reads_at_end;
    show_title();
    EXPECT_DOUBLE_EQ(dev.clock, 0);
    EXPECT_EQ(dev.reads_at_end, reads_at_end);  // the key was used up, nothing more read
    EXPECT_TRUE(console::poll_key().is_end());
}

}  // namespace
}  // namespace glyphron

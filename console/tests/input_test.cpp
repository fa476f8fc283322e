/*
 * Checks console input over two kinds of device: one that plays a script in memory and one over
 * file descriptors, here pipes. The input functions take no device as an argument; they work with
 * the one given to the session, so a session is set up before they are called. A test queues
 * input, calls them, and compares what they return and often what was written, echo included. The
 * end of input and an interrupt come back as results that the caller can act on.
 */
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "console/console.h"
#include "console/device.h"
#include "console/scripted_device.h"
#include "stream_device.h"

namespace console {
namespace {

TEST(TakeItem, ItemRules) {
    // nullopt means that the line is refused, while "" is a valid empty item. A comma passes only
    // between quotes, and only blanks may follow the closing quote.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"FACTS", "FACTS"},
        {"   facts.txt  ", "facts.txt"},
        {"", ""},
        {"    ", ""},
        {"\"my, file\"", "my, file"},
        {"  \"a b\"   ", "a b"},
        {"\"open", "open"},
        {"A,B", std::nullopt},
        {"A,", std::nullopt},
        {"\"a\" b", std::nullopt},
        {"a b", "a b"},
    };
    for (auto& [line, item] : cases) EXPECT_EQ(take_item(line), item) << line;
}

struct dialogue : ::testing::Test {
    // Declared before the session that is built on it, so it is made first and destroyed last.
    scripted_device dev;
    session s{dev, {"test", screen_style::line}};
};

using Input = dialogue;

TEST_F(Input, ItemRedoesFromStartWithTheSamePrompt) {
    dev.type("A,B\n  NAME  \n");
    EXPECT_EQ(input_item("NAME OF FILE "), "NAME");
    EXPECT_EQ(dev.output, "NAME OF FILE ? A,B\nRedo from start\nNAME OF FILE ?   NAME  \n");
}

TEST_F(Input, EndOfInputIsReportedAndNotSpunOn) {
    dev.type("last line without end");
    EXPECT_EQ(input_line(">>> "), "last line without end");
    EXPECT_EQ(input_line(">>> "), std::nullopt);
    EXPECT_EQ(input_item("NAME "), std::nullopt);
    EXPECT_EQ(dev.output, ">>> last line without end\n>>> \nNAME ? \n");
    EXPECT_EQ(screen().cursor_column, 1);
    EXPECT_TRUE(wait_key().is_end());
    EXPECT_TRUE(poll_key().is_end());
    // Four calls came after the last line: the second input_line, input_item, wait_key and
    // poll_key. A total of 4 shows that none of them kept asking a device that had ended.
    EXPECT_EQ(dev.reads_at_end, 4);
}

TEST_F(Input, LinesAreCutAtTheLongestAndEchoed) {
    dev.type(std::string(200000, 'x') + "\r\nnext\r");
    // What is past the 79th character is dropped up to the line end, so the next call gets "next"
    // and not more of the x's.
    EXPECT_EQ(input_line(": ", 79), std::string(79, 'x'));
    EXPECT_EQ(input_line(": "), "next");
    EXPECT_EQ(screen().at(1, 3).character, 'x');
}

TEST_F(Input, KeysTakeOneLineEach) {
    dev.type("yes\n\nN\n");
    dev.idle(2);
    dev.type("q\n");
    EXPECT_EQ(input_key(), keys::character('y'));
    EXPECT_EQ(wait_key(), keys::character(keys::enter));
    EXPECT_EQ(poll_key(), keys::character('N'));
    EXPECT_TRUE(poll_key().is_none());
    pause_seconds(1);
    EXPECT_EQ(dev.clock, 1);
    EXPECT_EQ(poll_key(), keys::character('q'));
    // Only input_key echoes its key; wait_key and poll_key leave the output alone.
    EXPECT_EQ(dev.output, "y");
}

// Long work asks whether to stop: a Ctrl-C byte typed ahead is taken and
// the keys around it stay; the scripted device can be told which ask stops.
TEST_F(Input, AnInterruptIsTakenAndTheKeysTypedAheadStay) {
    // The literal is split because "\x03B" would be read as the single byte 0x3B.
    dev.type("A\n\x03" "B\n");
    EXPECT_EQ(input_line("> "), "A");
    EXPECT_TRUE(interrupt_requested());
    EXPECT_FALSE(interrupt_requested());
    EXPECT_EQ(input_line("> "), "B");
    // Two asks have been counted so far, so the fourth is the one to stop: the third gives false,
    // the fourth true, the fifth false again.
    dev.interrupt_at_ask = dev.interrupt_asks + 2;
    EXPECT_FALSE(interrupt_requested());
    EXPECT_TRUE(interrupt_requested());
    EXPECT_FALSE(interrupt_requested());
    EXPECT_EQ(dev.interrupt_asks, 5);
}

TEST_F(Input, FatalReportAndEnd) {
    dev.type("\n");
    // Leaves the cursor in the middle of a line, so the report has to begin a new one first.
    write_text("SOME");
    EXPECT_EQ(run_entry([] { fatal_error("File not found", "1A2F"); }), 1);
    EXPECT_EQ(dev.output, "SOME\nFile not found in module TEST     at address 1A2F\nHit any key to return to system\n");
}

TEST_F(Input, RandomNumbersAreInRangeAndFollowTheSeed) {
    seed_random(12.5);
    const double first = next_random();
    for (int i = 0; i < 10000; ++i) {
        const double r = next_random();
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
    }
    seed_random(12.5);
    EXPECT_EQ(next_random(), first);
    seed_random(12.51);
    EXPECT_NE(next_random(), first);
}

TEST_F(Input, PrinterJobsAndFailures) {
    EXPECT_TRUE(print_on_printer("ONE").ok());
    EXPECT_TRUE(print_on_printer("TWO").ok());
    EXPECT_TRUE(end_print_job().ok());
    ASSERT_EQ(dev.print_jobs.size(), 1u);
    EXPECT_EQ(dev.print_jobs[0], "ONE\nTWO\n");
    dev.printer_failure = "Device unavailable";
    EXPECT_EQ(print_on_printer("THREE").failure, "Device unavailable");
}

// The stream device over a pipe: CR, LF and CR LF end lines; bytes that are
// not UTF-8 become "?"; the end is reported.
TEST(StreamDevice, ReadsLinesFromAPipe) {
    int in[2], out[2];
    ASSERT_EQ(pipe(in), 0);
    ASSERT_EQ(pipe(out), 0);
    const std::string typed = "one\r\ntwo\rthree\n\xFF\xC3\xA9\n";
    ASSERT_EQ(write(in[1], typed.data(), typed.size()), ssize_t(typed.size()));
    // With the write end closed, the device meets the end of input behind the typed bytes instead
    // of waiting for more.
    close(in[1]);
    {
        stream_device dev(in[0], out[1]);
        session s(dev, {"test", screen_style::line});
        EXPECT_EQ(input_line("> "), "one");
        EXPECT_EQ(input_line("> "), "two");
        EXPECT_EQ(input_key(), keys::character('t'));
        EXPECT_EQ(input_line("> "), "?\x82");
        EXPECT_EQ(input_line("> "), std::nullopt);
        EXPECT_TRUE(poll_key().is_end());
    }
    close(out[1]);
    char buffer[256];
    const ssize_t n = read(out[0], buffer, sizeof buffer);
    ASSERT_GT(n, 0);
    const std::string shown(buffer, std::size_t(n));
    // The two echoed lines take 6 bytes each, the key t one, the prompt two and the "?" for 0xFF
    // one: 16 in all.
    EXPECT_EQ(shown.substr(0, 16), "> one\n> two\nt> ?");
    close(in[0]);
    close(out[0]);
}

// A Ctrl-C byte that comes through the pipe while the program works is
// taken; what came with it is read as typed.
TEST(StreamDevice, TakesACtrlCThatComesWhileTheProgramWorks) {
    int in[2], out[2];
    ASSERT_EQ(pipe(in), 0);
    ASSERT_EQ(pipe(out), 0);
    const auto send = [&](std::string_view bytes) {
        ASSERT_EQ(write(in[1], bytes.data(), bytes.size()), ssize_t(bytes.size()));
    };
    {
        stream_device dev(in[0], out[1]);
        session s(dev, {"test", screen_style::line});
        send("first\n");
        EXPECT_EQ(input_line("> "), "first");
        EXPECT_FALSE(interrupt_requested());
        send("x\x03y\n");
        // The pipe is looked at again 10 ms after the last look.
        bool interrupted = false;
        // Tries for at least a second, 1 ms apart, because an ask too soon after the last look
        // does not see the new bytes.
        for (int i = 0; i < 1000 && !interrupted; ++i) {
            interrupted = interrupt_requested();
            if (!interrupted) usleep(1000);
        }
        EXPECT_TRUE(interrupted);
        EXPECT_FALSE(interrupt_requested());
        EXPECT_EQ(input_line("> "), "xy");
        close(in[1]);
        EXPECT_EQ(input_line("> "), std::nullopt);
    }
    close(out[1]);
    close(in[0]);
    close(out[0]);
}

}  // namespace
}  // namespace console

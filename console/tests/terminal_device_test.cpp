// The terminal device on a pseudo-terminal: a full screen waits, its notice
// shown, while the terminal is smaller than 80x25, and the wait is left out
// of the clock.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "console/console.h"
#include "console/device.h"
#include "terminal_device.h"

namespace console {
namespace {

// The test holds the master end and plays the user's terminal, while the device under test reads
// and writes the slave end. The terminal starts at 60 columns by 20 rows, too small for a full
// screen, so each test begins in the waiting state.
struct pseudo_terminal : ::testing::Test {
    int master = -1, slave = -1;
    std::string shown;  // what the device wrote

    void SetUp() override {
        // O_NOCTTY keeps this from becoming the controlling terminal of the test process, so a new
        // size does not by itself signal the process; the tests send SIGWINCH themselves.
        master = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master, 0);
        ASSERT_EQ(grantpt(master), 0);
        ASSERT_EQ(unlockpt(master), 0);
        slave = open(ptsname(master), O_RDWR | O_NOCTTY);
        ASSERT_GE(slave, 0);
        resize(20, 60);
    }
    void TearDown() override {
        close(slave);
        close(master);
    }
    void resize(int rows, int columns) {
        winsize ws{};
        ws.ws_row = static_cast<unsigned short>(rows);
        ws.ws_col = static_cast<unsigned short>(columns);
        ioctl(master, TIOCSWINSZ, &ws);
    }
    // Reads what the device wrote until `text` shows or a second passes.
    bool read_until(std::string_view text) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        // The search covers everything read so far, so a text that arrived with an earlier block
        // is found at once.
        while (shown.find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            pollfd p{master, POLLIN, 0};
            // The poll gives up after 50 ms, which lets the loop look at the deadline even when
            // the device writes nothing.
            if (poll(&p, 1, 50) <= 0) continue;
            char block[4096];
            const ssize_t n = read(master, block, sizeof block);
            if (n > 0) shown.append(block, std::size_t(n));
        }
        return true;
    }
};

TEST_F(pseudo_terminal, a_full_screen_waits_for_a_large_enough_terminal_off_the_clock) {
    auto dev = make_terminal_device(slave, slave, screen_style::full_screen);
    {
        session s(*dev, {"demo", screen_style::full_screen});
        write_text("THE SCREEN");
        const double clock_before = seconds_since_midnight();
        const auto before = std::chrono::steady_clock::now();
        // flush() blocks this thread until the terminal has grown, so a second thread has to read
        // the notice and do the resizing.
        std::thread user([this] {
            // The notice, wrapped to 60 columns, with both sizes.
            EXPECT_TRUE(read_until("and this one has 60 columns and 20 rows."));
            // The screen's own text must be held back as long as the notice stands.
            EXPECT_EQ(shown.find("THE SCREEN"), std::string::npos);
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            resize(25, 80);
            // Sent after the resize, so that the new size is already there when the device looks.
            kill(getpid(), SIGWINCH);
            EXPECT_TRUE(read_until("THE SCREEN"));
        });
        flush();  // returns once the terminal is large enough
        user.join();
        const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
        const double counted = seconds_since_midnight() - clock_before;
        EXPECT_GE(waited, 0.4);
        // At least 0.4 s pass in the wait, and the program's clock may show at most a small part
        // of them: with 0.45 s waited, it must have moved by less than 0.15 s.
        EXPECT_LT(counted, waited - 0.3);
        EXPECT_GE(counted, 0);
        dev->end();
    }
    // Each row is looked for by itself because cursor movement comes between them. The first row
    // has 55 characters; a blank and "rows," would make 61, one more than the 60 columns.
    for (std::string_view line : {"The terminal is too small: demo needs 80 columns and 25",
                                  "rows, and this one has 60 columns and 20 rows. Make it",
                                  "larger to go on, or press Ctrl-C to end."})
        EXPECT_NE(shown.find(line), std::string::npos) << line;
}

TEST_F(pseudo_terminal, ctrl_c_ends_the_wait_for_a_larger_terminal) {
    auto dev = make_terminal_device(slave, slave, screen_style::full_screen);
    int status = -1;
    {
        session s(*dev, {"demo", screen_style::full_screen});
        // Written by the test's thread and read by the user thread, hence atomic.
        std::atomic<bool> ended = false;
        std::thread user([this, &ended] {
            EXPECT_TRUE(read_until("too small"));
            (void)!write(master, "\x03", 1);
            // Gives the program about a second, 100 steps of 10 ms, to end after the Ctrl-C.
            for (int i = 0; i < 100 && !ended; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (ended) return;
            // Not ended: let the program go on, so that the test fails, not hangs.
            resize(25, 80);
            kill(getpid(), SIGWINCH);
            (void)!write(master, "x", 1);
        });
        status = run_entry([] {
            write_text("NEVER SEEN");
            (void)wait_key();
        });
        // Set before the join, so the user thread leaves its loop early and does not go on to
        // enlarge the terminal.
        ended = true;
        user.join();
        dev->end();
    }
    // The usual status of a program ended by SIGINT, 128 + 2 = 130.
    EXPECT_EQ(status, 128 + SIGINT);
    EXPECT_EQ(shown.find("NEVER SEEN"), std::string::npos);
}

}  // namespace
}  // namespace console

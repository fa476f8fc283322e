/*
 * Waits for input and signals together on a terminal that does its own echo and line editing. The
 * readiness check and the read share one poll over the input and the signal wake pipe. Signal
 * handlers leave flags, which handle_signals turns into an exception, an interrupted read or a
 * prompt written again. A noted interrupt stays in `interrupted_` until read_input reports it.
 */
#include "plain_device.h"

#include <poll.h>
#include <termios.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>

#include "console_state.h"
#include "signals.h"
#include "stream_device.h"

namespace console {
namespace {

constexpr std::uint8_t ctrl_c = 3;

class plain_device : public stream_device {
public:
    plain_device(int in, int out) : stream_device(in, out), in_(in) {
        terminal_echoes_ = true;
        termios modes{};
        terminal_shows_interrupt_ =
            tcgetattr(in, &modes) == 0 && (modes.c_lflag & ECHO) != 0 && (modes.c_lflag & ECHOCTL) != 0;
        signals::install(true);
    }

    void text_written(std::string_view text) override {
        if (!text.empty()) line_end_shown_ = false;
        stream_device::text_written(text);
    }
    // The Enter that ended a key's line has ended the row on the screen.
    void line_ended() override {
        if (line_end_shown_) {
            line_end_shown_ = false;
            return;
        }
        stream_device::line_ended();
    }
    void key_echoed(std::string_view) override {}
    key read_key(double timeout_seconds) override {
        const key k = stream_device::read_key(timeout_seconds);
        if (k.what == key::kind::character && k.code != ctrl_c) line_end_shown_ = true;
        return k;
    }
    void end() override {
        stream_device::end();
        signals::uninstall();
    }

protected:
    bool input_ready(double timeout_seconds) override {
        handle_signals(false);
        // An interrupt counts as ready: one noted before needs no wait, and one that breaks the
        // wait off makes it return false, hence the second look.
        return interrupted_ || wait_readable(timeout_seconds) || interrupted_;
    }
    read_result read_input(std::string& bytes) override {
        handle_signals(false);
        if (!interrupted_) (void)wait_readable(-1);
        if (interrupted_) {
            interrupted_ = false;
            return read_result::interrupted;
        }
        return stream_device::read_input(bytes);
    }

private:
    // Waits up to the timeout (negative: for ever) for input, answering
    // signals on the way; false when the time is up or the read interrupted.
    bool wait_readable(double timeout_seconds) {
        using clock = std::chrono::steady_clock;
        const auto deadline = clock::now() + std::chrono::duration_cast<clock::duration>(
                                                 std::chrono::duration<double>(std::max(timeout_seconds, 0.0)));
        while (!interrupted_) {
            int ms = -1;
            if (timeout_seconds >= 0) {
                // Rounded up, 0.4 ms left gives 1; rounded down it would give 0 and end the wait
                // before the deadline.
                const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - clock::now()).count();
                ms = int(std::clamp<long long>(left, 0, 1 << 30));
            }
            pollfd fds[2] = {{in_, POLLIN, 0}, {signals::wake_fd(), POLLIN, 0}};
            const int r = poll(fds, fds[1].fd >= 0 ? 2 : 1, ms);
            // Drained before the flags are read: a signal landing in between leaves its byte in
            // the pipe and wakes the next poll. In the other order the byte could be lost and the
            // flag left waiting.
            if (r > 0 && (fds[1].revents & POLLIN)) signals::drain_wake();
            handle_signals(true);
            // An interrupt may come along with input; read_input therefore looks at `interrupted_`
            // again before it reads.
            if (r > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) return true;
            if (r < 0 && errno != EINTR) return true;  // the read tells what is wrong
            if (ms == 0 || (r == 0 && timeout_seconds >= 0 && clock::now() >= deadline)) return false;
        }
        return false;
    }

    // `in_read`: a resume while this read waited writes the prompt again
    // (one that came before the read began was followed by a fresh prompt).
    void handle_signals(bool in_read) {
        if (const int sig = signals::termination()) {
            signals::end_by_termination();
            throw program_end{128 + sig};
        }
        if (signals::take_interrupt()) {
            interrupted_ = true;
            if (!terminal_shows_interrupt_) stream_device::text_written("^C");
        }
        // take_resume stands first so that the flag is cleared even when no prompt is to be
        // written.
        if (signals::take_resume() && in_read) {
            const screen_model& m = state().model;
            // Columns count from 1: a cursor in column 8 has 7 characters of prompt before it.
            const std::size_t shown = std::size_t(std::min(m.cursor_column - 1, screen_columns));
            stream_device::text_written(m.row_text(m.cursor_row).substr(0, shown));
            flush(true);
        }
        (void)signals::take_resize();
    }

    int in_;
    bool terminal_shows_interrupt_ = false;
    bool interrupted_ = false;
    bool line_end_shown_ = false;
};

}  // namespace

std::unique_ptr<device> make_plain_device(int input_fd, int output_fd) {
    return std::make_unique<plain_device>(input_fd, output_fd);
}

}  // namespace console

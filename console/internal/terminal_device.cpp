// The terminal device. Raw mode is entered once with TCSANOW, so typed-ahead
// and pasted lines survive. Every change to the terminal pushes its inverse
// on an undo stack; the stack is unwound on every way out, and handed to the
// signal handlers (signals.h) for the ways out they take.
#include "terminal_device.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <deque>
#include <optional>

#include "console_state.h"
#include "key_decoder.h"
#include "line_editor.h"
#include "output_encoding.h"
#include "posix_io.h"
#include "signals.h"
#include "terminal_output.h"

namespace console {
namespace {

constexpr char ctrl_c = 3, ctrl_z = 26;
constexpr auto frame_interval = std::chrono::milliseconds(16);
constexpr std::uint8_t ctrl_l = 12;

constexpr std::chrono::microseconds escape_wait() {
    return std::chrono::microseconds(static_cast<long long>(escape_wait_seconds * 1e6));
}

// ---- the device ------------------------------------------------------------------

class terminal_device : public device {
public:
    terminal_device(int in, int out, screen_style style);
    ~terminal_device() override { leave(); }

    void text_written(std::string_view text) override;
    void line_ended() override;
    void screen_cleared() override;
    void cursor_moved() override;
    void flush(bool before_wait) override;
    bool frame_due() override;
    key read_key(double timeout_seconds) override;
    bool wait_for_key(double timeout_seconds) override;
    line_read read_line(std::string_view row_before, std::size_t longest) override;
    bool interrupt_requested() override;
    status run_command(std::string_view command_line) override;
    double seconds_since_midnight() override;
    void end() override;

private:
    void enter(bool screen_kept = false);
    void leave(bool keep_screen = false);
    void push_undo(std::string_view doing, std::string_view undoing);
    void send(std::string_view bytes);
    void write_out();
    void handle_signals();
    void measure();
    void draw_frame();
    bool too_small() const;
    void wait_until_large_enough();
    bool quiet() const;  // the next poll answers "nothing" without a look
    bool fill_keys(double timeout_seconds);
    bool decode_pending();
    void suspend();
    void wait_for_input(long long milliseconds);
    void read_available();
    void redraw_current_line();
    bool take_interrupt_key();

    int in_, out_fd_;
    screen_style style_;
    bool full_screen_;  // either full-screen style
    bool utf8_, monochrome_;
    termios original_modes_{}, raw_modes_{};
    std::string undo_;  // inverse sequences, most recent first
    std::string output_;
    bool output_broken_ = false;
    bool at_line_start_ = true;

    std::string pending_bytes_;
    std::size_t pending_taken_ = 0;  // bytes at its start already decoded
    std::chrono::steady_clock::time_point last_byte_{}, last_look_{};
    long long last_interrupt_look_ = -1000;  // milliseconds, see look_due
    std::deque<key> keys_;
    bool input_ended_ = false;

    int rows_ = 25, columns_ = 80;
    cell_grid shown_{};
    bool shown_valid_ = false;
    bool waiting_for_size_ = false, ending_ = false;
    double waited_seconds_ = 0;  // in wait_until_large_enough
    std::chrono::steady_clock::time_point last_frame_{};
    // Polls: the system is asked about once a millisecond, and between its
    // looks a poll costs no clock reading. `quiet_polls_` more polls answer
    // "nothing" at once; the count is measured again at every look.
    long long quiet_polls_ = 0, polls_between_looks_ = 0;
    // Whether the next poll draws, as frame_due told the program.
    std::optional<bool> frame_told_;

    // The line being edited, to redraw after a resize or a resume.
    const line_editor* editing_ = nullptr;
    std::string editing_prefix_;
    line_view editing_view_;
};

terminal_device::terminal_device(int in, int out, screen_style style)
    : in_(in),
      out_fd_(out),
      style_(style),
      full_screen_(style != screen_style::line),
      utf8_(locale_is_utf8()),
      monochrome_(device::is_monochrome()) {
    tcgetattr(in_, &original_modes_);
    raw_modes_ = original_modes_;
    raw_modes_.c_iflag &= ~tcflag_t(BRKINT | ICRNL | INPCK | ISTRIP | IXON);
    raw_modes_.c_oflag &= ~tcflag_t(OPOST);
    raw_modes_.c_cflag |= CS8;
    raw_modes_.c_lflag &= ~tcflag_t(ECHO | ICANON | IEXTEN | ISIG);
    raw_modes_.c_cc[VMIN] = 1;
    raw_modes_.c_cc[VTIME] = 0;
    signals::install(false);
    enter();
    measure();
}

void terminal_device::push_undo(std::string_view doing, std::string_view undoing) {
    send(doing);
    undo_.insert(0, undoing);
}

// Enters raw mode and the style's screen modes; each change records its undo.
// `screen_kept`: the alternate screen is still on from before (a command
// ran on it), and only its undo is recorded again.
void terminal_device::enter(bool screen_kept) {
    undo_.clear();
    tcsetattr(in_, TCSANOW, &raw_modes_);
    if (style_ == screen_style::full_screen) {
        if (screen_kept) {
            undo_.insert(0, sequence::alternate_screen_off);
        } else {
            push_undo(sequence::alternate_screen_on, sequence::alternate_screen_off);
        }
    }
    if (full_screen_) {
        push_undo(sequence::cursor_hidden, sequence::cursor_shown);
        push_undo(sequence::autowrap_off, sequence::autowrap_on);
        undo_.insert(0, sequence::attributes_reset);
    }
    signals::set_restore(out_fd_, original_modes_, undo_);
    shown_valid_ = false;
    write_out();
}

void terminal_device::leave(bool keep_screen) {
    if (!signals::restore_set()) return;
    if (style_ == screen_style::line && !at_line_start_) send("\r\n");
    at_line_start_ = true;
    std::string_view undo = undo_;
    if (keep_screen && undo.ends_with(sequence::alternate_screen_off))
        undo.remove_suffix(sequence::alternate_screen_off.size());
    send(undo);
    write_out();
    tcsetattr(in_, TCSANOW, &original_modes_);
    signals::clear_restore();
}

void terminal_device::end() {
    ending_ = true;  // a last frame, but no wait for a larger terminal
    flush(true);
    leave();
    signals::uninstall();
}

void terminal_device::send(std::string_view bytes) {
    output_ += bytes;
    if (!bytes.empty()) at_line_start_ = bytes.back() == '\n';
}

void terminal_device::write_out() {
    if (!output_broken_ && !write_all(out_fd_, output_)) output_broken_ = true;  // the terminal is gone
    output_.clear();
}

void terminal_device::measure() {
    winsize ws{};
    if (ioctl(out_fd_, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
        rows_ = ws.ws_row;
        columns_ = ws.ws_col;
    }
}

// ---- output --------------------------------------------------------------------------

void terminal_device::text_written(std::string_view text) {
    if (full_screen_ || text.empty()) return;
    send(encode_for_output(text));
    if (output_.size() > 16 * 1024) write_out();
}

void terminal_device::line_ended() {
    if (full_screen_) return;
    send("\r\n");
}

void terminal_device::screen_cleared() {
    if (style_ == screen_style::line) send(sequence::clear);
}

void terminal_device::cursor_moved() {
    if (full_screen_) return;
    const auto& m = state().model;
    send(sequence::cursor_to(m.cursor_row, m.cursor_column));
}

void terminal_device::draw_frame() {
    if (too_small()) {
        if (waiting_for_size_ || ending_) return;
        wait_until_large_enough();
    }
    // A whole redraw clears first, within the same frame, so that no blank
    // screen shows before it.
    const bool whole = !shown_valid_;
    if (whole) {
        // Cells no character can match, so that every cell is drawn.
        for (auto& row : shown_)
            for (auto& c : row) c = {0, 0xFF};
        shown_valid_ = true;
    }
    const std::string changes = render_changes(shown_, state().model.cells, monochrome_, utf8_);
    if (!changes.empty()) {
        send(sequence::frame_begin);
        if (whole) send(sequence::clear);
        send(changes);
        send(sequence::frame_end);
    }
}

bool terminal_device::too_small() const { return rows_ < screen_rows || columns_ < screen_columns; }

// The program waits here, the notice on the screen, until the terminal is
// large enough: nothing is drawn or done unseen. Keys typed meanwhile stay
// for the program, but Ctrl-C ends it and Ctrl-Z suspends it. The time spent
// here is left out of the clock, so rates the program measures hold.
void terminal_device::wait_until_large_enough() {
    const auto start = std::chrono::steady_clock::now();
    waiting_for_size_ = true;
    struct done_waiting {
        bool& waiting;
        ~done_waiting() { waiting = false; }
    } guard{waiting_for_size_};
    int notice_rows = 0, notice_columns = 0;
    while (too_small() && !input_ended_) {
        if (notice_rows != rows_ || notice_columns != columns_ || !shown_valid_) {
            send(render_notice(size_notice(state().name, rows_, columns_), rows_, columns_, utf8_));
            notice_rows = rows_;
            notice_columns = columns_;
            shown_valid_ = true;
        }
        write_out();
        wait_for_input(-1);
        if (pending_bytes_.find(ctrl_c, pending_taken_) != std::string::npos) throw program_end{128 + SIGINT};
        if (const auto z = pending_bytes_.find(ctrl_z, pending_taken_); z != std::string::npos) {
            pending_bytes_.erase(z, 1);
            suspend();
        }
        handle_signals();
    }
    shown_valid_ = false;
    waited_seconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double terminal_device::seconds_since_midnight() {
    const double day = 86400;
    const double now = device::seconds_since_midnight() - std::fmod(waited_seconds_, day);
    return now < 0 ? now + day : now;
}

bool terminal_device::quiet() const { return quiet_polls_ > 0 && !signals::any_pending(); }

void terminal_device::flush(bool before_wait) {
    if (full_screen_) {
        // At most about 60 frames a second, and always before a wait. While
        // polls are quiet no frame is drawn; a signal is seen to by the
        // read that follows.
        if (!before_wait && quiet_polls_ > 0) return;
        const auto now = std::chrono::steady_clock::now();
        if (before_wait) {
            quiet_polls_ = 0;
        } else {
            const bool due = frame_told_.value_or(now - last_frame_ >= frame_interval);
            frame_told_.reset();
            if (!due) {
                write_out();
                return;
            }
        }
        frame_told_.reset();
        last_frame_ = now;
        draw_frame();
    }
    write_out();
}

// Decided once for the poll that follows, which then draws if and only if
// this says so.
bool terminal_device::frame_due() {
    if (!full_screen_) return true;
    if (quiet_polls_ > 0) return false;
    if (!frame_told_) frame_told_ = std::chrono::steady_clock::now() - last_frame_ >= frame_interval;
    return *frame_told_;
}

// ---- signals and input -------------------------------------------------------------------

void terminal_device::handle_signals() {
    if (const int sig = signals::termination()) {
        signals::end_by_termination();
        throw program_end{128 + sig};
    }
    if (signals::take_resume()) {
        enter();
        measure();
        redraw_current_line();
        flush(true);
    }
    if (signals::take_resize()) {
        measure();
        shown_valid_ = false;
        if (editing_) redraw_current_line();
        flush(true);
    }
}

// The line being read as the user last saw it: the edited line, or in line
// style the row of a prompt that waits for a key. (A full screen is redrawn
// whole.)
void terminal_device::redraw_current_line() {
    if (editing_) {
        send(render_edit_line(editing_prefix_, *editing_, editing_view_, columns_, utf8_));
    } else if (style_ == screen_style::line) {
        const screen_model& m = state().model;
        const std::size_t shown = std::size_t(std::min(m.cursor_column - 1, screen_columns));
        send(redraw_row(m.row_text(m.cursor_row).substr(0, shown), columns_, utf8_));
    }
}

// Decodes the bytes that have arrived into keys; Ctrl-Z suspends on the
// way. True when the bytes end in a sequence that may go on: a lone Esc
// becomes the Escape key only once escape_wait_seconds have passed since
// the last byte.
bool terminal_device::decode_pending() {
    while (pending_taken_ < pending_bytes_.size() && keys_.empty()) {
        const std::string_view bytes = std::string_view(pending_bytes_).substr(pending_taken_);
        decoded_key d = decode_key(bytes, input_ended_);
        // Only a sequence that may go on asks the clock.
        if (d.result == decoded_key::outcome::need_more && std::chrono::steady_clock::now() - last_byte_ >= escape_wait())
            d = decode_key(bytes, true);
        if (d.result == decoded_key::outcome::need_more) return true;
        pending_taken_ += d.used;
        if (pending_taken_ == pending_bytes_.size()) {
            pending_bytes_.clear();
            pending_taken_ = 0;
        }
        if (d.result == decoded_key::outcome::suspend) suspend();
        if (d.result != decoded_key::outcome::key) continue;
        if (d.k.is_character(ctrl_l) && style_ == screen_style::line && !editing_) {
            redraw_current_line();  // Ctrl-L at a prompt for a key
            write_out();
            continue;
        }
        keys_.push_back(d.k);
    }
    return false;
}

void terminal_device::suspend() {
    flush(true);
    signals::stop_process_group();
    handle_signals();
}

// Waits up to `milliseconds` (negative: for ever) for bytes or a signal's
// wake-up, and reads what is there.
void terminal_device::wait_for_input(long long milliseconds) {
    pollfd fds[2] = {{in_, POLLIN, 0}, {signals::wake_fd(), POLLIN, 0}};
    const int r = poll(fds, fds[1].fd >= 0 ? 2 : 1, int(std::min<long long>(milliseconds, 1 << 30)));
    if (r < 0 && errno != EINTR) input_ended_ = true;
    if (r <= 0) return;
    if (fds[1].revents & POLLIN) signals::drain_wake();
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) read_available();
}

void terminal_device::read_available() {
    char block[4096];
    const ssize_t n = read(in_, block, sizeof block);
    if (n > 0) {
        pending_bytes_.erase(0, pending_taken_);
        pending_taken_ = 0;
        pending_bytes_.append(block, std::size_t(n));
        last_byte_ = std::chrono::steady_clock::now();
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        input_ended_ = true;  // hung up
    }
}

// Decodes what has arrived; waits up to the timeout (negative: for ever) for
// bytes when no key is ready. True when a key is queued.
bool terminal_device::fill_keys(double timeout_seconds) {
    using clock = std::chrono::steady_clock;
    const auto deadline = clock::now() + std::chrono::microseconds(
        timeout_seconds < 0 ? 0 : static_cast<long long>(timeout_seconds * 1e6));
    bool looked = false;
    for (;;) {
        handle_signals();
        const bool incomplete = decode_pending();
        if (!keys_.empty()) return true;
        if (input_ended_) return false;
        long long wait_ms = -1;
        if (timeout_seconds >= 0) {
            const auto left = deadline - clock::now();
            // Past the deadline, one last look without waiting.
            if (left <= clock::duration::zero() && looked) return false;
            wait_ms = std::max<long long>(std::chrono::ceil<std::chrono::milliseconds>(left).count(), 0);
        }
        looked = true;
        if (incomplete) {
            const long long rest = std::max<long long>(
                std::chrono::ceil<std::chrono::milliseconds>(last_byte_ + escape_wait() - clock::now()).count(), 1);
            wait_ms = wait_ms < 0 ? rest : std::min(wait_ms, rest);
        }
        wait_for_input(wait_ms);
    }
}

key terminal_device::read_key(double timeout_seconds) {
    if (timeout_seconds != 0) quiet_polls_ = 0;
    if (timeout_seconds == 0 && keys_.empty() && pending_taken_ == pending_bytes_.size()) {
        // A program that polls after every step asks the system about once
        // a millisecond; a key is still seen at once to the eye. The polls
        // until the next look are as many as came in the last millisecond
        // or so, at most twice as many as the time before.
        if (quiet()) {
            --quiet_polls_;
            ++polls_between_looks_;
            return {};
        }
        const auto now = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(now - last_look_).count();
        const long long polls = polls_between_looks_ + 1;
        const double per_millisecond = seconds > 0 ? double(polls) * 1e-3 / seconds : double(2 * polls);
        quiet_polls_ = std::clamp<long long>(static_cast<long long>(per_millisecond), 0, 2 * polls);
        polls_between_looks_ = 0;
        last_look_ = now;
    }
    if (keys_.empty() && !fill_keys(timeout_seconds)) {
        return input_ended_ ? key{key::kind::end_of_input, 0} : key{};
    }
    const key k = keys_.front();
    keys_.pop_front();
    return k;
}

bool terminal_device::wait_for_key(double timeout_seconds) {
    quiet_polls_ = 0;
    return !keys_.empty() || fill_keys(timeout_seconds) || input_ended_;
}

device::line_read terminal_device::read_line(std::string_view row_before, std::size_t longest) {
    line_editor editor(longest, &run_history());
    editing_ = &editor;
    editing_prefix_ = std::string(row_before);
    editing_view_ = {};
    struct stop_editing {
        const line_editor*& editing;
        ~stop_editing() { editing = nullptr; }
    } guard{editing_};
    // While more keys are already there (a paste, keys typed ahead), the
    // row is drawn only once they are taken: a key costs no output of its own.
    bool row_behind = false;
    for (;;) {
        if (keys_.empty()) (void)decode_pending();
        if (keys_.empty() && !fill_keys(0)) {
            if (row_behind) redraw_current_line();
            row_behind = false;
            write_out();
        }
        const key k = read_key(-1);
        if (k.is_end()) return {};
        switch (editor.apply(k)) {
        case line_editor::action::none: break;
        case line_editor::action::redraw: row_behind = true; break;
        case line_editor::action::accept: {
            std::string line = editor.text();
            send(render_whole_line(editing_prefix_, editor, columns_, utf8_));
            send("\r\n");
            remember_line(line);
            return {line_read::outcome::line, std::move(line)};
        }
        case line_editor::action::abandon:
            if (row_behind) redraw_current_line();
            send("^C\r\n");
            return {line_read::outcome::abandoned, {}};
        case line_editor::action::end_of_input: return {};
        }
    }
}

// Ctrl-C among the keys and bytes that have come; the others stay.
bool terminal_device::take_interrupt_key() {
    for (auto k = keys_.begin(); k != keys_.end(); ++k) {
        if (k->is_character(std::uint8_t(ctrl_c))) {
            keys_.erase(k);
            return true;
        }
    }
    // No escape sequence holds a 3, so that byte is always Ctrl-C.
    const std::size_t at = pending_bytes_.find(ctrl_c, pending_taken_);
    if (at == std::string::npos) return false;
    pending_bytes_.erase(at, 1);
    return true;
}

// Long work asks often; the terminal is read at most every 10 ms, and the
// signals that came meanwhile (an end, a resume, a resize) are seen to.
bool terminal_device::interrupt_requested() {
    if (take_interrupt_key()) return true;
    if (input_ended_ || !look_due(last_interrupt_look_)) return false;
    if (signals::any_pending()) handle_signals();
    pollfd p{in_, POLLIN, 0};
    if (poll(&p, 1, 0) > 0) read_available();
    return take_interrupt_key();
}

// The command gets the terminal as the user's shell left it, but for the
// alternate screen of a full-screen program: it stays on, so that the
// shell's screen does not show between this program and the command (a
// program of ours draws on it in the shared style).
status terminal_device::run_command(std::string_view command_line) {
    flush(true);
    const bool keep_screen = style_ == screen_style::full_screen;
    leave(keep_screen);
    status result = device::run_command(command_line);
    enter(keep_screen);
    measure();
    flush(true);
    return result;
}

}  // namespace

std::unique_ptr<device> make_terminal_device(int input_fd, int output_fd, screen_style style) {
    return std::make_unique<terminal_device>(input_fd, output_fd, style);
}

}  // namespace console

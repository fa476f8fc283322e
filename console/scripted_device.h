// The scripted device for tests: the line rules of the stream device over
// strings, with a settable clock, a printer capture, a command runner and a
// monochrome flag.
#pragma once

#include <deque>
#include <exception>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/device.h"

namespace console {

class scripted_device : public line_device {
public:
    explicit scripted_device(std::string input = {});

    // Input: lines of code page 437 bytes, read by the line rules.
    // `idle(n)`: poll_key finds nothing n times here, and each pause_seconds
    // spends one of them (and its seconds on the clock).
    void type(std::string_view bytes);
    void idle(int polls);

    // What was written, as code page 437 bytes with '\n' for each line end
    // (echoes of input included, as on the screen).
    std::string output;

    // The clock: seconds since midnight, advanced by `clock_step` after each
    // reading, and by the seconds of each pause.
    double clock = 0;
    double clock_step = 0;

    // Frames: frame_due is true at every `frame_every`th question (1: at
    // every one), as a terminal shows a frame now and then.
    int frame_every = 1;
    int frame_questions = 0;

    bool monochrome = false;

    // Printer: the jobs sent, each line followed by '\n'; a failing
    // printer gives `printer_failure` instead.
    std::vector<std::string> print_jobs;
    std::string printer_failure;

    // Commands run; a failure to start the interpreter gives `command_failure`.
    // The program's own helper programs are found in /private/<name> when
    // named in `private_commands`.
    std::vector<std::string> commands;
    std::string command_failure;
    std::vector<std::string> private_commands = {"view"};

    // Counters that show no read spins on the end of input.
    int reads_at_end = 0;

    // The read of number `failing_read` (of a line or a waited-for key,
    // counted from 0) throws `failure` instead, as running out of memory, say,
    // would there; the typed text is left unread.
    int failing_read = -1;
    std::exception_ptr failure;

    // interrupt_requested: how often it was asked, and the ask (counted from
    // 1) that reports an interrupt, 0 for none; a Ctrl-C byte typed is one too.
    int interrupt_asks = 0;
    int interrupt_at_ask = 0;

    // The device interface.
    void text_written(std::string_view text) override;
    void line_ended() override;
    key read_key(double timeout_seconds) override;
    line_read read_line(std::string_view row_before, std::size_t longest) override;
    double seconds_since_midnight() override;
    bool frame_due() override { return ++frame_questions % frame_every == 0; }
    bool is_monochrome() override { return monochrome; }
    status printer_ready() override;
    status print_job(const std::vector<std::string>& lines) override;
    status run_command(std::string_view command_line) override;
    bool interrupt_requested() override;
    std::string private_command(std::string_view name) override;

protected:
    bool input_ready(double timeout_seconds) override;
    read_result read_input(std::string& bytes) override;
    void read_at_end() override { ++reads_at_end; }

private:
    void count_read();
    int reads_ = 0;
    struct entry {
        std::string text;  // typed bytes, or
        int idle_polls = 0;
    };
    std::deque<entry> input_;
};

}  // namespace console

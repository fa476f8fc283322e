// The one seam of the console: a device connects the screen model to the
// world. The console calls these after it has updated the model.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"

namespace console {

class device {
public:
    virtual ~device() = default;

    // Output, after the model has taken it. Texts hold no line ends.
    virtual void text_written(std::string_view text) = 0;
    virtual void line_ended() = 0;
    // input_key's echo of the key it read.
    virtual void key_echoed(std::string_view text) { text_written(text); }
    virtual void screen_cleared() {}
    virtual void cursor_moved() {}
    // Bring the user's view up to date with the model; `before_wait` is set
    // when the program is about to wait for the user.
    virtual void flush(bool before_wait) { (void)before_wait; }
    // Whether the flush of the next poll will show the model; a device that
    // shows every change says so always.
    virtual bool frame_due() { return true; }

    // Input. read_key: timeout 0 polls, a negative timeout waits for ever.
    virtual key read_key(double timeout_seconds) = 0;
    // True when a key is waiting (it stays unread) within the timeout.
    virtual bool wait_for_key(double timeout_seconds) = 0;
    // Reads a line with echo and its line end; `row_before` is what the row
    // holds left of the cursor (the prompt). At the end of input nothing is
    // shown: the console ends the line itself.
    struct line_read {
        enum class outcome { line, abandoned, ended } result = outcome::ended;
        std::string text;
    };
    virtual line_read read_line(std::string_view row_before, std::size_t longest) = 0;
    // See console::interrupt_requested.
    virtual bool interrupt_requested() { return false; }

    // The world.
    virtual double seconds_since_midnight();
    virtual bool is_monochrome();
    // Whether a print job could be sent now; print_job sends one (not empty).
    virtual status printer_ready();
    virtual status print_job(const std::vector<std::string>& lines);
    virtual status run_command(std::string_view command_line);
    virtual std::string private_command(std::string_view name);
    virtual void end() {}  // the program ends: leave the device's modes
};

// A device whose input is lines (CR, LF or CR LF end one): a key read takes
// a whole line and yields its first character, or Enter for an empty line;
// a line read echoes the line and its end (unless the terminal has shown
// them). The stream device is this over descriptors, the scripted device
// over strings.
class line_device : public device {
public:
    key read_key(double timeout_seconds) override;
    bool wait_for_key(double timeout_seconds) override;
    line_read read_line(std::string_view row_before, std::size_t longest) override;
    bool interrupt_requested() override;

protected:
    // The source of the bytes. `input_ready`: bytes or the end of input are
    // there within the timeout (negative: for ever). `read_input` waits for
    // the next bytes and appends them, or tells the end of input, or that
    // the user interrupted the read (Ctrl-C: the line is abandoned, a key
    // read yields Ctrl-C).
    enum class read_result { bytes, ended, interrupted };
    virtual bool input_ready(double timeout_seconds) = 0;
    virtual read_result read_input(std::string& bytes) = 0;
    // A line as typed, in code page 437.
    virtual std::string line_text(std::string bytes) { return bytes; }
    // Told at each read that finds the input ended.
    virtual void read_at_end() {}
    // The source has more after its end (a script typed on).
    void input_resumed() { input_ended_ = false; }
    // The terminal has shown what is typed, and the line end of a line read.
    bool terminal_echoes_ = false;

private:
    bool line_waiting() const;
    bool take_interrupt_byte();
    std::optional<std::string> take_line(std::size_t longest);
    std::optional<std::string> next_line(std::size_t longest);
    bool interrupted_ = false;  // the last next_line was interrupted
    std::string pending_;            // bytes not yet taken
    std::size_t scanned_ = 0;        // of them, known to hold no line end
    bool skip_line_feed_ = false;    // the last line ended in CR; a LF may follow
    bool input_ended_ = false;
    long long last_interrupt_look_ = -1000;  // milliseconds, see look_due
};

// Makes a device the active console for the lifetime of the session (tests,
// and run_program). The model starts blank, cursor at 1,1, colours 7 on 0.
class session {
public:
    session(device& dev, const program_info& info);
    ~session();
    session(const session&) = delete;
    session& operator=(const session&) = delete;
};

// Runs a program entry on the active session; returns its exit status.
int run_entry(const std::function<void()>& entry);

}  // namespace console

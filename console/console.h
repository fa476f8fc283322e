// The text console: an 80x25 code page 437 screen, the keyboard, the printer,
// files, the clock, random numbers and the command interpreter, as the three
// programs see them. Every program text is code page 437 bytes; conversion to
// UTF-8 (or an ASCII stand-in) happens only at the device edge.
//
// One console is active at a time. `run_program` opens the terminal or stream
// device for a real run; tests make a `session` on a `scripted_device`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace console {

constexpr int screen_rows = 25;
constexpr int screen_columns = 80;

// Longest line that `input_line` keeps; the rest of a longer line is dropped.
constexpr std::size_t longest_input_line = 1 << 20;

// ---- keys -----------------------------------------------------------------

// A key as the PC reports it: a character (code page 437), or an extended key
// given by its scan code. `none` is "nothing waiting" (poll_key only);
// `end_of_input` means no key can ever be read again.
struct key {
    enum class kind : std::uint8_t { none, character, extended, end_of_input };
    kind what = kind::none;
    std::uint8_t code = 0;  // the character, or the scan code

    bool is_none() const { return what == kind::none; }
    bool is_end() const { return what == kind::end_of_input; }
    bool is_character(std::uint8_t c) const { return what == kind::character && code == c; }
    friend bool operator==(const key&, const key&) = default;
};

namespace keys {
constexpr std::uint8_t backspace = 8, tab = 9, enter = 13, escape = 27, space = 32;
// Scan codes of extended keys.
constexpr std::uint8_t f1 = 59, f10 = 68, home = 71, up = 72, page_up = 73, left = 75,
                       right = 77, end = 79, down = 80, page_down = 81, insert = 82,
                       del = 83;
constexpr key character(std::uint8_t c) { return {key::kind::character, c}; }
constexpr key extended(std::uint8_t scan) { return {key::kind::extended, scan}; }
}  // namespace keys

// ---- results of operations that can fail ------------------------------------

// A failed file, printer or command operation carries its message
// ("File not found", "Disk full", "Device unavailable", ...).
struct [[nodiscard]] status {
    std::string failure;  // empty when the operation succeeded
    bool ok() const { return failure.empty(); }
    explicit operator bool() const { return ok(); }
    static status success() { return {}; }
    static status failed(std::string message) { return {std::move(message)}; }
};

// ---- the screen model -------------------------------------------------------

// Attribute byte as on the PC: bits 0-3 foreground, 4-6 background, 7 blink.
struct cell {
    std::uint8_t character = ' ';
    std::uint8_t attribute = 0x07;
    friend bool operator==(const cell&, const cell&) = default;
};

struct screen_model {
    cell cells[screen_rows][screen_columns];  // [row - 1][column - 1]
    int cursor_row = 1, cursor_column = 1;    // column 81 = pending wrap
    std::uint8_t attribute = 0x07;
    std::uint8_t border = 0;

    const cell& at(int row, int column) const { return cells[row - 1][column - 1]; }
    // The characters of one row, 80 bytes, code 0 kept as 0.
    std::string row_text(int row) const;
};

// The active console's screen (tests read it; programs never need to).
const screen_model& screen();

// ---- the operations of the programs ----------------------------------------

void clear_screen();
void move_cursor(int row, int column);
// Foreground 0-15 (+16 blinks), background 0-7; a negative value leaves it.
void set_colours(int foreground, int background = -1, int border = -1);
void write_text(std::string_view text, bool line_end = false);
void write_line(std::string_view text);  // write_text(text, true)
void write_number(long long value);      // " 25 ", "-3 "
void write_using(std::string_view pattern, double value);  // "#.####"
// The number forms, for callers and tests that need the text itself.
std::string format_number(long long value);
std::string format_using(std::string_view pattern, double value);

// Prints the prompt, reads a line with echo, returns it without its end, at
// most `longest` characters (the rest is cut, or refused by the line editor at
// the terminal). Ctrl-C at the terminal abandons the line and prompts again.
// nullopt: end of input.
std::optional<std::string> input_line(std::string_view prompt,
                                      std::size_t longest = longest_input_line);
// Prints the prompt and "? ", takes one item by the item rules, and repeats
// after "Redo from start" when more follows it. nullopt: end of input.
std::optional<std::string> input_item(std::string_view prompt);
// The item rules alone: nullopt when anything but blanks follows the item.
std::optional<std::string> take_item(std::string_view line);

key input_key();  // waits, echoes a printable character, returns the key
key wait_key();   // waits, no echo
key poll_key();   // no wait, no echo: none, a character, an extended key or the end
// Waits up to `seconds`, less when a key arrives; that key stays unread.
void pause_seconds(double seconds);
void empty_keyboard();  // poll_key until nothing is waiting
// True when the user has asked to stop the work under way: Ctrl-C typed at the
// terminal, or a Ctrl-C byte (3) come through a pipe. That Ctrl-C is taken;
// the other keys typed ahead stay for the next reads. Cheap enough to ask
// often: the keyboard itself is looked at no more than every 10 ms.
bool interrupt_requested();

// The printer: lines gather into one print job, sent by `end_print_job`.
status print_on_printer(std::string_view text);
status end_print_job();

bool display_is_monochrome();
// Runs a command line with the command interpreter (the program's private
// command directory first on its PATH) and waits for it. A failure to start
// the interpreter is reported; the command's own result is not.
status run_command(std::string_view command_line);
// The absolute path of one of the program's own helper programs, which live
// in libexec/<program>/ beside the bin/ of its executable; empty when it is
// not there. Never looked up on the PATH.
std::string private_command(std::string_view name);

double seconds_since_midnight();  // local time, microsecond resolution
void seed_random(double seed);
double next_random();  // uniform in [0, 1)

// Draws what is pending on the screen now (the console also does this before
// every wait and at most about 60 times a second from poll_key).
void flush();
// True when the next poll_key is to show the screen to the user. A program
// that keeps what it has to show and writes the model only when a frame is
// due asks this before it polls.
bool frame_due();

// Ends the program: closes all files, restores the terminal, exit status.
[[noreturn]] void end_program(int exit_status = 0);
// The fatal error report: "<message> in module <NAME> at address <place>",
// "Hit any key to return to system", a key, the end (exit status 1).
[[noreturn]] void fatal_error(std::string_view message, std::string_view place);

// ---- program start ----------------------------------------------------------

// full_screen_shared: full screen on the alternate screen of the program
// that started this one, which it neither enters nor leaves, so that the
// screen of the shell never shows between the two.
enum class screen_style { line, full_screen, full_screen_shared };

struct program_info {
    std::string_view name;  // lower case; shown in 8 capitals in the fatal report
    screen_style style = screen_style::line;
};

// Opens the terminal device when stdin and stdout are terminals, the stream
// device otherwise; runs `entry`; returns the exit status. The terminal is
// restored on every way out.
int run_program(const program_info& info, const std::function<void()>& entry);

// Thrown by end_program and fatal_error; run_program and run_entry catch it.
struct program_end {
    int exit_status;
};

// True when standard input and output are both terminals: what a full-screen
// program needs, since a key read from a pipe cannot drive its screen.
bool at_terminal();

}  // namespace console

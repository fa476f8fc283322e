// The console operations: they update the screen model, then tell the active
// device, which shows the change to the user.
#include "console/console.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "console_state.h"
#include "console/device.h"

namespace console {
namespace {

// State of the one open session. The session allocates and frees it, but the device it points to
// is only borrowed and must outlive the session.
console_state* active = nullptr;

device& dev() { return *state().dev; }

void echo(std::string_view text) {
    model_write(state().model, text);
    dev().key_echoed(text);
}

// Bytes from 128 up count as printable because they are characters in code page 437.
bool printable(std::uint8_t c) { return c >= 32 && c != 127; }

}  // namespace

// The operations below reach the model and the device through here, so a call outside a session
// throws instead of following a null pointer.
console_state& state() {
    if (!active) throw std::logic_error("console used without an open session");
    return *active;
}

const screen_model& screen() { return state().model; }

session::session(device& d, const program_info& info) {
    if (active) throw std::logic_error("a console session is already open");
    // Must be set before seed_random, which finds its state through state(). The fixed seed 0
    // gives every session the same random sequence until the program seeds it.
    active = new console_state;
    active->dev = &d;
    active->name = std::string(info.name);
    active->style = info.style;
    model_clear(active->model);
    seed_random(0);
}

session::~session() {
    delete active;
    active = nullptr;
}

// A program ends early by throwing program_end, which is turned into an exit status here. Other
// exceptions pass through. end_program has already flushed, so only a normal return flushes here.
int run_entry(const std::function<void()>& entry) {
    try {
        entry();
        flush();
        return 0;
    } catch (const program_end& e) {
        return e.exit_status;
    }
}

// ---- screen ------------------------------------------------------------------

void clear_screen() {
    model_clear(state().model);
    dev().screen_cleared();
}

void move_cursor(int row, int column) {
    auto& m = state().model;
    // Column 81, the pending wrap, cannot be set from here: it becomes 80, as row 0 becomes 1.
    m.cursor_row = std::clamp(row, 1, screen_rows);
    m.cursor_column = std::clamp(column, 1, screen_columns);
    dev().cursor_moved();
}

void set_colours(int foreground, int background, int border) {
    auto& m = state().model;
    if (foreground >= 0) {
        // Foreground 31 is 0x1F: the low four bits give colour 15 and bit 0x10 moves to the blink
        // bit 0x80. From attribute 0x07 that makes 0x8F, and background 1 then makes 0x9F. A
        // foreground below 16 turns blinking off.
        m.attribute = std::uint8_t((m.attribute & 0x70) | (foreground & 0x0F) |
                                   ((foreground & 0x10) ? 0x80 : 0));
    }
    if (background >= 0) m.attribute = std::uint8_t((m.attribute & 0x8F) | ((background & 0x07) << 4));
    if (border >= 0) m.border = std::uint8_t(border & 0x0F);
}

void write_text(std::string_view text, bool line_end) {
    auto& m = state().model;
    const bool moved = model_write(m, text);
    if (moved) dev().line_ended();
    dev().text_written(text);
    if (line_end) {
        model_line_end(m);
        dev().line_ended();
    }
}

void write_line(std::string_view text) { write_text(text, true); }
void write_number(long long value) { write_text(format_number(value)); }
void write_using(std::string_view pattern, double value) { write_text(format_using(pattern, value)); }

void flush() { dev().flush(false); }
bool frame_due() { return dev().frame_due(); }

// ---- keyboard --------------------------------------------------------------------

std::optional<std::string> input_line(std::string_view prompt, std::size_t longest) {
    for (;;) {
        write_text(prompt);
        dev().flush(true);
        auto& m = state().model;
        // What stands left of the cursor, the prompt included. At the pending wrap, column 81,
        // this is the whole row of 80.
        const std::string row = m.row_text(m.cursor_row).substr(0, std::size_t(std::min(m.cursor_column - 1, screen_columns)));
        device::line_read got = dev().read_line(row, longest);
        if (got.result == device::line_read::outcome::ended) {
            // The end of input ends the prompt's line too, on every device.
            model_line_end(m);
            dev().line_ended();
            return std::nullopt;
        }
        // The device has shown the echo and the line end; the model takes them.
        if (got.result == device::line_read::outcome::line) model_write(m, got.text, false);
        model_line_end(m);
        // An abandoned line falls through to here and the loop shows the prompt again.
        if (got.result == device::line_read::outcome::line) return std::move(got.text);
    }
}

// A blank line gives an empty item, not a failure. A quoted item keeps its commas and blanks, and
// without a closing quote it runs to the end of the line. An unquoted one stops at the first comma
// and loses its trailing blanks.
std::optional<std::string> take_item(std::string_view line) {
    std::size_t i = line.find_first_not_of(' ');
    if (i == std::string_view::npos) return std::string();
    std::string item;
    if (line[i] == '"') {
        const std::size_t close = line.find('"', i + 1);
        item = std::string(line.substr(i + 1, close == std::string_view::npos ? std::string_view::npos : close - i - 1));
        i = close == std::string_view::npos ? line.size() : close + 1;
    } else {
        const std::size_t comma = std::min(line.find(',', i), line.size());
        item = std::string(line.substr(i, comma - i));
        // For an empty item, as in a line that starts with a comma, npos + 1 wraps to 0 and the
        // erase is harmless.
        item.erase(item.find_last_not_of(' ') + 1);
        i = comma;
    }
    // The comma itself is still at i, so "12," is refused just as "12,13" is.
    if (line.find_first_not_of(' ', i) != std::string_view::npos) return std::nullopt;
    return item;
}

std::optional<std::string> input_item(std::string_view prompt) {
    const std::string shown = std::string(prompt) + "? ";
    for (;;) {
        auto line = input_line(shown);
        if (!line) return std::nullopt;
        if (auto item = take_item(*line)) return item;
        write_line("Redo from start");
    }
}

key input_key() {
    const key k = wait_key();
    if (k.what == key::kind::character && printable(k.code)) echo(std::string(1, char(k.code)));
    return k;
}

key wait_key() {
    dev().flush(true);
    // -1 waits without limit, where poll_key passes 0 to return at once.
    return dev().read_key(-1);
}

key poll_key() {
    device& d = dev();
    d.flush(false);
    return d.read_key(0);
}

void pause_seconds(double seconds) {
    dev().flush(true);
    (void)dev().wait_for_key(seconds);
}

bool interrupt_requested() { return dev().interrupt_requested(); }

void empty_keyboard() {
    for (;;) {
        const key k = dev().read_key(0);
        // The end of input must stop the loop too, since from then on no read would ever report an
        // empty keyboard.
        if (k.is_none() || k.is_end()) return;
    }
}

// ---- printer, display, commands, clock ----------------------------------------------

status print_on_printer(std::string_view text) {
    auto& s = state();
    // The first line of a job asks whether there is a printer.
    if (s.print_job.empty()) {
        // A refused line is not stored, so the job stays empty and the next line asks the printer
        // again.
        if (status ready = dev().printer_ready(); !ready) return ready;
    }
    s.print_job.emplace_back(text);
    return status::success();
}

status end_print_job() {
    auto& s = state();
    std::vector<std::string> lines;
    // The job is emptied before it is sent, so a failed job is not kept for another try and the
    // next line starts a new one.
    lines.swap(s.print_job);
    if (lines.empty()) return status::success();
    return dev().print_job(lines);
}

bool display_is_monochrome() { return dev().is_monochrome(); }

std::string private_command(std::string_view name) { return dev().private_command(name); }

status run_command(std::string_view command_line) {
    dev().flush(true);
    return dev().run_command(command_line);
}

double seconds_since_midnight() { return dev().seconds_since_midnight(); }

// xoshiro256**, seeded through splitmix64 from the bits of the seed.
void seed_random(double seed) {
    // The bits of the double are used, not its value, so fractions count and 0.0 and -0.0 give
    // different sequences. The mixing maps different inputs to different words, so the four words
    // cannot all be zero, a state the generator would never leave.
    std::uint64_t x;
    static_assert(sizeof x == sizeof seed);
    std::memcpy(&x, &seed, sizeof x);
    for (auto& word : state().random_state) {
        x += 0x9E3779B97F4A7C15ULL;
        std::uint64_t z = x;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        word = z ^ (z >> 31);
    }
}

double next_random() {
    auto& s = state().random_state;
    const auto rotl = [](std::uint64_t v, int k) { return (v << k) | (v >> (64 - k)); };
    const std::uint64_t result = rotl(s[1] * 5, 7) * 9;
    const std::uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = rotl(s[3], 45);
    // The top 53 bits fill a double's precision exactly. The largest result is 1 - 2^-53, so 1.0
    // never comes out.
    return double(result >> 11) * 0x1.0p-53;
}

// ---- the end ----------------------------------------------------------------------------

void end_program(int exit_status) {
    dev().flush(true);
    // Throwing instead of exiting runs the destructors on the way out, so this must be called
    // beneath a handler such as run_entry.
    throw program_end{exit_status};
}

void fatal_error(std::string_view message, std::string_view place) {
    std::string name = state().name;
    for (auto& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
    // Pads or cuts the name to 8 characters: "demo" is shown as "DEMO" and four blanks.
    name.resize(8, ' ');
    if (state().model.cursor_column != 1) write_line("");
    write_line(std::string(message) + " in module " + name + " at address " + std::string(place));
    write_line("Hit any key to return to system");
    (void)wait_key();
    end_program(1);
}

}  // namespace console

// The browser device. The page (web/site/loader.js) draws the cells it is
// given at most once an animation frame and queues the keys; the calls
// between the two are in browser_device.js. The program runs on the page's
// thread and is suspended only where it waits for a key or a time
// (browser_wait), where a frame is due while it computes (browser_yield), so
// that the page can draw and take keys, and in a save's fsync, which waits
// for the browser's storage. A poll finds waiting keys in a counter the page
// keeps in this module's memory, without a call.
#include "console/browser_device.h"

#include <emscripten.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/device.h"
#include "console_state.h"
#include "cp437.h"
#include "line_editor.h"

extern "C" {
void browser_open(const std::uint32_t* glyphs, std::int32_t* keys_waiting);
// Row 0 hides the cursor; the border is a colour 0-15.
void browser_present(const std::uint8_t* cells, int cursor_row, int cursor_column, int border);
int browser_take_key();  // -1: none
int browser_take_interrupt();  // 1: a Ctrl-C was among the keys and is taken
// Suspends until a key is waiting (1) or the milliseconds (>= 0) have passed (0).
int browser_wait(double milliseconds);
void browser_yield();  // suspends until the page has had its turn
double browser_seconds_since_midnight();
void browser_print(const char* text, std::size_t length);
void browser_end(int status);
}

namespace console {
namespace {

static_assert(sizeof(cell) == 2 && sizeof(screen_model::cells) == screen_rows * screen_columns * 2,
              "the page reads the cells as (character, attribute) byte pairs");

constexpr double frame_milliseconds = 1000.0 / 60;
// Keys from the page: a Unicode character, or this plus a PC scan code.
constexpr int extended_key = 0x110000;

std::map<std::string, std::function<void()>, std::less<>>& commands() {
    static std::map<std::string, std::function<void()>, std::less<>> table;
    return table;
}

class browser_device : public device {
public:
    explicit browser_device(screen_style style);

    void text_written(std::string_view) override {}
    void line_ended() override {}
    void flush(bool before_wait) override;
    bool frame_due() override;
    key read_key(double timeout_seconds) override;
    bool wait_for_key(double timeout_seconds) override;
    line_read read_line(std::string_view row_before, std::size_t longest) override;
    bool interrupt_requested() override;
    double seconds_since_midnight() override { return browser_seconds_since_midnight(); }
    bool is_monochrome() override { return false; }
    status printer_ready() override { return status::success(); }
    status print_job(const std::vector<std::string>& lines) override;
    status run_command(std::string_view command_line) override;
    std::string private_command(std::string_view name) override;
    void end() override { flush(true); }

private:
    void present(const screen_model& m);
    void frame_if_due();
    bool frame_is_due();
    void present_editing(std::string_view row_before, const line_editor& editor);
    key take_key();

    screen_style style_;
    std::int32_t keys_waiting_ = 0;  // kept by the page
    line_view editing_view_;
    double last_frame_ = 0;
    std::optional<bool> frame_told_;  // what frame_due told for the next poll
    double last_look_ = 0;
    std::uint32_t calls_per_look_ = 1, calls_since_look_ = 0;
};

browser_device::browser_device(screen_style style) : style_(style) {
    std::uint32_t glyphs[256];
    for (int b = 0; b < 256; ++b) glyphs[b] = cp437_cell_glyph(std::uint8_t(b));
    browser_open(glyphs, &keys_waiting_);
}

void browser_device::present(const screen_model& m) {
    const bool cursor_shown = style_ == screen_style::line;
    // A pending wrap shows the cursor in the last column.
    browser_present(&m.cells[0][0].character, cursor_shown ? m.cursor_row : 0,
                    std::min(m.cursor_column, screen_columns), m.border);
    last_frame_ = emscripten_get_now();
}

// While a program computes, a frame is due every 1/60 s: the page draws it
// and takes the keys typed meanwhile. Before a wait it is drawn at once.
void browser_device::flush(bool before_wait) {
    if (before_wait) {
        frame_told_.reset();
        present(state().model);
        return;
    }
    frame_if_due();
}

// Told once for the poll that follows, so that a program that writes the
// model only for a frame gets the frame it wrote.
bool browser_device::frame_due() {
    if (!frame_told_) frame_told_ = frame_is_due();
    return *frame_told_;
}

void browser_device::frame_if_due() {
    const bool due = frame_told_ ? *frame_told_ : frame_is_due();
    frame_told_.reset();
    if (!due) return;
    present(state().model);
    browser_yield();
}

// The page's clock costs a few hundred nanoseconds a reading, more than a
// pattern of glyphron's training, so that a program polling after each one
// reads it only every so many calls: a number that adapts, so that a look
// comes about every half millisecond.
bool browser_device::frame_is_due() {
    if (++calls_since_look_ < calls_per_look_) return false;
    calls_since_look_ = 0;
    const double now = emscripten_get_now();
    const double since = now - last_look_;
    last_look_ = now;
    if (since < 0.25 && calls_per_look_ < (1u << 20)) calls_per_look_ *= 2;
    if (since > 1 && calls_per_look_ > 1) calls_per_look_ /= 2;
    return now - last_frame_ >= frame_milliseconds;
}

// Long work asks often; the keys typed meanwhile come in at its frames.
bool browser_device::interrupt_requested() {
    frame_if_due();
    return keys_waiting_ > 0 && browser_take_interrupt() != 0;
}

key browser_device::take_key() {
    const int value = browser_take_key();
    if (value < 0) return {};
    if (value >= extended_key) return keys::extended(std::uint8_t(value - extended_key));
    const auto byte = cp437_from_unicode(char32_t(value));
    return keys::character(byte ? *byte : std::uint8_t('?'));
}

key browser_device::read_key(double timeout_seconds) {
    if (keys_waiting_ == 0 && timeout_seconds != 0 && !wait_for_key(timeout_seconds)) return {};
    return keys_waiting_ > 0 ? take_key() : key{};
}

bool browser_device::wait_for_key(double timeout_seconds) {
    if (keys_waiting_ > 0) return true;
    if (timeout_seconds == 0) return false;
    if (timeout_seconds < 0) {
        while (keys_waiting_ == 0) (void)browser_wait(-1);
        return true;
    }
    return browser_wait(timeout_seconds * 1000) != 0 && keys_waiting_ > 0;
}

// The row being edited as the terminal shows it: the prompt (by its end when
// it takes more than half the row; a search shows in its place), the part of
// the text around the cursor, and "<" and ">" where the text is cut.
void browser_device::present_editing(std::string_view row_before, const line_editor& editor) {
    screen_model shown = state().model;
    auto& row = shown.cells[shown.cursor_row - 1];
    std::vector<cell> prompt(row, row + std::min(row_before.size(), std::size_t(screen_columns)));
    if (editor.searching()) {
        prompt.clear();
        for (const char c : editor.search_prompt()) prompt.push_back({std::uint8_t(c), shown.attribute});
    }
    const std::size_t half = screen_columns / 2;
    if (prompt.size() > half) prompt.erase(prompt.begin(), prompt.end() - std::ptrdiff_t(half));
    const line_layout at = lay_out_line(prompt.size(), editor.size(), editor.cursor(), editing_view_.start, screen_columns);
    editing_view_.start = at.start;
    std::size_t column = 0;
    for (const cell& c : prompt) row[column++] = c;
    if (at.cut_left) row[column++] = {'<', shown.attribute};
    for (std::size_t i = at.start; i < at.end; ++i) row[column++] = {std::uint8_t(editor.at(i)), shown.attribute};
    if (at.cut_right) row[column++] = {'>', shown.attribute};
    while (column < std::size_t(screen_columns)) row[column++] = {' ', shown.attribute};
    shown.cursor_column = int(at.cursor_column) + 1;
    present(shown);
}

device::line_read browser_device::read_line(std::string_view row_before, std::size_t longest) {
    line_editor editor(longest, &run_history());
    editing_view_ = {};
    for (;;) {
        present_editing(row_before, editor);
        const key k = read_key(-1);
        switch (editor.apply(k)) {
        case line_editor::action::none:
        case line_editor::action::redraw: break;
        case line_editor::action::accept: {
            std::string line = editor.text();
            remember_line(line);
            return {line_read::outcome::line, std::move(line)};
        }
        case line_editor::action::abandon:
            // What the terminal leaves on the row: the text and the ^C.
            (void)model_write(state().model, editor.text() + "^C", false);
            return {line_read::outcome::abandoned, {}};
        case line_editor::action::end_of_input: return {};
        }
    }
}

// The printer is the page: one job, one printable page.
status browser_device::print_job(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += cp437_to_utf8(line) + "\n";
    browser_print(text.data(), text.size());
    return status::success();
}

// A linked-in command runs on a screen of its own, as a program of its own
// would; the caller's screen comes back when it ends. Other commands are not
// found, as an interpreter would not find them, and that is not a failure.
status browser_device::run_command(std::string_view command_line) {
    const std::size_t start = command_line.find_first_not_of(' ');
    if (start == std::string_view::npos) return status::success();
    const std::string_view rest = command_line.substr(start);
    const auto found = commands().find(rest.substr(0, rest.find(' ')));
    if (found == commands().end()) return status::success();
    auto& s = state();
    const screen_model caller = s.model;
    s.model = screen_model{};
    model_clear(s.model);
    try {
        found->second();
    } catch (const program_end&) {
    }
    s.model = caller;
    present(s.model);
    return status::success();
}

// A linked-in command is found by its name alone.
std::string browser_device::private_command(std::string_view name) {
    return commands().find(name) != commands().end() ? std::string(name) : std::string();
}

}  // namespace

bool add_browser_command(std::string_view name, std::function<void()> entry) {
    commands().insert_or_assign(std::string(name), std::move(entry));
    return true;
}

bool at_terminal() { return true; }

int run_program(const program_info& info, const std::function<void()>& entry) {
    // The process starts with a umask of 0777 here, which would make every
    // new file unreadable; this is the mask a login shell gives.
    umask(022);
    int exit_status = 0;
    {
        browser_device dev(info.style);
        session open_session(dev, info);
        try {
            exit_status = run_entry(entry);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s: internal error: %s\n", std::string(info.name).c_str(), e.what());
            exit_status = 70;
        }
        dev.end();
    }
    browser_end(exit_status);
    return exit_status;
}

}  // namespace console

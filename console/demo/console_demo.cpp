// A small program of the console's own, to see the terminal device at work:
//   console_demo          full screen: a box, the 16 colours, blink; a key ends
//   console_demo keys     prints the code of each key; q ends
//   console_demo lines    reads lines with the line editor; an empty line ends
#include <cstring>
#include <string>

#include "console/console.h"

namespace {

void draw_box(int top, int left, int width, int height) {
    console::move_cursor(top, left);
    console::write_text("\xC9" + std::string(std::size_t(width - 2), '\xCD') + "\xBB");
    for (int r = top + 1; r < top + height - 1; ++r) {
        console::move_cursor(r, left);
        console::write_text("\xBA");
        console::move_cursor(r, left + width - 1);
        console::write_text("\xBA");
    }
    console::move_cursor(top + height - 1, left);
    console::write_text("\xC8" + std::string(std::size_t(width - 2), '\xCD') + "\xBC");
}

void screen_demo() {
    console::set_colours(15, 1, 0);
    console::clear_screen();
    draw_box(2, 5, 40, 6);
    console::move_cursor(4, 8);
    console::write_text("CONSOLE DEMONSTRATION \xDB\xFA\xFE");
    for (int colour = 0; colour < 16; ++colour) {
        console::set_colours(colour, 0);
        console::move_cursor(10, 5 + colour * 3);
        console::write_number(colour);
    }
    console::set_colours(31, 1);
    console::move_cursor(12, 5);
    console::write_text("<<BLINK>>");
    console::set_colours(15, 1);
    console::move_cursor(14, 5);
    console::write_using("#.####", 0.99996);
    console::move_cursor(16, 5);
    console::write_text("PRESS ANY KEY");
    (void)console::wait_key();
    console::end_program(0);
}

void keys_demo() {
    console::write_line("Press keys; q ends.");
    for (;;) {
        const console::key k = console::wait_key();
        if (k.is_end() || k.is_character('q')) console::end_program(0);
        const char* kind = k.what == console::key::kind::extended ? "extended" : "character";
        console::write_line(std::string(kind) + " " + std::to_string(k.code));
    }
}

void lines_demo() {
    for (;;) {
        auto line = console::input_line("> ");
        if (!line || line->empty()) console::end_program(0);
        console::write_line("[" + *line + "]");
    }
}

}  // namespace

int main(int argc, char** argv) {
    const char* mode = argc > 1 ? argv[1] : "";
    const bool full = argc < 2;
    return console::run_program({"demo", full ? console::screen_style::full_screen : console::screen_style::line}, [mode] {
        if (std::strcmp(mode, "keys") == 0) keys_demo();
        if (std::strcmp(mode, "lines") == 0) lines_demo();
        screen_demo();
    });
}

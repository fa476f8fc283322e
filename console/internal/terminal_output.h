// What the terminal device sends: every escape sequence it uses, the
// PC-to-terminal colour table and the frame of changed cells. Pure
// functions, tested alone.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"

namespace console {

// Every escape sequence sent to a terminal, each with its effect (all
// VT100/xterm, understood by every current terminal); nothing else in the
// console writes one.
namespace sequence {
constexpr std::string_view attributes_reset = "\x1b[0m";        // default colours, no attributes
constexpr std::string_view clear = "\x1b[0m\x1b[H\x1b[2J";      // the same, cursor home, screen erased
constexpr std::string_view erase_to_line_end = "\x1b[K";        // the row erased right of the cursor
constexpr std::string_view alternate_screen_on = "\x1b[?1049h"; // the alternate screen, and back
constexpr std::string_view alternate_screen_off = "\x1b[?1049l";
constexpr std::string_view cursor_hidden = "\x1b[?25l";         // the cursor hidden, and shown
constexpr std::string_view cursor_shown = "\x1b[?25h";
constexpr std::string_view autowrap_off = "\x1b[?7l";           // no wrap at the last column, and wrap
constexpr std::string_view autowrap_on = "\x1b[?7h";
constexpr std::string_view frame_begin = "\x1b[?2026h";         // synchronized output: what lies
constexpr std::string_view frame_end = "\x1b[?2026l";           // between is shown at once
std::string cursor_to(int row, int column);                     // ESC [ r ; c H: to row r, column c
std::string cursor_right(int columns);                          // ESC [ n C: n columns right
// ESC [ 0 ; ... m, the attributes of a cell (attribute_sequence): 30-37 and
// 90-97 foreground, 40-47 background, 1 bold, 5 blink, 7 reverse.
}  // namespace sequence

// The terminal's colour index for a PC colour 0-7: bits 0 and 2 swapped
// (PC 1 is blue, the terminal's 4 is blue).
constexpr int terminal_colour(int pc_colour) {
    return ((pc_colour & 1) << 2) | (pc_colour & 2) | ((pc_colour & 4) >> 2);
}

// The SGR sequence for a PC attribute byte. Monochrome keeps bold (bright
// foreground), reverse (a dark character on a light background) and blink.
std::string attribute_sequence(std::uint8_t attribute, bool monochrome);

// The bytes that show a row of line style again in place: `row` (what the
// row holds left of the cursor), by its end when it is wider than `width`,
// the rest of the row erased, the cursor after it.
std::string redraw_row(std::string_view row, int width, bool utf8);

// What a full-screen program shows while the terminal is smaller than the
// screen: the size it needs and the size it has, and how to go on.
std::string size_notice(std::string_view program, int rows, int columns);
// The bytes that show `text` on a cleared screen of rows x columns, wrapped at
// blanks to the width (a word longer than a row is cut), as many rows as fit.
std::string render_notice(std::string_view text, int rows, int columns, bool utf8);

using cell_grid = cell[screen_rows][screen_columns];

// The bytes that turn what the terminal shows (`shown`) into `wanted`,
// changed cells only, and update `shown`. Empty when nothing changed.
std::string render_changes(cell_grid& shown, const cell_grid& wanted, bool monochrome, bool utf8);

}  // namespace console

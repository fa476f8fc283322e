// What the terminal device sends to draw the model: the PC-to-terminal
// colour table and the frame of changed cells. Pure functions, tested alone.
//
// Sequences used (all VT100/xterm, understood by every current terminal):
//   ESC [ r ; c H      cursor to row r, column c
//   ESC [ 0 ; ... m    attributes: 30-37/90-97 foreground, 40-47 background,
//                      1 bold, 5 blink, 7 reverse
//   ESC [ 2 J          erase the screen
//   ESC [ ? 2026 h/l   begin/end synchronized output (ignored where unknown)
//   ESC [ ? 1049 h/l   alternate screen on/off
//   ESC [ ? 25 h/l     cursor shown/hidden
//   ESC [ ? 7 h/l      autowrap on/off
#pragma once

#include <cstdint>
#include <string>

#include "console/console.h"

namespace console {

// The terminal's colour index for a PC colour 0-7: bits 0 and 2 swapped
// (PC 1 is blue, the terminal's 4 is blue).
constexpr int terminal_colour(int pc_colour) {
    return ((pc_colour & 1) << 2) | (pc_colour & 2) | ((pc_colour & 4) >> 2);
}

// The SGR sequence for a PC attribute byte. Monochrome keeps bold (bright
// foreground), reverse (a dark character on a light background) and blink.
std::string attribute_sequence(std::uint8_t attribute, bool monochrome);

using cell_grid = cell[screen_rows][screen_columns];

// The bytes that turn what the terminal shows (`shown`) into `wanted`,
// changed cells only, and update `shown`. Empty when nothing changed.
std::string render_changes(cell_grid& shown, const cell_grid& wanted, bool monochrome, bool utf8);

}  // namespace console

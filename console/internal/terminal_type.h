// What the terminal type (TERM) says: whether the cursor can be placed, and
// whether there are colours. Terminfo is asked about colour only; drawing
// uses the fixed sequences of terminal_output.h.
#pragma once

#include <string>

namespace console {

// TERM unset, empty, "dumb", "emacs" or "cons25": no escape sequences.
bool cannot_place_cursor(const char* term);
// "TERM is dumb", "TERM is not set", "TERM is empty": for messages.
std::string term_description(const char* term);
// The terminfo entry's `colors` is 8 or more. Read through libtinfo, loaded
// when first asked; without it every type that can place the cursor is taken
// to have colours unless its name says "mono".
bool has_colours(const char* term);

}  // namespace console

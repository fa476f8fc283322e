// The title viewer that glyphron starts as "view kwo": the program's name in
// big letters made from its own 5x5 glyphs, until a key or three seconds.
#include <string>

#include "glyphron.h"
#include "title.h"

namespace glyphron {

namespace {

const glyph* find_glyph(char label) {
    for (const glyph& g : glyph_table)
        if (g.label == label) return &g;
    return nullptr;
}

void centre(int row, std::string_view text) { put(row, int(console::screen_columns - text.size()) / 2 + 1, text); }

// Each letter is five cells wide with one blank between letters.
void draw_big_word(int top, std::string_view word) {
    const int width = int(word.size()) * 6 - 1;
    const int left = (console::screen_columns - width) / 2 + 1;
    for (int r = 0; r < 5; ++r) {
        std::string line;
        for (char c : word) {
            const glyph* g = find_glyph(c);
            for (int k = 0; k < 5; ++k) line += g && g->rows[r][k] == '#' ? glyphs::block : ' ';
            line += ' ';
        }
        line.pop_back();
        put(top + r, left, line);
    }
}

}  // namespace

void show_title() {
    console::set_colours(15, 1, 0);
    console::clear_screen();
    centre(4, "S Y N A P T R I X");
    console::set_colours(14);
    draw_big_word(8, "GLYPHRON");
    console::set_colours(15);
    centre(15, "A NEURAL NETWORK LEARNS TO READ");
    centre(17, "THE LETTERS A TO Z AND THE DIGITS 0 TO 9");
    centre(22, "press any key");
    console::pause_seconds(title_seconds);
    (void)console::poll_key();  // the key that cut the wait short is used up here
}

}  // namespace glyphron

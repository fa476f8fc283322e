/*
 * Builds the escape sequences and encoded text that the terminal device sends; nothing here writes
 * to the terminal itself. Text comes in as CP437, one byte to a column, so it is cut to width
 * before it becomes UTF-8 or ASCII. The caller keeps the record of what is on the screen:
 * render_changes updates it while building its result, so that result has to be sent, and in
 * order.
 */
#include "terminal_output.h"

#include "cp437.h"

namespace console {

std::string sequence::cursor_to(int row, int column) {
    return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

std::string sequence::cursor_right(int columns) { return "\x1b[" + std::to_string(columns) + "C"; }

std::string attribute_sequence(std::uint8_t attribute, bool monochrome) {
    const int foreground = attribute & 0x0F;
    const int background = (attribute >> 4) & 0x07;
    const bool blink = attribute & 0x80;
    // The leading 0 resets everything, so the result never depends on the attribute before it.
    std::string s = "\x1b[0";
    if (monochrome) {
        if (foreground >= 8) s += ";1";
        // Reverse video stands in for a background only under a black or grey foreground: 0x70
        // gives ";7", 0x1F just ";1".
        if (background != 0 && (foreground & 7) == 0) s += ";7";
    } else {
        const int fg = terminal_colour(foreground & 7);
        s += foreground >= 8 ? ";" + std::to_string(90 + fg) : ";" + std::to_string(30 + fg);
        s += ";" + std::to_string(40 + terminal_colour(background));
    }
    if (blink) s += ";5";
    return s + "m";
}

std::string redraw_row(std::string_view row, int width, bool utf8) {
    const std::size_t room = std::size_t(std::max(width - 1, 1));
    // Keeps the tail, where the cursor is: at width 80, a row of 100 loses its first 21 characters
    // and the last column stays free.
    if (row.size() > room) row.remove_prefix(row.size() - room);
    return "\r" + (utf8 ? cp437_to_utf8(row) : cp437_to_ascii(row)) + std::string(sequence::erase_to_line_end);
}

std::string size_notice(std::string_view program, int rows, int columns) {
    return "The terminal is too small: " + std::string(program) + " needs " + std::to_string(screen_columns) +
           " columns and " + std::to_string(screen_rows) + " rows, and this one has " + std::to_string(columns) +
           " columns and " + std::to_string(rows) + " rows. Make it larger to go on, or press Ctrl-C to end.";
}

std::string render_notice(std::string_view text, int rows, int columns, bool utf8) {
    const std::size_t width = std::size_t(std::max(columns, 1));
    std::string out(sequence::clear);
    for (int row = 1; row <= rows && !text.empty(); ++row) {
        std::size_t cut = std::min(text.size(), width);
        if (cut < text.size()) {
            // A blank exactly at width still counts, since the word before it just fits.
            const std::size_t blank = text.rfind(' ', width);
            if (blank != std::string_view::npos && blank > 0) cut = blank;
        }
        out += sequence::cursor_to(row, 1);
        out += utf8 ? cp437_to_utf8(text.substr(0, cut)) : cp437_to_ascii(text.substr(0, cut));
        text.remove_prefix(cut);
        while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    }
    return out;
}

std::string render_changes(cell_grid& shown, const cell_grid& wanted, bool monochrome, bool utf8) {
    std::string out;
    // Zero-based, while cursor_to counts from 1. Changed neighbours share one move: cells 5 to 7
    // of row 0 need only "1;6H".
    int at_row = -1, at_column = -1;  // where the terminal's cursor is
    int attribute = -1;               // the terminal's attribute, unknown at first
    for (int r = 0; r < screen_rows; ++r) {
        for (int c = 0; c < screen_columns; ++c) {
            const cell& w = wanted[r][c];
            if (shown[r][c] == w) continue;
            if (r != at_row || c != at_column)
                out += sequence::cursor_to(r + 1, c + 1);
            if (w.attribute != attribute) {
                out += attribute_sequence(w.attribute, monochrome);
                attribute = w.attribute;
            }
            if (utf8) {
                append_utf8(out, cp437_cell_glyph(w.character));
            } else {
                out += ascii_stand_in(w.character);
            }
            shown[r][c] = w;
            at_row = r;
            at_column = c + 1;
        }
    }
    return out;
}

}  // namespace console

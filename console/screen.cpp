// The screen model and its write rules, and the number forms.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "console/console.h"
#include "console_state.h"

namespace console {

std::string screen_model::row_text(int row) const {
    std::string text(screen_columns, ' ');
    for (std::size_t c = 0; c < text.size(); ++c) text[c] = char(cells[row - 1][c].character);
    return text;
}

void model_clear(screen_model& m) {
    for (auto& row : m.cells)
        for (auto& c : row) c = {' ', m.attribute};
    m.cursor_row = m.cursor_column = 1;
}

void model_line_end(screen_model& m) {
    m.cursor_column = 1;
    if (m.cursor_row < screen_rows) {
        ++m.cursor_row;
        return;
    }
    std::copy(&m.cells[1][0], &m.cells[0][0] + screen_rows * screen_columns, &m.cells[0][0]);
    for (auto& c : m.cells[screen_rows - 1]) c = {' ', m.attribute};
}

bool model_write(screen_model& m, std::string_view text, bool keep_together) {
    const int room = screen_columns + 1 - m.cursor_column;
    const bool moved = keep_together && m.cursor_column > 1 && text.size() > std::size_t(room);
    if (moved) model_line_end(m);
    for (const char c : text) {
        if (m.cursor_column > screen_columns) model_line_end(m);
        m.cells[m.cursor_row - 1][m.cursor_column - 1] = {static_cast<std::uint8_t>(c), m.attribute};
        ++m.cursor_column;
    }
    return moved;
}

std::string format_number(long long value) {
    const unsigned long long magnitude =
        value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    return (value < 0 ? "-" : " ") + std::to_string(magnitude) + " ";
}

// "#.####" and its like: the '#'s before the point give the width of the
// whole part, those after it the decimals; the value is rounded to the
// nearest. A value that does not fit is shown whole behind a "%".
std::string format_using(std::string_view pattern, double value) {
    const auto point = pattern.find('.');
    const int whole = int(point == std::string_view::npos ? pattern.size() : point);
    const int decimals = point == std::string_view::npos ? 0 : int(pattern.size() - point - 1);
    if (!std::isfinite(value)) return "%" + std::to_string(value);
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, std::fabs(value));
    std::string digits = buffer;
    const bool negative = value < 0 && digits.find_first_not_of("0.") != std::string::npos;
    std::string text = (negative ? "-" : "") + digits;
    const int width = whole + (decimals > 0 ? decimals + 1 : 0);
    if (int(text.size()) > width && digits.rfind("0.", 0) == 0)
        text = (negative ? "-" : "") + digits.substr(1);  // -.5000 as the PC shows it
    if (int(text.size()) > width) return "%" + text;
    return std::string(std::size_t(width) - text.size(), ' ') + text;
}

}  // namespace console

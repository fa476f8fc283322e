// The line editor of input_line at the terminal: a pure state machine over
// keys, and the bytes that redraw the line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"

namespace console {

struct line_editor {
    enum class action { none, redraw, accept, abandon, end_of_input };

    explicit line_editor(std::size_t longest, std::vector<std::string>* history = nullptr);
    action apply(key k);

    std::string text;  // code page 437
    std::size_t cursor = 0;
    std::size_t longest;

private:
    void recall(std::size_t index);
    std::vector<std::string>* history_;
    std::size_t history_index_;  // == history size: the line being typed
    std::string typed_;          // the line being typed while recalling
};

// The lines typed in this run, oldest first (at most `history_capacity`).
constexpr std::size_t history_capacity = 500;
std::vector<std::string>& run_history();
void remember_line(const std::string& line);

// Bytes that redraw the edited line on its row: `prefix` (what the row holds
// before the typed text) and as much of the text as fits `width` columns,
// scrolled so that the cursor shows; the cursor is left in its place.
std::string render_edit_line(std::string_view prefix, const line_editor& editor, int width, bool utf8);

}  // namespace console

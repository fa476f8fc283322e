// The line editor of input_line at the terminal: a pure state machine over
// keys, and the bytes that draw the line.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"

namespace console {

// The lines typed in this run, oldest first (at most `history_capacity`), and
// the last text searched for, which Ctrl-R on an empty search takes again.
constexpr std::size_t history_capacity = 500;
struct line_history {
    std::vector<std::string> lines;
    std::string last_search;
};
line_history& run_history();
void remember_line(const std::string& line);

class line_editor {
public:
    enum class action { none, redraw, accept, abandon, end_of_input };

    explicit line_editor(std::size_t longest, line_history* history = nullptr);
    action apply(key k);

    // The line (code page 437) and the cursor, 0 to size().
    std::string text() const;
    std::size_t size() const { return head_.size() + tail_.size(); }
    char at(std::size_t i) const {
        return i < head_.size() ? head_[i] : tail_[tail_.size() - 1 - (i - head_.size())];
    }
    std::size_t cursor() const { return head_.size(); }
    std::size_t longest() const { return longest_; }

    // While Ctrl-R searches, the row shows this in place of the prompt.
    bool searching() const { return search_.has_value(); }
    std::string search_prompt() const;

private:
    // The text is split at the cursor: what is before it, and what is after
    // it in reverse order, so that typing anywhere costs the same.
    std::string head_, tail_;
    std::size_t longest_;
    line_history* history_;
    std::size_t history_index_;  // == lines.size(): the line being typed
    std::string typed_;          // the line being typed while recalling

    // Incremental search back through the history. Each step (a character
    // typed, a Ctrl-R) can be taken back with Backspace.
    struct search_step {
        std::size_t query_length, match, position;
        bool failed;
    };
    struct search_state {
        std::string query;
        std::size_t match;     // the history line shown; lines.size(): the line as it was
        std::size_t position;  // where the query starts in it
        bool failed = false;
        std::vector<search_step> steps;
        std::string saved_text;
        std::size_t saved_cursor, saved_index;
    };
    std::optional<search_state> search_;

    action edit(key k);
    action search_key(key k);
    void set_text(std::string_view text, std::size_t cursor);
    void move_to(std::size_t position);
    void erase(std::size_t from, std::size_t to);
    std::size_t word_start_before(std::size_t position) const;
    std::size_t word_end_after(std::size_t position) const;
    std::size_t blank_word_start_before(std::size_t position) const;
    void recall(std::size_t index);
    void start_search();
    void search_for(std::size_t from, bool skip_shown);
    void show_search_match();
    void end_search(bool keep_match);
};

// Which part of a line longer than the row shows: the first character shown,
// kept from one redraw to the next, so that the text moves only when the
// cursor would leave the row (to the right: by as much as it must; to the
// left: back to the start of the line, or so that the cursor stands a third
// into the row).
struct line_view {
    std::size_t start = 0;
};

// Where an edited line goes on a row of `width` columns (at least 20) after
// a prompt of `prompt_columns` (at most half of them): the text from `start`
// to `end`, the cut marks, and the column of the cursor. `start` comes in as
// it was at the last redraw.
struct line_layout {
    std::size_t start, end, cursor_column;
    bool cut_left, cut_right;
};
line_layout lay_out_line(std::size_t prompt_columns, std::size_t size, std::size_t cursor, std::size_t start,
                         int width);

// Bytes that redraw the edited line on its row: `prefix` (what the row holds
// before the typed text) and the part of the text that fits `width` columns
// with the cursor in it; a "<" or ">" stands where the text is cut. The
// cursor is left in its place.
std::string render_edit_line(std::string_view prefix, const line_editor& editor, line_view& view, int width,
                             bool utf8);
// Bytes that write the whole line out when it is done, wrapped by the
// terminal, so that the scrollback holds all that was typed; the cursor is
// left after its end.
std::string render_whole_line(std::string_view prefix, const line_editor& editor, int width, bool utf8);

}  // namespace console

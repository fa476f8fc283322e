#include "line_editor.h"

#include <algorithm>

#include "cp437.h"
#include "key_decoder.h"
#include "terminal_output.h"

namespace console {
namespace {

constexpr std::uint8_t ctrl(char c) { return std::uint8_t(c & 0x1F); }
constexpr std::uint8_t cancel_key = ctrl('G');
// A search text longer than this finds nothing more; the keys are refused.
constexpr std::size_t longest_search = 256;

// Word moves and deletes (Alt-b, Alt-f, Alt-d, Alt-Backspace) take letters
// and digits as words, characters beyond ASCII among the letters; Ctrl-W
// takes all but blanks, as shells do.
bool is_word_char(char c) {
    const auto b = static_cast<unsigned char>(c);
    return b >= 0x80 || (b >= '0' && b <= '9') || (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z');
}
bool is_blank(char c) { return c == ' '; }
bool is_printable(std::uint8_t c) { return c >= 32 && c != 127; }

// The search ignores the case of ASCII letters.
char folded(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

bool matches_at(std::string_view line, std::size_t position, std::string_view query) {
    if (position > line.size() || line.size() - position < query.size()) return false;
    for (std::size_t i = 0; i < query.size(); ++i)
        if (folded(line[position + i]) != folded(query[i])) return false;
    return true;
}

// The start of the last match of `query` in `line`.
std::optional<std::size_t> find_last(std::string_view line, std::string_view query) {
    if (query.size() > line.size()) return std::nullopt;
    for (std::size_t p = line.size() - query.size() + 1; p-- > 0;)
        if (matches_at(line, p, query)) return p;
    return std::nullopt;
}

}  // namespace

line_history& run_history() {
    static line_history history;
    return history;
}

void remember_line(const std::string& line) {
    auto& h = run_history().lines;
    if (line.empty() || (!h.empty() && h.back() == line)) return;
    if (h.size() == history_capacity) h.erase(h.begin());
    h.push_back(line);
}

line_editor::line_editor(std::size_t longest_line, line_history* history)
    : longest_(longest_line), history_(history), history_index_(history ? history->lines.size() : 0) {}

std::string line_editor::text() const {
    std::string all = head_;
    all.append(tail_.rbegin(), tail_.rend());
    return all;
}

void line_editor::set_text(std::string_view t, std::size_t cursor_at) {
    t = t.substr(0, longest_);
    cursor_at = std::min(cursor_at, t.size());
    head_.assign(t.substr(0, cursor_at));
    tail_.assign(t.rbegin(), t.rend() - std::ptrdiff_t(cursor_at));
}

void line_editor::move_to(std::size_t position) {
    position = std::min(position, size());
    while (head_.size() > position) {
        tail_.push_back(head_.back());
        head_.pop_back();
    }
    while (head_.size() < position) {
        head_.push_back(tail_.back());
        tail_.pop_back();
    }
}

// Deletes the characters from `from` to `to`; the cursor goes to `from`.
void line_editor::erase(std::size_t from, std::size_t to) {
    move_to(from);
    tail_.resize(tail_.size() - (std::min(to, size()) - from));
}

std::size_t line_editor::word_start_before(std::size_t p) const {
    while (p > 0 && !is_word_char(at(p - 1))) --p;
    while (p > 0 && is_word_char(at(p - 1))) --p;
    return p;
}

std::size_t line_editor::word_end_after(std::size_t p) const {
    while (p < size() && !is_word_char(at(p))) ++p;
    while (p < size() && is_word_char(at(p))) ++p;
    return p;
}

std::size_t line_editor::blank_word_start_before(std::size_t p) const {
    while (p > 0 && is_blank(at(p - 1))) --p;
    while (p > 0 && !is_blank(at(p - 1))) --p;
    return p;
}

void line_editor::recall(std::size_t index) {
    if (!history_ || index > history_->lines.size()) return;
    if (history_index_ == history_->lines.size()) typed_ = text();
    history_index_ = index;
    const std::string_view line = index == history_->lines.size() ? typed_ : history_->lines[index];
    set_text(line, line.size());
}

line_editor::action line_editor::apply(key k) { return search_ ? search_key(k) : edit(k); }

line_editor::action line_editor::edit(key k) {
    const std::size_t at_cursor = cursor();
    if (k.what == key::kind::extended) {
        switch (k.code) {
        case keys::left: move_to(at_cursor > 0 ? at_cursor - 1 : 0); return action::redraw;
        case keys::right: move_to(at_cursor + 1); return action::redraw;
        case keys::home: move_to(0); return action::redraw;
        case keys::end: move_to(size()); return action::redraw;
        case keys::del: erase(at_cursor, at_cursor + 1); return action::redraw;
        case keys::alt_b:
        case keys::ctrl_left:
        case keys::alt_left: move_to(word_start_before(at_cursor)); return action::redraw;
        case keys::alt_f:
        case keys::ctrl_right:
        case keys::alt_right: move_to(word_end_after(at_cursor)); return action::redraw;
        case keys::alt_d:
        case keys::ctrl_del:
        case keys::alt_del: erase(at_cursor, word_end_after(at_cursor)); return action::redraw;
        case keys::alt_backspace: erase(word_start_before(at_cursor), at_cursor); return action::redraw;
        case keys::up:
            if (history_index_ > 0) recall(history_index_ - 1);
            return action::redraw;
        case keys::down:
            if (history_ && history_index_ < history_->lines.size()) recall(history_index_ + 1);
            return action::redraw;
        default: return action::none;
        }
    }
    if (k.what != key::kind::character) return action::none;
    const std::uint8_t c = k.code;
    switch (c) {
    case keys::enter: return action::accept;
    case ctrl('C'): return action::abandon;
    case ctrl('D'):
        if (size() == 0) return action::end_of_input;
        return edit(keys::extended(keys::del));
    case keys::backspace:
        if (at_cursor > 0) erase(at_cursor - 1, at_cursor);
        return action::redraw;
    case ctrl('A'): return edit(keys::extended(keys::home));
    case ctrl('E'): return edit(keys::extended(keys::end));
    case ctrl('B'): return edit(keys::extended(keys::left));
    case ctrl('F'): return edit(keys::extended(keys::right));
    case ctrl('P'): return edit(keys::extended(keys::up));
    case ctrl('N'): return edit(keys::extended(keys::down));
    case ctrl('K'): erase(at_cursor, size()); return action::redraw;
    case ctrl('U'): erase(0, at_cursor); return action::redraw;
    case ctrl('W'): erase(blank_word_start_before(at_cursor), at_cursor); return action::redraw;
    case ctrl('R'):
        if (!history_) return action::none;
        start_search();
        return action::redraw;
    case ctrl('L'): return action::redraw;
    default: break;
    }
    if (!is_printable(c) || size() >= longest_) return action::none;
    head_.push_back(char(c));
    return action::redraw;
}

// ---- the search ---------------------------------------------------------------------
//
// Ctrl-R searches the lines typed before, newest first, for the text typed
// since: each character narrows the search, Ctrl-R again finds the next
// older line that holds it (a line like the one shown is passed over), and
// Ctrl-R on an empty search takes the last search text again. Backspace
// takes the last step back. Enter takes the line found and ends it, Esc and
// Ctrl-G go back to the line as it was, Ctrl-C abandons the line, Ctrl-L
// redraws; any other key takes the line found and then acts as usual.

void line_editor::start_search() {
    search_state s;
    s.match = history_->lines.size();
    s.position = s.saved_cursor = cursor();
    s.saved_index = history_index_;
    s.saved_text = text();
    search_ = std::move(s);
}

std::string line_editor::search_prompt() const {
    if (!search_) return {};
    return std::string(search_->failed ? "(failed reverse-i-search)`" : "(reverse-i-search)`") + search_->query +
           "': ";
}

// Looks for the query from line `from` back; on success the match moves
// there, otherwise the search has failed and shows what it showed.
void line_editor::search_for(std::size_t from, bool skip_shown) {
    auto& s = *search_;
    const auto& lines = history_->lines;
    const std::string shown = text();
    for (std::size_t i = std::min(from, lines.size()); i-- > 0;) {
        if (skip_shown && lines[i] == shown) continue;
        if (const auto p = find_last(lines[i], s.query)) {
            s.match = i;
            s.position = *p;
            s.failed = false;
            show_search_match();
            return;
        }
    }
    s.failed = true;
}

void line_editor::show_search_match() {
    const auto& s = *search_;
    if (s.match < history_->lines.size()) set_text(history_->lines[s.match], s.position);
    else set_text(s.saved_text, s.saved_cursor);
}

void line_editor::end_search(bool keep_match) {
    auto& s = *search_;
    if (!s.query.empty()) history_->last_search = s.query;
    if (keep_match && s.match < history_->lines.size()) {
        if (s.saved_index == history_->lines.size()) typed_ = s.saved_text;
        history_index_ = s.match;
    } else {
        set_text(s.saved_text, s.saved_cursor);
        history_index_ = s.saved_index;
    }
    search_.reset();
}

line_editor::action line_editor::search_key(key k) {
    auto& s = *search_;
    const auto& lines = history_->lines;
    const auto step = [&] { s.steps.push_back({s.query.size(), s.match, s.position, s.failed}); };
    if (k.what == key::kind::character) {
        const std::uint8_t c = k.code;
        switch (c) {
        case keys::enter: end_search(true); return action::accept;
        case keys::escape:
        case cancel_key: end_search(false); return action::redraw;
        case ctrl('C'): end_search(false); return action::abandon;
        case ctrl('L'): return action::redraw;
        case ctrl('R'):
            if (s.failed) return action::redraw;
            step();
            if (s.query.empty()) {
                s.query = history_->last_search;
                if (s.query.empty()) {
                    s.steps.pop_back();
                    return action::redraw;
                }
                search_for(lines.size(), false);
            } else {
                search_for(s.match, true);
            }
            return action::redraw;
        case keys::backspace:
            if (!s.steps.empty()) {
                const search_step last = s.steps.back();
                s.steps.pop_back();
                s.query.resize(last.query_length);
                s.match = last.match;
                s.position = last.position;
                s.failed = last.failed;
                show_search_match();
            }
            return action::redraw;
        default: break;
        }
        if (is_printable(c)) {
            if (s.query.size() >= longest_search) return action::none;
            step();
            s.query.push_back(char(c));
            // A text not found is not found either with more after it.
            if (s.failed) return action::redraw;
            if (s.match < lines.size() && matches_at(lines[s.match], s.position, s.query)) return action::redraw;
            search_for(s.match < lines.size() ? s.match + 1 : lines.size(), false);
            return action::redraw;
        }
    }
    end_search(true);
    const action done = edit(k);
    return done == action::none ? action::redraw : done;  // the prompt comes back
}

// ---- drawing ----------------------------------------------------------------------

namespace {

std::string encoded(std::string_view text, bool utf8) { return utf8 ? cp437_to_utf8(text) : cp437_to_ascii(text); }

// A prompt that takes most of a narrow row is shown by its end.
std::string_view prompt_part(std::string_view prefix, int width) {
    const auto most = std::size_t(width / 2);
    return prefix.size() > most ? prefix.substr(prefix.size() - most) : prefix;
}

constexpr int narrowest_row = 20;

}  // namespace

line_layout lay_out_line(std::size_t prompt_columns, std::size_t n, std::size_t c, std::size_t start, int width) {
    // The row's last column stays empty: the cursor can stand after the text
    // without the terminal wrapping.
    const std::size_t room = std::size_t(width) - prompt_columns - 1;
    // Columns for text from `start` on: a "<" takes one when text is cut on
    // the left, a ">" one when the text and the cursor after it do not fit.
    const auto left_cut = [](std::size_t from) -> std::size_t { return from > 0; };
    const auto right_cut = [&](std::size_t from) -> std::size_t { return n - from + 1 > room - left_cut(from); };
    const auto columns = [&](std::size_t from) { return room - left_cut(from) - right_cut(from); };
    if (n + 1 <= room) start = 0;
    else if (c < start) start = c + 1 < room ? 0 : c - room / 3;  // what comes before the cursor shows too
    else if (c >= start + columns(start)) start = c + (c < n ? 3 : 2) - room;
    if (n + 1 > room) start = std::min(start, n + 2 - room);  // no empty columns after the end
    return {start, std::min(start + columns(start), n), prompt_columns + left_cut(start) + (c - start),
            left_cut(start) == 1, right_cut(start) == 1};
}

std::string render_edit_line(std::string_view row_prefix, const line_editor& editor, line_view& view, int width,
                             bool utf8) {
    width = std::max(width, narrowest_row);
    const std::string search_prompt = editor.search_prompt();
    const std::string_view prefix = prompt_part(editor.searching() ? search_prompt : row_prefix, width);
    const line_layout at = lay_out_line(prefix.size(), editor.size(), editor.cursor(), view.start, width);
    view.start = at.start;
    std::string shown;
    for (std::size_t i = at.start; i < at.end; ++i) shown.push_back(editor.at(i));
    std::string out = "\r" + encoded(prefix, utf8);
    if (at.cut_left) out += '<';
    out += encoded(shown, utf8);
    if (at.cut_right) out += '>';
    out += sequence::erase_to_line_end;
    out += '\r';
    if (at.cursor_column > 0) out += sequence::cursor_right(int(at.cursor_column));
    return out;
}

std::string render_whole_line(std::string_view row_prefix, const line_editor& editor, int width, bool utf8) {
    const std::string_view prefix = prompt_part(row_prefix, std::max(width, narrowest_row));
    return "\r" + std::string(sequence::erase_to_line_end) + encoded(prefix, utf8) + encoded(editor.text(), utf8);
}

}  // namespace console

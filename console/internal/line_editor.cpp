#include "line_editor.h"

#include <algorithm>

#include "cp437.h"
#include "terminal_output.h"

namespace console {
namespace {

constexpr std::uint8_t ctrl(char c) { return std::uint8_t(c & 0x1F); }

bool is_word_byte(char c) { return c != ' '; }

}  // namespace

std::vector<std::string>& run_history() {
    static std::vector<std::string> lines;
    return lines;
}

void remember_line(const std::string& line) {
    auto& h = run_history();
    if (line.empty() || (!h.empty() && h.back() == line)) return;
    if (h.size() == history_capacity) h.erase(h.begin());
    h.push_back(line);
}

line_editor::line_editor(std::size_t longest_line, std::vector<std::string>* history)
    : longest(longest_line), history_(history), history_index_(history ? history->size() : 0) {}

void line_editor::recall(std::size_t index) {
    if (!history_ || index > history_->size()) return;
    if (history_index_ == history_->size()) typed_ = text;
    history_index_ = index;
    text = index == history_->size() ? typed_ : (*history_)[index];
    if (text.size() > longest) text.resize(longest);
    cursor = text.size();
}

line_editor::action line_editor::apply(key k) {
    if (k.what == key::kind::extended) {
        switch (k.code) {
        case keys::left: cursor -= cursor > 0; return action::redraw;
        case keys::right: cursor += cursor < text.size(); return action::redraw;
        case keys::home: cursor = 0; return action::redraw;
        case keys::end: cursor = text.size(); return action::redraw;
        case keys::del:
            if (cursor < text.size()) text.erase(cursor, 1);
            return action::redraw;
        case keys::up:
            if (history_index_ > 0) recall(history_index_ - 1);
            return action::redraw;
        case keys::down:
            if (history_ && history_index_ < history_->size()) recall(history_index_ + 1);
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
        if (text.empty()) return action::end_of_input;
        if (cursor < text.size()) text.erase(cursor, 1);
        return action::redraw;
    case keys::backspace:
        if (cursor > 0) text.erase(--cursor, 1);
        return action::redraw;
    case ctrl('A'): cursor = 0; return action::redraw;
    case ctrl('E'): cursor = text.size(); return action::redraw;
    case ctrl('B'): return apply(keys::extended(keys::left));
    case ctrl('F'): return apply(keys::extended(keys::right));
    case ctrl('P'): return apply(keys::extended(keys::up));
    case ctrl('N'): return apply(keys::extended(keys::down));
    case ctrl('K'): text.erase(cursor); return action::redraw;
    case ctrl('U'):
        text.erase(0, cursor);
        cursor = 0;
        return action::redraw;
    case ctrl('W'): {
        std::size_t start = cursor;
        while (start > 0 && !is_word_byte(text[start - 1])) --start;
        while (start > 0 && is_word_byte(text[start - 1])) --start;
        text.erase(start, cursor - start);
        cursor = start;
        return action::redraw;
    }
    case ctrl('L'): return action::redraw;
    default: break;
    }
    if (c < 32 || c == 127 || text.size() >= longest) return action::none;
    text.insert(text.begin() + std::ptrdiff_t(cursor), char(c));
    ++cursor;
    return action::redraw;
}

std::string render_edit_line(std::string_view prefix, const line_editor& editor, int width, bool utf8) {
    width = std::max(width, 20);
    // A prompt that takes most of a narrow row is shown by its end.
    if (int(prefix.size()) > width / 2) prefix = prefix.substr(prefix.size() - std::size_t(width / 2));
    const std::size_t room = std::size_t(width) - prefix.size() - 1;
    const std::size_t start = editor.cursor < room ? 0 : editor.cursor - room + 1;
    const std::string_view shown = std::string_view(editor.text).substr(start, room);
    const auto encode = [&](std::string_view t) { return utf8 ? cp437_to_utf8(t) : cp437_to_ascii(t); };
    std::string out = "\r" + encode(prefix) + encode(shown) + std::string(sequence::erase_to_line_end) + "\r";
    const std::size_t column = prefix.size() + (editor.cursor - start);
    if (column > 0) out += sequence::cursor_right(int(column));
    return out;
}

}  // namespace console

#include "line_editor.h"

#include <gtest/gtest.h>

#include "key_decoder.h"

namespace console {
namespace {

using action = line_editor::action;

key ch(char c) { return keys::character(std::uint8_t(c)); }
key ext(std::uint8_t scan) { return keys::extended(scan); }
constexpr char ctrl(char c) { return char(c & 0x1F); }

// The keys that type a text.
std::vector<key> typed(std::string_view text) {
    std::vector<key> out;
    for (char c : text) out.push_back(ch(c));
    return out;
}
std::vector<key> operator+(std::vector<key> a, const std::vector<key>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

action apply_all(line_editor& e, const std::vector<key>& ks) {
    action last = action::none;
    for (key k : ks) last = e.apply(k);
    return last;
}

// Types the keys and returns the text, the cursor and the last action.
struct edit_case {
    std::vector<key> keys;
    std::string text;
    std::size_t cursor;
    action last;
};

TEST(LineEditor, EditingKeys) {
    const edit_case cases[] = {
        {{ch('a'), ch('b'), ch('c')}, "abc", 3, action::redraw},
        {{ch('a'), ch('c'), ext(keys::left), ch('b')}, "abc", 2, action::redraw},
        {{ch('a'), ch('b'), ext(keys::home), ch('x'), ext(keys::end), ch('y')}, "xaby", 4, action::redraw},
        {{ch('a'), ch('b'), ch(ctrl('A')), ch('x'), ch(ctrl('E')), ch('y')}, "xaby", 4, action::redraw},
        {{ch('a'), ch('b'), ch(keys::backspace)}, "a", 1, action::redraw},
        {{ch('a'), ch('b'), ext(keys::home), ext(keys::del)}, "b", 0, action::redraw},
        {{ch('a'), ch('b'), ch('c'), ext(keys::left), ext(keys::left), ch(ctrl('K'))}, "a", 1, action::redraw},
        {{ch('a'), ch('b'), ch('c'), ext(keys::left), ch(ctrl('U'))}, "c", 0, action::redraw},
        {{ch('o'), ch('n'), ch('e'), ch(' '), ch('t'), ch('w'), ch('o'), ch(ctrl('W'))}, "one ", 4, action::redraw},
        {{ext(keys::left), ch(keys::backspace), ext(keys::del)}, "", 0, action::redraw},
        {{ch('a'), ch(keys::enter)}, "a", 1, action::accept},
        {{ch('a'), ch(ctrl('C'))}, "a", 1, action::abandon},
        {{ch(ctrl('D'))}, "", 0, action::end_of_input},
        {{ch('a'), ch('b'), ext(keys::left), ch(ctrl('D'))}, "a", 1, action::redraw},
        {{ch('a'), ch(keys::tab), ch(0x1E), ext(keys::f1)}, "a", 1, action::none},
        {{ch('\x82')}, "\x82", 1, action::redraw},
        // typing in the middle of the line, and moving over the ends
        {typed("ad") + std::vector{ext(keys::left)} + typed("bc"), "abcd", 3, action::redraw},
        {typed("ab") + std::vector{ext(keys::right), ext(keys::home), ext(keys::left)} + typed("x"), "xab", 1,
         action::redraw},
        // a recalled line with no history, and Ctrl-R with none, do nothing
        {typed("a") + std::vector{ext(keys::up), ch(ctrl('R'))}, "a", 1, action::none},
    };
    for (const auto& c : cases) {
        line_editor e(100);
        const action last = apply_all(e, c.keys);
        EXPECT_EQ(e.text(), c.text);
        EXPECT_EQ(e.cursor(), c.cursor) << c.text;
        EXPECT_EQ(int(last), int(c.last)) << c.text;
    }
}

// Words are letters and digits for the Alt keys and Ctrl-arrows, anything
// but blanks for Ctrl-W.
struct word_case {
    std::string typed;
    std::vector<key> keys;
    std::string text;
    std::size_t cursor;
};

TEST(LineEditor, WordMovesAndDeletes) {
    const key home = ext(keys::home);
    const word_case cases[] = {
        {"one two three", {ext(keys::alt_b)}, "one two three", 8},
        {"one two three", {ext(keys::alt_b), ext(keys::alt_b)}, "one two three", 4},
        {"one two three", {ext(keys::ctrl_left), ext(keys::alt_left), ext(keys::ctrl_left), ext(keys::alt_b)},
         "one two three", 0},
        {"one two three", {home, ext(keys::alt_f)}, "one two three", 3},
        {"one two three", {home, ext(keys::alt_f), ext(keys::ctrl_right), ext(keys::alt_right)}, "one two three", 13},
        {"one two three", {ext(keys::alt_f)}, "one two three", 13},
        {"  one", {home, ext(keys::alt_f)}, "  one", 5},
        {"one two  ", {ext(keys::alt_b)}, "one two  ", 4},
        {"one two  three", {ext(keys::alt_backspace)}, "one two  ", 9},
        {"one two  ", {ext(keys::alt_backspace)}, "one ", 4},
        {"one two", {ext(keys::left), ext(keys::left), ext(keys::alt_backspace)}, "one wo", 4},
        {"one two", {ext(keys::left), ext(keys::left), ext(keys::alt_d)}, "one t", 5},
        {"one two three", {home, ext(keys::alt_d)}, " two three", 0},
        {"one two three", {home, ext(keys::alt_d), ext(keys::ctrl_del), ext(keys::alt_del)}, "", 0},
        {"one two", {ext(keys::alt_d)}, "one two", 7},
        {"one", {home, ext(keys::alt_backspace)}, "one", 0},
        {"foo-bar", {ext(keys::alt_backspace)}, "foo-", 4},
        {"x foo-bar", {ch(ctrl('W'))}, "x ", 2},
        {"x foo-bar  ", {ch(ctrl('W'))}, "x ", 2},
        {"caf\x82 au lait", {ext(keys::alt_b), ext(keys::alt_b), ext(keys::alt_b)}, "caf\x82 au lait", 0},
        {"a.b", {ext(keys::alt_b)}, "a.b", 2},
    };
    for (const auto& c : cases) {
        line_editor e(100);
        apply_all(e, typed(c.typed) + c.keys);
        EXPECT_EQ(e.text(), c.text) << c.typed;
        EXPECT_EQ(e.cursor(), c.cursor) << c.typed;
    }
}

TEST(LineEditor, StopsAtTheLongestLine) {
    line_editor e(3);
    apply_all(e, typed("abcdef"));
    EXPECT_EQ(e.text(), "abc");
    apply_all(e, {ext(keys::home)});
    apply_all(e, typed("x"));
    EXPECT_EQ(e.text(), "abc");
}

TEST(LineEditor, HistoryRecallsEarlierLinesAndTheLineBeingTyped) {
    line_history history{{"first", "second"}, {}};
    line_editor e(100, &history);
    e.apply(ch('x'));
    e.apply(ext(keys::up));
    EXPECT_EQ(e.text(), "second");
    e.apply(ext(keys::up));
    e.apply(ext(keys::up));
    EXPECT_EQ(e.text(), "first");
    e.apply(ext(keys::down));
    e.apply(ext(keys::down));
    EXPECT_EQ(e.text(), "x");
}

// Ctrl-R from the line typed so far ("ab"), over a history of four lines.
struct search_case {
    std::vector<key> keys;
    std::string text;
    std::size_t cursor;
    std::string prompt;  // empty: the search is over
    action last;
};

TEST(LineEditor, ReverseSearch) {
    const key search = ch(ctrl('R'));
    const search_case cases[] = {
        {{search}, "ab", 2, "(reverse-i-search)`': ", action::redraw},
        // each character narrows the search; case does not count; the
        // cursor stands at the match (the last one in its line)
        {{search, ch('c')}, "THE CAT SITS ON THE MAT", 4, "(reverse-i-search)`c': ", action::redraw},
        {std::vector{search} + typed("cat"), "THE CAT SITS ON THE MAT", 4, "(reverse-i-search)`cat': ", action::redraw},
        {std::vector{search} + typed("the"), "THE CAT SITS ON THE MAT", 16, "(reverse-i-search)`the': ", action::redraw},
        {std::vector{search} + typed("do"), "dog food", 0, "(reverse-i-search)`do': ", action::redraw},
        // Ctrl-R again: the next older line; at the oldest the search fails
        {std::vector{search} + typed("cat") + std::vector{search}, "WHAT IS A CAT?", 10,
         "(reverse-i-search)`cat': ", action::redraw},
        {std::vector{search} + typed("cat") + std::vector{search, search}, "WHAT IS A CAT?", 10,
         "(failed reverse-i-search)`cat': ", action::redraw},
        {std::vector{search} + typed("catz"), "THE CAT SITS ON THE MAT", 4, "(failed reverse-i-search)`catz': ",
         action::redraw},
        // Backspace takes the last step back, a failed one included
        {std::vector{search} + typed("catz") + std::vector{ch(keys::backspace)}, "THE CAT SITS ON THE MAT", 4,
         "(reverse-i-search)`cat': ", action::redraw},
        {std::vector{search} + typed("cat") + std::vector{search, search, ch(keys::backspace), ch(keys::backspace)},
         "THE CAT SITS ON THE MAT", 4, "(reverse-i-search)`cat': ", action::redraw},
        {std::vector{search} + typed("c") + std::vector{ch(keys::backspace), ch(keys::backspace)}, "ab", 2,
         "(reverse-i-search)`': ", action::redraw},
        // Esc and Ctrl-G go back to the line as it was
        {std::vector{search} + typed("cat") + std::vector{ch(keys::escape)}, "ab", 2, "", action::redraw},
        {std::vector{search} + typed("cat") + std::vector{ch(ctrl('G'))}, "ab", 2, "", action::redraw},
        // Enter takes the line and ends it; Ctrl-C abandons it
        {std::vector{search} + typed("bark") + std::vector{ch(keys::enter)}, "THE DOG BARKS", 8, "", action::accept},
        {std::vector{search} + typed("bark") + std::vector{ch(ctrl('C'))}, "ab", 2, "", action::abandon},
        // an editing key takes the line found and acts on it
        {std::vector{search} + typed("dog") + std::vector{ext(keys::right)}, "dog food", 1, "", action::redraw},
        {std::vector{search} + typed("dog") + std::vector{ch(ctrl('E')), ch('!')}, "dog food!", 9, "",
         action::redraw},
        {std::vector{search} + typed("dog") + std::vector{ext(keys::alt_d)}, " food", 0, "", action::redraw},
        {std::vector{search} + typed("dog") + std::vector{ch(keys::tab)}, "dog food", 0, "", action::redraw},
        // Up and Down go on from the line found; Down past the newest line
        // comes back to the line that was being typed
        {std::vector{search} + typed("bark") + std::vector{ext(keys::up)}, "WHAT IS A CAT?", 14, "", action::redraw},
        {std::vector{search} + typed("bark") + std::vector{ext(keys::down)}, "THE CAT SITS ON THE MAT", 23, "",
         action::redraw},
        {std::vector{search} + typed("cat") + std::vector{ext(keys::down), ext(keys::down), ext(keys::down)}, "ab", 2,
         "", action::redraw},
        // Ctrl-L redraws; keys with no meaning in a search do nothing
        {std::vector{search} + typed("cat") + std::vector{ch(ctrl('L'))}, "THE CAT SITS ON THE MAT", 4,
         "(reverse-i-search)`cat': ", action::redraw},
    };
    for (const auto& c : cases) {
        line_history history{{"WHAT IS A CAT?", "THE DOG BARKS", "THE CAT SITS ON THE MAT", "dog food"}, {}};
        line_editor e(100, &history);
        apply_all(e, typed("ab"));
        const action last = apply_all(e, c.keys);
        const std::string label = ::testing::PrintToString(c.text) + " " + c.prompt;
        EXPECT_EQ(e.text(), c.text) << label;
        EXPECT_EQ(e.cursor(), c.cursor) << label;
        EXPECT_EQ(e.search_prompt(), c.prompt) << label;
        EXPECT_EQ(e.searching(), !c.prompt.empty()) << label;
        EXPECT_EQ(int(last), int(c.last)) << label;
    }
}

TEST(LineEditor, SearchRemembersItsTextAndPassesOverRepeatedLines) {
    line_history history{{"A CAT", "B", "A CAT"}, {}};
    line_editor first(100, &history);
    apply_all(first, std::vector{ch(ctrl('R'))} + typed("cat") + std::vector{ch(ctrl('R'))});
    EXPECT_EQ(first.search_prompt(), "(failed reverse-i-search)`cat': ");
    EXPECT_EQ(int(first.apply(ch(keys::enter))), int(action::accept));
    EXPECT_EQ(history.last_search, "cat");

    // Ctrl-R on an empty search takes the last text again.
    history.lines.push_back("B");
    line_editor next(100, &history);
    apply_all(next, {ch(ctrl('R')), ch(ctrl('R'))});
    EXPECT_EQ(next.text(), "A CAT");
    EXPECT_EQ(next.search_prompt(), "(reverse-i-search)`cat': ");
}

// What a row shows after the bytes of a redraw: carriage return, erase to
// the end of the row, cursor right and printable bytes are all they hold.
struct shown_row {
    std::string text;
    std::size_t cursor = 0;
};

shown_row show(std::string_view bytes) {
    shown_row row;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r') {
            row.cursor = 0;
        } else if (bytes.substr(i, 3) == "\x1b[K") {
            row.text.resize(std::min(row.text.size(), row.cursor));
            i += 2;
        } else if (bytes.substr(i, 2) == "\x1b[") {
            const std::size_t end = bytes.find('C', i);
            row.cursor += std::stoul(std::string(bytes.substr(i + 2, end - i - 2)));
            i = end;
        } else {
            if (row.text.size() <= row.cursor) row.text.resize(row.cursor + 1, ' ');
            row.text[row.cursor++] = bytes[i];
        }
    }
    return row;
}

std::string letters(std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += char('a' + i % 26);
    return s;
}

// Rows of 20 columns after the prompt "> ": 17 columns for the text, the
// last column of the row always empty.
struct row_case {
    std::string typed;
    std::vector<key> keys;  // after typing
    std::string row;
    std::size_t cursor;
    bool at_once = false;  // the keys are drawn once after the last, not each
};

TEST(LineEditor, ALongLineShowsWhereItIsCut) {
    const key left = ext(keys::left), home = ext(keys::home);
    std::vector<key> to_middle{home};
    for (int i = 0; i < 50; ++i) to_middle.push_back(ext(keys::right));
    std::string words = "w00";
    for (int i = 1; i < 30; ++i) words += (i < 10 ? " w0" : " w") + std::to_string(i);
    const row_case cases[] = {
        {"abc", {}, "> abc", 5},
        {letters(16), {}, "> abcdefghijklmnop", 18},
        {letters(17), {}, "> <cdefghijklmnopq", 18},
        {letters(17), {home}, "> abcdefghijklmnop>", 2},
        // the text stays put while the cursor moves within the row
        {letters(17), {left, left, left}, "> <cdefghijklmnopq", 15},
        {letters(40), {home, ext(keys::end)}, "> <zabcdefghijklmn", 18},
        {letters(100), to_middle, "> <klmnopqrstuvwxy>", 17},
        {letters(100), to_middle + std::vector{left, left, left, left, left, left, left, left, left, left, left, left,
                                               left, left, left},
         "> <efghijklmnopqrs>", 8},
        // keys that come together are drawn once: the row jumps back to the
        // start of the line, or puts the cursor a third into the row
        {words, {home, ext(keys::ctrl_right), ext(keys::alt_f)}, "> w00 w01 w02 w03 >", 9, true},
        {words, {left, home, ext(keys::ctrl_right), ext(keys::ctrl_right), ext(keys::ctrl_right),
                 ext(keys::ctrl_right), ext(keys::ctrl_right)},
         "> <3 w04 w05 w06 w>", 8, true},
        // a shorter text after a long one fills the row again
        {letters(40), {ch(ctrl('W'))}, "> ", 2},
        {letters(40), {home, ext(keys::end), ext(keys::alt_backspace)}, "> ", 2},
    };
    for (const auto& c : cases) {
        line_editor e(1000);
        line_view view;
        std::string bytes;
        for (key k : typed(c.typed)) {
            e.apply(k);
            bytes = render_edit_line("> ", e, view, 20, true);
        }
        for (key k : c.keys) {
            e.apply(k);
            if (!c.at_once) bytes = render_edit_line("> ", e, view, 20, true);
        }
        if (c.at_once) bytes = render_edit_line("> ", e, view, 20, true);
        const shown_row row = show(bytes);
        EXPECT_EQ(row.text, c.row) << c.typed;
        EXPECT_EQ(row.cursor, c.cursor) << c.typed;
        EXPECT_LT(row.text.size(), 20u) << c.typed;
    }
}

TEST(LineEditor, RedrawScrollsALongLineToTheCursor) {
    line_editor e(1000);
    for (int i = 0; i < 100; ++i) e.apply(ch(char('a' + i % 26)));
    line_view view;
    const std::string out = render_edit_line("> ", e, view, 40, true);
    EXPECT_EQ(out.rfind("\r> ", 0), 0u);
    EXPECT_NE(out.find("\x1b[K"), std::string::npos);
    // 37 columns of text fit beside the prompt; the cursor stands after the last.
    EXPECT_NE(out.find("\x1b[38C"), std::string::npos);
    EXPECT_NE(out.find("mnopqrstuv"), std::string::npos);
}

TEST(LineEditor, TheSearchShowsInPlaceOfThePrompt) {
    line_history history{{"THE CAT SITS ON THE MAT"}, {}};
    line_editor e(100, &history);
    line_view view;
    apply_all(e, std::vector{ch(ctrl('R'))} + typed("sits"));
    EXPECT_EQ(show(render_edit_line(">>> ", e, view, 80, true)).text,
              "(reverse-i-search)`sits': THE CAT SITS ON THE MAT");
    // On a narrow row the search shows by its end.
    EXPECT_EQ(show(render_edit_line(">>> ", e, view, 30, true)).text, "search)`sits': THE CAT SITS >");
}

TEST(LineEditor, TheWholeLineIsWrittenOutWhenDone) {
    line_editor e(1000);
    apply_all(e, typed(letters(100)));
    line_view view;
    (void)render_edit_line("> ", e, view, 20, true);
    EXPECT_EQ(render_whole_line("> ", e, 20, true), "\r\x1b[K> " + letters(100));
}

}  // namespace
}  // namespace console

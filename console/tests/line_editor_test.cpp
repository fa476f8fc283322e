#include "line_editor.h"

#include <gtest/gtest.h>

namespace console {
namespace {

using action = line_editor::action;

key ch(char c) { return keys::character(std::uint8_t(c)); }
key ext(std::uint8_t scan) { return keys::extended(scan); }
constexpr char ctrl(char c) { return char(c & 0x1F); }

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
    };
    for (const auto& c : cases) {
        line_editor e(100);
        action last = action::none;
        for (key k : c.keys) last = e.apply(k);
        EXPECT_EQ(e.text, c.text);
        EXPECT_EQ(e.cursor, c.cursor) << c.text;
        EXPECT_EQ(int(last), int(c.last)) << c.text;
    }
}

TEST(LineEditor, StopsAtTheLongestLine) {
    line_editor e(3);
    for (char c : std::string("abcdef")) e.apply(ch(c));
    EXPECT_EQ(e.text, "abc");
}

TEST(LineEditor, HistoryRecallsEarlierLinesAndTheLineBeingTyped) {
    std::vector<std::string> history{"first", "second"};
    line_editor e(100, &history);
    e.apply(ch('x'));
    e.apply(ext(keys::up));
    EXPECT_EQ(e.text, "second");
    e.apply(ext(keys::up));
    e.apply(ext(keys::up));
    EXPECT_EQ(e.text, "first");
    e.apply(ext(keys::down));
    e.apply(ext(keys::down));
    EXPECT_EQ(e.text, "x");
}

TEST(LineEditor, RedrawScrollsALongLineToTheCursor) {
    line_editor e(1000);
    for (int i = 0; i < 100; ++i) e.apply(ch(char('a' + i % 26)));
    const std::string out = render_edit_line("> ", e, 40, true);
    EXPECT_EQ(out.rfind("\r> ", 0), 0u);
    EXPECT_NE(out.find("\x1b[K"), std::string::npos);
    // 37 columns of text fit beside the prompt; the cursor stands after the last.
    EXPECT_NE(out.find("\x1b[38C"), std::string::npos);
    EXPECT_NE(out.find("mnopqrstuv"), std::string::npos);
}

}  // namespace
}  // namespace console

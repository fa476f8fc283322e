/*
 * Checks what is concluded from the name in TERM: whether the terminal can place the cursor, how
 * the name is told to the user, and whether it has colours. A null pointer stands for an unset
 * variable.
 */
#include "terminal_type.h"

#include <gtest/gtest.h>

namespace console {
namespace {

// Unset and empty are both plain but worded differently. The last case shows that a name merely
// beginning with "dumb" does not count as plain.
TEST(TerminalType, TypesThatCannotPlaceTheCursor) {
    const struct {
        const char* term;
        bool plain;
        const char* told;
    } cases[] = {
        {nullptr, true, "TERM is not set"}, {"", true, "TERM is empty"},
        {"dumb", true, "TERM is dumb"},     {"emacs", true, "TERM is emacs"},
        {"cons25", true, "TERM is cons25"}, {"xterm-256color", false, "TERM is xterm-256color"},
        {"vt100", false, "TERM is vt100"},  {"dumb-emacs-ansi", false, "TERM is dumb-emacs-ansi"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cannot_place_cursor(c.term), c.plain) << c.told;
        EXPECT_EQ(term_description(c.term), c.told);
    }
}

// From the terminfo entries every Debian system has (ncurses-base).
TEST(TerminalType, ColoursComeFromTheTerminfoEntry) {
    // Colour is a separate question from placing the cursor: vt100 passes that test above and
    // still has none.
    const std::pair<const char*, bool> cases[] = {
        {"xterm-256color", true}, {"xterm", true}, {"vt100", false}, {"xterm-mono", false}, {"dumb", false}, {nullptr, false},
    };
    for (const auto& [term, colours] : cases) EXPECT_EQ(has_colours(term), colours) << (term ? term : "unset");
}

}  // namespace
}  // namespace console

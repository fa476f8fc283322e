#include <cstdio>

#include "console/console.h"
#include "glyphron.h"

int main() {
    if (!console::stdout_is_terminal()) {
        std::fprintf(stderr, "%s\n", glyphron::needs_terminal_notice);
        return 1;
    }
    return console::run_program({"glyphron", console::screen_style::full_screen}, &glyphron::run);
}

#include <string_view>

#include "console/console.h"
#include "title.h"

// Started by glyphron as "view kwo", the viewer draws on glyphron's own
// screen and leaves it as it is; started alone, on a screen of its own.
int main(int argc, char** argv) {
    const bool within_glyphron = argc == 2 && std::string_view(argv[1]) == "kwo";
    const auto style = within_glyphron ? console::screen_style::full_screen_shared : console::screen_style::full_screen;
    return console::run_program({"view", style}, &glyphron::show_title);
}

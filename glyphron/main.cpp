/*
 * Chooses how the program runs. Reading the command line may already settle the exit status, and
 * headless runs branch off before the terminal check, so they need none.
 */
#include <cstdio>

#include "console/console.h"
#include "glyphron.h"

int main(int argc, char** argv) {
    glyphron::start_settings start;
    if (const auto status = glyphron::read_command_line(argc, argv, start)) return *status;
    if (start.opts.headless) return glyphron::run_headless(start, stdout, stderr);
    if (!console::at_terminal()) {
        std::fprintf(stderr, "%s\n", glyphron::needs_terminal_notice);
        return 1;
    }
    return console::run_program({"glyphron", console::screen_style::full_screen}, [&] { glyphron::run(start); });
}

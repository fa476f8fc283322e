/*
 * Answers a request for help or the version from the usage text, and otherwise hands expert::run
 * to the console library and returns its result.
 */
#include "console/command_line.h"
#include "console/console.h"
#include "expert.h"

namespace {

constexpr console::program_usage usage{
    "expert", "[--help | --version]",
    "\n"
    "An attribute expert: enter objects with their attributes, then let it find\n"
    "one by asking yes/no questions. The menu keys are e (enter), q (query),\n"
    "s and l (save and load expert.dat in the current directory) and x (exit).\n"
    "\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "An example knowledge base to load, and more: see expert(6).\n"};

}  // namespace

int main(int argc, char** argv) {
    // Comes first, so that a status settled by the options is returned before any dialogue starts.
    if (const auto status = console::only_help_or_version(argc, argv, usage)) return *status;
    return console::run_program({"expert", console::screen_style::line}, &expert::run);
}

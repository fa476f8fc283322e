/*
 * Starts the program: the command line is checked first, and if that yields a status it becomes
 * the exit status without any dialogue. Otherwise the dialogue runs through the console library,
 * whose result is returned.
 */
#include "console/command_line.h"
#include "console/console.h"
#include "factwell.h"

namespace {

constexpr console::program_usage usage{
    "factwell", "[--help | --version]",
    "\n"
    "Stores English sentences and answers questions with them. Type statements\n"
    "and questions at the \">>> \" prompt; LIST, DELETE, SAVE and LOAD manage the\n"
    "memory and its fact files, and EXIT ends.\n"
    "\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "Example fact files to LOAD, and more: see factwell(6).\n"};

}  // namespace

int main(int argc, char** argv) {
    if (const auto status = console::only_help_or_version(argc, argv, usage)) return *status;
    return console::run_program({"factwell", console::screen_style::line}, &factwell::run);
}

// The command line of a program. Every program answers --help and --version
// alike and refuses what it does not know with its usage line; a program
// with options of its own reads them first and hands the rest here.
#pragma once

#include <cstdio>
#include <optional>
#include <string_view>

namespace console {

struct program_usage {
    std::string_view name;      // "factwell"
    std::string_view synopsis;  // what follows the name on the usage line
    std::string_view help;      // the text that --help shows below it
};

// The version of the whole system, as its package carries it.
std::string_view system_version();

// --help writes the usage line and the help to `out`, --version the name and
// the version; either gives exit status 0. Any other argument gives nothing.
std::optional<int> answer_help_or_version(std::string_view argument, const program_usage& usage,
                                          std::FILE* out = stdout);

// Writes "NAME: COMPLAINT" and the usage line to `err`; returns exit status 2.
int usage_error(const program_usage& usage, std::string_view complaint, std::FILE* err = stderr);

// For a program without options of its own: nothing when the command line is
// empty (the program runs), else the exit status of --help, --version or of
// the usage error.
std::optional<int> only_help_or_version(int argc, const char* const* argv, const program_usage& usage);

}  // namespace console

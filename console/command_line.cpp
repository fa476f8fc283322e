/*
 * Answers the options that programs share and reports what is wrong with a command line. An empty
 * optional tells the caller to go on, a value to stop with that exit status. Help and usage errors
 * print the same usage line, help to the chosen output and errors to the error stream.
 */
#include "console/command_line.h"

#include <string>

namespace console {

namespace {

void put(std::FILE* to, std::string_view text) { std::fwrite(text.data(), 1, text.size(), to); }

void put_usage_line(std::FILE* to, const program_usage& usage) {
    put(to, "usage: ");
    put(to, usage.name);
    put(to, " ");
    put(to, usage.synopsis);
    put(to, "\n");
}

}  // namespace

std::string_view system_version() { return SYSTEM_VERSION; }

std::optional<int> answer_help_or_version(std::string_view argument, const program_usage& usage, std::FILE* out) {
    if (argument == "--help") {
        put_usage_line(out, usage);
        put(out, usage.help);
    } else if (argument == "--version") {
        put(out, std::string(usage.name).append(" ").append(system_version()).append("\n"));
    } else {
        return std::nullopt;
    }
    // Buffered text may fail only when it is flushed, for instance on a full disk, so the status
    // waits for the flush.
    return std::fflush(out) == 0 && !std::ferror(out) ? 0 : 1;
}

int usage_error(const program_usage& usage, std::string_view complaint, std::FILE* err) {
    put(err, std::string(usage.name).append(": ").append(complaint).append("\n"));
    put_usage_line(err, usage);
    return 2;
}

std::optional<int> only_help_or_version(int argc, const char* const* argv, const program_usage& usage) {
    if (argc <= 1) return std::nullopt;
    const std::string_view first = argv[1];
    if (argc == 2)
        if (const auto status = answer_help_or_version(first, usage)) return status;
    // Reached only when something follows the option.
    if (first == "--help" || first == "--version") return usage_error(usage, "too many arguments");
    return usage_error(usage, std::string("unknown argument '").append(first).append("'"));
}

}  // namespace console

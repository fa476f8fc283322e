// Shared by the fuzz targets of the programs: default flags, a private
// working directory for the files the programs read and write, a device that
// keeps every written line apart, and the input split into pieces.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "console/scripted_device.h"

namespace program_fuzz {

// libFuzzer reads its flags after LLVMFuzzerInitialize, so defaults added
// here count. A question that never ends must fail within seconds, not after
// libFuzzer's twenty minutes; and a crash file must land where the run
// started, not in the working directory that the input was using.
inline void add_default_flags(int* argc, char*** argv) {
    static std::vector<std::string> added;
    static std::vector<char*> arguments;
    bool has_timeout = false, has_prefix = false;
    for (int i = 1; i < *argc; ++i) {
        const std::string_view flag = (*argv)[i];
        has_timeout = has_timeout || flag.starts_with("-timeout=");
        has_prefix = has_prefix || flag.starts_with("-artifact_prefix=");
    }
    if (!has_timeout) added.push_back("-timeout=20");
    if (!has_prefix) added.push_back("-artifact_prefix=" + std::filesystem::current_path().string() + "/");
    arguments.assign(*argv, *argv + *argc);
    for (std::string& flag : added) arguments.push_back(flag.data());
    arguments.push_back(nullptr);
    *argc = int(arguments.size() - 1);
    *argv = arguments.data();
}

// A directory of this process's own, removed at a normal exit.
inline const std::filesystem::path& work_directory() {
    static const std::filesystem::path path = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "program-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(work_directory(), ignored);
        });
        return std::filesystem::path(pattern);
    }();
    return path;
}

// The programs name their files relative to the current directory; this
// makes the work directory current for one input.
class inside_work_directory {
public:
    inside_work_directory() : previous_(open(".", O_RDONLY | O_DIRECTORY)) {
        if (previous_ < 0 || chdir(work_directory().c_str()) != 0) std::abort();
    }
    ~inside_work_directory() {
        if (fchdir(previous_) != 0) std::abort();
        close(previous_);
    }
    inside_work_directory(const inside_work_directory&) = delete;
    inside_work_directory& operator=(const inside_work_directory&) = delete;

private:
    int previous_;
};

inline void write_file(const std::string& name, std::string_view bytes) {
    FILE* f = std::fopen(name.c_str(), "wb");
    if (!f) std::abort();
    if (std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
    if (std::fclose(f) != 0) std::abort();
}

inline std::string read_file(const std::string& name) {
    std::string bytes;
    FILE* f = std::fopen(name.c_str(), "rb");
    if (!f) std::abort();
    char block[4096];
    for (std::size_t got; (got = std::fread(block, 1, sizeof block, f)) > 0;) bytes.append(block, got);
    std::fclose(f);
    return bytes;
}

// The scripted device, with every line of the transcript kept whole: a byte
// 10 inside a written text stays inside its line.
class line_recorder : public console::scripted_device {
public:
    using scripted_device::scripted_device;
    std::vector<std::string> lines;  // ended lines
    std::string open_line;           // written, not yet ended

    void text_written(std::string_view text) override {
        scripted_device::text_written(text);
        open_line += text;
    }
    void line_ended() override {
        scripted_device::line_ended();
        lines.push_back(std::move(open_line));
        open_line.clear();
    }
    // The echo of a typed line ends the line on the screen.
    line_read read_line(std::string_view row_before, std::size_t longest) override {
        line_read got = scripted_device::read_line(row_before, longest);
        if (got.result == line_read::outcome::line) {
            open_line += got.text;
            lines.push_back(std::move(open_line));
            open_line.clear();
        }
        return got;
    }
    void forget() {
        lines.clear();
        open_line.clear();
    }
};

// The input cut at each `separator`, at most `most` pieces (the last takes
// the rest).
inline std::vector<std::string> split(std::string_view bytes, char separator, std::size_t most) {
    std::vector<std::string> pieces;
    while (pieces.size() + 1 < most) {
        const std::size_t at = bytes.find(separator);
        if (at == std::string_view::npos) break;
        pieces.emplace_back(bytes.substr(0, at));
        bytes.remove_prefix(at + 1);
    }
    pieces.emplace_back(bytes);
    return pieces;
}

[[noreturn]] inline void fail(const char* what) {
    std::fprintf(stderr, "broken check: %s\n", what);
    std::abort();
}

inline void check(bool holds, const char* what) {
    if (!holds) fail(what);
}

inline bool wrote(const std::vector<std::string>& lines, std::string_view wanted) {
    for (const std::string& line : lines)
        if (line == wanted) return true;
    return false;
}

}  // namespace program_fuzz

// Each target is one file that includes this header, so the one definition
// of libFuzzer's hook can live here.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    program_fuzz::add_default_flags(argc, argv);
    return 0;
}

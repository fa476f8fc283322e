// Text and byte files by name, relative to the current directory. Reading is
// streamed in blocks; writing goes to a temporary file in the same directory
// that replaces the old file only when everything was written and synced, so
// a failed write leaves the old file as it was.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"

namespace console {

// The message for an errno value met on `name` ("File not found", ...).
std::string file_error_message(int error_number, std::string_view name);

// A file name as the command line and the system give it (UTF-8) in code
// page 437, as the files here take names. Nothing when it is not UTF-8 or
// holds a character that code page 437 lacks, or stands for only as a screen
// glyph or a look-alike: the file opened must be the one that was named.
std::optional<std::string> file_name_from_utf8(std::string_view name);

class input_file {
public:
    input_file() = default;
    input_file(const input_file&) = delete;
    input_file& operator=(const input_file&) = delete;
    ~input_file();

    // Opens a regular file for reading; anything else is refused.
    status open(std::string_view name);
    void close();

    // Bytes: nullopt at the end (or on a read error, see `error`).
    std::optional<std::uint8_t> read_byte();

    // Text, by the fact-file rules: a CR ends a line and a LF right after it
    // is skipped; a lone LF stays in the line, and so does a CR right behind
    // it; NUL bytes are dropped; the file ends at its physical end or at the
    // first byte 26; a last line without a line end is read too. A line needs
    // no more memory than the bytes it keeps.
    bool at_text_end();
    std::string read_text_line();

    // A read failure met on the way ("Device I/O error"); empty if none.
    const std::string& error() const { return error_; }

private:
    int peek();  // next byte or -1
    bool fill();
    std::size_t measure_line();
    int fd_ = -1;
    std::string buffer_;
    std::size_t position_ = 0;
    std::int64_t offset_ = 0;  // of the byte behind the buffer
    bool physical_end_ = false;
    bool text_ended_ = false;  // a byte 26 was met
    std::string error_;
};

// A file written whole or not at all, where the file system allows: see
// files.cpp for the ways a save takes (links followed; devices and FIFOs
// written directly; a directory that takes no new file written in place).
class output_file {
public:
    output_file() = default;
    output_file(const output_file&) = delete;
    output_file& operator=(const output_file&) = delete;
    ~output_file();  // an uncommitted file is thrown away

    status open(std::string_view name);  // the old file is untouched until commit
    void write_bytes(std::string_view bytes);
    void write_byte(std::uint8_t byte);
    void write_text_line(std::string_view text);  // text, CR, LF
    // Flushes, syncs and renames over the old file. Any failure, here or in
    // an earlier write, is reported and the old file stays as it was.
    status commit();

private:
    enum class way : std::uint8_t { none, unnamed, named, direct, in_place };
    status open_directly();
    status open_in_place(int refusal);
    int name_unnamed();
    void write_all(std::string_view bytes);
    void flush_buffer();
    void discard();
    int fd_ = -1;
    way way_ = way::none;
    std::string target_;          // the file written, links followed
    std::string temporary_name_;  // of the temporary file once it has one
    std::string buffer_;
    int write_error_ = 0;
};

}  // namespace console

#include "console/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "cp437.h"

namespace console {
namespace {

constexpr std::size_t block_size = 64 * 1024;

// Names are typed in code page 437; the file system takes UTF-8.
std::string system_name(std::string_view name) {
    std::string out;
    for (const char c : name) append_utf8(out, cp437_text_char(static_cast<unsigned char>(c)));
    return out;
}

std::string directory_of(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool is_directory(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Empty names and names the system cannot take are refused before use.
std::optional<std::string> refuse_name(std::string_view name) {
    if (name.empty()) return "Bad file name or number";
    if (name.find('\0') != std::string_view::npos) return "Bad file name";
    return std::nullopt;
}

}  // namespace

std::string file_error_message(int error_number, std::string_view name) {
    switch (error_number) {
    case ENOENT: {
        const std::string path = system_name(name);
        const bool path_missing = !path.empty() && path.back() != '/' && !is_directory(directory_of(path));
        return path_missing || path.empty() || path.back() == '/' ? "Path not found" : "File not found";
    }
    case ENOTDIR: return "Path not found";
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ: return "Bad file name";
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case ETXTBSY:
    case ELOOP: return "Path/File access error";
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return "Disk full";
    case EMFILE:
    case ENFILE: return "Too many files";
    default: return "Device I/O error";
    }
}

// ---- reading -------------------------------------------------------------------

input_file::~input_file() { close(); }

void input_file::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    buffer_.clear();
    position_ = 0;
    offset_ = 0;
    physical_end_ = text_ended_ = false;
}

status input_file::open(std::string_view name) {
    close();
    error_.clear();
    if (auto refused = refuse_name(name)) return status::failed(*refused);
    const std::string path = system_name(name);
    // Non-blocking so that a FIFO cannot hang the open; only regular files
    // are read, so a device or a FIFO never feeds bytes without end.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return status::failed(file_error_message(errno, name));
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return status::failed("Path/File access error");
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    fd_ = fd;
    return status::success();
}

bool input_file::fill() {
    if (physical_end_ || fd_ < 0) return false;
    buffer_.erase(0, position_);
    position_ = 0;
    const std::size_t old = buffer_.size();
    buffer_.resize(old + block_size);
    ssize_t n;
    do {
        n = ::read(fd_, buffer_.data() + old, block_size);
    } while (n < 0 && errno == EINTR);
    if (n <= 0) {
        if (n < 0 && error_.empty()) error_ = file_error_message(errno, "");
        physical_end_ = true;
        buffer_.resize(old);
        return false;
    }
    buffer_.resize(old + std::size_t(n));
    offset_ += n;
    return true;
}

int input_file::peek() {
    if (position_ >= buffer_.size() && !fill()) return -1;
    return static_cast<unsigned char>(buffer_[position_]);
}

std::optional<std::uint8_t> input_file::read_byte() {
    const int b = peek();
    if (b < 0) return std::nullopt;
    ++position_;
    return std::uint8_t(b);
}

bool input_file::at_text_end() {
    if (text_ended_) return true;
    const int b = peek();
    if (b == 26) text_ended_ = true;
    return b < 0 || b == 26;
}

namespace {

// The reading rules as a scan over pieces of a line: a CR ends the line
// unless it stands right behind a line feed that stays in the line (every
// line feed the line holds is one that did not follow a line-ending CR);
// NUL bytes are dropped; a byte 26 ends the text.
struct line_scan {
    enum class stop { more, line_end, text_end };
    std::size_t kept = 0;
    bool after_line_feed = false;

    // Where the piece [begin, end) stops the line, and why; `keep` is given
    // each run of bytes that stays in the line.
    template <class Keep>
    stop feed(const char*& begin, const char* end, Keep keep) {
        while (begin != end) {
            const char* run = begin;
            while (begin != end && *begin != '\r' && *begin != '\0' && *begin != 26) ++begin;
            if (begin != run) {
                keep(run, begin);
                kept += std::size_t(begin - run);
                after_line_feed = begin[-1] == '\n';
            }
            if (begin == end) break;
            if (*begin == 26) return stop::text_end;
            if (*begin == '\r' && !after_line_feed) return stop::line_end;
            if (*begin == '\r') {
                keep(begin, begin + 1);
                ++kept;
                after_line_feed = false;
            }
            ++begin;
        }
        return stop::more;
    }
};

void keep_nothing(const char*, const char*) {}

}  // namespace

// How many bytes the next line keeps, found before it is read, so that the
// line is read into a string of exactly its size: a line as long as the file
// then needs no more memory than it holds.
std::size_t input_file::measure_line() {
    line_scan scan;
    const char* begin = buffer_.data() + position_;
    if (scan.feed(begin, buffer_.data() + buffer_.size(), keep_nothing) != line_scan::stop::more || physical_end_)
        return scan.kept;
    std::string block(block_size, '\0');
    for (off_t at = off_t(offset_);;) {
        ssize_t n;
        do {
            n = ::pread(fd_, block.data(), block.size(), at);
        } while (n < 0 && errno == EINTR);
        if (n <= 0) return scan.kept;
        const char* piece = block.data();
        if (scan.feed(piece, piece + n, keep_nothing) != line_scan::stop::more) return scan.kept;
        at += n;
    }
}

std::string input_file::read_text_line() {
    std::string line;
    line.reserve(measure_line());
    line_scan scan;
    const auto keep = [&line](const char* from, const char* to) { line.append(from, to); };
    for (;;) {
        if (position_ >= buffer_.size() && !fill()) return line;
        const char* begin = buffer_.data() + position_;
        const line_scan::stop stop = scan.feed(begin, buffer_.data() + buffer_.size(), keep);
        position_ = std::size_t(begin - buffer_.data());
        if (stop == line_scan::stop::text_end) {
            text_ended_ = true;
            return line;
        }
        if (stop == line_scan::stop::line_end) {
            ++position_;  // the CR
            if (peek() == '\n') ++position_;
            return line;
        }
    }
}

// ---- writing ---------------------------------------------------------------------------

output_file::~output_file() { discard(); }

void output_file::discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        unlink(temporary_name_.c_str());
    }
    fd_ = -1;
    buffer_.clear();
}

status output_file::open(std::string_view name) {
    discard();
    write_error_ = 0;
    if (auto refused = refuse_name(name)) return status::failed(*refused);
    final_name_ = system_name(name);
    if (final_name_.back() == '/' || is_directory(final_name_)) return status::failed("Path/File access error");
    // The old file must be one we may replace.
    if (access(final_name_.c_str(), F_OK) == 0 && access(final_name_.c_str(), W_OK) != 0)
        return status::failed(file_error_message(errno, name));
    const std::string dir = directory_of(final_name_);
    const std::string base = final_name_.substr(final_name_.rfind('/') == std::string::npos ? 0 : final_name_.rfind('/') + 1);
    temporary_name_ = (dir == "." && final_name_.find('/') == std::string::npos ? std::string() : dir + "/") +
                      "." + base + ".XXXXXX";
    if (base.size() > 200) return status::failed("Bad file name");
    std::string pattern = temporary_name_;
    const int fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return status::failed(file_error_message(errno, name));
    temporary_name_ = pattern;
    // The new file gets the old one's mode, or the usual mode for a new file.
    struct stat st;
    if (stat(final_name_.c_str(), &st) == 0) {
        fchmod(fd, st.st_mode & 07777);
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        fchmod(fd, 0666 & ~mask);
    }
    fd_ = fd;
    return status::success();
}

void output_file::flush_buffer() {
    std::string_view rest = buffer_;
    while (!rest.empty() && write_error_ == 0) {
        const ssize_t n = ::write(fd_, rest.data(), rest.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            write_error_ = errno;
        } else {
            rest.remove_prefix(std::size_t(n));
        }
    }
    buffer_.clear();
}

void output_file::write_bytes(std::string_view bytes) {
    if (fd_ < 0) return;
    buffer_ += bytes;
    if (buffer_.size() >= block_size) flush_buffer();
}

void output_file::write_byte(std::uint8_t byte) { write_bytes(std::string_view(reinterpret_cast<const char*>(&byte), 1)); }

void output_file::write_text_line(std::string_view text) {
    write_bytes(text);
    write_bytes("\r\n");
}

status output_file::commit() {
    if (fd_ < 0) return status::failed("Bad file name or number");
    flush_buffer();
    if (write_error_ == 0 && fsync(fd_) != 0 && errno != EINVAL) write_error_ = errno;
    if (::close(fd_) != 0 && write_error_ == 0) write_error_ = errno;
    fd_ = -1;
    if (write_error_ == 0 && rename(temporary_name_.c_str(), final_name_.c_str()) != 0) write_error_ = errno;
    if (write_error_ != 0) {
        unlink(temporary_name_.c_str());
        return status::failed(file_error_message(write_error_, final_name_));
    }
    return status::success();
}

}  // namespace console

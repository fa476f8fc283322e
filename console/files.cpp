#include "console/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>

#include "cp437.h"
#include "file_writing.h"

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

namespace {

// The message for an errno value met on a path as the system names it.
std::string message_for(int error_number, const std::string& path) {
    switch (error_number) {
    case ENOENT: {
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

}  // namespace

std::string file_error_message(int error_number, std::string_view name) {
    return message_for(error_number, system_name(name));
}

std::optional<std::string> file_name_from_utf8(std::string_view name) {
    std::string out;
    while (!name.empty()) {
        const utf8_step step = decode_utf8(name);
        if (!step.complete || (step.code_point == 0xFFFD && step.length == 1)) return std::nullopt;
        // Only a byte that system_name turns back into this very character.
        const auto byte = cp437_from_unicode(step.code_point);
        if (!byte || cp437_text_char(*byte) != step.code_point) return std::nullopt;
        out += char(*byte);
        name.remove_prefix(step.length);
    }
    return out;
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
//
// A save takes one of four ways to the file a name stands for (symbolic links
// followed to their end):
// - unnamed: an O_TMPFILE in the file's directory, named and renamed over the
//   old file only once it is complete and synced, so that a killed save
//   leaves nothing behind;
// - named: the same through a temporary file with a short name, where the
//   system gives no unnamed file or cannot name one (no /proc);
// - direct: a file that is not a regular one (a device, a FIFO) is opened
//   and written, never replaced;
// - in place: a directory that takes no new file, with an old file that may
//   be written: truncated and written where it is, which cannot be atomic.

namespace {

temporary_files temporary_way = temporary_files::unnamed;

constexpr int most_links = 40;  // as the system follows them
constexpr int name_tries = 100;
constexpr mode_t permission_bits = 0777, group_bits = 070, other_bits = 07;

// The directory part of a path with its slash, "" for a bare name.
std::string directory_prefix(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Follows symbolic links from `path` to the file they end at (a dangling
// link ends at the name it holds). 0, or the errno that stopped it.
int follow_links(std::string& path, struct stat& st, bool& exists) {
    for (int hops = 0;; ++hops) {
        if (lstat(path.c_str(), &st) != 0) {
            if (errno != ENOENT) return errno;
            exists = false;
            return 0;
        }
        if (!S_ISLNK(st.st_mode)) {
            exists = true;
            return 0;
        }
        if (hops == most_links) return ELOOP;
        std::string link(PATH_MAX, '\0');
        const ssize_t n = readlink(path.c_str(), link.data(), link.size());
        if (n < 0) return errno;
        if (std::size_t(n) >= link.size()) return ENAMETOOLONG;
        link.resize(std::size_t(n));
        path = link.front() == '/' ? link : directory_prefix(path) + link;
    }
}

// A short name of a fixed form beside the target, so that a target name of
// the system's longest length still leaves room for it.
std::string temporary_name(const std::string& prefix) {
    static std::uint64_t counter = 0;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::uint64_t x = std::uint64_t(now.tv_nsec) ^ (std::uint64_t(now.tv_sec) << 30) ^
                      (std::uint64_t(getpid()) << 42) ^ (++counter * 0x9E3779B97F4A7C15u);
    x = (x ^ (x >> 31)) * 0xBF58476D1CE4E5B9u;
    x ^= x >> 29;
    std::string name = prefix + ".save-";
    for (int i = 0; i < 6; ++i, x /= 36) name += "abcdefghijklmnopqrstuvwxyz0123456789"[x % 36];
    return name;
}

// A new named temporary file beside the target; -1 with errno set.
int create_named(const std::string& prefix, std::string& name) {
    for (int tries = 0; tries < name_tries; ++tries) {
        name = temporary_name(prefix);
        const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    name.clear();
    return -1;
}

// An unnamed file in the directory, where the system can give one and name
// it later; -1 otherwise.
int create_unnamed(const std::string& directory) {
#ifdef O_TMPFILE
    if (temporary_way != temporary_files::named && access("/proc/self/fd", X_OK) == 0)
        return ::open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
#else
    (void)directory;
#endif
    return -1;
}

mode_t current_umask() {
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

// The new file keeps the old one's owner and group where this process may
// set them, and its permission bits, never its set-ID and sticky bits. A
// group that could not be kept gets no more than others had.
void take_owner_and_mode(int fd, const struct stat* old) {
    if (!old) {
        (void)fchmod(fd, 0666 & ~current_umask());
        return;
    }
    mode_t mode = old->st_mode & permission_bits;
    if (fchown(fd, old->st_uid, old->st_gid) != 0) (void)fchown(fd, uid_t(-1), old->st_gid);
    struct stat now{};
    if (fstat(fd, &now) == 0 && now.st_gid != old->st_gid)
        mode = (mode & ~group_bits) | (mode & group_bits & mode_t((mode & other_bits) << 3));
    (void)fchmod(fd, mode);
}

int copy_bytes(int from, int to) {
    if (lseek(from, 0, SEEK_SET) != 0) return errno;
    std::string block(block_size, '\0');
    for (;;) {
        const ssize_t n = ::read(from, block.data(), block.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return 0;
        for (std::string_view rest(block.data(), std::size_t(n)); !rest.empty();) {
            const ssize_t m = ::write(to, rest.data(), rest.size());
            if (m < 0 && errno == EINTR) continue;
            if (m < 0) return errno;
            rest.remove_prefix(std::size_t(m));
        }
    }
}

void sync_directory(const std::string& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)fsync(fd);
    ::close(fd);
}

}  // namespace

void use_temporary_files(temporary_files way) { temporary_way = way; }

output_file::~output_file() { discard(); }

void output_file::discard() {
    if (fd_ >= 0) ::close(fd_);
    if (!temporary_name_.empty()) unlink(temporary_name_.c_str());
    fd_ = -1;
    temporary_name_.clear();
    buffer_.clear();
    way_ = way::none;
}

status output_file::open(std::string_view name) {
    discard();
    write_error_ = 0;
    if (auto refused = refuse_name(name)) return status::failed(*refused);
    target_ = system_name(name);
    if (target_.back() == '/') return status::failed("Path/File access error");
    struct stat old{};
    bool exists = false;
    if (const int error = follow_links(target_, old, exists)) return status::failed(message_for(error, target_));
    if (exists && S_ISDIR(old.st_mode)) return status::failed("Path/File access error");
    if (exists && !S_ISREG(old.st_mode)) return open_directly();
    // The old file must be one we may write.
    if (exists && access(target_.c_str(), W_OK) != 0) return status::failed(message_for(errno, target_));
    fd_ = create_unnamed(directory_of(target_));
    way_ = way::unnamed;
    if (fd_ < 0) {
        fd_ = create_named(directory_prefix(target_), temporary_name_);
        way_ = way::named;
    }
    if (fd_ >= 0) {
        take_owner_and_mode(fd_, exists ? &old : nullptr);
        return status::success();
    }
    const int error = errno;
    way_ = way::none;
    if (exists && (error == EACCES || error == EPERM || error == EROFS)) return open_in_place(error);
    return status::failed(message_for(error, target_));
}

// Non-blocking only while it opens, so that a FIFO without a reader is
// refused at once instead of holding the program.
status output_file::open_directly() {
    fd_ = ::open(target_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0) return status::failed(message_for(errno, target_));
    (void)fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    way_ = way::direct;
    return status::success();
}

status output_file::open_in_place(int refusal) {
    fd_ = ::open(target_.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) return status::failed(message_for(refusal, target_));
    way_ = way::in_place;
    return status::success();
}

void output_file::write_all(std::string_view rest) {
    while (!rest.empty() && write_error_ == 0) {
        const ssize_t n = ::write(fd_, rest.data(), rest.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            write_error_ = errno;
        } else {
            rest.remove_prefix(std::size_t(n));
        }
    }
}

void output_file::flush_buffer() {
    write_all(buffer_);
    buffer_.clear();
}

void output_file::write_bytes(std::string_view bytes) {
    if (fd_ < 0) return;
    // A piece larger than a block goes out as it is: a sentence as large as
    // the memory allows needs no copy to be saved.
    if (buffer_.size() + bytes.size() > block_size) flush_buffer();
    if (bytes.size() < block_size) {
        buffer_ += bytes;
    } else {
        write_all(bytes);
    }
}

void output_file::write_byte(std::uint8_t byte) { write_bytes(std::string_view(reinterpret_cast<const char*>(&byte), 1)); }

void output_file::write_text_line(std::string_view text) {
    write_bytes(text);
    write_bytes("\r\n");
}

// Gives the complete unnamed file its temporary name. Where the system
// cannot name it, its bytes go to a named temporary file instead.
int output_file::name_unnamed() {
    if (temporary_way != temporary_files::unnamed_not_linkable) {
        const std::string self = "/proc/self/fd/" + std::to_string(fd_);
        for (int tries = 0; tries < name_tries; ++tries) {
            const std::string name = temporary_name(directory_prefix(target_));
            if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                temporary_name_ = name;
                return 0;
            }
            if (errno != EEXIST) break;
        }
    }
    const int named = create_named(directory_prefix(target_), temporary_name_);
    if (named < 0) return errno;
    struct stat unnamed{};
    int error = fstat(fd_, &unnamed) == 0 ? copy_bytes(fd_, named) : errno;
    if (error == 0) {
        take_owner_and_mode(named, &unnamed);
        if (fsync(named) != 0) error = errno;
    }
    ::close(fd_);
    fd_ = named;
    way_ = way::named;
    return error;
}

status output_file::commit() {
    if (fd_ < 0) return status::failed("Bad file name or number");
    flush_buffer();
    // Devices and FIFOs have nothing to sync.
    if (write_error_ == 0 && fsync(fd_) != 0 && errno != EINVAL) write_error_ = errno;
    if (write_error_ == 0 && way_ == way::unnamed) write_error_ = name_unnamed();
    if (::close(fd_) != 0 && write_error_ == 0) write_error_ = errno;
    fd_ = -1;
    const bool replaces = way_ == way::unnamed || way_ == way::named;
    if (write_error_ == 0 && replaces && rename(temporary_name_.c_str(), target_.c_str()) != 0) write_error_ = errno;
    if (write_error_ != 0) {
        discard();
        return status::failed(message_for(write_error_, target_));
    }
    temporary_name_.clear();
    way_ = way::none;
    if (replaces) sync_directory(directory_of(target_));
    return status::success();
}

}  // namespace console

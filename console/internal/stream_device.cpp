#include "stream_device.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>

#include "cp437.h"
#include "output_encoding.h"
#include "posix_io.h"

namespace console {

stream_device::stream_device(int input_fd, int output_fd) : in_(input_fd), out_(output_fd) {}

stream_device::~stream_device() { flush(true); }

void stream_device::text_written(std::string_view text) {
    output_ += encode_for_output(text);
    if (output_.size() > 64 * 1024) flush(false);
}

void stream_device::line_ended() {
    output_ += '\n';
    if (output_.size() > 64 * 1024) flush(false);
}

// A reader that went away (a closed pipe) takes nothing more; the program
// goes on to its own end.
void stream_device::flush(bool) {
    if (!output_broken_ && !write_all(out_, output_)) output_broken_ = true;
    output_.clear();
}

bool stream_device::readable(double timeout_seconds) {
    if (input_ended_ || split_.has_line(false)) return true;
    pollfd p{in_, POLLIN, 0};
    const int ms = timeout_seconds < 0 ? -1 : int(std::ceil(timeout_seconds * 1000));
    int r;
    do {
        r = poll(&p, 1, ms);
    } while (r < 0 && errno == EINTR);
    return r > 0;
}

std::optional<std::string> stream_device::next_line(std::size_t longest) {
    for (;;) {
        if (auto line = split_.take(input_ended_, longest)) return utf8_to_cp437(*line);
        if (input_ended_) return std::nullopt;
        // Keep no more of an overlong line than can be used.
        if (split_.pending.size() > longest + 8) split_.pending.resize(longest + 8);
        char block[4096];
        const ssize_t n = read(in_, block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
            pollfd p{in_, POLLIN, 0};
            poll(&p, 1, -1);
            continue;
        }
        if (n <= 0) {
            input_ended_ = true;
            continue;
        }
        split_.pending.append(block, std::size_t(n));
    }
}

key stream_device::read_key(double timeout_seconds) {
    if (timeout_seconds >= 0 && !readable(timeout_seconds)) return {};
    flush(true);
    auto line = next_line(longest_input_line);
    if (!line) return {key::kind::end_of_input, 0};
    if (line->empty()) return keys::character(keys::enter);
    return keys::character(std::uint8_t((*line)[0]));
}

bool stream_device::wait_for_key(double timeout_seconds) { return readable(timeout_seconds); }

device::line_read stream_device::read_line(std::string_view, std::size_t longest) {
    flush(true);
    auto line = next_line(longest);
    if (!line) return {};
    text_written(*line);
    line_ended();
    return {line_read::outcome::line, std::move(*line)};
}

}  // namespace console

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

stream_device::~stream_device() { (void)write_out(); }

void stream_device::text_written(std::string_view text) {
    output_ += encode_for_output(text);
    if (output_.size() > 64 * 1024) flush(false);
}

void stream_device::line_ended() {
    output_ += '\n';
    if (output_.size() > 64 * 1024) flush(false);
}

bool stream_device::write_out() {
    const bool written = output_broken_ || write_all(out_, output_);
    output_.clear();
    if (!written) output_broken_ = true;
    return written;
}

// Output that can no longer be written (a pipe whose reader went away) ends
// the program at once: the rest of its input, a SAVE among it, must not run
// unseen.
void stream_device::flush(bool) {
    if (!write_out()) throw program_end{1};
}

bool stream_device::input_ready(double timeout_seconds) {
    pollfd p{in_, POLLIN, 0};
    const int ms = timeout_seconds < 0 ? -1 : int(std::ceil(timeout_seconds * 1000));
    int r;
    do {
        r = poll(&p, 1, ms);
    } while (r < 0 && errno == EINTR);
    return r > 0;
}

// Whether the output has gone (a pipe whose reader went away) without a
// write to tell it: nothing may be waiting to be written.
bool stream_device::output_gone() const {
    pollfd p{out_, 0, 0};
    return poll(&p, 1, 0) == 1 && (p.revents & (POLLERR | POLLHUP)) != 0;
}

line_device::read_result stream_device::read_input(std::string& bytes) {
    for (;;) {
        char block[4096];
        const ssize_t n = read(in_, block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
            pollfd p{in_, POLLIN, 0};
            poll(&p, 1, -1);
            continue;
        }
        if (n <= 0) return read_result::ended;
        // The reader may have gone while this waited: the lines that came
        // meanwhile must not run unseen, a SAVE among them.
        if (output_gone()) throw program_end{1};
        bytes.append(block, std::size_t(n));
        return read_result::bytes;
    }
}

std::string stream_device::line_text(std::string bytes) { return utf8_to_cp437(bytes); }

}  // namespace console

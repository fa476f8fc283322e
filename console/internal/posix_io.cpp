/*
 * Repeats write until the bytes are out or an error other than EINTR or EAGAIN comes, and paces
 * repeated looks by a clock.
 */
#include "posix_io.h"

#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

namespace console {

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n >= 0) {
            bytes.remove_prefix(std::size_t(n));
        } else if (errno == EAGAIN) {
            pollfd p{fd, POLLOUT, 0};
            // The result is not needed: after at most 100 ms write is tried again.
            poll(&p, 1, 100);
        } else if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

bool look_due(long long& last) {
#ifdef CLOCK_MONOTONIC_COARSE
    constexpr clockid_t coarse = CLOCK_MONOTONIC_COARSE;
#else
    constexpr clockid_t coarse = CLOCK_MONOTONIC;
#endif
    timespec t{};
    clock_gettime(coarse, &t);
    const long long now = static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
    if (now - last < 10) return false;
    // Moves only on true: from 0, calls at 4, 8 and 12 ms give false, false, true.
    last = now;
    return true;
}

}  // namespace console

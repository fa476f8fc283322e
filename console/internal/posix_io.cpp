#include "posix_io.h"

#include <poll.h>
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
            poll(&p, 1, 100);
        } else if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

}  // namespace console

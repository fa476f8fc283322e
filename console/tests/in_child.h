// For tests whose case must not change the test process itself: the case
// runs in a child process, under a memory limit or as an ordinary user, and
// hands back a text that the test then compares.
#pragma once

#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <fstream>
#include <string>

namespace console::testing {

// The user a root test process becomes to meet what an ordinary user meets.
constexpr uid_t ordinary_user = 65534;

// What `body` returns, from a child process; "child failed" when it died.
template <class Body>
std::string in_child(Body body) {
    int results[2];
    if (pipe(results) != 0) return "no pipe";
    const pid_t child = fork();
    if (child < 0) return "no child";
    if (child == 0) {
        close(results[0]);
        const std::string result = body();
        for (std::size_t at = 0; at < result.size();) {
            const ssize_t n = write(results[1], result.data() + at, result.size() - at);
            if (n <= 0) _exit(1);
            at += std::size_t(n);
        }
        _exit(0);
    }
    close(results[1]);
    std::string result;
    char block[4096];
    for (ssize_t n; (n = read(results[0], block, sizeof block)) > 0;) result.append(block, std::size_t(n));
    close(results[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? result : "child failed";
}

// The address sanitizer's shadow memory takes no address space limit.
#if defined(__SANITIZE_ADDRESS__)
#define UNDER_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define UNDER_ADDRESS_SANITIZER 1
#endif
#endif

// In a child: lets the address space grow by `room` bytes beyond its size now.
inline bool limit_address_space(std::size_t room) {
    std::size_t pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    const rlim_t limit = rlim_t(pages * std::size_t(sysconf(_SC_PAGESIZE)) + room);
    const rlimit address_space{limit, limit};
    return setrlimit(RLIMIT_AS, &address_space) == 0;
}

// In a child: a root process drops every privilege and becomes
// `ordinary_user`; any other process already is one.
inline bool become_ordinary_user() {
    if (geteuid() != 0) return true;
    const gid_t group = ordinary_user;
    return setgroups(0, nullptr) == 0 && setgid(group) == 0 && setuid(ordinary_user) == 0 && geteuid() != 0;
}

}  // namespace console::testing

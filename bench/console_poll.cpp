// How much a poll_key with nothing waiting costs on the terminal device (a
// pseudo-terminal stands in for the user's), and how little CPU a wait for a
// key uses.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "console/console.h"
#include "console/device.h"
#include "terminal_device.h"

namespace {

double cpu_seconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main() {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        std::perror("pseudo-terminal");
        return 1;
    }
    const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    auto dev = console::make_terminal_device(slave, slave, console::screen_style::full_screen);
    console::session s(*dev, {"bench", console::screen_style::full_screen});

    constexpr int polls = 5'000'000;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < polls; ++i)
        if (!console::poll_key().is_none()) return 1;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    // A wait of one second for a key that does not come.
    const double cpu_before = cpu_seconds();
    console::pause_seconds(1.0);
    const double wait_cpu = cpu_seconds() - cpu_before;
    dev->end();
    std::printf("poll_key, nothing waiting: %.1f ns a call (%d calls)\n", seconds / polls * 1e9, polls);
    std::printf("pause_seconds(1) with no key: %.2f ms of CPU\n", wait_cpu * 1e3);
    close(slave);
    close(master);
    return 0;
}

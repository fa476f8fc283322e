// What a pasted megabyte costs at a line prompt of the terminal device: the
// CPU time of the program's thread from the prompt to the accepted line,
// for a paste at the end of the line and for one before half a megabyte
// typed already. A pseudo-terminal stands in for the user's terminal; a
// second thread pastes into it and reads whatever the program shows, as a
// terminal would. To compare two builds, run them in turns:
//   console_paste_bench [runs]
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iterator>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "console/console.h"
#include "console/device.h"
#include "terminal_device.h"

namespace {

constexpr std::size_t paste_size = 1'000'000;

double thread_cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

std::string paste_text() {
    const std::string words = "THE CAT SAT ON THE MAT AND THE DOG SAT BY THE DOOR. ";
    std::string text;
    while (text.size() < paste_size) text += words;
    text.resize(paste_size);
    return text;
}

void write_all_bytes(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n <= 0) return;
        bytes.remove_prefix(std::size_t(n));
    }
}

struct run_result {
    double cpu_seconds, wall_seconds, shown_megabytes;
};

// What the terminal sends, and the line it makes.
struct paste {
    const char* name;
    std::string bytes, line;
};

// One paste and its Enter, read at a ">>> " prompt.
run_result paste_once(const paste& p) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        std::perror("pseudo-terminal");
        std::exit(1);
    }
    const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    std::size_t shown = 0;
    std::thread screen([&] {
        char block[65536];
        for (;;) {
            const ssize_t n = read(master, block, sizeof block);
            if (n <= 0) return;
            shown += std::size_t(n);
        }
    });
    run_result r{};
    std::thread terminal;
    {
        auto dev = console::make_terminal_device(slave, slave, console::screen_style::line);
        console::session s(*dev, {"bench", console::screen_style::line});
        // Only in raw mode: the terminal's own line editing would cut the paste.
        terminal = std::thread([&] {
            write_all_bytes(master, p.bytes);
            write_all_bytes(master, "\r");
        });
        const auto wall_start = std::chrono::steady_clock::now();
        const double cpu_start = thread_cpu_seconds();
        const auto line = console::input_line(">>> ");
        r.cpu_seconds = thread_cpu_seconds() - cpu_start;
        r.wall_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
        if (!line || *line != p.line) {
            std::fprintf(stderr, "the line read is not the paste (%zu bytes)\n", line ? line->size() : 0);
            std::exit(1);
        }
        dev->end();
    }
    terminal.join();
    close(slave);
    screen.join();
    close(master);
    r.shown_megabytes = double(shown) / 1e6;
    return r;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    const std::string text = paste_text();
    const std::string first = text.substr(0, paste_size / 2), second = text.substr(paste_size / 2);
    const paste pastes[] = {
        {"at the end of the line", text, text},
        // the second half, then Home, then the first half
        {"before half a megabyte", second + "\x1b[H" + first, text},
    };
    constexpr std::size_t count = std::size(pastes);
    std::vector<double> cpu[count], wall[count];
    double shown[count] = {};
    // In turns, so that the load of the machine falls alike on each.
    for (int i = 0; i < runs; ++i) {
        for (std::size_t c = 0; c < count; ++c) {
            const run_result r = paste_once(pastes[c]);
            cpu[c].push_back(r.cpu_seconds);
            wall[c].push_back(r.wall_seconds);
            shown[c] = r.shown_megabytes;
        }
    }
    std::printf("a paste of %zu bytes at a line prompt, %d runs\n", paste_size, runs);
    for (std::size_t c = 0; c < count; ++c) {
        std::printf("%s:\n", pastes[c].name);
        std::printf("  CPU  seconds: min %.3f median %.3f\n", *std::min_element(cpu[c].begin(), cpu[c].end()),
                    median(cpu[c]));
        std::printf("  wall seconds: min %.3f median %.3f\n", *std::min_element(wall[c].begin(), wall[c].end()),
                    median(wall[c]));
        std::printf("  bytes shown: %.1f MB\n", shown[c]);
    }
    return 0;
}

// What reading through a pipe costs per megabyte: input of ordinary lines,
// and one line far longer than a line read keeps (a file with no line ends
// sent to a program), read at a line prompt and at a key prompt of the
// stream device. The cases run in turns; each reports least and median.
//   console_pipe_lines_bench [runs]
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "console/console.h"
#include "console/device.h"
#include "stream_device.h"

namespace {

constexpr std::size_t input_size = 32u << 20;

struct input_case {
    const char* name;
    std::string bytes;
    bool keys;  // read with input_key, else with input_line
};

// Seconds to read all of `c` from a pipe to its end.
double read_once(const input_case& c) {
    int in[2];
    if (pipe(in) != 0) std::exit(1);
    std::thread writer([&] {
        std::string_view rest = c.bytes;
        while (!rest.empty()) {
            const ssize_t n = write(in[1], rest.data(), rest.size());
            if (n <= 0) break;
            rest.remove_prefix(std::size_t(n));
        }
        close(in[1]);
    });
    double seconds = 0;
    const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);  // what is written goes there
    {
        console::stream_device dev(in[0], nowhere);
        console::session s(dev, {"bench", console::screen_style::line});
        const auto start = std::chrono::steady_clock::now();
        if (c.keys) {
            while (!console::wait_key().is_end()) {
            }
        } else {
            while (console::input_line("")) {
            }
        }
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    writer.join();
    close(in[0]);
    close(nowhere);
    return seconds;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::string lines;
    while (lines.size() < input_size) lines += "THE CAT SAT ON THE MAT AND THE DOG SAT BY THE DOOR OF THE HOUSE\n";
    const std::string one_line(input_size, 'A');
    const input_case cases[] = {
        {"lines of 64 bytes, read as lines", lines, false},
        {"one line of 32 MB, read as a line", one_line, false},
        {"one line of 32 MB, read as a key", one_line, true},
    };
    constexpr std::size_t count = std::size(cases);
    std::vector<double> seconds[count];
    for (int i = 0; i < runs; ++i)
        for (std::size_t c = 0; c < count; ++c) seconds[c].push_back(read_once(cases[c]));
    std::printf("%zu MB through a pipe, %d runs\n", input_size >> 20, runs);
    for (std::size_t c = 0; c < count; ++c)
        std::printf("%s: seconds min %.3f median %.3f\n", cases[c].name,
                    *std::min_element(seconds[c].begin(), seconds[c].end()), median(seconds[c]));
    return 0;
}

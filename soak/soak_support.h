// What the soak runs share: a wall-clock limit, the resident memory of the
// process, checks that count their failures, and a device that counts what
// a program writes instead of keeping it.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/scripted_device.h"

namespace soak {

// The resident set size from /proc/self/status, in kB.
long resident_kb();

class run {
public:
    // `seconds`: the wall-clock limit; a run that reaches it fails.
    run(std::string_view name, double seconds);

    // A broken check is told once per kind and counted; the run goes on.
    void check(bool holds, std::string_view what);
    // Memory must stay flat: the first reading is the baseline, later ones
    // may exceed it by `allowed_growth_kb` at the most.
    void sample_memory(long allowed_growth_kb);
    // True when the wall-clock limit is reached (told once).
    bool out_of_time();
    double elapsed_seconds() const;
    bool failed() const { return failures_ > 0; }
    // Prints the one-line summary; the exit status.
    int finish(std::string_view summary);

    long baseline_kb() const { return baseline_kb_; }
    long peak_kb() const { return peak_kb_; }

private:
    std::string name_;
    std::chrono::steady_clock::time_point start_;
    double limit_;
    long failures_ = 0;
    std::string told_;  // the kinds of failure already told, one a line
    long baseline_kb_ = -1, peak_kb_ = 0;
    bool timed_out_ = false;
};

// The scripted device, keeping only the number of bytes and lines written.
class counting_device : public console::scripted_device {
public:
    using scripted_device::scripted_device;
    std::uint64_t bytes = 0, lines = 0;

    void text_written(std::string_view text) override { bytes += text.size(); }
    void line_ended() override { ++lines; }
    line_read read_line(std::string_view row_before, std::size_t longest) override {
        line_read got = scripted_device::read_line(row_before, longest);
        output.clear();  // the echo is all the device keeps
        return got;
    }
};

// A number from the command line, or `fallback` when it is not given.
long argument(int argc, char** argv, int index, long fallback);

}  // namespace soak

/*
 * Tracks elapsed time, resident memory and broken checks for a long run. The time and memory
 * limits both report through check, so finish derives the exit status from one counter. Nothing
 * interrupts the caller, which must poll out_of_time itself.
 */
#include "soak_support.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace soak {

long resident_kb() {
    std::ifstream status("/proc/self/status");
    // strtol skips the blanks after the six-character label and stops at the unit: "VmRSS:  5120
    // kB" gives 5120.
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmRSS:")) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

run::run(std::string_view name, double seconds)
    : name_(name), start_(std::chrono::steady_clock::now()), limit_(seconds) {}

void run::check(bool holds, std::string_view what) {
    if (holds) return;
    // Counted before the lookup, so repeats that print nothing still add up.
    ++failures_;
    const std::string kind = std::string(what) + '\n';
    if (told_.find(kind) != std::string::npos) return;
    told_ += kind;
    std::fflush(stdout);
    std::fprintf(stderr, "%s: broken check: %.*s\n", name_.c_str(), int(what.size()), what.data());
}

void run::sample_memory(long allowed_growth_kb) {
    const long now = resident_kb();
    check(now > 0, "VmRSS is readable");
    // A failed reading, -1, leaves the baseline unset for the next sample.
    if (baseline_kb_ < 0) baseline_kb_ = now;
    if (now > peak_kb_) peak_kb_ = now;
    check(now - baseline_kb_ <= allowed_growth_kb, "memory use stays flat");
}

double run::elapsed_seconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

bool run::out_of_time() {
    if (timed_out_) return true;
    if (elapsed_seconds() < limit_) return false;
    // Latched so that later polls do not count this failure again.
    timed_out_ = true;
    check(false, "finishes within its time limit");
    return true;
}

int run::finish(std::string_view summary) {
    std::printf("%s: %s: %.*s; %.1f s; RSS %ld kB, peak %ld kB", name_.c_str(), failed() ? "FAILED" : "ok",
                int(summary.size()), summary.data(), elapsed_seconds(), baseline_kb_, peak_kb_);
    if (failed()) std::printf("; %ld broken checks", failures_);
    std::printf("\n");
    return failed() ? 1 : 0;
}

long argument(int argc, char** argv, int index, long fallback) {
    if (index >= argc) return fallback;
    char* end = nullptr;
    const long value = std::strtol(argv[index], &end, 10);
    // Refuses "", "12x", "0" and "-3"; exit status 2 differs from the 1 of finish.
    if (end == argv[index] || *end != '\0' || value <= 0) {
        std::fprintf(stderr, "not a positive number: %s\n", argv[index]);
        std::exit(2);
    }
    return value;
}

}  // namespace soak

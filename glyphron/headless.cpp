// Headless runs: training without a screen or a terminal, a CSV line every
// K cycles on stdout, then the noise table, the weight file and the learning
// curve when they are asked for.
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cinttypes>
#include <cstdio>
#include <iterator>
#include <memory>

#include "console/device.h"
#include "glyphron.h"

namespace glyphron {

namespace {

// The console of a headless run: the clock and the random numbers are the
// console's own; nothing is shown and no key is ever read.
class quiet_device : public console::device {
public:
    void text_written(std::string_view) override {}
    void line_ended() override {}
    console::key read_key(double) override { return {console::key::kind::end_of_input, 0}; }
    bool wait_for_key(double) override { return true; }
    line_read read_line(std::string_view, std::size_t) override { return {}; }
};

// A signal that asks the run to end: it stops after the cycle in hand and
// finishes as at its end, then ends by the signal.
volatile sig_atomic_t stop_signal = 0;

void on_stop(int sig) { stop_signal = sig; }

constexpr int stopping_signals[] = {SIGINT, SIGTERM, SIGHUP};

// A signal ignored when the run began stays ignored: under nohup, or in the
// background of a script, the run is meant to go on.
struct signal_watch {
    struct sigaction before[std::size(stopping_signals)];
    signal_watch() {
        struct sigaction sa{};
        sa.sa_handler = on_stop;
        sigemptyset(&sa.sa_mask);
        for (std::size_t k = 0; k < std::size(stopping_signals); ++k) {
            sigaction(stopping_signals[k], nullptr, &before[k]);
            if (before[k].sa_handler != SIG_IGN) sigaction(stopping_signals[k], &sa, nullptr);
        }
    }
    ~signal_watch() {
        for (std::size_t k = 0; k < std::size(stopping_signals); ++k) sigaction(stopping_signals[k], &before[k], nullptr);
    }
};

bool write_all(std::FILE* out, const std::string& text) {
    return std::fwrite(text.data(), 1, text.size(), out) == text.size();
}

std::string csv_line(const curve_point& point) {
    char line[160];
    std::snprintf(line, sizeof line, "%" PRId64 ",%d,%.6f,%.4f,%.0f\n", point.cycle, point.correct, point.average_error,
                  point.largest_error, point.connection_rate);
    return line;
}

}  // namespace

const char* const csv_header = "cycle,correct,average_error,largest_error,connections_per_second\n";

void train_cycle_quietly(network_state& net, training_state& t, bool counting) {
    ++t.cycle_count;
    t.correct_count = 0;
    for (int p = 1; p <= pattern_count; ++p) {
        train_pattern(net, p);
        if (counting) {
            choose_winner(net, t);
            if (t.winner == p) ++t.correct_count;
        }
    }
    if (counting) compute_cycle_statistics(net, t);
}

int run_headless(const start_settings& start, std::FILE* out, std::FILE* err) {
    const options& opts = start.opts;
    quiet_device quiet;
    console::session session(quiet, {"glyphron", console::screen_style::line});
    auto net = std::make_unique<network_state>();
    if (opts.seed >= 0) {
        build_network(*net, double(opts.seed));
    } else {
        build_network(*net);
    }
    if (start.weights) use_weights(*net, *start.weights);

    const signal_watch watch;
    signal(SIGPIPE, SIG_IGN);  // a closed pipe is a failed write
    bool written = write_all(out, csv_header);
    // The picture's points: some 20 a decade of cycles, and the last, so
    // that a long run with many lines keeps little.
    std::vector<curve_point> curve;
    const bool plotting = !opts.plot_file.empty();
    std::int64_t next_point = 1;
    training_state t;
    using clock = std::chrono::steady_clock;
    auto since = clock::now();
    std::int64_t cycles_since = 0;
    while (written && t.cycle_count < opts.cycles && stop_signal == 0) {
        const std::int64_t cycle = t.cycle_count + 1;
        const bool line = cycle % opts.every == 0 || cycle == opts.cycles;
        const bool point = plotting && (cycle == next_point || cycle == opts.cycles);
        train_cycle_quietly(*net, t, line || point);
        ++cycles_since;
        if (cycle == next_point) next_point = std::max(cycle + 1, std::int64_t(std::ceil(double(cycle) * 1.122)));  // 10^(1/20)
        curve_point reached{cycle, t.correct_count, t.average_error, t.maximum_error, 0};
        if (line) {
            const auto now = clock::now();
            const double seconds = std::chrono::duration<double>(now - since).count();
            reached.connection_rate = seconds > 0 ? double(cycles_since) * connection_count * pattern_count / seconds : 0;
            since = now;
            cycles_since = 0;
            written = write_all(out, csv_line(reached));
        }
        if (point) curve.push_back(reached);
    }
    if (written && opts.noise >= 0) written = write_all(out, "\n" + noise_table_text(noise_table(*net, int(opts.noise))));
    written = std::fflush(out) == 0 && written;

    int status = written ? 0 : 1;
    const auto failed = [&](const std::string& what, const std::string& name, const console::status& why) {
        std::fprintf(err, "glyphron: cannot write %s %s: %s\n", what.c_str(), name.c_str(), why.failure.c_str());
        status = 1;
    };
    if (!opts.save_file.empty())
        if (const console::status saved = save_weights(*net, opts.save_file); !saved)
            failed("the weights to", opts.save_file, saved);
    if (!opts.plot_file.empty())
        if (const console::status drawn = save_learning_curve(curve, opts.plot_file); !drawn)
            failed("the learning curve to", opts.plot_file, drawn);
    if (stop_signal != 0) {
        signal(stop_signal, SIG_DFL);
        raise(stop_signal);
    }
    return status;
}

}  // namespace glyphron

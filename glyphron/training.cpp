// Training: the winner rule, the cycle statistics and the training loop with
// its keys.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "glyphron.h"

namespace glyphron {

using std::int16_t;
using std::int32_t;
using std::int64_t;

void choose_winner(const network_state& net, training_state& t) {
    const std::int32_t best = winner_key(net.output_levels);
    t.highest_level = int16_t(best >> 8);
    if (t.highest_level == 0) return;  // no level above 0: the winner stays
    t.winner = int16_t(255 - (best & 255));
}

void compute_cycle_statistics(const network_state& net, training_state& t) {
    const error_totals totals = total_errors(net);
    t.average_error = double(totals.sum) / (double(pattern_count) * output_count * level_unit);
    t.maximum_error = double(totals.largest) / level_unit;
}

namespace {

// Seconds from one time of day to a later one, also over midnight.
double seconds_between(double from, double to) { return to >= from ? to - from : to + 86400 - from; }

// At a pace, the pattern just shown waits until its turn: the patterns of
// the cycles since pace_from are spread evenly over the seconds they may
// take, so that at a slow pace each pattern stays on the screen a while.
// After a pause (or anything that left training behind) the count starts
// again.
void keep_pace(const network_state& net, training_state& t) {
    const double now = console::seconds_since_midnight();
    if (t.pace_patterns == 0) t.pace_from = now;
    ++t.pace_patterns;
    const double ahead = double(t.pace_patterns) / (double(t.pace) * pattern_count) - seconds_between(t.pace_from, now);
    if (ahead < -0.5) {
        t.pace_patterns = 0;
        return;
    }
    if (ahead <= 0) return;
    show_pending_results(net, t);
    console::pause_seconds(ahead);
}

}  // namespace

void pause_training(const network_state& net, training_state& t) {
    // The paused screen says how to go on.
    show_key_help(t, true);
    show_pending_results(net, t);
    t.key = {};
    const console::key k = console::wait_key();
    if (!k.is_character(console::keys::space)) t.key = k;
    t.paused = true;
    show_key_help(t, !t.key_help_period_over);
    t.pace_patterns = 0;
}

bool run_cycle(network_state& net, training_state& t) {
    t.cycle_start = console::seconds_since_midnight();
    if (++t.cycle_count == 1) t.training_start = t.cycle_start;
    for (int p = 1; p <= pattern_count; ++p) {
        train_pattern(net, p);
        t.key = console::poll_key();
        if (t.key.is_character(console::keys::space)) pause_training(net, t);
        // The end of input quits too: no key can come any more.
        if (!t.key.is_none()) return false;
        show_pattern_result(net, t, p);
        if (t.pace > 0) keep_pace(net, t);
    }
    compute_cycle_statistics(net, t);
    show_cycle_result(t);
    t.correct_count = 0;
    const double end = console::seconds_since_midnight();
    // The key help stays for the first cycle or the first seconds of
    // training, whichever is longer.
    if (!t.key_help_period_over && seconds_between(t.training_start, end) >= key_help_seconds) {
        t.key_help_period_over = true;
        show_key_help(t, false);
    }
    // The rate of the cycles since the last one shown: a paused cycle, or a
    // clock that went back (over midnight), starts the count again.
    if (t.rate_cycles == 0) t.rate_from = t.cycle_start;
    ++t.rate_cycles;
    if (t.paused || end < t.cycle_start || t.rate_from > t.cycle_start) {
        t.rate_cycles = 0;
    } else if (end > t.rate_from && end - t.rate_from >= rate_seconds) {
        t.connection_rate = std::llround(double(connection_count) * pattern_count * double(t.rate_cycles) / (end - t.rate_from));
        show_connection_rate(t);
        t.rate_cycles = 0;
    }
    t.paused = false;
    if (console::frame_due()) show_pending_results(net, t);
    return true;
}

void run_training(network_state& net, training_state& t) {
    try {
        while (run_cycle(net, t)) {
        }
        show_information();
    } catch (const console::program_end& end) {
        // Ended by a signal (a closed terminal, say): the network is kept
        // all the same, though a failure can no longer be told.
        if (end.exit_status > 128 && !t.save_file.empty()) (void)save_weights(net, t.save_file);
        throw;
    }
    if (!t.save_file.empty())
        if (const console::status saved = save_weights(net, t.save_file); !saved)
            console::fatal_error(saved.failure, "save_weights");
    console::end_program(0);
}

}  // namespace glyphron

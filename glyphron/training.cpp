// Training: the winner rule, the cycle statistics and the training loop with
// its keys.
#include <cmath>
#include <cstdlib>

#include "glyphron.h"

namespace glyphron {

using std::int16_t;
using std::int32_t;
using std::int64_t;

void choose_winner(const network_state& net, training_state& t) {
    t.highest_level = 0;
    for (int o = 1; o <= output_count; ++o) {
        if (net.output_levels[o] > t.highest_level) {
            t.winner = int16_t(o);
            t.highest_level = net.output_levels[o];
        }
    }
}

void compute_cycle_statistics(const network_state& net, training_state& t) {
    int32_t sum = 0;  // at most 1296 x 10000
    int32_t largest = 0;
    for (int p = 1; p <= pattern_count; ++p) {
        for (int o = 1; o <= output_count; ++o) {
            const int32_t e = std::abs(net.errors[p][o]);
            sum += e;
            if (largest < e) largest = e;
        }
    }
    t.average_error = double(sum) / (double(pattern_count) * output_count * level_unit);
    t.maximum_error = double(largest) / level_unit;
}

void pause_training(training_state& t) {
    t.key = {};
    const console::key k = console::wait_key();
    if (!k.is_character(console::keys::space)) t.key = k;
    t.paused = true;
}

bool run_cycle(network_state& net, training_state& t) {
    t.cycle_start = console::seconds_since_midnight();
    ++t.cycle_count;
    for (int p = 1; p <= pattern_count; ++p) {
        train_pattern(net, p);
        t.key = console::poll_key();
        if (t.key.is_character(console::keys::space)) pause_training(t);
        // The end of input quits too: no key can come any more.
        if (!t.key.is_none()) return false;
        show_pattern_result(net, t, p);
    }
    compute_cycle_statistics(net, t);
    show_cycle_result(t);
    t.correct_count = 0;
    const double end = console::seconds_since_midnight();
    if (end > t.cycle_start && !t.paused) {
        t.connection_rate = std::llround(double(connection_count) * pattern_count / (end - t.cycle_start));
        show_connection_rate(t);
    }
    t.paused = false;
    return true;
}

void run_training(network_state& net, training_state& t) {
    while (run_cycle(net, t)) {
    }
    show_information();
    console::end_program(0);
}

}  // namespace glyphron

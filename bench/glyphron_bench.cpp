// Training throughput of glyphron, headless, beside the FANN library training
// the same 25-31-36 sigmoid network incrementally on the same 36 glyphs for
// the same number of presentations. Connections per second as glyphron
// counts them: 1958 per pattern presented. Two phases: the first 3000
// cycles from random weights, and 10000 cycles after those, where the
// program spends nearly all of its running time (most output deltas are 0
// by then, and glyphron's training gets cheaper; FANN's does not).
#include <floatfann.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "console/device.h"
#include "console/scripted_device.h"
#include "glyphron.h"

namespace {

using glyphron::connection_count;
using glyphron::input_count;
using glyphron::output_count;
using glyphron::pattern_count;

struct phase {
    const char* name;
    int untimed_cycles, timed_cycles;
};
constexpr phase phases[] = {{"first 3000 cycles", 0, 3000}, {"10000 cycles after those", 3000, 10000}};
constexpr int runs = 3;

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double time_glyphron(void (*train)(glyphron::network_state&, int), const phase& ph) {
    console::scripted_device device;
    device.clock = 45000.5;
    console::session session(device, {"glyphron", console::screen_style::full_screen});
    auto net = std::make_unique<glyphron::network_state>();
    glyphron::build_network(*net);
    glyphron::logistic_level_from_table(0);  // the level table is built on first use
    for (int c = 0; c < ph.untimed_cycles; ++c)
        for (int p = 1; p <= pattern_count; ++p) train(*net, p);
    const auto start = std::chrono::steady_clock::now();
    for (int c = 0; c < ph.timed_cycles; ++c)
        for (int p = 1; p <= pattern_count; ++p) train(*net, p);
    return seconds_since(start);
}

double time_fann(const glyphron::network_state& net, const phase& ph) {
    fann* ann = fann_create_standard(3, input_count, 31, output_count);
    fann_set_activation_function_hidden(ann, FANN_SIGMOID);
    fann_set_activation_function_output(ann, FANN_SIGMOID);
    fann_set_training_algorithm(ann, FANN_TRAIN_INCREMENTAL);
    fann_randomize_weights(ann, -1, 1);
    std::vector<std::vector<fann_type>> inputs(pattern_count), outputs(pattern_count);
    for (std::size_t p = 0; p < inputs.size(); ++p) {
        for (int k = 1; k <= input_count; ++k) inputs[p].push_back(net.pattern_inputs[p + 1][k] / 10000.0f);
        for (int o = 1; o <= output_count; ++o) outputs[p].push_back(net.targets[p + 1][o] / 10000.0f);
    }
    for (int c = 0; c < ph.untimed_cycles; ++c)
        for (std::size_t p = 0; p < inputs.size(); ++p) fann_train(ann, inputs[p].data(), outputs[p].data());
    const auto start = std::chrono::steady_clock::now();
    for (int c = 0; c < ph.timed_cycles; ++c)
        for (std::size_t p = 0; p < inputs.size(); ++p) fann_train(ann, inputs[p].data(), outputs[p].data());
    const double seconds = seconds_since(start);
    fann_destroy(ann);
    return seconds;
}

std::unique_ptr<glyphron::network_state> glyphs;

template <typename measure>
double best_of(measure m) {
    double best = m();
    for (int r = 1; r < runs; ++r) best = std::min(best, m());
    return best;
}

}  // namespace

int main() {
    {
        console::scripted_device device;
        console::session session(device, {"glyphron", console::screen_style::full_screen});
        glyphs = std::make_unique<glyphron::network_state>();
        glyphron::build_network(*glyphs);
    }
    std::printf("connections/sec (1958 per pattern presented), best of %d runs\n", runs);
    for (const phase& ph : phases) {
        const double presentations = double(ph.timed_cycles) * pattern_count;
        const auto rate = [&](double seconds) { return connection_count * presentations / seconds; };
        const double ours = best_of([&] { return time_glyphron(&glyphron::train_pattern, ph); });
        const double plain = best_of([&] { return time_glyphron(&glyphron::train_pattern_reference, ph); });
        const double fann = best_of([&] { return time_fann(*glyphs, ph); });
        std::printf("%s (%.0f presentations):\n", ph.name, presentations);
        std::printf("  glyphron training:       %14.0f\n", rate(ours));
        std::printf("  glyphron plain training: %14.0f\n", rate(plain));
        std::printf("  FANN incremental:        %14.0f\n", rate(fann));
        std::printf("  ratio glyphron / FANN:   %14.2f (target at least 5)\n", fann / ours);
    }
    return 0;
}

// Training throughput of glyphron's headless cycles beside the FANN library
// training the same 25-31-36 sigmoid network incrementally on the same 36
// glyphs from the same start weights, in connections per second as glyphron
// counts them (1958 per pattern presented). Three phases: the first 3000
// cycles from random weights; cycles 3001 to 13000; and 10000 cycles after
// training has settled (a whole cycle changed no weight), where glyphron
// spends nearly all its running time. FANN's work does not change with the
// stage; its third phase starts where its second ended.
//
// The methods are interleaved within every repeat and each repeat starts
// every method from the same state, so that the machine's load falls on all
// of them alike; the ratios are taken within a repeat. Then: a headless run
// of 100,000 cycles as the program makes it (a CSV line every 100 cycles,
// to /dev/null) against the training alone.
//
//   glyphron_bench [repeats]
#include <floatfann.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "console/scripted_device.h"
#include "glyphron.h"

namespace {

using namespace glyphron;
using clock_type = std::chrono::steady_clock;

constexpr double seed = 45000.5;

double seconds_of(const std::function<void()>& work) {
    const auto start = clock_type::now();
    work();
    return std::chrono::duration<double>(clock_type::now() - start).count();
}

struct spread {
    double least, median;
};

spread spread_of(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return {values.front(), values[values.size() / 2]};
}

// ---- glyphron ----------------------------------------------------------------

void train_cycles(network_state& net, long cycles) {
    training_state t;
    for (long c = 0; c < cycles; ++c) train_cycle_quietly(net, t, false);
}

// Trains until a whole cycle leaves every weight as it was.
long train_until_settled(network_state& net) {
    training_state t;
    auto before = std::make_unique<network_state>();
    for (long c = 1;; ++c) {
        std::memcpy(before->output_weights, net.output_weights, sizeof net.output_weights);
        std::memcpy(before->input_weights, net.input_weights, sizeof net.input_weights);
        train_cycle_quietly(net, t, false);
        if (std::memcmp(before->output_weights, net.output_weights, sizeof net.output_weights) == 0 &&
            std::memcmp(before->input_weights, net.input_weights, sizeof net.input_weights) == 0)
            return c;
    }
}

// ---- FANN ----------------------------------------------------------------------

struct fann_net {
    fann* ann = nullptr;
    fann_net() = default;
    explicit fann_net(fann* a) : ann(a) {}
    fann_net(const fann_net& other) : ann(fann_copy(other.ann)) {}
    fann_net& operator=(const fann_net& other) {
        if (this != &other) {
            if (ann) fann_destroy(ann);
            ann = fann_copy(other.ann);
        }
        return *this;
    }
    ~fann_net() {
        if (ann) fann_destroy(ann);
    }
};

// glyphron's start weights in FANN's network: neurons are numbered through
// the layers, each layer's bias after its neurons (input 0..24 and bias 25,
// middle 26..56 and bias 57, outputs from 58).
fann_net fann_like(const network_state& net) {
    fann_net f(fann_create_standard(3, input_count, hidden_count, output_count));
    fann_set_activation_function_hidden(f.ann, FANN_SIGMOID);
    fann_set_activation_function_output(f.ann, FANN_SIGMOID);
    fann_set_training_algorithm(f.ann, FANN_TRAIN_INCREMENTAL);
    const unsigned connections = fann_get_total_connections(f.ann);
    std::vector<fann_connection> all(connections);
    fann_get_connection_array(f.ann, all.data());
    constexpr unsigned first_middle = input_count + 1, first_output = first_middle + hidden_count + 1;
    for (fann_connection& c : all) {
        double w;
        if (c.to_neuron < first_output) {
            const int i = int(c.from_neuron) + 1, h = int(c.to_neuron - first_middle) + 1;
            w = net.input_weights[i][h];
        } else {
            const int h = int(c.from_neuron - first_middle) + 1, o = int(c.to_neuron - first_output) + 1;
            w = net.output_weights[o][h];
        }
        c.weight = fann_type(w / weight_unit);
    }
    fann_set_weight_array(f.ann, all.data(), connections);
    return f;
}

struct fann_patterns {
    std::vector<std::vector<fann_type>> inputs, outputs;
    explicit fann_patterns(const network_state& net) : inputs(pattern_count), outputs(pattern_count) {
        for (int p = 0; p < pattern_count; ++p) {
            for (int k = 1; k <= input_count; ++k) inputs[std::size_t(p)].push_back(fann_type(net.pattern_inputs[p + 1][k]) / 10000);
            for (int o = 1; o <= output_count; ++o) outputs[std::size_t(p)].push_back(fann_type(net.targets[p + 1][o]) / 10000);
        }
    }
    void train(fann* ann, long cycles) {
        for (long c = 0; c < cycles; ++c)
            for (int p = 0; p < pattern_count; ++p) fann_train(ann, inputs[std::size_t(p)].data(), outputs[std::size_t(p)].data());
    }
};

// ---- the run -----------------------------------------------------------------------

struct phase {
    std::string name;
    long cycles;
    std::unique_ptr<network_state> glyphron_start;
    fann_net fann_start;
};

struct method {
    const char* name;
    step_kernel kernel;  // for glyphron; FANN otherwise
    bool fann;
};

double rate(long cycles, double seconds) { return double(cycles) * pattern_count * connection_count / seconds; }

void compare_phases(int repeats) {
    console::scripted_device device;
    device.clock = seed;
    console::session session(device, {"glyphron", console::screen_style::full_screen});
    (void)logistic_level_from_table(0);  // the level table is built on first use

    auto start = std::make_unique<network_state>();
    build_network(*start);
    fann_patterns patterns(*start);

    // The start of each phase, for glyphron and for FANN.
    std::vector<phase> phases;
    phases.push_back({"cycles 1-3000", 3000, std::make_unique<network_state>(*start), fann_like(*start)});
    phases.push_back({"cycles 3001-13000", 10000, std::make_unique<network_state>(*start), fann_like(*start)});
    train_cycles(*phases[1].glyphron_start, 3000);
    patterns.train(phases[1].fann_start.ann, 3000);
    auto settled = std::make_unique<network_state>(*phases[1].glyphron_start);
    train_cycles(*settled, 10000);
    fann_net fann_later = phases[1].fann_start;
    patterns.train(fann_later.ann, 10000);
    const long settled_after = 13000 + train_until_settled(*settled);
    phases.push_back({"10000 settled cycles, after " + std::to_string(settled_after), 10000, std::move(settled), fann_later});

    std::vector<method> methods = {{"glyphron, fastest kernel", step_kernel_in_use(), false},
                                   {"glyphron, portable kernel", step_kernel::portable, false},
                                   {"FANN incremental (float)", step_kernel::portable, true}};
    std::printf("glyphron_bench: %d repeats, methods interleaved; the fastest kernel here is %s\n", repeats,
                step_kernel_name(step_kernel_in_use()));
    auto net = std::make_unique<network_state>();
    for (phase& ph : phases) {
        std::vector<std::vector<double>> seconds(methods.size());
        for (int r = 0; r < repeats; ++r) {
            for (std::size_t n = 0; n < methods.size(); ++n) {
                const method& m = methods[(n + std::size_t(r)) % methods.size()];
                const std::size_t index = std::size_t(&m - methods.data());
                if (m.fann) {
                    fann_net f = ph.fann_start;
                    seconds[index].push_back(seconds_of([&] { patterns.train(f.ann, ph.cycles); }));
                } else {
                    *net = *ph.glyphron_start;
                    const step_kernel before = step_kernel_in_use();
                    (void)use_step_kernel(m.kernel);
                    seconds[index].push_back(seconds_of([&] { train_cycles(*net, ph.cycles); }));
                    (void)use_step_kernel(before);
                }
            }
        }
        std::printf("\n%s (%ld presentations), connections/s best and median:\n", ph.name.c_str(), ph.cycles * pattern_count);
        const std::size_t fann_index = methods.size() - 1;
        for (std::size_t k = 0; k < methods.size(); ++k) {
            const spread s = spread_of(seconds[k]);
            std::printf("  %-27s %14.0f %14.0f", methods[k].name, rate(ph.cycles, s.least), rate(ph.cycles, s.median));
            if (k != fann_index) {
                std::vector<double> ratios;
                for (int r = 0; r < repeats; ++r) ratios.push_back(seconds[fann_index][std::size_t(r)] / seconds[k][std::size_t(r)]);
                const spread x = spread_of(ratios);
                std::printf("   x FANN: least %.1f, median %.1f", x.least, x.median);
            }
            std::printf("\n");
        }
    }

}

// A whole headless run against its training alone, from the same seed.
void compare_headless_run(int repeats) {
    constexpr long run_cycles = 100'000;
    std::vector<double> whole, alone;
    start_settings run;
    run.opts.headless = true;
    run.opts.cycles = run_cycles;
    run.opts.seed = 7;
    std::FILE* nowhere = std::fopen("/dev/null", "w");
    if (!nowhere) return;
    auto net = std::make_unique<network_state>();
    for (int r = 0; r < repeats; ++r) {
        whole.push_back(seconds_of([&] { (void)run_headless(run, nowhere, stderr); }));
        console::scripted_device device;
        console::session session(device, {"glyphron", console::screen_style::full_screen});
        build_network(*net, 7);
        alone.push_back(seconds_of([&] { train_cycles(*net, run_cycles); }));
    }
    std::fclose(nowhere);
    std::vector<double> ratios;
    for (int r = 0; r < repeats; ++r) ratios.push_back(whole[std::size_t(r)] / alone[std::size_t(r)]);
    const spread w = spread_of(whole), a = spread_of(alone), x = spread_of(ratios);
    std::printf("\nheadless run of %ld cycles (a line every 100): best %.3f s, median %.3f s\n", run_cycles, w.least, w.median);
    std::printf("the training alone:                         best %.3f s, median %.3f s\n", a.least, a.median);
    std::printf("run / training: least %.3f, median %.3f (target at most 1.2)\n", x.least, x.median);
}

}  // namespace

int main(int argc, char** argv) {
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    compare_phases(repeats);
    compare_headless_run(repeats);
    return 0;
}

/*
 * Prepares networks, kernels and key presses for the tests. `training_screen_test` draws its
 * screen on zero weights, so that what appears can be foretold. `every_kernel` lists the reference
 * kernel before those that `fast_kernels` finds, and `kernel_in_use` switches to one and back.
 * `run_to_end` turns the exception that ends the program into its exit status, so the keys that
 * end the run must be scripted before it is called.
 */
#include "harness.h"

namespace glyphron {

std::string cp437(std::string text) {
    static const std::pair<const char*, char> table[] = {
        {"█", glyphs::block},      {"·", glyphs::middle_dot},  {"■", glyphs::small_square},
        {"╔", glyphs::top_left},   {"═", glyphs::horizontal},  {"╦", glyphs::top_tee},
        {"╗", glyphs::top_right},  {"║", glyphs::vertical},    {"╚", glyphs::bottom_left},
        {"╩", glyphs::bottom_tee}, {"╝", glyphs::bottom_right}, {"~", '\0'}};
    // Several UTF-8 bytes become one, so that a position in the string is a screen column.
    for (const auto& [from, to] : table) {
        const std::string f = from;
        for (std::size_t at = text.find(f); at != std::string::npos; at = text.find(f, at + 1))
            text.replace(at, f.size(), 1, to);
    }
    return text;
}

void training_screen_test::SetUp() {
    build_with_weights(*net, 0);
    draw_training_screen(*net);
}

void skip_demonstration(console::scripted_device& dev) {
    dev.idle(1);  // the demonstration empties the keyboard first
    dev.type("x\n");
    dev.idle(1);  // the keyboard is emptied before training
}

std::vector<step_kernel> every_kernel() {
    std::vector<step_kernel> kernels{step_kernel::reference};
    for (step_kernel k : fast_kernels()) kernels.push_back(k);
    return kernels;
}

std::vector<step_kernel> fast_kernels() {
    std::vector<step_kernel> kernels;
    // Trying a kernel also switches to it, so the one in use is put back afterwards.
    const step_kernel before = step_kernel_in_use();
    for (step_kernel k : {step_kernel::portable, step_kernel::avx2})
        if (use_step_kernel(k)) kernels.push_back(k);
    EXPECT_TRUE(use_step_kernel(before));
    return kernels;
}

kernel_in_use::kernel_in_use(step_kernel kernel) : before_(step_kernel_in_use()) {
    EXPECT_TRUE(use_step_kernel(kernel)) << step_kernel_name(kernel);
}

kernel_in_use::~kernel_in_use() { (void)use_step_kernel(before_); }

void build_with_weights(network_state& net, std::int32_t weight) {
    build_network(net);
    for (int i = 1; i <= input_bias; ++i)
        for (int h = 1; h <= hidden_count; ++h) set_weight(net, weight_layer::input, i, h, weight);
    // `set_weight` takes the sending neuron first, though `output_weights` is indexed by the
    // output first.
    for (int h = 1; h <= hidden_bias; ++h)
        for (int o = 1; o <= output_count; ++o) set_weight(net, weight_layer::output, h, o, weight);
}

int run_to_end(network_state& net, training_state& t) {
    try {
        start(net, t);
    } catch (const console::program_end& e) {
        return e.exit_status;
    }
    ADD_FAILURE() << "the program did not end";
    return -1;
}

}  // namespace glyphron

#include "harness.h"

namespace glyphron {

std::string cp437(std::string text) {
    static const std::pair<const char*, char> table[] = {
        {"█", glyphs::block},      {"·", glyphs::middle_dot},  {"■", glyphs::small_square},
        {"╔", glyphs::top_left},   {"═", glyphs::horizontal},  {"╦", glyphs::top_tee},
        {"╗", glyphs::top_right},  {"║", glyphs::vertical},    {"╚", glyphs::bottom_left},
        {"╩", glyphs::bottom_tee}, {"╝", glyphs::bottom_right}, {"~", '\0'}};
    for (const auto& [from, to] : table) {
        const std::string f = from;
        for (std::size_t at = text.find(f); at != std::string::npos; at = text.find(f, at + 1))
            text.replace(at, f.size(), 1, to);
    }
    return text;
}

void training_screen_test::SetUp() {
    skip_demonstration(dev);
    build_with_weights(*net, 0);
    draw_training_screen(*net);
    console::empty_keyboard();
}

void skip_demonstration(console::scripted_device& dev) {
    dev.idle(1);  // the demonstration empties the keyboard first
    dev.type("x\n");
    dev.idle(1);  // the keyboard is emptied before training
}

void build_with_weights(network_state& net, std::int32_t weight) {
    build_network(net);
    for (auto& row : net.input_weights)
        for (auto& w : row) w = weight;
    for (auto& row : net.output_weights)
        for (auto& w : row) w = weight;
    rescale_weights(net);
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

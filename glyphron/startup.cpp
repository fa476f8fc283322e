// Start-up: the opening screen (title viewer or information screen), the
// scanner demonstration and the information screen shown on quitting.
#include <memory>

#include "glyphron.h"

namespace glyphron {

using namespace glyphs;

const char* const needs_terminal_notice = "glyphron needs a terminal of at least 80 columns and 25 rows.";

namespace {

// A word of a command line as the interpreter reads it: quoted unless it
// holds nothing it would take apart.
std::string shell_word(std::string_view word) {
    const bool plain = !word.empty() && word.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                                               "0123456789/._+-,:@%") == std::string_view::npos;
    if (plain) return std::string(word);
    std::string quoted = "'";
    for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace

// The viewer is the program's own, started by its absolute path: without it
// the title is skipped, and a program of that name elsewhere never runs.
void run_title_viewer() {
    const std::string viewer = console::private_command("view");
    if (viewer.empty()) return;
    const console::status started = console::run_command(shell_word(viewer) + " kwo");
    if (!started) console::fatal_error(started.failure, "run_title_viewer");
}

void show_relationship() {
    console::empty_keyboard();
    put(19, 8, "THIS IS THE RELATIONSHIP BETWEEN THE SCANNER AND THE INPUT NEURONS");
    put(22, 25, "(press any key to skip to training)");
    std::int16_t scratch_inputs[input_count + 1];
    for (int b = 1; b <= input_count; ++b) {
        for (auto& level : scratch_inputs) level = 0;
        scratch_inputs[b] = level_unit;
        draw_scanner(scratch_inputs);
        show_input_neurons(scratch_inputs);
        if (!console::poll_key().is_none()) return;
        console::pause_seconds(1);
    }
}

void show_information() {
    console::set_colours(15, 0, 0);
    console::clear_screen();
    console::set_colours(15, 1);
    for (int r = 1; r <= 15; ++r) put(r + 4, 18, std::string(46, ' '));
    put(5, 18, top_left + std::string(44, horizontal) + top_right);
    for (int r = 1; r <= 13; ++r) {
        put(r + 5, 18, std::string(1, vertical));
        put(r + 5, 63, std::string(1, vertical));
    }
    put(19, 18, bottom_left + std::string(44, horizontal) + bottom_right);
    put(7, 24, "THE SYNAPTRIX");
    put(8, 24, "    GLYPHRON NEURAL NETWORK");
    put(11, 26, "A SYNAPTRIX TEACHING PROGRAM");
    put(13, 33, "NO WARRANTY");
    put(15, 28, "FREE TO COPY AND SHARE");
    console::move_cursor(17, 34);
    console::empty_keyboard();
    (void)console::wait_key();
    console::set_colours(15, 0, 0);
    console::clear_screen();
}

void start(network_state& net, training_state& t, const start_settings& settings) {
    console::clear_screen();
    if (console::display_is_monochrome()) {
        show_information();
    } else {
        run_title_viewer();
    }
    if (settings.opts.seed >= 0) {
        build_network(net, double(settings.opts.seed));
    } else {
        build_network(net);
    }
    if (settings.weights) use_weights(net, *settings.weights);
    t.pace = settings.opts.pace;
    t.save_file = settings.opts.save_file;
    // The training screen, with the demonstration in the middle of it.
    begin_training_screen();
    clear_scanner();
    show_relationship();
    clear_scanner();
    finish_training_screen(net);
    console::empty_keyboard();
    run_training(net, t);
}

void run(const start_settings& settings) {
    auto net = std::make_unique<network_state>();
    auto training = std::make_unique<training_state>();
    start(*net, *training, settings);
}

}  // namespace glyphron

// A console session on the scripted device for each test, and screen helpers.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "console/scripted_device.h"
#include "glyphron.h"

namespace glyphron {

struct session_test : ::testing::Test {
    console::scripted_device dev;
    console::session session{dev, {"glyphron", console::screen_style::full_screen}};
    std::unique_ptr<network_state> net = std::make_unique<network_state>();
    training_state t;
};

// The training screen drawn on a network of zero weights, the
// demonstration skipped at its first step, the keyboard emptied.
struct training_screen_test : session_test {
    void SetUp() override;
    std::string row(int r) const { return console::screen().row_text(r); }
};

// Screen rows are code page 437; tests write them in UTF-8, '~' for code 0.
std::string cp437(std::string text);

// The keys that skip the demonstration at its first step and leave nothing
// typed ahead.
void skip_demonstration(console::scripted_device& dev);

// A network built on the given clock, with every weight set to `weight`.
void build_with_weights(network_state& net, std::int32_t weight);

// Runs the program's start on given state until it ends; its exit status.
int run_to_end(network_state& net, training_state& t);

}  // namespace glyphron

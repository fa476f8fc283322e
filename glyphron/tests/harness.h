// A console session on the scripted device for each test, and screen helpers.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "console/scripted_device.h"
#include "glyphron.h"

namespace glyphron {

struct session_test : ::testing::Test {
    console::scripted_device dev;
    console::session session{dev, {"glyphron", console::screen_style::full_screen}};
    std::unique_ptr<network_state> net = std::make_unique<network_state>();
    training_state t;
};

// The training screen drawn on a network of zero weights.
struct training_screen_test : session_test {
    void SetUp() override;
    std::string row(int r) const { return console::screen().row_text(r); }
};

// Screen rows are code page 437; tests write them in UTF-8, '~' for code 0.
std::string cp437(std::string text);

// The keys that skip the demonstration at its first step and leave nothing
// typed ahead.
void skip_demonstration(console::scripted_device& dev);

// The kernels this processor has: every one, and the fast ones.
std::vector<step_kernel> every_kernel();
std::vector<step_kernel> fast_kernels();

// Uses a kernel for its lifetime, then the one in use before.
class kernel_in_use {
public:
    explicit kernel_in_use(step_kernel kernel);
    ~kernel_in_use();
    kernel_in_use(const kernel_in_use&) = delete;
    kernel_in_use& operator=(const kernel_in_use&) = delete;

private:
    step_kernel before_;
};

// A network built on the given clock, with every weight set to `weight`.
void build_with_weights(network_state& net, std::int32_t weight);

// Runs the program's start on given state until it ends; its exit status.
int run_to_end(network_state& net, training_state& t);

}  // namespace glyphron

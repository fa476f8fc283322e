// Times expert's s, l and q commands in process on the scripted device, in a
// directory of its own, on a knowledge base of 100 objects whose attribute
// lists together nearly fill the node budget. Prints median milliseconds.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "console/device.h"
#include "console/scripted_device.h"
#include "expert.h"

namespace {

constexpr int runs = 21;
constexpr std::size_t attributes_per_object = expert::attribute_node_budget / expert::table_size - 1;

void fill(expert::expert_state& state) {
    for (int i = 0; i < expert::table_size; ++i) {
        const int slot = expert::next_free_slot(state);
        expert::object_entry& object = state.objects[std::size_t(slot)];
        expert::put_text(object.name, "object " + std::to_string(i));
        for (std::size_t a = 0; a < attributes_per_object; ++a) {
            auto node = expert::new_node(state);
            expert::put_text(node->text, "attribute " + std::to_string(a) + " of " + std::to_string(i));
            expert::append(object.attributes, std::move(node));
        }
    }
}

// Milliseconds for one dialogue on the state.
double time_dialogue(expert::expert_state& state, const std::string& input) {
    console::scripted_device device;
    device.type(input);
    console::session session(device, {"expert", console::screen_style::line});
    const auto start = std::chrono::steady_clock::now();
    (void)console::run_entry([&] { expert::run_expert(state); });
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double median_of(expert::expert_state& state, const std::string& input) {
    std::vector<double> samples;
    for (int i = 0; i < runs; ++i) samples.push_back(time_dialogue(state, input));
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

}  // namespace

int main() {
    std::string directory = (std::filesystem::temp_directory_path() / "expert-bench-XXXXXX").string();
    if (!mkdtemp(directory.data())) return 1;
    const auto old_directory = std::filesystem::current_path();
    std::filesystem::current_path(directory);

    auto state = std::make_unique<expert::expert_state>();
    fill(*state);
    std::printf("objects %d, attribute nodes %zu, file %ju bytes\n", expert::table_size, state->nodes_in_use,
                std::uintmax_t(1 + 80 * (2 * expert::table_size + state->nodes_in_use)));
    std::printf("save  %8.2f ms\n", median_of(*state, "s\nx\n"));
    std::printf("load  %8.2f ms\n", median_of(*state, "l\nx\n"));
    // Every first question answered n: each object's whole list is held
    // against all the answers n before it.
    std::string answers = "q\n";
    for (int i = 0; i < expert::table_size; ++i) answers += "n\n";
    std::printf("query %8.2f ms (100 questions, each object checked against up to 99 answers n)\n",
                median_of(*state, answers + "x\n"));

    std::filesystem::current_path(old_directory);
    std::filesystem::remove_all(directory);
}

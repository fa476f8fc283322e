/*
 * Gives each test a fresh working directory, runs typed lines through the program's menu and hands
 * back everything printed. SetUp enters the directory, and TearDown leaves and deletes it, so a
 * test can use the plain name of the knowledge file. dialogue() works on the shared state, which
 * outlives the call: a second dialogue goes on with the base the first one left, unless the test
 * puts in a new state.
 */
#include "harness.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "console/device.h"
#include "console/scripted_device.h"

namespace expert::testing {

void expert_test::SetUp() {
    old_directory_ = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "expert-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    directory_ = pattern;
    std::filesystem::current_path(directory_);
}

void expert_test::TearDown() {
    // Leave first: the next SetUp asks for the current directory, which fails once that directory
    // has been removed.
    std::filesystem::current_path(old_directory_);
    std::filesystem::remove_all(directory_);
}

std::string expert_test::dialogue(std::string_view input) {
    console::scripted_device dev;
    dev.failing_read = failing_read;
    dev.failure = failure;
    dev.type(input);
    console::session session(dev, {"expert", console::screen_style::line});
    try {
        // An exception that gets out skips the assignment, so exit_status keeps its earlier value
        // and only escaped tells what happened.
        exit_status = console::run_entry([this] { run_expert(*state); });
    } catch (const std::exception& e) {
        escaped = e.what();
    }
    // After the end of input each open prompt reads it once, then the menu
    // and the question about unsaved objects end the run: nothing reads on
    // and on.
    EXPECT_LE(dev.reads_at_end, 4);
    return dev.output;
}

// Does not set state->changed itself, so a test that wants the question about saving after x has
// to set the flag.
void expert_test::add_object(std::string_view name, std::initializer_list<std::string_view> attributes) {
    const int slot = next_free_slot(*state);
    ASSERT_GE(slot, 0);
    object_entry& object = state->objects[std::size_t(slot)];
    put_text(object.name, name);
    for (std::string_view text : attributes) {
        std::unique_ptr<attribute_node> node = new_node(*state);
        ASSERT_NE(node, nullptr);
        put_text(node->text, text);
        append(object.attributes, std::move(node));
    }
}

std::string expert_test::attributes_of(int index) const {
    std::string joined;
    for (const attribute_node* node = state->objects[std::size_t(index)].attributes.head.get(); node;
         node = node->next.get()) {
        if (!joined.empty()) joined += '|';
        joined += text_of(node->text);
    }
    return joined;
}

std::string expert_test::read_file() const {
    std::ifstream in(std::string(file_name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void expert_test::write_file(std::string_view bytes) const {
    std::ofstream out(std::string(file_name), std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

std::string record(std::string_view text, char pad) {
    std::string bytes(text);
    // A text of 80 bytes fills its field and gets no NUL; "cat" gets one, then 76 pad bytes.
    if (bytes.size() < field_size) bytes += '\0';
    bytes.resize(field_size, pad);
    return bytes;
}

std::string end_record() { return std::string(field_size, '\0'); }

}  // namespace expert::testing

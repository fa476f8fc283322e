// The entry dialogue: objects one after another, each with its attributes,
// until an empty name.
#include <optional>
#include <string>

#include "console/console.h"
#include "expert.h"

namespace expert {
namespace {

// A typed line as a field takes it: at most 79 characters, and ending at a
// NUL byte, since the field's text ends there anyway. The end of input reads
// as an empty line, which ends whatever is being entered.
std::string read_text(std::string_view prompt) {
    std::optional<std::string> line = console::input_line(prompt, longest_text);
    if (!line) return {};
    if (const std::size_t nul = line->find('\0'); nul != std::string::npos) line->resize(nul);
    return std::move(*line);
}

// Reads one object's attributes into its list until an empty line. False
// when the storage ran out, which ends the whole entry.
bool enter_attributes(expert_state& state, object_entry& object) {
    std::unique_ptr<attribute_node> current = new_node(state);
    if (!current) return false;
    console::write_line("Enter attributes (RETURN to quit)");
    for (;;) {
        std::string line;
        try {
            line = read_text(": ");
        } catch (...) {
            drop_node(state, std::move(current));  // keeps the count of nodes true
            throw;
        }
        if (line.empty()) {
            drop_node(state, std::move(current));
            return true;
        }
        put_text(current->text, line);
        append(object.attributes, std::move(current));
        current = new_node(state);
        if (!current) return false;
    }
}

}  // namespace

void enter_objects(expert_state& state) {
    for (;;) {
        const int slot = next_free_slot(state);
        if (slot < 0) {
            console::write_line("Out of list space.");
            return;
        }
        object_entry& object = state.objects[std::size_t(slot)];
        std::string name;
        try {
            name = read_text("Object name: ");
        } catch (...) {
            --state.last_object;  // no object without a name
            throw;
        }
        put_text(object.name, name);
        if (name.empty()) {
            --state.last_object;
            return;
        }
        state.changed = true;
        if (!enter_attributes(state, object)) {
            console::write_line("Out of memory.");
            return;
        }
    }
}

}  // namespace expert

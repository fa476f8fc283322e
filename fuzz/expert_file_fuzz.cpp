// Fuzzed bytes as expert.dat: loaded with l, saved with s and loaded again,
// then a query answered from fuzzed keys, then all of it through the menu.
// The table holds exactly the objects the file held whole; the saved file is
// their images; every list is sound and every node counted; an object said
// to fit holds every attribute answered yes and none answered no.
//
// Input: byte 0 is the number of answer keys, taken from the end; byte 1
// below 32 sets a storage budget of that many nodes, from 128 on it repeats
// the file up to 128 times, so that a short input reaches the hundred
// objects; the bytes between are the file.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "console/device.h"
#include "expert/expert.h"
#include "program_fuzz.h"

namespace {

using expert::text_field;
using program_fuzz::check;
using program_fuzz::wrote;

struct object_image {
    text_field name;
    std::vector<text_field> attributes;
    friend bool operator==(const object_image&, const object_image&) = default;
};

text_field field_at(std::string_view bytes, std::size_t at) {
    text_field field;
    std::copy_n(bytes.begin() + long(at), field.size(), field.begin());
    return field;
}

// The file format read plainly: objects until a zero byte where a name would
// begin, the file's end, or the hundredth object; an object cut short by the
// end is not one.
std::vector<object_image> objects_in(std::string_view bytes) {
    const std::size_t record = expert::field_size;
    std::vector<object_image> objects;
    std::size_t at = 0;
    while (objects.size() < std::size_t(expert::table_size) && at < bytes.size() && bytes[at] != 0 &&
           at + record <= bytes.size()) {
        object_image object{field_at(bytes, at), {}};
        at += record;
        bool whole = false;
        while (at + record <= bytes.size()) {
            const text_field next = field_at(bytes, at);
            at += record;
            if (next[0] == 0) {
                whole = true;
                break;
            }
            object.attributes.push_back(next);
        }
        if (!whole) break;
        objects.push_back(std::move(object));
    }
    return objects;
}

std::string file_of(const std::vector<object_image>& objects) {
    auto add = [](std::string& bytes, const text_field& field) {
        bytes.append(reinterpret_cast<const char*>(field.data()), field.size());
    };
    std::string bytes;
    for (const object_image& object : objects) {
        add(bytes, object.name);
        for (const text_field& attribute : object.attributes) add(bytes, attribute);
        add(bytes, text_field{});
    }
    return bytes + '\0';
}

std::vector<text_field> fields_of(const expert::attribute_list& list) {
    std::vector<text_field> fields;
    for (const expert::attribute_node* node = list.head.get(); node; node = node->next.get())
        fields.push_back(node->text);
    return fields;
}

std::vector<object_image> table_of(const expert::expert_state& state) {
    std::vector<object_image> objects;
    for (int i = 0; i <= state.last_object; ++i) {
        const expert::object_entry& entry = state.objects[std::size_t(i)];
        objects.push_back({entry.name, fields_of(entry.attributes)});
    }
    return objects;
}

// Walks the list; its tail is its last node, and no text in it is empty.
std::size_t sound_length(const expert::attribute_list& list) {
    std::size_t length = 0;
    const expert::attribute_node* last = nullptr;
    for (const expert::attribute_node* node = list.head.get(); node; node = node->next.get()) {
        check(node->text[0] != 0, "no attribute is empty");
        last = node;
        ++length;
    }
    check(list.tail == last, "a list's tail is its last node");
    return length;
}

void check_sound(const expert::expert_state& state) {
    check(state.last_object >= -1 && state.last_object < expert::table_size, "last_object within the table");
    check(state.last_rejection >= -1 && state.last_rejection < expert::table_size,
          "last_rejection within its table");
    std::size_t nodes = sound_length(state.yes_list) + sound_length(state.no_list);
    for (int i = 0; i < expert::table_size; ++i) {
        const expert::object_entry& entry = state.objects[std::size_t(i)];
        if (i <= state.last_object) check(entry.name[0] != 0, "every object has a name");
        const std::size_t length = sound_length(entry.attributes);
        if (i > state.last_object) check(length == 0, "entries past the table hold no nodes");
        nodes += length;
    }
    check(nodes == state.nodes_in_use, "every node is counted once");
    check(state.nodes_in_use <= state.node_budget, "the storage budget holds");
}

bool holds(const std::vector<text_field>& attributes, const text_field& wanted) {
    return std::any_of(attributes.begin(), attributes.end(),
                       [&](const text_field& a) { return expert::text_of(a) == expert::text_of(wanted); });
}

bool has_duplicates(const std::vector<text_field>& fields) {
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (holds(std::vector<text_field>(fields.begin(), fields.begin() + long(i)), fields[i])) return true;
    return false;
}

// Checks each "fits" line against the answers given at that moment. The
// line is the one before the prompt "continue? (Y/N): ", found when that
// prompt waits for its key: a name or an attribute may read like either.
class query_watch : public program_fuzz::line_recorder {
public:
    using line_recorder::line_recorder;
    const expert::expert_state* state = nullptr;

    console::key read_key(double timeout_seconds) override {
        if (state && open_line == "continue? (Y/N): ") {
            const std::string_view suffix = " fits current description";
            check(!lines.empty() && lines.back().ends_with(suffix), "a fit is told before the prompt");
            check_fit(std::string_view(lines.back()).substr(0, lines.back().size() - suffix.size()));
        }
        return line_recorder::read_key(timeout_seconds);
    }

private:
    void check_fit(std::string_view name) const {
        const std::vector<text_field> yes = fields_of(state->yes_list), no = fields_of(state->no_list);
        for (const object_image& object : table_of(*state)) {
            if (expert::text_of(object.name) != name) continue;
            const bool has_yes = std::all_of(yes.begin(), yes.end(), [&](auto& a) { return holds(object.attributes, a); });
            const bool lacks_no = std::none_of(no.begin(), no.end(), [&](auto& a) { return holds(object.attributes, a); });
            if (has_yes && lacks_no) return;
        }
        program_fuzz::fail("an object that fits holds every yes and no no");
    }
};

std::string answer_lines(std::string_view keys) {
    std::string typed;
    for (const char key : keys) {
        switch (std::uint8_t(key) % 5) {
        case 0: typed += 'y'; break;
        case 1: typed += 'n'; break;
        case 2: typed += 'w'; break;
        case 3: typed += 'N'; break;
        default:
            if (key != '\r' && key != '\n') typed += key;
        }
        typed += '\n';
    }
    return typed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::string_view input(reinterpret_cast<const char*>(data) + 2, size - 2);
    const std::size_t key_count = std::min<std::size_t>(data[0], input.size());
    const std::string_view keys = input.substr(input.size() - key_count);
    std::string file;
    for (int copies = data[1] & 0x80 ? (data[1] & 0x7f) + 1 : 1; copies > 0; --copies)
        file += input.substr(0, input.size() - key_count);

    program_fuzz::inside_work_directory here;
    program_fuzz::write_file(std::string(expert::file_name), file);

    auto state = std::make_unique<expert::expert_state>();
    if (data[1] < 32) state->node_budget = data[1];
    query_watch device(answer_lines(keys));
    console::session session(device, {"expert", console::screen_style::line});

    expert::load_knowledge_base(*state);
    check_sound(*state);
    const std::vector<object_image> whole = objects_in(file);
    const std::vector<object_image> loaded = table_of(*state);
    check(loaded.size() <= whole.size() && std::equal(loaded.begin(), loaded.end(), whole.begin()),
          "the table holds the file's whole objects, in order");
    if (loaded.size() < whole.size())
        check(wrote(device.lines, "Out of memory") || wrote(device.lines, "out of memory"),
              "an object left out is left out for want of storage");

    expert::save_knowledge_base(*state);
    check(program_fuzz::read_file(std::string(expert::file_name)) == file_of(loaded),
          "the saved file is the images of the table");
    expert::load_knowledge_base(*state);
    check_sound(*state);
    check(table_of(*state) == loaded, "a saved table loads back as it was");

    device.state = state.get();
    expert::reset_query_state(*state);
    expert::run_query(*state);
    device.state = nullptr;
    check_sound(*state);
    check(table_of(*state) == loaded, "a query leaves the table as it was");
    const std::vector<text_field> yes = fields_of(state->yes_list), no = fields_of(state->no_list);
    check(!has_duplicates(yes) && !has_duplicates(no), "an attribute is asked about once");
    for (const text_field& attribute : yes) check(!holds(no, attribute), "no attribute is answered both ways");

    expert::reset_query_state(*state);
    check_sound(*state);

    // The same through the menu: the answers left over, then l, q and the
    // answers again, until the input ends, which leaves as x does. Keys that
    // are menu choices enter objects or save on the way.
    device.type("l\nq\n" + answer_lines(keys));
    device.state = state.get();
    check(console::run_entry([&] { expert::run_expert(*state); }) == 0, "the menu ends with status 0");
    device.state = nullptr;
    check_sound(*state);
    return 0;
}

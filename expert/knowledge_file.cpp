// expert.dat: per object its name record, one record per attribute and an
// all-zero record, all 80 bytes as the fields hold them; one zero byte ends
// the file. The load trusts nothing in the file: it stops where the file
// ends and keeps only objects it read whole.
#include <memory>
#include <optional>
#include <string_view>

#include "console/console.h"
#include "console/files.h"
#include "expert.h"

namespace expert {
namespace {

void write_record(console::output_file& file, const text_field& field) {
    file.write_bytes(std::string_view(reinterpret_cast<const char*>(field.data()), field.size()));
}

// Fills the record from `from` on; false when the file ends first.
[[nodiscard]] bool read_record(console::input_file& file, text_field& record, std::size_t from = 0) {
    for (std::size_t i = from; i < record.size(); ++i) {
        const std::optional<std::uint8_t> byte = file.read_byte();
        if (!byte) return false;
        record[i] = *byte;
    }
    return true;
}

enum class object_read { whole, no_more, file_ended, out_of_memory };

// One object into its entry. The entry's fields change only when the name
// record is whole; the list holds the attributes read until it goes wrong.
[[nodiscard]] object_read read_object(expert_state& state, console::input_file& file, object_entry& object) {
    text_field record;
    const std::optional<std::uint8_t> first = file.read_byte();
    if (!first) return object_read::file_ended;
    if (*first == 0) return object_read::no_more;
    record[0] = *first;
    if (!read_record(file, record, 1)) return object_read::file_ended;
    object.name = record;
    for (;;) {
        if (!read_record(file, record)) return object_read::file_ended;
        if (record[0] == 0) return object_read::whole;
        std::unique_ptr<attribute_node> node = new_node(state);
        if (!node) {
            console::write_line(object.attributes.empty() ? "Out of memory" : "out of memory");
            return object_read::out_of_memory;
        }
        node->text = record;
        append(object.attributes, std::move(node));
    }
}

}  // namespace

bool save_knowledge_base(expert_state& state) {
    console::output_file file;
    if (!file.open(file_name)) {
        console::write_line("cannot open file");
        return false;
    }
    console::write_line("saving knowledgebase");
    const text_field end_of_attributes{};
    for (int i = 0; i <= state.last_object; ++i) {
        const object_entry& object = state.objects[std::size_t(i)];
        write_record(file, object.name);
        for (const attribute_node* node = object.attributes.head.get(); node; node = node->next.get())
            write_record(file, node->text);
        write_record(file, end_of_attributes);
    }
    file.write_byte(0);
    // The old file stays as it was unless everything reached the disk.
    if (!file.commit()) {
        console::write_line("cannot write file");
        return false;
    }
    state.changed = false;
    return true;
}

void load_knowledge_base(expert_state& state) {
    console::input_file file;
    if (!file.open(file_name)) {
        console::write_line("cannot open file");
        return;
    }
    console::write_line("loading knowledgebase");
    // The file is read into a table of its own, under a node budget of its
    // own, so that running out of storage leaves the knowledge base as it was.
    auto loaded = std::make_unique<expert_state>();
    loaded->node_budget = state.node_budget;
    int objects_read = 0;
    while (objects_read < table_size) {
        object_entry& object = loaded->objects[std::size_t(objects_read)];
        const object_read result = read_object(*loaded, file, object);
        if (result == object_read::whole) {
            ++objects_read;
            continue;
        }
        if (result == object_read::out_of_memory) return;
        // An object cut short is not kept, so every object in the table is
        // one the file held whole.
        release_list(*loaded, object.attributes);
        if (result == object_read::file_ended) console::write_line("file ended early");
        break;
    }
    release_attribute_lists(state);
    for (int i = 0; i < objects_read; ++i) {
        object_entry& object = state.objects[std::size_t(i)];
        object.name = loaded->objects[std::size_t(i)].name;
        object.attributes = std::move(loaded->objects[std::size_t(i)].attributes);
    }
    state.nodes_in_use += loaded->nodes_in_use;
    loaded->nodes_in_use = 0;
    state.last_object = std::int16_t(objects_read - 1);
    state.changed = false;
}

}  // namespace expert

// Fact files: SAVE and LOAD, one sentence a line, lines ended by CR LF.
// A failing file operation is told in one line and changes nothing: a save
// that fails leaves the old file and `modified` as they were, a load that
// fails stores nothing.
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/files.h"
#include "factwell.h"

namespace factwell {

namespace {

constexpr std::size_t longest_command_name = 8;

// The name after the command word; a line of the command word alone gives none.
void take_command_line_name(factwell_state& state) {
    state.command_tail = after_first_blank(state.sentence);
    bool has_blank = state.sentence.find(' ') != std::string::npos;
    state.file_name = has_blank ? state.command_tail : std::string();
}

bool usable_command_name(const factwell_state& state) {
    return !state.file_name.empty() && state.file_name.size() <= longest_command_name;
}

// False at the end of input: no name was given.
bool ask_file_name(factwell_state& state, std::string_view prompt) {
    std::optional<std::string> name = console::input_item(prompt);
    if (!name) return false;
    state.file_name = std::move(*name);
    return true;
}

bool report(const console::status& result) {
    if (!result) console::write_line(result.failure);
    return result.ok();
}

// Reads the whole file before anything is stored, so that a failure part way
// leaves the memory as it was. Lines beyond the free slots are not read. Each
// line is held once, in a string of its own size, and moved into the memory.
struct loaded_file {
    std::vector<std::string> lines;
    bool overflowed = false;
};

std::optional<loaded_file> read_fact_file(const std::string& name, int free_slots) {
    console::input_file file;
    if (!report(file.open(name))) return std::nullopt;
    loaded_file loaded;
    while (!file.at_text_end()) {
        if (static_cast<int>(loaded.lines.size()) >= free_slots) {
            loaded.overflowed = true;
            break;
        }
        loaded.lines.push_back(file.read_text_line());
        make_upper_case(loaded.lines.back());
    }
    if (!file.error().empty()) {
        console::write_line(file.error());
        return std::nullopt;
    }
    return loaded;
}

}  // namespace

bool write_fact_file(factwell_state& state) {
    console::output_file file;
    if (!report(file.open(state.file_name))) return false;
    for (int i = 0; i < state.memory_count; ++i) file.write_text_line(sentence_at(state, i));
    if (!report(file.commit())) return false;
    state.modified = false;
    return true;
}

bool ask_save_name(factwell_state& state) {
    return ask_file_name(state, "NAME TO SAVE UNDER ") && write_fact_file(state);
}

void save_command(factwell_state& state) {
    take_command_line_name(state);
    if (usable_command_name(state)) {
        (void)write_fact_file(state);
        return;
    }
    if (state.file_name.size() > longest_command_name) console::write_line("FILE NAME TOO LONG");
    (void)ask_save_name(state);
}

void load_command(factwell_state& state) {
    // Agreeing to replace the memory empties it only once the file is read.
    bool replace = false;
    bool name_known = false;
    if (state.memory_count > 0) {
        console::write_text("MEMORY ALREADY CONTAINS FILE. DELETE PREVIOUS FILE");
        ask_yes_no(state);
        if (state.reply == "Y") {
            offer_save(state);
            replace = true;
            take_command_line_name(state);
            name_known = usable_command_name(state);
        }
    }
    if (!name_known && !ask_file_name(state, "NAME OF FILE ")) return;

    int kept = replace ? 0 : state.memory_count;
    std::optional<loaded_file> loaded = read_fact_file(state.file_name, memory_capacity - kept);
    if (!loaded) return;

    for (int i = kept; i < state.memory_count; ++i) state.memory[static_cast<std::size_t>(i)] = {};
    state.memory_count = kept;
    for (std::string& line : loaded->lines) put_sentence(state, state.memory_count++, std::move(line));
    if (loaded->overflowed) console::write_line("DATA FILE FULL. NO MORE DATA ACCEPTED.");
    console::write_line("DATA OBTAINED.");
}

}  // namespace factwell

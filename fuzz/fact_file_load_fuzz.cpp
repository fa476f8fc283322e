// A fuzzed fact file through factwell's LOAD in the dialogue, then LIST and SAVE.
// The memory ends up as the sentences kept plus the file's lines, upper-cased,
// as far as 1500 sentences go; never beyond. LIST writes them in order, and
// SAVE writes them back as lines.
//
// Input: byte 0 picks how many sentences are in memory before the LOAD (a
// few, or close to the 1500), byte 1 the answer to "DELETE PREVIOUS FILE"
// (bit 0: yes); the rest is the file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "console/device.h"
#include "factwell/factwell.h"
#include "program_fuzz.h"

namespace {

using program_fuzz::check;
using program_fuzz::wrote;

int sentences_before(std::uint8_t selector) {
    return (selector & 0xe0) == 0xe0 ? factwell::memory_capacity - (selector & 0x1f) : selector & 0x07;
}

// The fact-file rules written out plainly: a CR ends a line and a LF right
// after it is skipped, except that a CR right behind a lone LF stays in the
// line; NUL bytes are dropped, a byte 26 or the physical end ends the file,
// and a last line without a line end counts.
std::vector<std::string> file_lines(std::string_view bytes) {
    std::vector<std::string> lines;
    std::size_t i = 0;
    while (i < bytes.size() && bytes[i] != 26) {
        std::string line;
        for (; i < bytes.size() && bytes[i] != 26; ++i) {
            if (bytes[i] == '\0') continue;
            if (bytes[i] == '\r' && !line.empty() && line.back() == '\n') {
                line += '\r';
                continue;
            }
            if (bytes[i] == '\r') {
                ++i;
                if (i < bytes.size() && bytes[i] == '\n') ++i;
                break;
            }
            line += bytes[i];
        }
        lines.push_back(factwell::upper_case(line));
    }
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::string_view file(reinterpret_cast<const char*>(data) + 2, size - 2);
    const int before = sentences_before(data[0]);
    const bool replace = before > 0 && (data[1] & 1);

    program_fuzz::inside_work_directory here;
    program_fuzz::write_file("F", file);

    auto state = std::make_unique<factwell::factwell_state>();
    std::vector<std::string> expected;
    for (int i = 0; i < before; ++i) {
        factwell::put_sentence(*state, state->memory_count++, "KEPT SENTENCE " + std::to_string(i));
        if (!replace) expected.push_back(factwell::sentence_at(*state, i));
    }
    const std::vector<std::string> lines = file_lines(file);
    const std::size_t room = factwell::memory_capacity - expected.size();
    const bool overflows = lines.size() > room;
    expected.insert(expected.end(), lines.begin(), lines.begin() + long(std::min(room, lines.size())));

    // With sentences in memory LOAD asks first; on yes it takes the name from
    // its own line, otherwise it asks for the name.
    std::string typed = "LOAD F\n";
    if (before > 0) typed += replace ? "Y\n" : "N\n";
    if (!replace) typed += "F\n";
    program_fuzz::line_recorder device(typed);
    console::session session(device, {"factwell", console::screen_style::line});
    check(console::run_entry([&] { factwell::dialogue_loop(*state); }) == 0, "the dialogue ends with status 0");

    check(state->memory_count <= factwell::memory_capacity, "the memory holds at most 1500 sentences");
    check(!state->modified, "LOAD leaves the memory unmodified");
    check(wrote(device.lines, "DATA OBTAINED."), "a completed LOAD says so");
    check(wrote(device.lines, "DATA FILE FULL. NO MORE DATA ACCEPTED.") == overflows,
          "a file that does not fit is told");
    check(state->memory_count == int(expected.size()), "every line that fits is stored");
    for (int i = 0; i < factwell::memory_capacity; ++i) {
        const factwell::stored_sentence& slot = state->memory[std::size_t(i)];
        if (i >= state->memory_count) {
            check(slot.text.empty(), "slots past the count are empty");
            continue;
        }
        check(slot.text == expected[std::size_t(i)], "the memory holds the kept sentences and the file's lines");
        check(slot.sketch.bits == factwell::sketch_of(slot.text).bits, "each sentence keeps its own sketch");
    }

    device.type("N\n");
    device.forget();
    factwell::normalise_line(*state, "LIST");
    factwell::list_memory(*state);
    // An empty sentence contains nothing, not even the empty filter.
    std::vector<std::string> listed{"HARD COPY (Y/N)? N"};
    for (const std::string& sentence : expected)
        if (!sentence.empty()) listed.push_back(sentence);
    check(device.lines == listed && device.open_line.empty(),
          "LIST writes every sentence that holds anything, in order");

    // What was loaded saves as it was read, one line each with CR LF.
    std::string saved;
    for (const std::string& sentence : expected) saved += sentence + "\r\n";
    factwell::normalise_line(*state, "SAVE G");
    factwell::save_command(*state);
    check(program_fuzz::read_file("G") == saved, "SAVE writes the memory as fact-file lines");
    return 0;
}

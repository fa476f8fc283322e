// A fuzzed memory and fuzzed questions through factwell's normal form and its
// question families. Every question ends, writes at least one line, and each
// line it writes is a stored sentence or one of the two no-answer messages;
// the same memory searched by the plain definitions gives the same answers and
// leaves the same pieces of the question; the questions never change the
// memory.
//
// Input: byte 0 picks how the memory is filled (bit 0 set: as typed
// statements, normalised; clear: as lines of a loaded file, upper-cased
// only); up to the first byte 0 come the sentences, cut at bytes 1; after it
// the questions, one a line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "console/device.h"
#include "factwell/factwell.h"
#include "program_fuzz.h"

namespace {

using program_fuzz::check;

constexpr std::size_t most_questions = 16;
const std::string no_answer = "NO REASONABLE ANSWER FOUND OR QUESTION NOT UNDERSTOOD.";
const std::string not_understood = "QUESTION NOT UNDERSTOOD.";

// A typed line holds no line end: the line reader ends the line there.
std::string as_typed(std::string line) {
    std::erase_if(line, [](char c) { return c == '\r' || c == '\n'; });
    return line;
}

void fill_memory(factwell::factwell_state& state, std::string_view bytes, bool typed) {
    for (std::string& sentence : program_fuzz::split(bytes, '\x01', factwell::memory_capacity)) {
        if (typed) {
            factwell::normalise_line(state, as_typed(std::move(sentence)));
            factwell::store_statement(state);
        } else {
            factwell::put_sentence(state, state.memory_count++, factwell::upper_case(sentence));
        }
    }
}

void check_normal_form(const factwell::factwell_state& state, std::string_view line) {
    const std::string& s = state.sentence;
    check(s.find_first_of("abcdefghijklmnopqrstuvwxyz") == std::string::npos, "no lower case in the sentence");
    check(s.empty() || std::string_view("?.! ").find(s.back()) == std::string_view::npos,
          "no final mark or blank");
    check(s.find("  ") == std::string::npos, "no two blanks side by side");
    check(state.first_word == s.substr(0, s.find(' ')), "the first word is the text before the first blank");
    check(state.is_question == (!line.empty() && line.back() == '?'), "a question is a line ending in ?");
    check(!state.answered, "answered is cleared for every line");
}

void ask(factwell::factwell_state& state, program_fuzz::line_recorder& device,
         const std::unordered_set<std::string>& stored, const std::string& question) {
    device.forget();
    factwell::normalise_line(state, question);
    check_normal_form(state, question);
    factwell::route_question(state);
    check(device.open_line.empty(), "an answer ends its line");
    check(!device.lines.empty(), "every question gets an answer or a message");
    bool wrote_sentence = false;
    for (const std::string& line : device.lines) {
        const bool sentence = !line.empty() && stored.contains(line);
        check(sentence || line == no_answer || line == not_understood,
              "an answer is a stored sentence or a message");
        wrote_sentence = wrote_sentence || sentence;
    }
    if (state.answered) check(wrote_sentence, "answered only when a sentence was written");
    // A stored sentence may read like a message; then the converse is moot.
    if (wrote_sentence && !stored.contains(no_answer) && !stored.contains(not_understood))
        check(state.answered, "a written sentence marks the question answered");
}

// The same memory searched by the plain definitions, without sketches or
// shortcuts: what the fast search writes must be what they write.
std::unique_ptr<factwell::factwell_state> searched_plainly(const factwell::factwell_state& state) {
    auto plain = std::make_unique<factwell::factwell_state>(state);
    plain->search_with = factwell::search_mode::plain;
    return plain;
}

bool same_pieces(const factwell::question_state& a, const factwell::question_state& b) {
    return a.rest == b.rest && a.verb == b.verb && a.topic == b.topic && a.qualifier == b.qualifier &&
           a.phrase == b.phrase && a.saved_verb == b.saved_verb && a.saved_topic == b.saved_topic &&
           a.second_word == b.second_word;
}

void ask_plainly(factwell::factwell_state& plain, const factwell::factwell_state& fast,
                 program_fuzz::line_recorder& device, const std::vector<std::string>& answer,
                 const std::string& question) {
    device.forget();
    factwell::normalise_line(plain, question);
    factwell::route_question(plain);
    check(device.lines == answer, "the fast search writes what the plain definitions write");
    check(plain.answered == fast.answered && same_pieces(plain.question, fast.question),
          "the fast search leaves the pieces the plain definitions leave");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::size_t end_of_memory = input.find('\0');
    const std::string_view memory_bytes = input.substr(0, end_of_memory);
    const std::string_view question_bytes =
        end_of_memory == std::string_view::npos ? std::string_view() : input.substr(end_of_memory + 1);

    // Large, so not on the stack.
    auto state = std::make_unique<factwell::factwell_state>();
    program_fuzz::line_recorder device;
    console::session session(device, {"factwell", console::screen_style::line});
    fill_memory(*state, memory_bytes, data[0] & 1);
    check(state->memory_count <= factwell::memory_capacity, "the memory holds at most 1500 sentences");

    std::vector<std::string> before;
    std::unordered_set<std::string> stored;
    for (int i = 0; i < state->memory_count; ++i) {
        before.push_back(factwell::sentence_at(*state, i));
        stored.insert(before.back());
    }
    auto plain = searched_plainly(*state);
    for (const std::string& question : program_fuzz::split(question_bytes, '\n', most_questions)) {
        ask(*state, device, stored, as_typed(question));
        ask_plainly(*plain, *state, device, std::vector<std::string>(device.lines), as_typed(question));
    }

    check(state->memory_count == int(before.size()), "questions keep the count");
    for (int i = 0; i < state->memory_count; ++i)
        check(factwell::sentence_at(*state, i) == before[std::size_t(i)], "questions keep the sentences");
    return 0;
}

// factwell: a fact base that stores English sentences in capitals and answers
// questions by writing back the stored sentences that hold the question's words.
// The whole program works on one state, created once for the run; every
// operation reads and writes it, and its texts keep their last values from one
// line to the next.
#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "answer_pieces.h"
#include "sentence_sketch.h"

namespace factwell {

constexpr int memory_capacity = 1500;

// The pieces a question family cuts from the question. They are never reset
// between questions.
struct question_state {
    std::string rest, verb, topic, qualifier, phrase;
    std::string saved_verb, saved_topic, second_word;
};

struct stored_sentence {
    std::string text;
    sentence_sketch sketch;  // of `text`, kept with it by put_sentence
};
stored_sentence make_stored(std::string text);  // with its sketch

// The fast search rules sentences out by their sketches and finds the cuts
// of a topic from its longest pieces; the plain one goes by the definitions
// alone, the reference that the tests and the fuzzer compare with.
enum class search_mode { fast, plain };

struct factwell_state {
    // The current line.
    std::string sentence, first_word, command_tail;
    bool is_question = false;
    bool answered = false;

    // The fact memory: slots 0 .. memory_count - 1 hold the stored sentences.
    std::vector<stored_sentence> memory = std::vector<stored_sentence>(memory_capacity);
    int memory_count = 0;
    bool modified = false;

    std::string reply;      // "Y" or "N" after the last yes/no question
    std::string file_name;  // of the current SAVE or LOAD

    question_state question;
    search_mode search_with = search_mode::fast;
};

// The program entry: summary, then the dialogue until an exit word.
void run();

// The dialogue (dialogue.cpp).
void show_command_summary();
[[noreturn]] void dialogue_loop(factwell_state& state);
// Normalises one typed line into `sentence` and `first_word`.
void normalise_line(factwell_state& state, std::string_view line);
// Acts on the normalised line: question, command, exit word or statement.
void handle_sentence(factwell_state& state);
enum class question_family { what, when_where, how_many, why, how, do_does, be, other };
question_family family_for(const factwell_state& state);
void route_question(factwell_state& state);
std::string upper_case(std::string_view text);
void make_upper_case(std::string& text);  // in place: a loaded line is never copied
// The text after the first blank, or all of it when it holds none.
std::string_view after_first_blank(std::string_view text);

// The fact memory (fact_memory.cpp). Every sentence goes in through
// put_sentence, which keeps its sketch.
void put_sentence(factwell_state& state, int index, std::string text);
const std::string& sentence_at(const factwell_state& state, int index);
void store_statement(factwell_state& state);
void list_memory(factwell_state& state);
void delete_command(factwell_state& state);

// Fact files (fact_files.cpp). The two that write or read report whether
// they completed; a failure has been told on the screen.
void save_command(factwell_state& state);
bool ask_save_name(factwell_state& state);
bool write_fact_file(factwell_state& state);
void load_command(factwell_state& state);

// Prompts (prompts.cpp).
void ask_yes_no(factwell_state& state);
void offer_save(factwell_state& state);

// Search helpers (answer_helpers.cpp, answer_pieces.cpp). A pattern carries
// its sketch, made once for a scan; the plain search makes none.
struct pattern {
    std::string_view text;
    sentence_sketch sketch;
    search_mode mode;
};
pattern make_pattern(std::string_view text, search_mode mode = search_mode::fast);
// An empty pattern is contained in every text but the empty one.
bool contains(const stored_sentence& sentence, const pattern& wanted);
bool contains(std::string_view text, std::string_view pattern);

// A topic is found whole, or cut in two at one of its blanks with both
// pieces found anywhere; the right piece begins with the blank.
struct topic_pieces {
    pattern whole;
    std::vector<std::size_t> blanks;  // where the topic is cut, in order
    piece_matcher fronts, ends;       // of the topic, for the longest left and right pieces
    sentence_sketch needed;           // what the whole and every cut have in common
    mutable std::string reversed;     // room for a sentence backwards
};
topic_pieces cut_topic(std::string_view topic, search_mode mode = search_mode::fast);
bool topic_found(const stored_sentence& sentence, const topic_pieces& topic);
bool topic_cut_found(const stored_sentence& sentence, const topic_pieces& topic);
bool topic_found(std::string_view sentence, std::string_view topic);

void find_phrase(factwell_state& state);
void find_verb_topic(factwell_state& state);
void find_verb_topic_qualifier(factwell_state& state);
void find_topic_parts(factwell_state& state);
void find_verb_topic_parts(factwell_state& state);
void find_verb_qualifier_topic_parts(factwell_state& state);
void find_verb_inserted(factwell_state& state);
void find_topic_tails(factwell_state& state);
void reduce_topic(factwell_state& state);
void swap_number(factwell_state& state);
// Runs the searches in order and stops at the first that finds an answer.
using search = void (*)(factwell_state&);
bool first_answer(factwell_state& state, std::initializer_list<search> searches);
// Runs reduce_topic; true when it changed the topic.
bool topic_reduced(factwell_state& state);
void report_no_answer();
void report_not_understood();
bool is_form_of_be(std::string_view word);

// Thrown out of a scan when the user asks to stop the question (Ctrl-C);
// route_question takes it. The scans ask at every 256th sentence they test
// and every 64th line they write: often enough to stop at once, seldom
// enough to cost nothing.
struct answer_interrupted {};
inline void stop_if_interrupted() {
    if (console::interrupt_requested()) throw answer_interrupted{};
}

// Writes every stored sentence that passes `test` and marks the question
// answered for each. An empty sentence contains nothing, so it never passes.
// `needed` holds what every passing sentence must hold, a quick first test.
// The sentences go in blocks of 256, so that the ask stays out of the loop.
template <class Test>
void write_matching(factwell_state& state, const sentence_sketch& needed, Test test) {
    for (int start = 0; start < state.memory_count; start += 256) {
        stop_if_interrupted();
        const int end = std::min(state.memory_count, start + 256);
        for (int i = start; i < end; ++i) {
            const stored_sentence& stored = state.memory[static_cast<std::size_t>(i)];
            if (!stored.text.empty() && stored.sketch.may_hold(needed) && test(stored)) {
                console::write_line(stored.text);
                state.answered = true;
            }
        }
    }
}

// The question families.
void answer_what(factwell_state& state);
void answer_when_where(factwell_state& state);
bool has_place_word(const stored_sentence& sentence);
void answer_how_many(factwell_state& state);
void answer_why(factwell_state& state);
void answer_how(factwell_state& state);
void answer_do(factwell_state& state);
void answer_is(factwell_state& state);
void answer_other(factwell_state& state);

}  // namespace factwell

// WHY and HOW questions: an answer holds a linking word, one of BECAUSE, SO,
// FOR, TO for WHY and BY for HOW. The second word of the question picks the
// path; the two families differ only in their linking words, in a question
// too short to answer and in the path of any other second word.
#include <span>
#include <string>

#include "factwell.h"

namespace factwell {

namespace {

constexpr std::string_view reason_words[] = {"BECAUSE", " SO ", " FOR ", " TO "};
constexpr std::string_view manner_words[] = {" BY "};

struct why_or_how {
    bool why;
    std::span<const std::string_view> linking_words;
};

// Puts each linking word in turn into `piece` and searches, until an answer.
bool each_linking_word(factwell_state& state, std::span<const std::string_view> words, std::string& piece,
                       search with_word) {
    for (std::string_view word : words) {
        piece = word;
        if (first_answer(state, {with_word})) return true;
    }
    return false;
}

// WHY IS THE SKY BLUE, HOW WAS THE HOUSE BUILT
void be_question(factwell_state& state, const why_or_how& family) {
    question_state& q = state.question;
    q.verb = q.second_word;
    if (each_linking_word(state, family.linking_words, q.qualifier, find_verb_qualifier_topic_parts)) return;
    if (first_answer(state, {find_verb_inserted, find_verb_topic_parts})) return;
    swap_number(state);
    reduce_topic(state);
    if (first_answer(state, {find_verb_topic_parts})) return;
    report_no_answer();
}

// WHY DO BIRDS FLY, HOW DOES JOHN TRAVEL: the linking word is the verb.
void do_question(factwell_state& state, const why_or_how& family) {
    question_state& q = state.question;
    if (each_linking_word(state, family.linking_words, q.verb, find_verb_topic)) return;
    reduce_topic(state);
    if (each_linking_word(state, family.linking_words, q.verb, find_verb_topic_parts)) return;
    if (first_answer(state, {find_topic_parts})) return;
    report_no_answer();
}

// Runs `again` on the reduced topic when reducing changed it.
bool search_reduced(factwell_state& state, search again) {
    question_state& q = state.question;
    q.saved_topic = q.topic;
    reduce_topic(state);
    return q.topic != q.saved_topic && first_answer(state, {again});
}

// WHY CAN BIRDS FLY: the second word is the verb.
void why_other(factwell_state& state) {
    question_state& q = state.question;
    q.verb = q.second_word;
    if (each_linking_word(state, reason_words, q.qualifier, find_verb_qualifier_topic_parts)) return;
    if (first_answer(state, {find_verb_topic_parts})) return;
    if (search_reduced(state, find_verb_topic_parts)) return;
    if (first_answer(state, {find_topic_parts})) return;
    report_no_answer();
}

// HOW CAN I GET TO PARIS: the second word is the qualifier and BY the verb.
void how_other(factwell_state& state) {
    question_state& q = state.question;
    q.qualifier = q.second_word;
    q.verb = " BY ";
    if (first_answer(state, {find_verb_qualifier_topic_parts})) return;
    if (search_reduced(state, find_verb_qualifier_topic_parts)) return;
    if (first_answer(state, {find_verb_topic_parts, find_topic_parts})) return;
    report_no_answer();
}

void answer_reason_or_manner(factwell_state& state, const why_or_how& family) {
    question_state& q = state.question;
    q.rest = after_first_blank(state.sentence);
    std::size_t blank = q.rest.find(' ');
    if (blank == std::string::npos) {
        if (family.why)
            report_no_answer();
        else
            report_not_understood();
        return;
    }
    q.second_word = q.rest.substr(0, blank);
    q.topic = q.rest.substr(blank + 1);
    if (is_form_of_be(q.second_word))
        be_question(state, family);
    else if (q.second_word == "DOES" || q.second_word == "DO")
        do_question(state, family);
    else if (family.why)
        why_other(state);
    else
        how_other(state);
}

}  // namespace

void answer_why(factwell_state& state) { answer_reason_or_manner(state, {true, reason_words}); }

void answer_how(factwell_state& state) { answer_reason_or_manner(state, {false, manner_words}); }

}  // namespace factwell

// Questions that begin with no question word: DO and DOES, the forms of BE,
// and any other first word. They are answered by the stored sentences that
// support them; nothing here says YES or NO.
#include <string>

#include "factwell.h"

namespace factwell {

// DOES JOHN OWN A CAR
void answer_do(factwell_state& state) {
    question_state& q = state.question;
    q.rest = after_first_blank(state.sentence);
    q.phrase = q.rest;
    if (first_answer(state, {find_phrase})) return;
    q.topic = q.rest;
    if (first_answer(state, {find_topic_parts})) return;
    if (topic_reduced(state)) {
        q.phrase = q.topic;
        if (first_answer(state, {find_phrase, find_topic_parts})) return;
    }
    // DOES JOHN HAVE A CAR: JOHN HA matches HAS and HAVE. Without a HAVE the
    // reduced topic has been searched for already, so no verb could add to it.
    if (std::size_t have = q.rest.find(" HAVE "); have != std::string::npos) {
        q.verb = q.rest.substr(0, have + 3);
        q.topic = q.rest.substr(have + 5);
        if (first_answer(state, {find_verb_topic})) return;
    }
    report_no_answer();
}

// IS THE SKY BLUE, with the verb put in at each blank of the topic.
void answer_is(factwell_state& state) {
    question_state& q = state.question;
    q.verb = state.first_word;
    q.topic = after_first_blank(state.sentence);
    if (first_answer(state, {find_verb_inserted, find_verb_topic_parts})) return;
    if (topic_reduced(state) && first_answer(state, {find_verb_inserted, find_verb_topic_parts})) return;
    swap_number(state);
    if (first_answer(state, {find_verb_inserted, find_verb_topic_parts})) return;
    report_no_answer();
}

// CAN BIRDS FLY, HAS JOHN A CAR
void answer_other(factwell_state& state) {
    question_state& q = state.question;
    q.verb = state.first_word;
    q.topic = after_first_blank(state.sentence);
    if (first_answer(state, {find_verb_topic_parts})) return;
    if (topic_reduced(state) && first_answer(state, {find_verb_topic_parts})) return;
    if (first_answer(state, {find_topic_parts})) return;
    report_no_answer();
}

}  // namespace factwell

// WHEN and WHERE questions. The first searches take only sentences with a
// place or time word (" AT ", " ON ", " IN "); the general searches follow.
#include <string>

#include "factwell.h"

namespace factwell {

namespace {

// WHERE IS THE CAT
void be_question(factwell_state& state) {
    question_state& q = state.question;
    q.phrase = q.topic + ' ' + q.verb;
    std::string_view phrase = q.phrase, verb = q.verb, topic = q.topic;
    write_matching(state, [=](std::string_view s) { return has_place_word(s) && contains(s, phrase); });
    if (state.answered) return;
    write_matching(state, [=](std::string_view s) {
        return contains(s, verb) && has_place_word(s) && topic_found(s, topic);
    });
    if (state.answered ||
        first_answer(state, {find_phrase, find_verb_inserted, find_verb_topic_parts, find_topic_parts,
                             find_topic_tails}))
        return;
    report_no_answer();
}

// WHEN WILL MARY GO: the topic must be found cut, not whole.
void will_has_have_question(factwell_state& state) {
    std::string_view verb = state.question.verb, topic = state.question.topic;
    write_matching(state, [=](std::string_view s) {
        return contains(s, verb) && has_place_word(s) && topic_cut_found(s, topic);
    });
    if (state.answered || first_answer(state, {find_verb_topic_parts})) return;
    report_no_answer();
}

// WHERE DOES JOHN LIVE: the verb is not looked for.
void other_question(factwell_state& state) {
    question_state& q = state.question;
    q.saved_topic = q.topic;
    reduce_topic(state);
    std::string_view topic = q.topic;
    write_matching(state, [=](std::string_view s) { return has_place_word(s) && topic_found(s, topic); });
    if (state.answered) return;
    q.topic = q.saved_topic;
    if (first_answer(state, {find_topic_parts})) return;
    reduce_topic(state);
    if (q.topic != q.saved_topic && first_answer(state, {find_topic_parts})) return;
    if (first_answer(state, {find_topic_tails})) return;
    report_no_answer();
}

}  // namespace

bool has_place_word(std::string_view sentence) {
    return contains(sentence, " AT ") || contains(sentence, " ON ") || contains(sentence, " IN ");
}

void answer_when_where(factwell_state& state) {
    question_state& q = state.question;
    q.rest = after_first_blank(state.sentence);
    std::size_t blank = q.rest.find(' ');
    if (blank == std::string::npos) {
        report_not_understood();
        return;
    }
    q.verb = q.rest.substr(0, blank);
    q.topic = q.rest.substr(blank + 1);
    if (is_form_of_be(q.verb))
        be_question(state);
    else if (q.verb == "WILL" || q.verb == "HAS" || q.verb == "HAVE")
        will_has_have_question(state);
    else
        other_question(state);
}

}  // namespace factwell

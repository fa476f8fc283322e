// WHAT, WHO and WHICH questions. The rest of the question is searched for a
// form of BE, then for DO or DOES; failing both, its first word is the verb.
// Some searches follow one another without a test, and a sentence found by
// both is then written twice.
#include <string>

#include "factwell.h"

namespace factwell {

namespace {

// WHAT IS A BIRD, and the form of BE after other words when that found nothing.
void phrase_searches(factwell_state& state) {
    question_state& q = state.question;
    q.phrase = q.verb + ' ' + q.topic;
    find_phrase(state);
    q.phrase = q.topic + ' ' + q.verb;
    find_phrase(state);
    q.saved_verb = q.verb;
    q.saved_topic = q.topic;
    swap_number(state);
    find_verb_topic(state);
    if (state.answered) return;

    q.verb = q.saved_verb;
    q.topic = q.saved_topic;
    find_verb_topic_parts(state);
    swap_number(state);
    reduce_topic(state);
    find_verb_topic_parts(state);
    if (state.answered || first_answer(state, {find_topic_parts, find_topic_tails})) return;
    report_no_answer();
}

// WHAT COLOR IS THE SKY: the words before the form of BE are the qualifier.
void be_after_words(factwell_state& state, std::size_t be_at) {
    question_state& q = state.question;
    q.saved_verb = q.verb;
    q.saved_topic = q.topic;
    q.qualifier = q.rest.substr(0, be_at);
    find_verb_topic_qualifier(state);
    swap_number(state);
    reduce_topic(state);
    find_verb_qualifier_topic_parts(state);
    if (state.answered) return;
    q.verb = q.saved_verb;
    q.topic = q.saved_topic;
    phrase_searches(state);
}

// WHO OWNS A CAR: the first word of the rest is the verb, its S dropped.
void verb_first(factwell_state& state, std::size_t blank) {
    question_state& q = state.question;
    q.topic = blank == std::string::npos ? q.rest : q.rest.substr(blank + 1);
    if (q.verb.ends_with('S')) q.verb.pop_back();
    find_verb_topic(state);
    q.saved_topic = q.topic;
    if (topic_reduced(state)) find_verb_topic(state);
    if (state.answered || first_answer(state, {find_verb_topic_parts})) return;

    q.topic = q.saved_topic;
    q.phrase = q.topic;
    find_phrase(state);
    if (topic_reduced(state)) {
        q.phrase = q.topic;
        find_phrase(state);
    }
    if (state.answered || first_answer(state, {find_topic_parts, find_topic_tails})) return;
    report_no_answer();
}

// WHAT DOES JOHN HAVE, WHAT KIND OF CAR DOES JOHN HAVE; false when the rest
// holds no DO or DOES either.
bool do_question(factwell_state& state, std::size_t blank) {
    question_state& q = state.question;
    std::size_t do_at = std::string::npos;
    if (q.verb == "DO" || q.verb == "DOES") {
        q.topic = q.rest.substr(blank + 1);
    } else if (std::size_t at = q.rest.find(" DO "); at != std::string::npos) {
        do_at = at;
        q.topic = q.rest.substr(at + 4);
    } else if (at = q.rest.find(" DOES "); at != std::string::npos) {
        do_at = at;
        q.topic = q.rest.substr(at + 6);
    } else {
        return false;
    }
    if (q.topic.ends_with(" HAVE")) q.topic.resize(q.topic.size() - 2);
    if (q.topic.ends_with(" DO")) q.topic.resize(q.topic.size() - 3);

    if (do_at != std::string::npos) {
        // The words before DO or DOES stand for the verb.
        q.verb = q.rest.substr(0, do_at);
        if (first_answer(state, {find_verb_topic})) return true;
        q.saved_topic = q.topic;
        reduce_topic(state);
        if (first_answer(state, {find_verb_topic_parts})) return true;
        q.topic = q.saved_topic;
    }
    q.phrase = q.topic;
    if (first_answer(state, {find_phrase})) return true;
    reduce_topic(state);
    if (first_answer(state, {find_topic_parts, find_topic_tails})) return true;
    report_no_answer();
    return true;
}

}  // namespace

void answer_what(factwell_state& state) {
    question_state& q = state.question;
    q.rest = after_first_blank(state.sentence);
    std::size_t blank = q.rest.find(' ');
    if (blank == std::string::npos) {
        // A one-word rest is its own verb, as the first word of a longer rest is.
        q.verb = q.rest;
        verb_first(state, blank);
        return;
    }
    q.verb = q.rest.substr(0, blank);
    if (is_form_of_be(q.verb)) {
        q.topic = q.rest.substr(blank + 1);
        phrase_searches(state);
        return;
    }
    for (std::string_view be : {" IS ", " ARE ", " WAS ", " WERE "}) {
        if (std::size_t at = q.rest.find(be); at != std::string::npos) {
            q.verb = be.substr(1, be.size() - 2);
            q.topic = q.rest.substr(at + be.size());
            be_after_words(state, at);
            return;
        }
    }
    if (!do_question(state, blank)) verb_first(state, blank);
}

}  // namespace factwell

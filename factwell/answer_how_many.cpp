// HOW MUCH and HOW MANY questions. The rest starts at the blank after MUCH or
// MANY, so the pieces cut from its front keep a blank in front and are found
// only where a stored sentence has a blank before them.
#include <algorithm>
#include <string>

#include "factwell.h"

namespace factwell {

namespace {

// The first of `patterns` that `text` holds, and where.
struct pattern_at {
    std::string_view pattern;
    std::size_t at = std::string::npos;
};

pattern_at find_first_of(std::string_view text, std::initializer_list<std::string_view> patterns) {
    for (std::string_view pattern : patterns)
        if (std::size_t at = text.find(pattern); at != std::string_view::npos) return {pattern, at};
    return {};
}

// "A HAVE B" cut around " HAVE ": the words before it with HA, and B.
bool cut_at_have(const std::string& topic, std::string& before, std::string& after) {
    std::size_t have = topic.find(" HAVE ");
    if (have == std::string::npos) return false;
    before = topic.substr(0, have + 3);
    after = topic.substr(have + 6);
    return true;
}

// HOW MUCH WATER IS IN THE LAKE
void be_question(factwell_state& state, pattern_at be) {
    question_state& q = state.question;
    q.qualifier = q.rest.substr(0, be.at);
    q.topic = q.rest.substr(be.at + q.verb.size() + 1);
    if (q.topic.starts_with(" THERE ")) q.topic.erase(0, 6);
    if (first_answer(state, {find_verb_topic_qualifier, find_verb_qualifier_topic_parts})) return;

    q.saved_verb = q.verb;
    q.saved_topic = q.topic;
    swap_number(state);
    reduce_topic(state);
    if (q.qualifier.ends_with('S')) q.qualifier.pop_back();
    if (first_answer(state,
                     {find_verb_topic_qualifier,
                      find_verb_qualifier_topic_parts,
                      find_verb_topic,
                      find_verb_topic_parts}))
        return;
    q.verb = q.saved_verb;
    q.topic = q.saved_topic;
    if (first_answer(state, {find_verb_topic, find_verb_topic_parts})) return;
    report_no_answer();
}

// HOW MANY LEGS DOES A DOG HAVE: the thing counted is the verb.
void do_question(factwell_state& state, pattern_at found) {
    question_state& q = state.question;
    q.verb = q.rest.substr(0, found.at);
    if (q.verb.ends_with('S')) q.verb.pop_back();
    if (first_answer(state, {find_verb_topic, find_verb_topic_parts})) return;

    q.saved_topic = q.topic;
    reduce_topic(state);
    if (q.topic != q.saved_topic && first_answer(state, {find_verb_topic, find_verb_topic_parts})) return;

    // From here on only the reduced topic is used. Without a HAVE to cut at,
    // the whole topic stands for the words before it.
    q.saved_topic = q.topic;
    std::string after_have;
    if (cut_at_have(q.topic, q.qualifier, after_have))
        q.topic = after_have;
    else
        q.qualifier = q.topic;
    if (first_answer(state, {find_verb_topic_qualifier})) return;

    q.topic = q.saved_topic;
    q.phrase = q.topic;
    if (first_answer(state, {find_phrase, find_topic_parts})) return;
    if (cut_at_have(q.topic, q.verb, after_have)) {
        q.topic = after_have;
        find_verb_topic(state);
    }
    if (state.answered) return;
    report_no_answer();
}

// HOW MANY APPLES WILL MARY EAT: the verb keeps its blanks.
void has_have_will_question(factwell_state& state, pattern_at found) {
    question_state& q = state.question;
    q.topic = q.rest.substr(found.at + found.pattern.size());
    q.qualifier = q.rest.substr(0, found.at);
    if (first_answer(state, {find_verb_qualifier_topic_parts, find_verb_topic_parts})) return;
    report_no_answer();
}

// HOW MANY BIRDS FLY
void no_verb_question(factwell_state& state) {
    question_state& q = state.question;
    q.phrase = q.rest;
    if (first_answer(state, {find_phrase})) return;
    // The plural S goes; a rest without one is the topic as it stands.
    q.topic = q.rest;
    if (std::size_t plural = q.rest.find("S "); plural != std::string::npos) q.topic.erase(plural, 1);
    if (first_answer(state, {find_topic_parts})) return;
    report_no_answer();
}

}  // namespace

void answer_how_many(factwell_state& state) {
    question_state& q = state.question;
    q.rest = state.sentence.substr(std::min<std::size_t>(8, state.sentence.size()));
    if (pattern_at be = find_first_of(q.rest, {" ARE ", " IS ", " WERE ", " WAS "});
        be.at != std::string::npos) {
        q.verb = be.pattern.substr(1, be.pattern.size() - 2);
        be_question(state, be);
    } else if (pattern_at does = find_first_of(q.rest, {" DOES ", " DO "}); does.at != std::string::npos) {
        q.topic = q.rest.substr(does.at + does.pattern.size());
        do_question(state, does);
    } else if (pattern_at has = find_first_of(q.rest, {" HAS ", " HAVE ", " WILL "});
               has.at != std::string::npos) {
        q.verb = has.pattern;
        has_have_will_question(state, has);
    } else {
        no_verb_question(state);
    }
}

}  // namespace factwell

// WHEN and WHERE questions. The first searches take only sentences with a
// place or time word (" AT ", " ON ", " IN "); the general searches follow.
#include <string>

#include "factwell.h"

namespace factwell {

namespace {

// WHERE IS THE CAT
void be_question(factwell_state& state) {
    question_state& q = state.question;
    // Turns question order into statement order: WHERE IS THE CAT has verb IS and topic THE CAT,
    // giving the phrase THE CAT IS. Patterns hold only a view of their text.
    q.phrase = q.topic + ' ' + q.verb;
    pattern phrase = make_pattern(q.phrase, state.search_with);
    pattern verb = make_pattern(q.verb, state.search_with);
    write_matching(state, phrase.sketch, [&](const stored_sentence& s) {
        return has_place_word(s) && contains(s, phrase);
    });
    if (state.answered) return;
    topic_pieces topic = cut_topic(q.topic, state.search_with);
    // The joined sketch may hold only what every passing sentence must contain; anything more
    // would drop real matches before the test sees them.
    write_matching(state, verb.sketch | topic.needed, [&](const stored_sentence& s) {
        return contains(s, verb) && has_place_word(s) && topic_found(s, topic);
    });
    if (state.answered ||
        first_answer(
            state,
            {find_phrase, find_verb_inserted, find_verb_topic_parts, find_topic_parts, find_topic_tails}))
        return;
    report_no_answer();
}

// WHEN WILL MARY GO: the topic must be found cut, not whole.
void will_has_have_question(factwell_state& state) {
    pattern verb = make_pattern(state.question.verb, state.search_with);
    topic_pieces topic = cut_topic(state.question.topic, state.search_with);
    write_matching(state, verb.sketch | topic.needed, [&](const stored_sentence& s) {
        // Topic MARY GO is cut into MARY and " GO", so MARY WILL GO AT NOON passes although MARY
        // GO never stands in it whole.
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
    topic_pieces topic = cut_topic(q.topic, state.search_with);
    write_matching(state, topic.needed, [&](const stored_sentence& s) {
        return has_place_word(s) && topic_found(s, topic);
    });
    if (state.answered) return;
    // The place search used the reduced topic; the general search tries the full one first.
    q.topic = q.saved_topic;
    if (first_answer(state, {find_topic_parts})) return;
    reduce_topic(state);
    // Repeats the search only if reducing changed the topic, as the same words would fail again.
    // The tails search then works on the reduced topic.
    if (q.topic != q.saved_topic && first_answer(state, {find_topic_parts})) return;
    if (first_answer(state, {find_topic_tails})) return;
    report_no_answer();
}

}  // namespace

// The blanks are part of each pattern, so a text that opens with "AT " or ends in " IN" does not
// count. The patterns are built once, on the first call.
bool has_place_word(const stored_sentence& sentence) {
    static const pattern place_words[] = {make_pattern(" AT "), make_pattern(" ON "), make_pattern(" IN ")};
    for (const pattern& word : place_words)
        if (contains(sentence, word)) return true;
    return false;
}

void answer_when_where(factwell_state& state) {
    question_state& q = state.question;
    q.rest = after_first_blank(state.sentence);
    std::size_t blank = q.rest.find(' ');
    // WHERE alone and WHERE IS both end here, since neither leaves a verb followed by a topic.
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

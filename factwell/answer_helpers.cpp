// The searches shared by the question families, the two rewritings of the
// question's pieces, and the two no-answer lines. A scan walks the whole
// memory and writes every sentence that passes, in memory order.
#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/console.h"
#include "factwell.h"

namespace factwell {

namespace {

bool is_article(std::string_view word) { return word == "A" || word == "AN" || word == "THE"; }

bool ends_with(std::string_view text, char last) { return !text.empty() && text.back() == last; }

// Drops a leading A, AN or THE from a topic of more than one word.
bool drop_article(std::string& topic) {
    // "THE SKY" becomes "SKY", while "THE" alone has no blank and stays, so the topic never
    // becomes empty by losing its only word.
    std::size_t blank = topic.find(' ');
    if (blank == std::string::npos || !is_article(std::string_view(topic).substr(0, blank))) return false;
    topic.erase(0, blank + 1);
    return true;
}

}  // namespace

// In plain mode the sketch keeps its default value, and contains() does not look at it there.
pattern make_pattern(std::string_view text, search_mode mode) {
    return {text, mode == search_mode::plain ? sentence_sketch{} : sketch_of(text), mode};
}

// The sketch can only rule a sentence out; one that passes still needs the search in its text. An
// empty pattern is settled before find_word and fits a sentence that has text, as it does in the
// plain search.
bool contains(const stored_sentence& sentence, const pattern& wanted) {
    if (wanted.mode == search_mode::plain) return contains(sentence.text, wanted.text);
    return !sentence.text.empty() && sentence.sketch.may_hold(wanted.sketch) &&
           (wanted.text.empty() || find_word(sentence.text, wanted.text, 0) != std::string_view::npos);
}

// An empty text never matches, not even an empty pattern, which find() alone would report at
// position 0.
bool contains(std::string_view text, std::string_view pattern) {
    return !text.empty() && text.find(pattern) != std::string_view::npos;
}

bool is_form_of_be(std::string_view word) {
    return word == "IS" || word == "ARE" || word == "WAS" || word == "WERE";
}

void find_phrase(factwell_state& state) {
    pattern phrase = make_pattern(state.question.phrase, state.search_with);
    write_matching(state, phrase.sketch, [&](const stored_sentence& s) { return contains(s, phrase); });
}

// Verb and topic are tested separately, so a sentence may hold them in either order and with other
// words between them. The joined sketch stands for what both of them need.
void find_verb_topic(factwell_state& state) {
    const question_state& q = state.question;
    pattern verb = make_pattern(q.verb, state.search_with), topic = make_pattern(q.topic, state.search_with);
    write_matching(state, verb.sketch | topic.sketch, [&](const stored_sentence& s) {
        return contains(s, verb) && contains(s, topic);
    });
}

void find_verb_topic_qualifier(factwell_state& state) {
    const question_state& q = state.question;
    pattern verb = make_pattern(q.verb, state.search_with), topic = make_pattern(q.topic, state.search_with),
            qualifier = make_pattern(q.qualifier, state.search_with);
    write_matching(state, verb.sketch | topic.sketch | qualifier.sketch, [&](const stored_sentence& s) {
        return contains(s, verb) && contains(s, topic) && contains(s, qualifier);
    });
}

// The topic is cut once, before the scan, and each sentence is then tested against its pieces
// instead of against the topic as one phrase.
void find_topic_parts(factwell_state& state) {
    topic_pieces topic = cut_topic(state.question.topic, state.search_with);
    write_matching(state, topic.needed, [&](const stored_sentence& s) { return topic_found(s, topic); });
}

void find_verb_topic_parts(factwell_state& state) {
    pattern verb = make_pattern(state.question.verb, state.search_with);
    topic_pieces topic = cut_topic(state.question.topic, state.search_with);
    write_matching(state, verb.sketch | topic.needed, [&](const stored_sentence& s) {
        return contains(s, verb) && topic_found(s, topic);
    });
}

void find_verb_qualifier_topic_parts(factwell_state& state) {
    const question_state& q = state.question;
    pattern verb = make_pattern(q.verb, state.search_with),
            qualifier = make_pattern(q.qualifier, state.search_with);
    topic_pieces topic = cut_topic(q.topic, state.search_with);
    write_matching(state, verb.sketch | qualifier.sketch | topic.needed, [&](const stored_sentence& s) {
        return contains(s, verb) && contains(s, qualifier) && topic_found(s, topic);
    });
}

// The phrases of all blanks are looked for in one pass over each sentence,
// and written blank by blank, as a search per blank would write them.
void find_verb_inserted(factwell_state& state) {
    question_state& q = state.question;
    // Keeps the blank on both sides of the verb: "THE SKY BLUE" with IS at blank 7 gives "THE SKY
    // IS BLUE", and at blank 3 "THE IS SKY BLUE".
    auto insert_at = [&q](std::size_t blank) {
        q.phrase.assign(q.topic, 0, blank + 1);
        q.phrase += q.verb;
        q.phrase.append(q.topic, blank);
    };
    const std::size_t last = q.topic.rfind(' ');
    if (last == std::string::npos) return;
    // Every blank is searched, even after one has brought an answer; the single pass below has to
    // write the same lines in the same order.
    if (state.search_with == search_mode::plain) {
        for (std::size_t blank = q.topic.find(' '); blank != std::string::npos;
             blank = q.topic.find(' ', blank + 1)) {
            insert_at(blank);
            find_phrase(state);
        }
        return;
    }
    inserted_verb phrases = insert_verb(q.topic, q.verb);
    std::vector<std::pair<std::size_t, int>> found;  // blank, sentence
    std::vector<std::size_t> held;
    for (int i = 0; i < state.memory_count; ++i) {
        if (i % 256 == 0) stop_if_interrupted();
        const stored_sentence& stored = state.memory[static_cast<std::size_t>(i)];
        // Each phrase is as long as the topic, the verb and one blank together, so a single length
        // can rule out short sentences for all blanks at once.
        if (stored.text.size() < phrases.length || !stored.sketch.may_hold(phrases.needed)) continue;
        phrases_held(phrases, stored, held);
        for (std::size_t blank : held) found.emplace_back(blank, i);
    }
    // The pass collects by sentence, but the output goes by blank. Sorting on the blank alone with
    // a stable sort keeps memory order within each: (7,0), (3,2), (7,5) becomes (3,2), (7,0),
    // (7,5).
    std::stable_sort(
        found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t written = 0; written < found.size(); ++written) {
        if (written % 64 == 0) stop_if_interrupted();
        console::write_line(sentence_at(state, found[written].second));
        state.answered = true;
    }
    // Leaves in q.phrase what the plain loop leaves there, the phrase of the last blank.
    insert_at(last);
}

// The tails are the topic's ends from each blank after its first character,
// longest first; the first that a sentence holds is the longest end, from a
// blank, that any sentence holds. One pass over each sentence finds it.
void find_topic_tails(factwell_state& state) {
    question_state& q = state.question;
    // The search starts at 1 because a topic already cut begins with a blank itself.
    const std::size_t first = q.topic.find(' ', 1);
    if (first == std::string::npos) return;
    // If answered is set on entry, the loop writes the matches of the first tail and stops,
    // whether there are any or not. The pass below would go on to a shorter tail, so that case
    // stays with the loop.
    if (state.search_with == search_mode::plain || state.answered) {
        for (;;) {
            std::size_t blank = q.topic.find(' ', 1);
            if (blank == std::string::npos) return;
            q.topic.erase(0, blank);
            q.phrase = q.topic;
            find_phrase(state);
            if (state.answered) return;
        }
    }
    const std::size_t size = q.topic.size();
    const piece_matcher ends = match_ends_of(q.topic, last_word_length(q.topic));
    // Every tail ends with the last word and the blank before it, so a sentence that cannot hold
    // these holds no tail.
    const sentence_sketch shortest = sketch_of(std::string_view(q.topic).substr(q.topic.rfind(' ')));
    std::size_t longest = 0;
    std::string reversed;
    // Nothing can beat the first tail, so the pass stops once a sentence holds that one.
    for (int i = 0; i < state.memory_count && longest < size - first; ++i) {
        if (i % 256 == 0) stop_if_interrupted();
        const stored_sentence& stored = state.memory[static_cast<std::size_t>(i)];
        if (stored.text.empty() || !stored.sketch.may_hold(shortest)) continue;
        // The tails differ in where they begin but share their last character; read backwards they
        // share a beginning, and one matcher can follow them all.
        reverse_into(reversed, stored.text);
        longest = std::max(longest, ends.longest_in(reversed, size - first));
    }
    std::size_t from = first;
    // Moves to the first tail no longer than the best match. "THE BIG RED CAR" has blanks at 3, 7
    // and 11 and tails of 12, 8 and 4 characters; with longest 8, from stops at 7 and " RED CAR"
    // is left. With longest 0 it ends at the last blank, and the size test below then skips the
    // search.
    while (size - from > longest) {
        const std::size_t next = q.topic.find(' ', from + 1);
        if (next == std::string::npos) break;
        from = next;
    }
    q.topic.erase(0, from);
    q.phrase = q.topic;
    if (q.topic.size() <= longest) find_phrase(state);
}

// Shortens words so that more forms contain them: CARS becomes CAR, and CITY becomes CIT, which
// CITIES holds too. A topic of several words then loses either its article or the first S before a
// blank, not both in one call. "BIRDS FLY" becomes "BIRDS FL", then "BIRD FL"; "THE BIRDS FLY"
// ends as "BIRDS FL".
void reduce_topic(factwell_state& state) {
    std::string& topic = state.question.topic;
    if (ends_with(topic, 'S') || ends_with(topic, 'Y')) topic.pop_back();
    if (topic.find(' ') == std::string::npos) return;
    if (topic.ends_with(" HAVE")) topic.resize(topic.size() - 2);
    if (drop_article(topic)) return;
    if (std::size_t plural = topic.find("S "); plural != std::string::npos) topic.erase(plural, 1);
}

// Towards the singular the topic loses a final S; towards the plural it loses its article but gets
// no S. A verb other than these four stays as it is, though the article still goes.
void swap_number(factwell_state& state) {
    question_state& q = state.question;
    if (q.verb == "ARE" || q.verb == "WERE") {
        q.verb = q.verb == "ARE" ? "IS" : "WAS";
        if (ends_with(q.topic, 'S')) q.topic.pop_back();
        return;
    }
    if (q.verb == "IS")
        q.verb = "ARE";
    else if (q.verb == "WAS")
        q.verb = "WERE";
    drop_article(q.topic);
}

// A search writes all its matches before answered is looked at, and the ones after it are then
// skipped. The flag is not cleared here, so if it is set on entry only the first search runs.
bool first_answer(factwell_state& state, std::initializer_list<search> searches) {
    for (search run : searches) {
        run(state);
        if (state.answered) return true;
    }
    return false;
}

// Changes the topic as well as testing it. Callers join it with && to a second round of searches,
// which is skipped when the topic stayed the same and would find nothing new.
bool topic_reduced(factwell_state& state) {
    std::string before = state.question.topic;
    reduce_topic(state);
    return state.question.topic != before;
}

void report_no_answer() { console::write_line("NO REASONABLE ANSWER FOUND OR QUESTION NOT UNDERSTOOD."); }

void report_not_understood() { console::write_line("QUESTION NOT UNDERSTOOD."); }

}  // namespace factwell

// The searches shared by the question families, the two rewritings of the
// question's pieces, and the two no-answer lines. A scan walks the whole
// memory and writes every sentence that passes, in memory order.
#include <algorithm>
#include <string>
#include <string_view>

#include "console/console.h"
#include "factwell.h"

namespace factwell {

namespace {

bool is_article(std::string_view word) { return word == "A" || word == "AN" || word == "THE"; }

bool ends_with(std::string_view text, char last) { return !text.empty() && text.back() == last; }

// Drops a leading A, AN or THE from a topic of more than one word.
bool drop_article(std::string& topic) {
    std::size_t blank = topic.find(' ');
    if (blank == std::string::npos || !is_article(std::string_view(topic).substr(0, blank))) return false;
    topic.erase(0, blank + 1);
    return true;
}

unsigned char byte_at(std::string_view text, std::size_t i) { return static_cast<unsigned char>(text[i]); }

}  // namespace

pattern make_pattern(std::string_view text) { return {text, sketch_of(text)}; }

bool contains(const stored_sentence& sentence, const pattern& wanted) {
    return !sentence.text.empty() && sentence.sketch.may_hold(wanted.sketch) &&
           std::string_view(sentence.text).find(wanted.text) != std::string_view::npos;
}

bool contains(std::string_view text, std::string_view pattern) {
    return !text.empty() && text.find(pattern) != std::string_view::npos;
}

bool is_form_of_be(std::string_view word) {
    return word == "IS" || word == "ARE" || word == "WAS" || word == "WERE";
}

// The sketches of all pieces are built in one pass each way, so a topic of
// many words costs no more than its length to cut. Every cut keeps all the
// characters and all pairs but those that end in a blank.
topic_pieces cut_topic(std::string_view topic) {
    topic_pieces pieces{make_pattern(topic), {}, {}, {}};
    sentence_sketch sketch;
    for (std::size_t i = 0; i < topic.size(); ++i) {
        if (topic[i] == ' ') pieces.left.push_back({topic.substr(0, i), sketch});
        sketch.add_character(byte_at(topic, i));
        pieces.needed.add_character(byte_at(topic, i));
        if (i > 0) sketch.add_pair(byte_at(topic, i - 1), byte_at(topic, i));
        if (i > 0 && topic[i] != ' ') pieces.needed.add_pair(byte_at(topic, i - 1), byte_at(topic, i));
    }
    sketch = {};
    for (std::size_t i = topic.size(); i-- > 0;) {
        sketch.add_character(byte_at(topic, i));
        if (i + 1 < topic.size()) sketch.add_pair(byte_at(topic, i), byte_at(topic, i + 1));
        if (topic[i] == ' ') pieces.right.push_back({topic.substr(i), sketch});
    }
    std::reverse(pieces.right.begin(), pieces.right.end());
    return pieces;
}

// Only the cuts whose two pieces both fit into the sentence can be found.
bool topic_cut_found(const stored_sentence& sentence, const topic_pieces& topic) {
    const std::size_t length = sentence.text.size();
    auto first = std::partition_point(topic.right.begin(), topic.right.end(), [length](const pattern& right) {
        return right.text.size() > length;
    });
    for (auto cut = static_cast<std::size_t>(first - topic.right.begin());
         cut < topic.left.size() && topic.left[cut].text.size() <= length;
         ++cut)
        if (contains(sentence, topic.left[cut]) && contains(sentence, topic.right[cut])) return true;
    return false;
}

bool topic_found(const stored_sentence& sentence, const topic_pieces& topic) {
    return contains(sentence, topic.whole) || topic_cut_found(sentence, topic);
}

bool topic_found(std::string_view sentence, std::string_view topic) {
    return topic_found(stored_sentence{std::string(sentence), sketch_of(sentence)}, cut_topic(topic));
}

std::size_t longest_sentence(const factwell_state& state) {
    std::size_t longest = 0;
    for (int i = 0; i < state.memory_count; ++i) longest = std::max(longest, sentence_at(state, i).size());
    return longest;
}

void find_phrase(factwell_state& state) {
    pattern phrase = make_pattern(state.question.phrase);
    write_matching(state, phrase.sketch, [&](const stored_sentence& s) { return contains(s, phrase); });
}

void find_verb_topic(factwell_state& state) {
    pattern verb = make_pattern(state.question.verb), topic = make_pattern(state.question.topic);
    write_matching(state, verb.sketch | topic.sketch, [&](const stored_sentence& s) {
        return contains(s, verb) && contains(s, topic);
    });
}

void find_verb_topic_qualifier(factwell_state& state) {
    const question_state& q = state.question;
    pattern verb = make_pattern(q.verb), topic = make_pattern(q.topic), qualifier = make_pattern(q.qualifier);
    write_matching(state, verb.sketch | topic.sketch | qualifier.sketch, [&](const stored_sentence& s) {
        return contains(s, verb) && contains(s, topic) && contains(s, qualifier);
    });
}

void find_topic_parts(factwell_state& state) {
    topic_pieces topic = cut_topic(state.question.topic);
    write_matching(state, topic.needed, [&](const stored_sentence& s) { return topic_found(s, topic); });
}

void find_verb_topic_parts(factwell_state& state) {
    pattern verb = make_pattern(state.question.verb);
    topic_pieces topic = cut_topic(state.question.topic);
    write_matching(state, verb.sketch | topic.needed, [&](const stored_sentence& s) {
        return contains(s, verb) && topic_found(s, topic);
    });
}

void find_verb_qualifier_topic_parts(factwell_state& state) {
    const question_state& q = state.question;
    pattern verb = make_pattern(q.verb), qualifier = make_pattern(q.qualifier);
    topic_pieces topic = cut_topic(q.topic);
    write_matching(state, verb.sketch | qualifier.sketch | topic.needed, [&](const stored_sentence& s) {
        return contains(s, verb) && contains(s, qualifier) && topic_found(s, topic);
    });
}

void find_verb_inserted(factwell_state& state) {
    question_state& q = state.question;
    auto insert_at = [&q](std::size_t blank) {
        q.phrase.assign(q.topic, 0, blank + 1);
        q.phrase += q.verb;
        q.phrase.append(q.topic, blank);
    };
    // Every phrase has the same length; when no stored sentence is as long,
    // none can be found, and only the last phrase, which stays behind, is made.
    if (q.topic.size() + q.verb.size() + 1 > longest_sentence(state)) {
        if (std::size_t last = q.topic.rfind(' '); last != std::string::npos) insert_at(last);
        return;
    }
    for (std::size_t blank = q.topic.find(' '); blank != std::string::npos;
         blank = q.topic.find(' ', blank + 1)) {
        insert_at(blank);
        find_phrase(state);
    }
}

void find_topic_tails(factwell_state& state) {
    question_state& q = state.question;
    // Tails longer than every stored sentence find nothing; start at the first
    // that may be found, or at the last, so a question of many words stays cheap.
    std::size_t from = 1;
    if (std::size_t longest = longest_sentence(state); !state.answered && q.topic.size() > longest + 1) {
        std::size_t short_enough = q.topic.find(' ', q.topic.size() - longest);
        from =
            short_enough != std::string::npos ? short_enough : std::max<std::size_t>(q.topic.rfind(' '), 1);
    }
    for (;;) {
        std::size_t blank = q.topic.find(' ', from);
        from = 1;
        if (blank == std::string::npos) return;
        q.topic.erase(0, blank);
        q.phrase = q.topic;
        find_phrase(state);
        if (state.answered) return;
    }
}

void reduce_topic(factwell_state& state) {
    std::string& topic = state.question.topic;
    if (ends_with(topic, 'S') || ends_with(topic, 'Y')) topic.pop_back();
    if (topic.find(' ') == std::string::npos) return;
    if (topic.ends_with(" HAVE")) topic.resize(topic.size() - 2);
    if (drop_article(topic)) return;
    if (std::size_t plural = topic.find("S "); plural != std::string::npos) topic.erase(plural, 1);
}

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

bool first_answer(factwell_state& state, std::initializer_list<search> searches) {
    for (search run : searches) {
        run(state);
        if (state.answered) return true;
    }
    return false;
}

bool topic_reduced(factwell_state& state) {
    std::string before = state.question.topic;
    reduce_topic(state);
    return state.question.topic != before;
}

void report_no_answer() { console::write_line("NO REASONABLE ANSWER FOUND OR QUESTION NOT UNDERSTOOD."); }

void report_not_understood() { console::write_line("QUESTION NOT UNDERSTOOD."); }

}  // namespace factwell

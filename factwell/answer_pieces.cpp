// The pieces of a topic and how a sentence is searched for them: the cuts of
// `topic_found`, and the phrases of a topic with a verb put in at its blanks.
#include "answer_pieces.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "factwell.h"

namespace factwell {

namespace {

// With the longest left piece that the sentence holds known, the last cut
// whose left piece it holds has the shortest right piece of all such cuts,
// and every right piece ends the topic: that cut is found, or none is.
bool cut_after_front(const stored_sentence& sentence, const topic_pieces& topic, std::size_t front) {
    const std::size_t size = topic.whole.text.size();
    if (front == size) return !topic.blanks.empty();
    auto after = std::upper_bound(topic.blanks.begin(), topic.blanks.end(), front);
    if (after == topic.blanks.begin()) return false;
    const std::size_t right = size - *(after - 1);
    if (right > sentence.text.size()) return false;
    reverse_into(topic.reversed, sentence.text);
    return topic.ends.longest_in(topic.reversed, right) >= right;
}

// A cut fits into a sentence only when both its pieces do.
bool cut_may_fit(std::string_view sentence, const topic_pieces& topic) {
    const std::size_t size = topic.whole.text.size(), room = sentence.size();
    auto first = std::lower_bound(topic.blanks.begin(), topic.blanks.end(), size > room ? size - room : 0);
    return first != topic.blanks.end() && *first <= room;
}

bool plain_cut_found(std::string_view sentence, const topic_pieces& topic) {
    const std::string_view text = topic.whole.text;
    for (std::size_t blank : topic.blanks)
        if (contains(sentence, text.substr(0, blank)) && contains(sentence, text.substr(blank))) return true;
    return false;
}

std::vector<std::size_t> blanks_of(std::string_view text) {
    std::vector<std::size_t> blanks;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == ' ') blanks.push_back(i);
    return blanks;
}

unsigned char byte_at(std::string_view text, std::size_t i) { return static_cast<unsigned char>(text[i]); }

}  // namespace

piece_matcher match_fronts_of(std::string_view pattern, std::size_t anchor) {
    const std::size_t size = pattern.size();
    piece_matcher matcher{std::string(pattern),
                          std::vector<std::size_t>(size, 0),
                          std::clamp<std::size_t>(anchor, 1, std::max<std::size_t>(size, 1))};
    if (size > 0) matcher.self[0] = size;
    for (std::size_t i = 1, left = 0, right = 0; i < size; ++i) {
        std::size_t k = i < right ? std::min(matcher.self[i - left], right - i) : 0;
        while (i + k < size && pattern[k] == pattern[i + k]) ++k;
        matcher.self[i] = k;
        if (i + k > right) {
            left = i;
            right = i + k;
        }
    }
    return matcher;
}

piece_matcher match_ends_of(std::string_view pattern, std::size_t anchor) {
    std::string reversed;
    reverse_into(reversed, pattern);
    return match_fronts_of(reversed, anchor);
}

std::size_t first_word_length(std::string_view topic) { return std::min(topic.find(' ', 1), topic.size()); }

std::size_t last_word_length(std::string_view topic) {
    const std::size_t last = topic.rfind(' ');
    return last == std::string_view::npos ? topic.size() : topic.size() - last;
}

// Eight bytes at a time: a byte swap reverses them. The searches reverse a
// sentence for each topic they look for the ends of.
void reverse_into(std::string& reversed, std::string_view text) {
    const std::size_t size = text.size();
    reversed.resize(size);
    char* out = reversed.data();
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t block;
        std::memcpy(&block, text.data() + i, 8);
        block = __builtin_bswap64(block);
        std::memcpy(out + size - i - 8, &block, 8);
    }
    for (; i < size; ++i) out[size - 1 - i] = text[i];
}

// Every cut keeps all the characters and all pairs but the one that ends in
// its blank.
topic_pieces cut_topic(std::string_view topic, search_mode mode) {
    topic_pieces pieces{make_pattern(topic, mode), blanks_of(topic), {}, {}, {}, {}};
    if (mode == search_mode::plain) return pieces;
    pieces.fronts = match_fronts_of(topic, first_word_length(topic));
    pieces.ends = match_ends_of(topic, last_word_length(topic));
    for (std::size_t i = 0; i < topic.size(); ++i) {
        pieces.needed.add_character(byte_at(topic, i));
        if (i > 0 && topic[i] != ' ') pieces.needed.add_pair(byte_at(topic, i - 1), byte_at(topic, i));
    }
    return pieces;
}

bool topic_cut_found(const stored_sentence& sentence, const topic_pieces& topic) {
    if (topic.whole.mode == search_mode::plain) return plain_cut_found(sentence.text, topic);
    if (sentence.text.empty() || !cut_may_fit(sentence.text, topic)) return false;
    return cut_after_front(sentence, topic, topic.fronts.longest_in(sentence.text, topic.whole.text.size()));
}

bool topic_found(const stored_sentence& sentence, const topic_pieces& topic) {
    if (topic.whole.mode == search_mode::plain)
        return contains(sentence, topic.whole) || plain_cut_found(sentence.text, topic);
    if (sentence.text.empty()) return false;
    const std::size_t size = topic.whole.text.size();
    if (size > sentence.text.size() && !cut_may_fit(sentence.text, topic)) return false;
    const std::size_t front = topic.fronts.longest_in(sentence.text, size);
    return front == size || cut_after_front(sentence, topic, front);
}

bool topic_found(std::string_view sentence, std::string_view topic) {
    return topic_found(make_stored(std::string(sentence)), cut_topic(topic));
}

stored_sentence make_stored(std::string text) {
    const sentence_sketch sketch = sketch_of(text);
    return {std::move(text), sketch};
}

inserted_verb insert_verb(std::string_view topic, std::string_view verb) {
    // A phrase's front runs to and includes a blank, and the verb counts whole.
    return {topic,
            verb,
            topic.size() + verb.size() + 1,
            match_fronts_of(topic, topic.find(' ') + 1),
            match_ends_of(topic, last_word_length(topic)),
            match_fronts_of(verb, verb.size()),
            sketch_of(topic) | sketch_of(verb),
            {},
            {},
            {},
            {},
            std::vector<std::size_t>(topic.size(), 0),
            0};
}

// The phrase of the blank at b stands at i when the topic's front up to and
// including b stands at i, the verb follows, and the topic's end from b ends
// the phrase. So a start i takes the verbs that follow a blank inside the
// stretch that the front and the end standing there leave for it.
void phrases_held(inserted_verb& phrases, const stored_sentence& stored, std::vector<std::size_t>& held) {
    held.clear();
    ++phrases.pass;
    const std::string_view sentence = stored.text;
    const std::size_t size = sentence.size(), topic_size = phrases.topic.size(), length = phrases.length;
    if (size < length) return;
    phrases.fronts_at.clear();
    phrases.fronts.each_match(sentence, [&](std::size_t i, std::size_t k) {
        if (i + length <= size) phrases.fronts_at.emplace_back(i, k);
        return i + length < size;
    });
    if (phrases.fronts_at.empty()) return;
    // Ends come as (where they end, how long), last first.
    phrases.ends_before.clear();
    reverse_into(phrases.reversed, sentence);
    phrases.ends.each_match(phrases.reversed, [&](std::size_t i, std::size_t k) {
        if (size - i >= length) phrases.ends_before.emplace_back(size - i, k);
        return size - i > length;
    });
    phrases.verb_at.clear();
    if (phrases.verb.empty()) {
        for (std::size_t at = 1; at <= size; ++at)
            if (sentence[at - 1] == ' ') phrases.verb_at.push_back(at);
    } else {
        phrases.verb_fronts.each_match(sentence, [&](std::size_t at, std::size_t k) {
            if (k == phrases.verb.size() && at > 0 && sentence[at - 1] == ' ') phrases.verb_at.push_back(at);
            return true;
        });
    }
    auto end = phrases.ends_before.rbegin();
    for (const auto& [i, front] : phrases.fronts_at) {
        while (end != phrases.ends_before.rend() && end->first < i + length) ++end;
        if (end == phrases.ends_before.rend()) break;
        if (end->first != i + length || front + end->second <= topic_size) continue;
        // The verb at v stands for the blank at v - i - 1: the front must
        // reach past that blank, and the end must reach back to it.
        auto verb = std::lower_bound(
            phrases.verb_at.begin(), phrases.verb_at.end(), i + 1 + topic_size - end->second);
        for (; verb != phrases.verb_at.end() && *verb <= i + front; ++verb) {
            const std::size_t blank = *verb - i - 1;
            if (phrases.taken_in[blank] == phrases.pass) continue;
            phrases.taken_in[blank] = phrases.pass;
            held.push_back(blank);
        }
    }
    std::sort(held.begin(), held.end());
}

}  // namespace factwell

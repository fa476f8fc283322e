// How much of a pattern's front a text holds, found in one pass over the
// text. A topic's left pieces are prefixes of one another and its right
// pieces suffixes, so the longest prefix and the longest suffix of a topic
// that a sentence contains tell every cut the sentence holds; the same pass
// over a sentence tells where a phrase of the topic with a verb put in at one
// of its blanks can stand.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sentence_sketch.h"

namespace factwell {

struct stored_sentence;

// Where `word` (not empty) first stands in `text` from `from` on. Blanks are
// the commonest bytes of a sentence, so the word is looked for by its first
// other byte; and it is compared in place, as most words are short.
inline std::size_t find_word(std::string_view text, std::string_view word, std::size_t from) {
    const std::size_t size = word.size();
    std::size_t key = 0;
    while (key + 1 < size && word[key] == ' ') ++key;
    while (from + size <= text.size()) {
        const void* hit = std::memchr(text.data() + from + key, word[key], text.size() - size - from + 1);
        if (!hit) break;
        from = static_cast<std::size_t>(static_cast<const char*>(hit) - text.data()) - key;
        std::size_t k = 0;
        while (k < size && text[from + k] == word[k]) ++k;
        if (k == size) return from;
        ++from;
    }
    return std::string_view::npos;
}

// The Z-algorithm: what the pattern says of itself (`self[k]`, the length of
// the common front of the pattern and the pattern from k) lets one pass over a
// text skip what it has compared already, so the pass costs at most twice the
// text's length whatever the pattern. The searches care only for fronts of
// at least some length, the anchor (a piece of a topic begins with the
// topic's first word, or ends with its last), so the pass looks only where
// the anchor stands.
struct piece_matcher {
    std::string pattern;
    std::vector<std::size_t> self;
    std::size_t anchor = 1;  // 1 to the pattern's length

    // Calls found(i, k) for each start i in `text` from which the first k
    // characters of the pattern stand there, k as long as it goes and at least
    // the anchor; the starts come in order, and those that hold less are
    // passed over or come with less. Stops when found returns false.
    template <class Found>
    void each_match(std::string_view text, Found found) const {
        const std::size_t n = pattern.size();
        if (n == 0) return;
        const std::string_view first_word = std::string_view(pattern).substr(0, anchor);
        std::size_t left = 0, right = 0;  // text[left, right) is the pattern's front
        for (std::size_t i = 0; i < text.size(); ++i) {
            std::size_t k = 0;
            if (i < right) {
                k = std::min(self[i - left], right - i);
                if (k < right - i) {
                    if (k > 0 && !found(i, k)) return;
                    continue;
                }
            } else {
                i = find_word(text, first_word, i);
                if (i == std::string_view::npos) return;
                k = anchor;
            }
            while (i + k < text.size() && k < n && text[i + k] == pattern[k]) ++k;
            left = i;
            right = i + k;
            if (!found(i, k)) return;
        }
    }

    // The length of the longest front of the pattern that `text` contains,
    // looked for until it reaches `enough`; or less than the anchor.
    std::size_t longest_in(std::string_view text, std::size_t enough) const {
        std::size_t longest = 0;
        each_match(text, [&](std::size_t, std::size_t k) {
            longest = std::max(longest, k);
            return longest < enough;
        });
        return longest;
    }
};

// Fronts shorter than `anchor` are not looked for.
piece_matcher match_fronts_of(std::string_view pattern, std::size_t anchor);
// Matches the ends of `pattern` in a reversed text.
piece_matcher match_ends_of(std::string_view pattern, std::size_t anchor);
// The anchors of a topic's pieces: its left pieces end before a blank, so
// the shortest that can count is its first word (after a blank in front,
// whose left piece is empty and always held); the shortest right piece is its
// last word with the blank before it.
std::size_t first_word_length(std::string_view topic);
std::size_t last_word_length(std::string_view topic);
void reverse_into(std::string& reversed, std::string_view text);

// The phrases of a topic with a verb put in at each of its blanks: the
// topic's front up to and including the blank, the verb, and the topic's end
// from the blank on, all `length` long.
struct inserted_verb {
    std::string_view topic, verb;
    std::size_t length;
    piece_matcher fronts, ends, verb_fronts;
    sentence_sketch needed;  // every phrase holds all pairs of the topic and of the verb
    // Room for the pass over one sentence: fronts by where they start, ends
    // by where they end, each with its length; where the verb stands.
    std::vector<std::pair<std::size_t, std::size_t>> fronts_at, ends_before;
    std::vector<std::size_t> verb_at;
    std::string reversed;
    // For each blank, the last pass that found its phrase, so that a phrase
    // found at many starts is taken once.
    std::vector<std::size_t> taken_in;
    std::size_t pass = 0;
};
inserted_verb insert_verb(std::string_view topic, std::string_view verb);
// The blanks of the topic, in order, whose phrase `sentence` holds.
void phrases_held(inserted_verb& phrases, const stored_sentence& sentence, std::vector<std::size_t>& held);

}  // namespace factwell

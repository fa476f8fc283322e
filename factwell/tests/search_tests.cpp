// The quick sketch test in front of every search must never rule out a
// sentence that the plain definitions accept: compared here on many random
// texts over a small alphabet, where pieces and near misses are common.
#include <gtest/gtest.h>

#include <random>

#include "factwell.h"

namespace factwell {
namespace {

bool plain_contains(std::string_view text, std::string_view pattern) {
    return !text.empty() && text.find(pattern) != std::string_view::npos;
}

bool plain_cut_found(std::string_view text, std::string_view topic) {
    for (std::size_t p = 0; p < topic.size(); ++p)
        if (topic[p] == ' ' && plain_contains(text, topic.substr(0, p)) &&
            plain_contains(text, topic.substr(p)))
            return true;
    return false;
}

std::string random_text(std::mt19937& random, std::size_t longest) {
    static const char alphabet[] = {'A', 'B', 'S', 'Y', ' '};
    std::string text(std::uniform_int_distribution<std::size_t>(0, longest)(random), ' ');
    for (char& c : text) c = alphabet[std::uniform_int_distribution<std::size_t>(0, 4)(random)];
    return text;
}

TEST(search, sketched_tests_agree_with_the_plain_definitions) {
    std::mt19937 random(20240601);
    int found = 0;
    for (int round = 0; round < 20000; ++round) {
        const std::string text = random_text(random, 14), wanted = random_text(random, 6);
        const stored_sentence stored{text, sketch_of(text)};
        const topic_pieces topic = cut_topic(wanted);
        const bool whole = plain_contains(text, wanted), cut = plain_cut_found(text, wanted);

        ASSERT_EQ(contains(stored, make_pattern(wanted)), whole) << '"' << text << "\" \"" << wanted << '"';
        ASSERT_EQ(topic_cut_found(stored, topic), cut) << '"' << text << "\" \"" << wanted << '"';
        ASSERT_EQ(topic_found(stored, topic), whole || cut) << '"' << text << "\" \"" << wanted << '"';
        if (whole || cut) {
            ASSERT_TRUE(stored.sketch.may_hold(topic.needed)) << '"' << text << "\" \"" << wanted << '"';
            ++found;
        }
    }
    EXPECT_GT(found, 2000);  // the alphabet makes matches common enough to mean something
}

// A typed line can hold thousands of words; each cut is still made once.
TEST(search, a_topic_of_many_words_gives_every_cut) {
    std::string topic;
    for (int i = 0; i < 50000; ++i) topic += "AB ";
    topic_pieces pieces = cut_topic(topic);
    ASSERT_EQ(pieces.left.size(), 50000u);
    ASSERT_EQ(pieces.right.size(), 50000u);
    EXPECT_EQ(pieces.left.front().text, "AB");
    EXPECT_EQ(pieces.left.back().text.size(), topic.size() - 1);
    EXPECT_EQ(pieces.right.front().text.size(), topic.size() - 2);
    EXPECT_EQ(pieces.right.back().text, " ");
}

}  // namespace
}  // namespace factwell

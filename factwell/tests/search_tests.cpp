// The fast search (sketches first, the cuts of a topic from its longest
// pieces, all phrases of a scan in one pass) must write what the plain
// definitions write: compared here on many random texts over a small
// alphabet, where pieces and near misses are common, and on long texts made
// of the topic's own pieces, where long pieces are found.
#include <gtest/gtest.h>

#include <random>

#include "console/scripted_device.h"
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

std::size_t random_below(std::mt19937& random, std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
}

std::string random_text(std::mt19937& random, std::size_t longest) {
    static const char alphabet[] = {'A', 'B', 'S', 'Y', ' '};
    std::string text(random_below(random, longest + 1), ' ');
    for (char& c : text) c = alphabet[random_below(random, 5)];
    return text;
}

// Pieces of `source` and a little noise between them, so that long fronts and
// ends of it stand in the text, whole or nearly.
std::string text_of_pieces(std::mt19937& random, std::string_view source, std::size_t longest) {
    std::string text;
    const std::size_t target = random_below(random, longest + 1);
    while (text.size() < target) {
        if (source.empty() || random_below(random, 4) == 0) {
            text += random_text(random, 3);
            continue;
        }
        const std::size_t from = random_below(random, 3) == 0 ? 0 : random_below(random, source.size());
        std::size_t length = random_below(random, source.size() - from) + 1;
        if (random_below(random, 3) == 0) length = source.size() - from;  // an end
        text += source.substr(from, length);
    }
    return text;
}

std::string quoted(std::string_view a, std::string_view b) {
    return '"' + std::string(a) + "\" \"" + std::string(b) + '"';
}

TEST(search, sketched_tests_agree_with_the_plain_definitions) {
    std::mt19937 random(20240601);
    int found = 0, long_found = 0;
    for (int round = 0; round < 30000; ++round) {
        // Every third round a long topic in a long text of its own pieces.
        const bool long_topic = round % 3 == 2;
        const std::string wanted = long_topic ? random_text(random, 120) : random_text(random, 6);
        const std::string text = long_topic ? text_of_pieces(random, wanted, 300) : random_text(random, 14);
        const stored_sentence stored = make_stored(text);
        const topic_pieces topic = cut_topic(wanted);
        const bool whole = plain_contains(text, wanted), cut = plain_cut_found(text, wanted);

        ASSERT_EQ(contains(stored, make_pattern(wanted)), whole) << quoted(text, wanted);
        ASSERT_EQ(topic_cut_found(stored, topic), cut) << quoted(text, wanted);
        ASSERT_EQ(topic_found(stored, topic), whole || cut) << quoted(text, wanted);
        if (whole || cut) {
            ASSERT_TRUE(stored.sketch.may_hold(topic.needed)) << quoted(text, wanted);
            ++found;
            if (long_topic && wanted.size() > 40) ++long_found;
        }
    }
    EXPECT_GT(found, 2000);  // the alphabet makes matches common enough to mean something
    EXPECT_GT(long_found, 500);
}

// A typed line can hold thousands of words; the topic is cut at each blank
// once, and the cut at the last blank is found in one pass.
TEST(search, a_topic_of_many_words_gives_every_cut) {
    std::string topic;
    for (int i = 0; i < 50000; ++i) topic += "AB ";
    topic_pieces pieces = cut_topic(topic);
    ASSERT_EQ(pieces.blanks.size(), 50000u);
    EXPECT_EQ(pieces.blanks.front(), 2u);
    EXPECT_EQ(pieces.blanks.back(), topic.size() - 1);
    const std::string all_but_the_last_blank = topic.substr(0, topic.size() - 1);
    EXPECT_TRUE(topic_cut_found(make_stored(all_but_the_last_blank), pieces));
    EXPECT_FALSE(topic_cut_found(make_stored("AB AB"), pieces));
}

// A factwell state on the scripted device, answering fast or plain.
struct answering {
    explicit answering(search_mode mode) { state->search_with = mode; }
    std::unique_ptr<factwell_state> state = std::make_unique<factwell_state>();

    void store(const std::vector<std::string>& sentences) {
        state->memory_count = 0;
        for (const std::string& s : sentences) put_sentence(*state, state->memory_count++, s);
    }
};

struct answered_alike {
    console::scripted_device device;
    console::session session{device, {"factwell", console::screen_style::line}};
    answering fast{search_mode::fast}, plain{search_mode::plain};

    // Runs `run` on both and compares what they wrote and left behind.
    template <class Run>
    ::testing::AssertionResult compare(Run run) {
        std::string written[2];
        answering* both[] = {&fast, &plain};
        for (int i = 0; i < 2; ++i) {
            device.output.clear();
            run(*both[i]->state);
            written[i] = device.output;
        }
        const question_state &f = fast.state->question, &p = plain.state->question;
        if (written[0] != written[1]) return ::testing::AssertionFailure() << "fast wrote\n" << written[0]
                                                                           << "plain wrote\n" << written[1];
        if (fast.state->answered != plain.state->answered) return ::testing::AssertionFailure() << "answered";
        if (f.rest != p.rest || f.verb != p.verb || f.topic != p.topic || f.qualifier != p.qualifier ||
            f.phrase != p.phrase || f.saved_verb != p.saved_verb || f.saved_topic != p.saved_topic ||
            f.second_word != p.second_word)
            return ::testing::AssertionFailure() << "left topic \"" << f.topic << "\" and \"" << p.topic
                                                 << "\", phrase \"" << f.phrase << "\" and \"" << p.phrase
                                                 << '"';
        return ::testing::AssertionSuccess();
    }
};

// Every scan, on random pieces of a question and a memory that holds them
// whole, cut, near and long.
TEST(search, every_scan_writes_what_the_definitions_write) {
    std::mt19937 random(7051);
    const search scans[] = {find_phrase,
                            find_verb_topic,
                            find_verb_topic_qualifier,
                            find_topic_parts,
                            find_verb_topic_parts,
                            find_verb_qualifier_topic_parts,
                            find_verb_inserted,
                            find_topic_tails};
    answered_alike alike;
    int written = 0;
    for (int round = 0; round < 1500; ++round) {
        const bool long_topic = round % 2 == 1;
        question_state pieces;
        pieces.verb = random_text(random, 3);
        pieces.qualifier = random_text(random, 2);
        pieces.topic = long_topic ? random_text(random, 80) : random_text(random, 8);
        pieces.phrase = random_text(random, 5);
        const std::string whole = pieces.topic + ' ' + pieces.verb + pieces.topic;
        std::vector<std::string> memory;
        for (std::size_t n = random_below(random, 12); memory.size() < n;)
            memory.push_back(random_below(random, 2) ? text_of_pieces(random, whole, long_topic ? 200 : 20)
                                                     : random_text(random, 12));
        alike.fast.store(memory);
        alike.plain.store(memory);
        const bool answered_before = random_below(random, 8) == 0;
        for (search scan : scans) {
            ASSERT_TRUE(alike.compare([&](factwell_state& state) {
                state.question = pieces;
                state.answered = answered_before;
                scan(state);
            })) << "round "
                << round << ", topic \"" << pieces.topic << "\", verb \"" << pieces.verb << '"';
            written += !alike.device.output.empty();
        }
    }
    EXPECT_GT(written, 3000);
}

// Whole questions of every family, on a memory of sentences made of the
// questions' own words: the families' paths with the fast scans give the
// same lines in the same order, and leave the same pieces behind.
TEST(search, every_question_writes_what_the_definitions_write) {
    static const char* const fronts[] = {"WHAT",     "WHO",      "WHICH", "WHEN", "WHERE", "HOW",
                                         "HOW MUCH", "HOW MANY", "WHY",   "DO",   "DOES",  "IS",
                                         "ARE",      "WAS",      "WERE",  "CAN",  ""};
    static const char* const words[] = {"IS",      "ARE", "WAS", "WERE", "DO", "DOES", "HAS",  "HAVE",
                                        "WILL",    "A",   "THE", "AN",   "AT", "ON",   "IN",   "BY",
                                        "BECAUSE", "SO",  "FOR", "TO",   "THERE", "CAT", "CATS", "SKY",
                                        "BIRD",    "BIRDS", "S", "Y",    "SEA", "SEAS"};
    auto words_of = [&](std::mt19937& random, std::size_t most) {
        std::string text;
        for (std::size_t n = random_below(random, most) + 1; n > 0; --n)
            text += std::string(text.empty() ? "" : " ") + words[random_below(random, std::size(words))];
        return text;
    };
    std::mt19937 random(1101);
    answered_alike alike;
    int answered = 0;
    for (int round = 0; round < 400; ++round) {
        const std::size_t most_words = round % 2 ? 40 : 6;
        std::vector<std::string> questions;
        for (int i = 0; i < 6; ++i) {
            std::string front = fronts[random_below(random, std::size(fronts))];
            questions.push_back(front + (front.empty() ? "" : " ") + words_of(random, most_words) + '?');
        }
        std::vector<std::string> memory;
        for (std::size_t n = random_below(random, 20); memory.size() < n;) {
            const std::string& question = questions[random_below(random, questions.size())];
            const std::string_view words_asked = std::string_view(question).substr(0, question.size() - 1);
            memory.push_back(random_below(random, 2) ? text_of_pieces(random, words_asked, most_words * 6)
                                                     : words_of(random, most_words));
        }
        alike.fast.store(memory);
        alike.plain.store(memory);
        for (const std::string& question : questions) {
            ASSERT_TRUE(alike.compare([&](factwell_state& state) {
                normalise_line(state, question);
                route_question(state);
            })) << question;
            answered += alike.fast.state->answered;
        }
    }
    EXPECT_GT(answered, 500);
}

}  // namespace
}  // namespace factwell

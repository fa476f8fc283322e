// Question answering: each family's paths as (stored sentences, question,
// lines written), and the rewritings the families rely on.
#include <gtest/gtest.h>

#include "dialogue_harness.h"

namespace factwell {
namespace {

using testing::answer_to;
using lines = std::vector<std::string>;

// Written when a question was taken but no sentence matched. The empty memory gives it too, as WHO
// IS JOHN? shows.
const std::string no_answer = "NO REASONABLE ANSWER FOUND OR QUESTION NOT UNDERSTOOD.";
// Written when too little is left of the question to search with: WHERE IS? and HOW JOHN? get it.
// WHY? and WHY MARY? get the other text, so the two are not interchangeable between families.
const std::string not_understood = "QUESTION NOT UNDERSTOOD.";

struct answer_case {
    lines stored;
    std::string question;
    lines written;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// answer_case. Without it a failing case would be shown as raw bytes and not as its question.
void PrintTo(const answer_case& c, std::ostream* os) { *os << c.question; }

// The prefix of each instantiation becomes part of the suite name, as in what_who_which/answers,
// which keeps these cases apart from the plain TEST(answers, ...) below.
class answers : public ::testing::TestWithParam<answer_case> {};

// Every case runs a dialogue of its own on a fresh memory, so cases cannot influence each other.
// The comparison is exact: order and repeated lines count as much as the text.
TEST_P(answers, writes_the_stored_sentences_that_support_the_question) {
    const answer_case& c = GetParam();
    EXPECT_EQ(answer_to(c.stored, c.question), c.written);
}

const lines bird = {"A BIRD IS AN ANIMAL"};
// Holds near misses on purpose: OWNS A CAR beside HAS A CAR, and BIRDS HAVE beside BIRDS CAN. A
// question must pick out one sentence, so a rewriting that grows too loose shows up as an extra
// line.
const lines do_is_other_memory = {"JOHN OWNS A CAR",
                                  "JOHN HAS A CAR",
                                  "BIRDS HAVE WINGS",
                                  "THE SKY IS BLUE",
                                  "A BIRD IS AN ANIMAL",
                                  "BIRDS CAN FLY"};

// A sentence is written once for each search that finds it, and repeats are not removed: WHO OWNS
// A CAR? writes JOHN OWNS A CAR twice, then MARY OWNS TWO CARS once. Cases with two stored
// sentences mostly pin down which one wins, so their order matters.
const answer_case what_who_which_cases[] = {
    {bird, "WHAT IS A BIRD?", bird},
    {{"THE SKY IS BLUE"}, "WHAT COLOR IS THE SKY?", {"THE SKY IS BLUE"}},
    {bird, "WHAT ARE BIRDS?", bird},
    {{"JOHN HAS A RED CAR"}, "WHAT DOES JOHN HAVE?", {"JOHN HAS A RED CAR"}},
    {{"JOHN HAS A RED CAR"}, "WHAT KIND OF CAR DOES JOHN HAVE?", {"JOHN HAS A RED CAR"}},
    {{"JOHN OWNS A CAR", "MARY OWNS TWO CARS"},
     "WHO OWNS A CAR?",
     {"JOHN OWNS A CAR", "JOHN OWNS A CAR", "MARY OWNS TWO CARS"}},
    {{"A DOG HAS FOUR LEGS"}, "WHICH ANIMAL HAS FOUR LEGS?", {"A DOG HAS FOUR LEGS"}},
    {bird, "WHAT IS A CAT?", {no_answer}},
    {{}, "WHO IS JOHN?", {no_answer}},
    // Both phrase searches run before the first test, so both finds are written.
    {{"JOHN IS TALL AND TALL IS GOOD"},
     "WHAT IS TALL?",
     {"JOHN IS TALL AND TALL IS GOOD", "JOHN IS TALL AND TALL IS GOOD"}},
    // A rest of one word is its own verb and topic.
    {{"NOTHING HAPPENED", "JOHN IS TALL"}, "WHAT HAPPENED?", {"NOTHING HAPPENED"}},
    {{"WHAT A DAY", "JOHN IS TALL"}, "WHAT?", {"WHAT A DAY"}},
    // The words before the form of BE must be in the sentence too.
    {{"THE SKY IS BLUE", "THE COLOR OF THE SKY IS BLUE"},
     "WHAT COLOR IS THE SKY?",
     {"THE COLOR OF THE SKY IS BLUE"}},
    // The words before DOES stand for the verb.
    {{"JOHN HAS A CAR", "A KIND OF CAR THAT JOHN HAS"},
     "WHAT KIND OF CAR DOES JOHN HAVE?",
     {"A KIND OF CAR THAT JOHN HAS"}},
    {{"I DANCE", "YOU SING"}, "WHAT DO YOU DO?", {"YOU SING"}},
    // Cut off the leading words one at a time.
    {{"MY RED CAR"}, "WHAT THE BIG RED CAR?", {"MY RED CAR"}},
};
INSTANTIATE_TEST_SUITE_P(what_who_which, answers, ::testing::ValuesIn(what_who_which_cases));

// THE CAT IS ON THE MAT names a place, but THE CAT SLEPT and THE BLACK CAT IS OLD do not and still
// answer WHERE IS THE CAT?, so the place word is a preference and not a condition. A topic that no
// sentence holds, like THE DOG, ends in no_answer, while a question without a topic is not
// understood.
const answer_case when_where_cases[] = {
    {{"THE CAT IS ON THE MAT"}, "WHERE IS THE CAT?", {"THE CAT IS ON THE MAT"}},
    {{"THE PARTY IS AT NOON"}, "WHEN IS THE PARTY?", {"THE PARTY IS AT NOON"}},
    {{"JOHN LIVES IN PARIS"}, "WHERE DOES JOHN LIVE?", {"JOHN LIVES IN PARIS"}},
    {{"MARY WILL GO TO SCHOOL IN MAY"}, "WHEN WILL MARY GO?", {"MARY WILL GO TO SCHOOL IN MAY"}},
    {{"THE CAT SLEPT"}, "WHERE IS THE CAT?", {"THE CAT SLEPT"}},
    {{"THE BLACK CAT IS OLD"}, "WHERE IS THE CAT?", {"THE BLACK CAT IS OLD"}},
    {{"THE CAT IS ON THE MAT", "THE PARTY IS AT NOON"}, "WHERE IS THE DOG?", {no_answer}},
    {{"THE CAT IS ON THE MAT"}, "WHERE?", {not_understood}},
    {{"THE CAT IS ON THE MAT"}, "WHERE IS?", {not_understood}},
    // A place word at the very end has no blank after it.
    {{"THE CAT SITS IN", "THE CAT SITS ON THE MAT"},
     "WHERE DOES THE CAT SIT?",
     {"THE CAT SITS ON THE MAT"}},
    // The place sentence is preferred over one that holds the phrase alone.
    {{"THE CAT IS OLD", "THE CAT IS IN THE HOUSE"}, "WHERE IS THE CAT?", {"THE CAT IS IN THE HOUSE"}},
    // WILL, HAS, HAVE: a one-word topic is never found cut, so the place scan
    // passes nothing and the general search writes both.
    {{"JOHN WILL SEE MARY", "MARY WILL SING IN MAY"},
     "WHEN WILL MARY?",
     {"JOHN WILL SEE MARY", "MARY WILL SING IN MAY"}},
};
INSTANTIATE_TEST_SUITE_P(when_where, answers, ::testing::ValuesIn(when_where_cases));

// Several cases come in pairs that differ in one detail. BIRDS FLY SOUTH does not answer HOW MANY
// BIRDS FLY?, but with SOME in front it does; and HOW MANY BIRDS ARE THERE? finds nothing until IN
// THE TREE is added.
const answer_case how_much_how_many_cases[] = {
    {{"THERE ARE TEN BIRDS IN THE TREE"},
     "HOW MANY BIRDS ARE THERE IN THE TREE?",
     {"THERE ARE TEN BIRDS IN THE TREE"}},
    {{"THERE ARE TEN BIRDS IN THE TREE"}, "HOW MANY BIRDS ARE THERE?", {no_answer}},
    {{"THERE IS MUCH WATER IN THE LAKE"},
     "HOW MUCH WATER IS IN THE LAKE?",
     {"THERE IS MUCH WATER IN THE LAKE"}},
    {{"A DOG HAS FOUR LEGS"}, "HOW MANY LEGS DOES A DOG HAVE?", {"A DOG HAS FOUR LEGS"}},
    {{"JOHN HAS FIVE DOLLARS"}, "HOW MANY DOLLARS DOES JOHN HAVE?", {"JOHN HAS FIVE DOLLARS"}},
    {{"YOU HAD MONEY IN THE BANK"},
     "HOW MUCH MONEY DO YOU HAVE IN THE BANK?",
     {"YOU HAD MONEY IN THE BANK"}},
    {{"MARY WILL EAT TWO APPLES"}, "HOW MANY APPLES WILL MARY EAT?", {"MARY WILL EAT TWO APPLES"}},
    {{"BIRDS FLY SOUTH"}, "HOW MANY BIRDS FLY?", {no_answer}},
    {{"SOME BIRDS FLY SOUTH"}, "HOW MANY BIRDS FLY?", {"SOME BIRDS FLY SOUTH"}},
    // No plural S: the rest itself is the topic and may be found cut.
    {{"OUR MILK AND THE CREAM"}, "HOW MUCH MILK CREAM?", {"OUR MILK AND THE CREAM"}},
    {{}, "HOW MANY DOGS?", {no_answer}},
};
INSTANTIATE_TEST_SUITE_P(how_much_how_many, answers, ::testing::ValuesIn(how_much_how_many_cases));

// The stored sentence need not repeat the question word for word, but verbs are compared as text:
// WHY DID MARY GO HOME? finds nothing, because WENT does not contain GO. In the case with two
// reasons BECAUSE beats TO although the TO sentence is stored first, so the order of the reason
// words outranks memory order.
const answer_case why_how_cases[] = {
    {{"MARY WENT HOME BECAUSE SHE WAS TIRED"},
     "WHY WAS MARY TIRED?",
     {"MARY WENT HOME BECAUSE SHE WAS TIRED"}},
    {{"THE SKY IS BLUE BECAUSE OF THE AIR"},
     "WHY IS THE SKY BLUE?",
     {"THE SKY IS BLUE BECAUSE OF THE AIR"}},
    {{"BIRDS FLY SO THEY CAN EAT"}, "WHY DO BIRDS FLY?", {"BIRDS FLY SO THEY CAN EAT"}},
    {{"JOHN TRAVELS BY TRAIN"}, "HOW DOES JOHN TRAVEL?", {"JOHN TRAVELS BY TRAIN"}},
    {{"THE HOUSE WAS BUILT BY JOHN"}, "HOW WAS THE HOUSE BUILT?", {"THE HOUSE WAS BUILT BY JOHN"}},
    {{"YOU CAN GET TO PARIS BY TRAIN"}, "HOW CAN I GET TO PARIS?", {"YOU CAN GET TO PARIS BY TRAIN"}},
    {{"MARY WENT HOME BECAUSE SHE WAS TIRED"}, "WHY DID MARY GO HOME?", {no_answer}},
    {{"BIRDS CAN FLY TO EAT"}, "WHY CAN BIRDS FLY?", {"BIRDS CAN FLY TO EAT"}},
    // The reason words are tried in order; the first that finds ends the search.
    {{"JOHN RUNS TO WIN", "JOHN RUNS BECAUSE HE IS LATE"},
     "WHY DOES JOHN RUN?",
     {"JOHN RUNS BECAUSE HE IS LATE"}},
    {{"JOHN"}, "WHY?", {no_answer}},
    {{"JOHN"}, "WHY MARY?", {no_answer}},
    {{"JOHN"}, "HOW?", {not_understood}},
    {{"JOHN"}, "HOW JOHN?", {not_understood}},
};
INSTANTIATE_TEST_SUITE_P(why_how, answers, ::testing::ValuesIn(why_how_cases));

// Matching is by letters and not by whole words: IS? also writes THIS DOG, since THIS ends in IS.
// WERE CATS HUNGRY? needs the change of number to reach A CAT WAS HUNGRY. A leading blank leaves
// the first word empty, so the question no longer counts as one with IS. A bare ? writes each
// sentence that is not empty.
const answer_case do_is_and_other_cases[] = {
    {do_is_other_memory, "DOES JOHN OWN A CAR?", {"JOHN OWNS A CAR"}},
    {do_is_other_memory, "DO BIRDS HAVE WINGS?", {"BIRDS HAVE WINGS"}},
    {do_is_other_memory, "DOES JOHN HAVE A CAR?", {"JOHN HAS A CAR"}},
    {do_is_other_memory, "IS THE SKY BLUE?", {"THE SKY IS BLUE"}},
    {do_is_other_memory, "ARE BIRDS ANIMALS?", {"A BIRD IS AN ANIMAL"}},
    {do_is_other_memory, "CAN BIRDS FLY?", {"BIRDS CAN FLY"}},
    {do_is_other_memory, "HAS JOHN A CAR?", {"JOHN HAS A CAR"}},
    {do_is_other_memory, "WAS THE SKY GREEN?", {no_answer}},
    {{"A CAT WAS HUNGRY"}, "WERE CATS HUNGRY?", {"A CAT WAS HUNGRY"}},
    {{"THE SKY IS BLUE", "THIS DOG", "BIRDS CAN FLY"}, "IS?", {"THE SKY IS BLUE", "THIS DOG"}},
    {do_is_other_memory, " IS THE SKY BLUE?", {no_answer}},
    {{"JOHN", "", "MARY"}, "?", {"JOHN", "MARY"}},
    {{"", ""}, "?", {no_answer}},
    {{}, "CAN BIRDS FLY?", {no_answer}},
};
INSTANTIATE_TEST_SUITE_P(do_is_and_other, answers, ::testing::ValuesIn(do_is_and_other_cases));

// The scans walk the memory in order; a rewriting keeps its result for the
// next question only where the family sets nothing.
TEST(answers, two_matches_come_in_memory_order) {
    // The first sentence holds the words as asked, IS THE SKY, and the last holds them turned
    // round, THE SKY IS. Both forms have to be tried on each sentence in one pass; a pass for each
    // form could give another order.
    EXPECT_EQ(answer_to({"THIS IS THE SKY", "JOHN", "THE SKY IS HIGH"}, "IS THE SKY?"),
              (lines{"THIS IS THE SKY", "THE SKY IS HIGH"}));
}

// A topic that is not found whole may be cut once at a blank, and then both pieces must be in the
// text. THE RED CAR cut after THE gives THE and RED CAR, and THE BIKE AND A RED CAR has both.
TEST(topic_found, holds_for_the_whole_or_both_pieces_of_one_cut) {
    EXPECT_TRUE(topic_found("THE BIKE AND A RED CAR", "THE RED CAR"));
    // Neither cut works here: RED CAR and THE RED are both absent, though each single word is in
    // the text. Two cuts at once are not allowed.
    EXPECT_FALSE(topic_found("THE CAR IS RED", "THE RED CAR"));
    EXPECT_FALSE(topic_found("A RED CAR", "THE RED CAR"));
    EXPECT_TRUE(topic_found("A RED CAR AND THE BUS", "THE RED CAR"));  // either order
    // An empty topic is in every text but the empty one, so empty sentences stay out of the
    // answers.
    EXPECT_TRUE(topic_found("ANY TEXT", ""));
    EXPECT_FALSE(topic_found("", ""));
}

struct rewrite_case {
    std::string verb, topic;
    std::string verb_after, topic_after;
};

// What is left is a stem that other forms contain: HA is in HAS, HAD and HAVE, and BIRD is in
// BIRDS. The rules go by letters alone. GLASS HOUSES loses its final S, then the first S before a
// blank, which leaves GLAS HOUSE. An article goes only with a blank after it, so THE alone stays.
TEST(reduce_topic, drops_final_s_or_y_have_article_and_first_plural_s) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"THE BIRDS", "BIRD"},
        {"A DOG HAVE", "DOG HA"},
        {"BOYS HAVE", "BOY HA"},
        {"BIRDS FLY", "BIRD FL"},
        {"THE SKY", "SK"},
        {"GLASS HOUSES", "GLAS HOUSE"},
        {"S", ""},
        {"CAT", "CAT"},
        {"THE", "THE"},
        {"CATS", "CAT"},
        {" THERE", " THERE"},
        {"AN OWLS NEST", "OWLS NEST"},
    };
    for (const auto& [topic, reduced] : cases) {
        factwell_state state;
        state.question.topic = topic;
        reduce_topic(state);
        EXPECT_EQ(state.question.topic, reduced) << topic;
    }
}

// From IS or WAS the verb turns plural and the article goes, but no S is added, since BIRD is
// contained in BIRDS anyway. From ARE or WERE the final S goes and the article stays. The verb at
// the start decides: if the second rule looked at the changed verb, IS would become ARE and then
// IS again. Any other verb, like OWN, stays and only the topic loses its article.
TEST(swap_number, changes_singular_and_plural_by_the_verb_it_starts_from) {
    const std::vector<rewrite_case> cases = {
        {"IS", "A BIRD", "ARE", "BIRD"},
        {"WAS", "THE CAT", "WERE", "CAT"},
        {"ARE", "BIRDS", "IS", "BIRD"},
        {"WERE", "THE CATS", "WAS", "THE CAT"},
        {"OWN", "THE CAR", "OWN", "CAR"},
        {"IS", "THE", "ARE", "THE"},
        {"ARE", "THE BIRD", "IS", "THE BIRD"},
    };
    for (const rewrite_case& c : cases) {
        factwell_state state;
        state.question.verb = c.verb;
        state.question.topic = c.topic;
        swap_number(state);
        EXPECT_EQ(state.question.verb, c.verb_after) << c.verb << " " << c.topic;
        EXPECT_EQ(state.question.topic, c.topic_after) << c.verb << " " << c.topic;
    }
}

// A tail keeps the blank in front of it, so a match begins at the start of a word. From THE BIG
// RED CAR the tail with BIG is not in MY RED CAR, and the next one, with RED, is; the search stops
// there and leaves that tail in both topic and phrase.
TEST(find_topic_tails, cuts_leading_words_until_a_phrase_is_found) {
    factwell_state state;
    put_sentence(state, 0, "MY RED CAR");
    state.memory_count = 1;
    console::scripted_device device;
    console::session session(device, {"factwell", console::screen_style::line});
    state.question.topic = "THE BIG RED CAR";
    find_topic_tails(state);
    EXPECT_EQ(state.question.topic, " RED CAR");
    EXPECT_EQ(state.question.phrase, " RED CAR");
    EXPECT_EQ(device.output, "MY RED CAR\n");

    // Without a blank there is no tail to cut, so the topic must come back unchanged.
    state.question.topic = "CAR";
    find_topic_tails(state);
    EXPECT_EQ(state.question.topic, "CAR");

    // Tails longer than every stored sentence are passed over, with the same result.
    device.output.clear();
    state.answered = false;
    state.question.topic.clear();
    // Makes a topic of 100,007 characters against a stored sentence of 10. The tail from the last
    // WORD on has 13 characters and cannot fit; the one from RED on has 8 and is the first worth a
    // search. Building each tail in turn would copy about a thousand million characters.
    for (int i = 0; i < 20000; ++i) state.question.topic += "WORD ";
    state.question.topic += "RED CAR";
    find_topic_tails(state);
    EXPECT_EQ(state.question.topic, " RED CAR");
    EXPECT_EQ(device.output, "MY RED CAR\n");

    // Cleared so that the check at the end speaks of this search alone and not of the find before
    // it.
    state.answered = false;
    state.question.topic = "NOTHING OF THIS IS STORED ANYWHERE";
    find_topic_tails(state);
    EXPECT_EQ(state.question.topic, " ANYWHERE");
    EXPECT_EQ(state.question.phrase, " ANYWHERE");
    EXPECT_FALSE(state.answered);
}

// The order of the output is that of the blanks and not of the memory: the first blank gives THE
// IS SKY BLUE, sentence 1, and the second gives THE SKY IS BLUE, sentence 0. A find does not end
// the search, so phrase is left at the last blank.
TEST(find_verb_inserted, tries_the_verb_at_every_blank) {
    factwell_state state;
    put_sentence(state, 0, "THE SKY IS BLUE");
    put_sentence(state, 1, "THE IS SKY BLUE");
    state.memory_count = 2;
    console::scripted_device device;
    console::session session(device, {"factwell", console::screen_style::line});
    state.question.verb = "IS";
    state.question.topic = "THE SKY BLUE";
    find_verb_inserted(state);
    EXPECT_EQ(device.output, "THE IS SKY BLUE\nTHE SKY IS BLUE\n");
    EXPECT_EQ(state.question.phrase, "THE SKY IS BLUE");
    EXPECT_TRUE(state.answered);

    // Phrases longer than every stored sentence: only the last is left behind.
    device.output.clear();
    // With IS and a blank put in, each phrase has 28 characters, and the longest stored sentence
    // has 15. No phrase can match, but the last one must still be left in phrase, as a full search
    // would leave it.
    state.question.topic = "THE SKY IS VERY VERY BLUE";
    find_verb_inserted(state);
    EXPECT_EQ(device.output, "");
    EXPECT_EQ(state.question.phrase, "THE SKY IS VERY VERY IS BLUE");
}

// The pieces of a question stay as they were left for the next question.
TEST(question_state, keeps_its_values_from_one_question_to_the_next) {
    // CAN? has no words after its verb, so it replaces the verb only; rest and phrase are still
    // those that the question with DOES left.
    testing::dialogue_result run = testing::run_dialogue({"JOHN HAS A CAR"}, "DOES JOHN HAVE A CAR?\nCAN?\n");
    EXPECT_EQ(run.state.question.rest, "JOHN HAVE A CAR");
    EXPECT_EQ(run.state.question.verb, "CAN");
    EXPECT_EQ(run.state.question.phrase, "JOHN HAVE A CAR");
}

}  // namespace
}  // namespace factwell

// The fact memory: storing, the full memory, LIST with its printer copy, DELETE.
#include <gtest/gtest.h>

#include "dialogue_harness.h"

namespace factwell {
namespace {

using testing::lines_of;
using testing::run_dialogue;
using lines = std::vector<std::string>;

// Runs whole dialogues over a memory filled in advance and checks the transcript, the sentences
// left, the modified flag and the printer jobs. Scripts that simply stop reach the end of input,
// where a modified memory draws the guard question answered N, so that last line also shows
// whether a command changed anything. LIST and DELETE are checked by tables of typed lines, each
// run on a fresh state.
lines stored_of(const factwell_state& state) { return testing::stored_sentences(state); }

// Gives distinct sentences, FACT 0 onwards, to fill the memory up to or just below its limit.
lines numbered(int count) {
    lines sentences;
    for (int i = 0; i < count; ++i) sentences.push_back("FACT " + std::to_string(i));
    return sentences;
}

// 1499 sentences leave one free place, number 1499, which LAST ONE takes. The refusal changes
// neither the count nor that last sentence.
TEST(store_statement, accepts_the_1500th_sentence_and_refuses_the_next) {
    testing::dialogue_result run = run_dialogue(numbered(1499), "LAST ONE\nONE TOO MANY\n");
    EXPECT_EQ(lines_of(run.output),
              (lines{">>> LAST ONE",
                     "DATA ACCEPTED.",
                     ">>> ONE TOO MANY",
                     "DATA FILE FULL. NO MORE DATA ACCEPTED.",
                     ">>> ",
                     "DATA HAS BEEN MODIFIED SINCE LAST SAVE. SAVE DATA (Y/N)? N"}));
    EXPECT_EQ(run.state.memory_count, 1500);
    EXPECT_EQ(sentence_at(run.state, 1499), "LAST ONE");
}

// The run starts full and unmodified, so a flag set before the check for room would show here.
TEST(store_statement, leaves_modified_clear_when_refused) {
    testing::dialogue_result run = run_dialogue(numbered(1500), "ONE TOO MANY\n");
    EXPECT_FALSE(run.state.modified);
    EXPECT_EQ(run.state.memory_count, 1500);
}

struct list_case {
    std::string typed;
    lines listed;
};

// The empty sentence is left out even without a filter. LIST LIST acts like a plain LIST and shows
// everything, not just the sentence holding that word. For "list john." the filter is raised to
// capitals and loses its period, and as it matches inside words it finds JOHNSON too.
TEST(list_memory, writes_every_sentence_that_holds_the_filter) {
    const lines memory = {"JOHN IS TALL", "", "MARY KNOWS JOHNSON", "LIST OF THINGS", "THE SKY"};
    const std::vector<list_case> cases = {
        {"LIST\nN\n", {"JOHN IS TALL", "MARY KNOWS JOHNSON", "LIST OF THINGS", "THE SKY"}},
        {"LIST LIST\nN\n", {"JOHN IS TALL", "MARY KNOWS JOHNSON", "LIST OF THINGS", "THE SKY"}},
        {"list john.\nN\n", {"JOHN IS TALL", "MARY KNOWS JOHNSON"}},
        {"LIST NOBODY\nN\n", {}},
        {"LIST  OF\nN\n", {"LIST OF THINGS"}},
    };
    for (const list_case& c : cases) {
        lines written = lines_of(run_dialogue(memory, c.typed).output);
        // The echo is the typed text up to its first line end, in the letters typed, although the
        // filter is matched in capitals.
        lines expected = {">>> " + c.typed.substr(0, c.typed.find('\n')), "HARD COPY (Y/N)? N"};
        expected.insert(expected.end(), c.listed.begin(), c.listed.end());
        expected.push_back(">>> ");
        EXPECT_EQ(written, expected) << c.typed;
    }
}

TEST(list_memory, asks_for_a_hard_copy_also_on_an_empty_memory) {
    testing::dialogue_result run = run_dialogue(lines{}, "LIST\nY\n");
    EXPECT_EQ(lines_of(run.output), (lines{">>> LIST", "HARD COPY (Y/N)? Y", ">>> "}));
    // Y alone starts no job; with nothing listed, the printer gets nothing.
    EXPECT_TRUE(run.print_jobs.empty());
}

TEST(list_memory, prints_the_same_sentences_as_one_printer_job) {
    testing::dialogue_result run = run_dialogue({"JOHN IS TALL", "MARY", "JOHN RAN"}, "LIST JOHN\ny\n");
    EXPECT_EQ(run.print_jobs, (lines{"JOHN IS TALL\nJOHN RAN\n"}));
    EXPECT_FALSE(run.state.modified);
}

// The first sentence reaches the screen before the printer fails, and MARY never appears, so the
// failure ends the listing. The question typed next is still answered.
TEST(list_memory, a_failing_printer_is_told_in_one_line_and_the_dialogue_goes_on) {
    testing::dialogue_setup setup;
    setup.stored = {"JOHN IS TALL", "MARY"};
    setup.modified = true;
    setup.printer_failure = "Device unavailable";
    testing::dialogue_result run = run_dialogue(setup, "LIST\nY\nWHO IS TALL?\n");
    EXPECT_EQ(lines_of(run.output),
              (lines{">>> LIST",
                     "HARD COPY (Y/N)? Y",
                     "JOHN IS TALL",
                     "Device unavailable",
                     ">>> WHO IS TALL?",
                     "JOHN IS TALL",
                     ">>> ",
                     "DATA HAS BEEN MODIFIED SINCE LAST SAVE. SAVE DATA (Y/N)? N"}));
    EXPECT_EQ(stored_of(run.state), (lines{"JOHN IS TALL", "MARY"}));
    EXPECT_TRUE(run.state.modified);
}

struct delete_case {
    lines stored;
    bool modified_before;
    std::string typed;
    std::string message;
    lines stored_after;
    bool modified_after;
};

// The last sentence moves into the freed place, so deleting B from A B C D leaves A D C. With X
// DUP Y DUP the first DUP goes and the last one takes its place. Only an exact ALL empties the
// memory; ALL DATA is looked up as a sentence. A typed period is dropped but a stored one is not,
// so JOHN IS TALL. cannot be matched that way.
TEST(delete_command, removes_the_last_all_or_the_first_equal_sentence) {
    const lines abcd = {"A", "B", "C", "D"};
    const std::vector<delete_case> cases = {
        {abcd, false, "DELETE B", "DELETION COMPLETE.", {"A", "D", "C"}, true},
        {abcd, false, "DELETE LAST", "D DELETED.", {"A", "B", "C"}, true},
        {{"JOHN IS TALL"}, false, "DELETE LAST", "JOHN IS TALL DELETED.", {}, true},
        {{}, false, "DELETE LAST", "MEMORY IS EMPTY. NOTHING DELETED.", {}, false},
        {{"JOHN IS TALL"}, false, "DELETE JOHN IS TALL.", "DELETION COMPLETE.", {}, true},
        {{"JOHN IS TALL"}, false, "DELETE JOHN", "UNABLE TO FIND JOHN", {"JOHN IS TALL"}, false},
        {{"X", "DUP", "Y", "DUP"}, false, "DELETE DUP", "DELETION COMPLETE.", {"X", "DUP", "Y"}, true},
        {{"X"}, false, "DELETE", "UNABLE TO FIND DELETE", {"X"}, false},
        {{"ALL DATA"}, false, "DELETE ALL DATA", "DELETION COMPLETE.", {}, true},
        {{"ALL DATA"}, false, "DELETE ALL", "ALL DATA DELETED.", {}, false},
        {{"JOHN IS TALL."},
         false,
         "DELETE JOHN IS TALL",
         "UNABLE TO FIND JOHN IS TALL",
         {"JOHN IS TALL."},
         false},
    };
    for (const delete_case& c : cases) {
        testing::dialogue_setup setup;
        setup.stored = c.stored;
        setup.modified = c.modified_before;
        // The N answers the guard when the deletion set the flag; otherwise EXIT ends the run and
        // it stays unread.
        testing::dialogue_result run = run_dialogue(setup, c.typed + "\nEXIT\nN\n");
        lines written = lines_of(run.output);
        // Stops the test before written[1] could be read past the end.
        ASSERT_GE(written.size(), 2u) << c.typed;
        EXPECT_EQ(written[1], c.message) << c.typed;
        EXPECT_EQ(stored_of(run.state), c.stored_after) << c.typed;
        EXPECT_EQ(run.state.modified, c.modified_after) << c.typed;
    }
}

// Declining the save leaves the flag set although nothing is stored any more, so the guard asks
// once more at the end of input.
TEST(delete_command, delete_all_offers_to_save_and_empties_the_memory_whatever_the_answer) {
    testing::dialogue_setup setup;
    setup.stored = {"JOHN IS TALL"};
    setup.modified = true;
    testing::dialogue_result run = run_dialogue(setup, "DELETE ALL\nN\n");
    EXPECT_EQ(lines_of(run.output),
              (lines{">>> DELETE ALL",
                     "DATA HAS BEEN MODIFIED SINCE LAST SAVE. SAVE DATA (Y/N)? N",
                     "ALL DATA DELETED.",
                     ">>> ",
                     "DATA HAS BEEN MODIFIED SINCE LAST SAVE. SAVE DATA (Y/N)? N"}));
    EXPECT_EQ(run.state.memory_count, 0);
    EXPECT_TRUE(run.state.modified);
}

}  // namespace
}  // namespace factwell

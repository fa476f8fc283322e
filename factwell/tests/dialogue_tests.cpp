// The dialogue: the summary, the normal form of a line and its routing, the
// yes/no question, the exit words and the end of input.
#include <gtest/gtest.h>

#include <algorithm>
#include <exception>
#include <new>
#include <stdexcept>

#include "dialogue_harness.h"

namespace factwell {
namespace {

using testing::lines_of;
using testing::run_dialogue;
using lines = std::vector<std::string>;

// Goes through run and not through the harness, which starts at dialogue_loop and so never shows
// the summary.
TEST(command_summary, is_fifteen_lines_with_a_double_box) {
    console::scripted_device device("EXIT\n");
    console::session session(device, {"factwell", console::screen_style::line});
    EXPECT_EQ(console::run_entry(&run), 0);

    // In the DOS code page 437 this byte is the double horizontal line; the other bytes used here
    // are the sides and corners of the same box.
    const std::string bar(60, '\xCD');
    // The text must not be longer than 60 characters: the subtraction is unsigned and would wrap
    // to a huge count of blanks.
    auto row = [](std::string text) {
        return "       \xBA" + text + std::string(60 - text.size(), ' ') + "\xBA";
    };
    const lines summary = {
        " ",
        "       \xC9" + bar + "\xBB",
        row(""),
        row("         FACTWELL COMMAND SUMMARY"),
        row(""),
        row("      LOAD - Load a Text File"),
        row("      LIST - List Memory Contents"),
        row("      SAVE - Save Memory Contents"),
        row("      DELETE ALL - Refresh Memory"),
        row("      EXIT - Return to DOS"),
        row("      Sentences ending in a period are added to Memory."),
        row("      Sentences ending in a ? are answered."),
        row(""),
        "       \xC8" + bar + "\xBC",
        " ",
        ">>> EXIT",
    };
    EXPECT_EQ(lines_of(device.output), summary);
    // Skips the blank lines at 0 and 14 and the prompt at 15. Each line of the box is 7 blanks, a
    // side, 60 characters and a side, which makes 69.
    for (std::size_t i = 1; i < 14; ++i) EXPECT_EQ(summary[i].size(), 69u);
    // The box must also stand on the screen that the console keeps, not only in the device's
    // output.
    EXPECT_EQ(console::screen().row_text(4).substr(0, 8), "       \xBA");
}

struct routing_case {
    std::string typed;
    std::string sentence, first_word;
    bool is_question;
    question_family family;
};

TEST(normalise_line, upper_cases_strips_the_end_and_collapses_blanks) {
    using f = question_family;
    // Only the end of a line is stripped, so the period after TALL stays when a second sentence
    // follows. The question mark has to be the very last character typed: with a blank after it,
    // IS IT RED is no question. Blanks in front collapse to one and leave the first word empty, so
    // SAVE behind blanks is no command. HOW MUCH needs a further word to count as how_many. Only
    // ASCII letters are raised, and a tab does not end a word.
    const std::vector<routing_case> cases = {
        {"where is the key?", "WHERE IS THE KEY", "WHERE", true, f::when_where},
        {"?", "", "", true, f::other},
        {"IS IT RED? ", "IS IT RED", "IS", false, f::be},
        {"JOHN  IS   TALL.", "JOHN IS TALL", "JOHN", false, f::other},
        {"JOHN IS TALL. MARY IS SMALL.", "JOHN IS TALL. MARY IS SMALL", "JOHN", false, f::other},
        {"  SAVE", " SAVE", "", false, f::other},
        {" . ! ?", "", "", true, f::other},
        {"SAVE?", "SAVE", "SAVE", true, f::other},
        {"HOW MUCH?", "HOW MUCH", "HOW", true, f::how},
        {"HOW MUCH WATER?", "HOW MUCH WATER", "HOW", true, f::how_many},
        {"HOW MANY DOGS?", "HOW MANY DOGS", "HOW", true, f::how_many},
        {"HOW DO BIRDS FLY?", "HOW DO BIRDS FLY", "HOW", true, f::how},
        {"WHY?", "WHY", "WHY", true, f::why},
        {"WHO?", "WHO", "WHO", true, f::what},
        {"which one?", "WHICH ONE", "WHICH", true, f::what},
        {"WHEN?", "WHEN", "WHEN", true, f::when_where},
        {"DOES IT FLY?", "DOES IT FLY", "DOES", true, f::do_does},
        {"DO IT?", "DO IT", "DO", true, f::do_does},
        {"ARE DOGS ANIMALS?", "ARE DOGS ANIMALS", "ARE", true, f::be},
        {"WERE THEY?", "WERE THEY", "WERE", true, f::be},
        {"WHATEVER?", "WHATEVER", "WHATEVER", true, f::other},
        {"Straße\t\xff?", "STRAßE\t\xff", "STRAßE\t\xff", true, f::other},
    };
    for (const routing_case& c : cases) {
        factwell_state state;
        // Set beforehand so that the check below proves that normalise_line clears it.
        state.answered = true;
        normalise_line(state, c.typed);
        EXPECT_EQ(state.sentence, c.sentence) << c.typed;
        EXPECT_EQ(state.first_word, c.first_word) << c.typed;
        EXPECT_EQ(state.is_question, c.is_question) << c.typed;
        EXPECT_FALSE(state.answered) << c.typed;
        // The family follows from the words alone: IS IT RED with a blank after its mark still
        // belongs to be, although is_question is false.
        EXPECT_EQ(family_for(state), c.family) << c.typed;
    }
}

struct intake_case {
    std::string typed;
    lines written;  // the transcript
    lines stored;   // the memory afterwards
};

// An empty line only brings a new prompt, but a line of blanks or a lone mark is stored as an
// empty sentence. A line that opens like a question without ending in a question mark is asked
// about, and the key decides. The mark also separates commands from questions: EXIT! and END.
// leave the dialogue, with JOHN unread, while EXIT? is answered.
TEST(dialogue, classifies_each_line_as_question_command_exit_or_statement) {
    const std::vector<intake_case> cases = {
        {"\nJOHN IS TALL\n", {">>> ", ">>> JOHN IS TALL", "DATA ACCEPTED."}, {"JOHN IS TALL"}},
        {"   \n", {">>>    ", "DATA ACCEPTED."}, {""}},
        {"!\n", {">>> !", "DATA ACCEPTED."}, {""}},
        {"WHAT A DAY!\nN\n",
         {">>> WHAT A DAY!", "IS THAT A QUESTION (Y/N)? N", "DATA ACCEPTED."},
         {"WHAT A DAY"}},
        {"IS IT RED? \nn\n",
         {">>> IS IT RED? ", "IS THAT A QUESTION (Y/N)? N", "DATA ACCEPTED."},
         {"IS IT RED"}},
        {"WHAT A DAY!\ny\n",
         {">>> WHAT A DAY!",
          "IS THAT A QUESTION (Y/N)? Y",
          "NO REASONABLE ANSWER FOUND OR QUESTION NOT UNDERSTOOD."},
         {}},
        // The answer to "IS THAT A QUESTION" decides; a command word after N is a command.
        {"  SAVE\n", {">>>   SAVE", "DATA ACCEPTED."}, {" SAVE"}},
        {"SAVES\n", {">>> SAVES", "DATA ACCEPTED."}, {"SAVES"}},
        {"SAVE?\n", {">>> SAVE?", "NO REASONABLE ANSWER FOUND OR QUESTION NOT UNDERSTOOD."}, {}},
        {"EXIT?\n", {">>> EXIT?", "NO REASONABLE ANSWER FOUND OR QUESTION NOT UNDERSTOOD."}, {}},
        {"EXIT!\nJOHN\n", {">>> EXIT!"}, {}},
        {"stop\nJOHN\n", {">>> stop"}, {}},
        {"END.\nJOHN\n", {">>> END."}, {}},
        {"QUIT\nJOHN\n", {">>> QUIT"}, {}},
    };
    for (const intake_case& c : cases) {
        testing::dialogue_result run = run_dialogue(lines{}, c.typed);
        lines written = lines_of(run.output);
        // Leave out the prompt that met the end of input, and the guard after it.
        auto end_prompt = std::find(written.rbegin(), written.rend(), ">>> ");
        // The search runs from the back because an empty line typed earlier leaves the same bare
        // prompt. base() points one past the element found, so std::prev is needed to erase the
        // prompt itself. After an exit word there is no such prompt and nothing is erased.
        if (end_prompt != written.rend()) written.erase(std::prev(end_prompt.base()), written.end());
        EXPECT_EQ(written, c.written) << c.typed;
        EXPECT_EQ(testing::stored_sentences(run.state), c.stored) << c.typed;
        EXPECT_EQ(run.exit_status, 0);
    }
}

// None of the keys before y may leave a trace, the escape sequence of the cursor key included. The
// line end after y must not reach the next prompt as an empty line either, or a second bare prompt
// would show.
TEST(ask_yes_no, ignores_other_keys_silently_and_shows_the_answer_in_capitals) {
    testing::dialogue_result run = run_dialogue({"JOHN"}, "LIST\nx\n1\n\n\x1b[A\ny\n");
    EXPECT_EQ(lines_of(run.output), (lines{">>> LIST", "HARD COPY (Y/N)? Y", "JOHN", ">>> "}));
    EXPECT_EQ(run.state.reply, "Y");
}

TEST(ask_yes_no, counts_as_no_when_no_key_can_be_read) {
    // The input ends right after LIST, so the hard copy question meets the end first and the
    // prompt meets it again. The N is shown as if it had been typed.
    testing::dialogue_result run = run_dialogue({"JOHN"}, "LIST\n");
    EXPECT_EQ(lines_of(run.output), (lines{">>> LIST", "HARD COPY (Y/N)? N", "JOHN", ">>> "}));
    EXPECT_LE(run.reads_at_end, 3);
}

TEST(end_of_input, ends_the_run_as_an_exit_word_after_the_guard) {
    testing::dialogue_result run = run_dialogue(lines{}, "JOHN IS TALL\n");
    EXPECT_EQ(lines_of(run.output),
              (lines{">>> JOHN IS TALL",
                     "DATA ACCEPTED.",
                     ">>> ",
                     "DATA HAS BEEN MODIFIED SINCE LAST SAVE. SAVE DATA (Y/N)? N"}));
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_LE(run.reads_at_end, 3);  // nothing spins on the end
}

// Sentences put in by the harness do not count as modified, so no guard is expected here, unlike
// in the test above.
TEST(end_of_input, with_nothing_to_save_ends_at_once) {
    testing::dialogue_result run = run_dialogue({"JOHN"}, "");
    EXPECT_EQ(lines_of(run.output), (lines{">>> "}));
    EXPECT_EQ(run.exit_status, 0);
}

TEST(dialogue, a_failure_in_a_command_keeps_the_memory_and_offers_it_for_saving) {
    const std::string guard = "DATA HAS BEEN MODIFIED SINCE LAST SAVE. SAVE DATA (Y/N)? ";
    // Reads count from 0, and read 0 takes JOHN IS TALL. A failing read consumes nothing: after
    // read 1 fails, EXIT is still there for the next prompt. When read 2 fails at the guard, the
    // dialogue goes back to the prompt, where the N meant for the guard is stored as a sentence;
    // the guard at the end of input then counts as N. Running out of memory is reported and
    // survived, while any other failure offers the save and then leaves the loop with its text in
    // escaped.
    struct {
        const char* what;
        int failing_read;
        std::exception_ptr failure;
        std::string typed;
        lines transcript;
        std::string escaped;
    } cases[] = {
        {"memory runs out at the prompt", 1, std::make_exception_ptr(std::bad_alloc()), "JOHN IS TALL\nEXIT\nN\n",
         {">>> JOHN IS TALL", "DATA ACCEPTED.", ">>> ", "Out of memory", ">>> EXIT", guard + "N"}, ""},
        {"memory runs out at the guard", 2, std::make_exception_ptr(std::bad_alloc()), "JOHN IS TALL\nEXIT\nN\n",
         {">>> JOHN IS TALL", "DATA ACCEPTED.", ">>> EXIT", guard, "Out of memory", ">>> N", "DATA ACCEPTED.", ">>> ",
          guard + "N"},
         ""},
        {"an unforeseen failure", 1, std::make_exception_ptr(std::runtime_error("unforeseen")), "JOHN IS TALL\nN\n",
         {">>> JOHN IS TALL", "DATA ACCEPTED.", ">>> ", guard + "N"}, "unforeseen"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing::dialogue_setup setup;
        setup.failing_read = c.failing_read;
        setup.failure = c.failure;
        testing::dialogue_result run = run_dialogue(setup, c.typed);
        EXPECT_EQ(lines_of(run.output), c.transcript);
        EXPECT_EQ(run.escaped, c.escaped);
        EXPECT_EQ(sentence_at(run.state, 0), "JOHN IS TALL");
    }
}

// Ctrl-C while a question is answered: the answer stops at the next look
// (every 256 sentences), "^C" ends it, and the next line is read as typed.
TEST(dialogue, ctrl_c_stops_an_answer_and_keeps_the_memory) {
    lines memory;
    // 600 sentences give looks at 0, 256 and 512, so the third look falls inside the scan with 88
    // sentences still to come.
    for (int i = 0; i < 600; ++i) memory.push_back("JOHN IS TALL " + std::to_string(i));
    struct interrupt_case {
        int at_ask;
        std::string typed;
        std::size_t lines_before_stop;
    };
    // Keep the letter after \x03 outside A to F: a hex escape takes in every hex digit that
    // follows, so a question starting with DOES would lose its D to it.
    const interrupt_case cases[] = {
        {3, "WHO IS TALL?\nWHO IS TALL 599?\n", 512},  // the third look, at sentence 512
        {0, "WHO IS TALL?\n\x03WHO IS TALL 599?\n", 0},  // typed ahead: the first look
    };
    for (const interrupt_case& c : cases) {
        testing::dialogue_setup setup;
        setup.stored = memory;
        setup.interrupt_at_ask = c.at_ask;
        const testing::dialogue_result run = run_dialogue(setup, c.typed);
        lines expected = {">>> WHO IS TALL?"};
        expected.insert(expected.end(), memory.begin(), memory.begin() + std::ptrdiff_t(c.lines_before_stop));
        // Only the last sentence ends in 599, so this one line shows that the stopped answer left
        // neither the memory nor the next question damaged.
        expected.insert(expected.end(), {"^C", ">>> WHO IS TALL 599?", "JOHN IS TALL 599", ">>> "});
        EXPECT_EQ(lines_of(run.output), expected) << c.at_ask;
        EXPECT_EQ(testing::stored_sentences(run.state), memory);
        EXPECT_FALSE(run.state.modified);
    }
}

TEST(dialogue, takes_long_lines_and_any_bytes) {
    // Holds the 253 byte values that can stand inside a line: all but zero and the two line ends.
    std::string junk;
    for (int b = 1; b < 256; ++b)
        if (b != '\n' && b != '\r') junk += static_cast<char>(b);
    const std::string long_line(100000, 'a');
    testing::dialogue_result run = run_dialogue(lines{}, junk + "\n" + long_line + "\n" + long_line + "?\n");
    // The question is not stored, so the count is the junk line and the long one. It must hold
    // before sentence 1 is read.
    ASSERT_EQ(run.state.memory_count, 2);
    EXPECT_EQ(sentence_at(run.state, 1), std::string(100000, 'A'));
    // The prompt echoes the long line in the small letters typed, so a run of capitals right
    // before the next prompt can only be the answer.
    EXPECT_NE(run.output.find(std::string(100000, 'A') + "\n>>> "), std::string::npos);
}

}  // namespace
}  // namespace factwell

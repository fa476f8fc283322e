// The example fact files: plain fact files that LOAD reads whole, and
// between them a question of every family that finds its answer.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dialogue_harness.h"

namespace factwell {
namespace {

using lines = std::vector<std::string>;

// EXAMPLES_DIR has to be set by the build as a string literal.
std::string example_path(const std::string& name) { return std::string(EXAMPLES_DIR) + "/" + name; }

// Binary mode keeps the \r\n pairs, which Windows would otherwise turn into \n and so hide what
// the test checks. A file that cannot be opened gives an empty string, which the caller has to
// refuse.
std::string read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// What each question wrote, after LOAD of the file into an empty memory.
std::vector<lines> answers_after_load(const std::string& file, const lines& questions, int* loaded) {
    // The path is typed as the answer to LOAD's question for a name. The closing EXIT gives the
    // transcript a last prompt with nothing after it.
    std::string typed = "LOAD\n" + example_path(file) + "\n";
    for (const auto& q : questions) typed += q + "\n";
    typed += "EXIT\n";
    const testing::dialogue_result run = testing::run_dialogue(lines{}, typed);
    *loaded = run.state.memory_count;
    // Each prompt opens a new entry and the lines up to the next prompt belong to it, so entry i +
    // 1 answers question i.
    std::vector<lines> answers;
    for (const auto& line : testing::lines_of(run.output)) {
        if (line.starts_with(">>> ")) {
            answers.emplace_back();
        } else if (!answers.empty()) {
            answers.back().push_back(line);
        }
    }
    // The first entry is LOAD's own (the name prompt and DATA OBTAINED.),
    // the last is EXIT's.
    EXPECT_GE(answers.size(), 2u);
    // EXPECT_GE does not stop the function, and ASSERT_GE cannot be used where a value is
    // returned. Without this return, front and back would be called on a list that may be empty.
    if (answers.size() < 2) return {};
    EXPECT_EQ(answers.front(), (lines{"NAME OF FILE ? " + example_path(file), "DATA OBTAINED."}));
    EXPECT_EQ(answers.back(), lines{});
    // Two questions give four entries, of which the middle two are returned.
    return {answers.begin() + 1, answers.end() - 1};
}

TEST(examples, are_fact_files_as_save_writes_them) {
    for (const char* name : {"planets.txt", "farm.txt"}) {
        SCOPED_TRACE(name);
        const std::string bytes = read_bytes(example_path(name));
        ASSERT_FALSE(bytes.empty());
        EXPECT_TRUE(bytes.ends_with("\r\n"));
        std::size_t line_count = 0;
        // The step uses the end found in the body. The ASSERT_NE there also guards the loop: npos
        // + 2 wraps round to 1, and the scan would start again near the front.
        for (std::size_t start = 0, end; start < bytes.size(); start = end + 2, ++line_count) {
            end = bytes.find("\r\n", start);
            ASSERT_NE(end, std::string::npos);
            const std::string line = bytes.substr(start, end - start);
            // Upper case, no bare line end, and nothing that the keyboard
            // would have stripped: so they read as typed sentences do.
            EXPECT_EQ(line.find_first_of("abcdefghijklmnopqrstuvwxyz\r\n"), std::string::npos) << line;
            // These are the things normalise_line changes in a typed line; a fact that kept one of
            // them would differ from the same sentence typed in.
            EXPECT_FALSE(line.empty() || line.ends_with(" ") || line.ends_with(".") || line.find("  ") != std::string::npos)
                << line;
        }
        int loaded = 0;
        answers_after_load(name, {}, &loaded);
        // LOAD must store one sentence for each line, neither dropping nor splitting any.
        EXPECT_EQ(loaded, int(line_count));
    }
}

// All questions on a file are asked in one dialogue, so each starts from the pieces the one before
// left behind, and their order is part of the test.
TEST(examples, answer_a_question_of_every_family) {
    const std::string no_answer = "NO REASONABLE ANSWER FOUND OR QUESTION NOT UNDERSTOOD.";
    struct question {
        const char* text;
        lines answer;
    };
    // The answers are compared whole, so a new fact that also matches a question here breaks its
    // case. Words need not stand side by side: DOES VENUS TURN BACKWARDS? finds a sentence with
    // SLOWLY in between.
    const struct {
        const char* file;
        std::vector<question> questions;
    } files[] = {
        {"planets.txt",
         {
             {"WHAT IS A COMET?", {"A COMET IS A BALL OF ICE AND DUST"}},
             {"WHICH PLANET IS THE LARGEST?", {"JUPITER IS THE LARGEST PLANET"}},
             {"WHERE IS THE ASTEROID BELT?", {"THE ASTEROID BELT IS BETWEEN MARS AND JUPITER"}},
             {"WHEN WAS URANUS FOUND?", {"URANUS WAS FOUND BY WILLIAM HERSCHEL IN 1781"}},
             {"HOW MANY MOONS DOES MARS HAVE?", {"MARS HAS TWO SMALL MOONS"}},
             {"WHY IS MARS RED?", {"MARS IS RED BECAUSE ITS SOIL HOLDS RUST"}},
             {"HOW DO ASTRONAUTS TRAVEL TO SPACE?", {"ASTRONAUTS TRAVEL TO SPACE BY ROCKET"}},
             {"IS VENUS THE HOTTEST PLANET?", {"VENUS IS THE HOTTEST PLANET BECAUSE ITS THICK AIR TRAPS THE HEAT"}},
             {"WAS NEPTUNE FOUND BY MATHEMATICS?", {"NEPTUNE WAS FOUND BY MATHEMATICS IN 1846"}},
             {"DOES VENUS TURN BACKWARDS?", {"VENUS TURNS SLOWLY BACKWARDS"}},
             {"HAVE COMETS LONG TAILS?", {"COMETS HAVE LONG TAILS"}},
         }},
        {"farm.txt",
         {
             {"WHO LIVES ON THE FARM?", {"TOM LIVES ON THE FARM WITH HIS WIFE ANNA"}},
             {"WHAT DOES THE MILL MAKE?", {"THE MILL MAKES FLOUR FROM THE WHEAT"}},
             {"WHEN IS THE WHEAT CUT?", {"THE WHEAT IS CUT IN AUGUST"}},
             {"WHERE DO THE DUCKS SWIM?", {"THE DUCKS SWIM IN THE POND"}},
             {"HOW MUCH MILK DOES A COW GIVE?", {"A COW GIVES ABOUT TWENTY LITRES OF MILK A DAY"}},
             {"HOW MANY DUCKS ARE THERE ON THE POND?", {"THERE ARE FIVE DUCKS ON THE POND"}},
             {"WHY DOES REX GUARD THE HENS?", {"REX GUARDS THE HENS BECAUSE FOXES LIVE IN THE WOOD"}},
             {"HOW IS THE WHEAT TAKEN TO THE MILL?", {"THE WHEAT IS TAKEN TO THE MILL BY TRUCK"}},
             {"ARE THE FIELDS PLOUGHED IN SPRING?", {"THE FIELDS ARE PLOUGHED IN SPRING"}},
             {"DO CATS CATCH MICE?", {"CATS CATCH MICE"}},
             {"CAN THE DUCKS FLY?", {"THE DUCKS CAN FLY"}},
             // It never says no: a question whose statement is not stored gets no answer.
             {"IS THE TRACTOR GREEN?", {no_answer}},
         }},
    };
    for (const auto& f : files) {
        lines questions;
        for (const auto& q : f.questions) questions.push_back(q.text);
        int loaded = 0;
        const std::vector<lines> answers = answers_after_load(f.file, questions, &loaded);
        // Has to stop the test on a mismatch, since the loop below counts by answers and uses the
        // same index for the questions.
        ASSERT_EQ(answers.size(), f.questions.size()) << f.file;
        for (std::size_t i = 0; i < answers.size(); ++i)
            EXPECT_EQ(answers[i], f.questions[i].answer) << f.file << ": " << f.questions[i].text;
    }
}

}  // namespace
}  // namespace factwell

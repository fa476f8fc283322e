// The example knowledge base: a valid expert.dat of animals that share
// attributes, so that one answer settles many objects.
#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "harness.h"

namespace expert::testing {
namespace {

class example_test : public expert_test {
protected:
    // The base fixture is set up first. The example is then read whole and written out for the l
    // command to load, and an empty read stops the test here.
    void SetUp() override {
        expert_test::SetUp();
        std::ifstream in(std::string(EXAMPLES_DIR) + "/expert.dat", std::ios::binary);
        example_ = std::string(std::istreambuf_iterator<char>(in), {});
        ASSERT_FALSE(example_.empty());
        write_file(example_);
    }
    // The lines between the echo of q and the next menu.
    std::string query(std::string_view answers) {
        // Loading leaves the base unchanged, so the closing x asks nothing.
        const std::string transcript = dialogue("l\nq\n" + std::string(answers) + "x\n");
        const std::string start = std::string(menu) + "q\n";
        const std::size_t from = transcript.find(start);
        EXPECT_NE(from, std::string::npos) << transcript;
        // The expectation above does not stop the test, and a position that was not found must not
        // go into the arithmetic below.
        if (from == std::string::npos) return transcript;
        // The search starts behind the echo of q, because the menu also appears earlier in the
        // transcript.
        const std::size_t to = transcript.find(menu, from + start.size());
        return transcript.substr(from + start.size(), to - from - start.size());
    }
    std::string example_;
};

TEST_F(example_test, loads_every_object_and_saves_the_same_bytes) {
    const std::string transcript = dialogue("l\ns\nx\n");
    EXPECT_NE(transcript.find("loading knowledgebase\n"), std::string::npos);
    EXPECT_EQ(state->last_object + 1, 27);
    std::size_t attributes = 0;
    for (int i = 0; i <= state->last_object; ++i) {
        const std::string listed = attributes_of(i);
        EXPECT_FALSE(listed.empty()) << i;
        // The listing puts a bar between attributes, so their number is one more than the bars. An
        // empty listing would count as one too, hence the check before it.
        attributes += std::size_t(std::count(listed.begin(), listed.end(), '|')) + 1;
    }
    // Each of the 27 objects has a name record and a zero record besides its attributes, all of 80
    // bytes, and one byte ends the file.
    EXPECT_EQ(example_.size(), 1 + 80 * (2 * 27 + attributes));
    EXPECT_EQ(read_file(), example_);
}

// Each case compares the whole query, so a question too many fails it as well. An attribute
// answered y is not asked about again, and one answered n rejects later objects that have it
// without a question: in the last case six answers dispose of all 27.
TEST_F(example_test, answers_settle_many_objects_at_once) {
    const struct {
        const char* what;
        const char* answers;
        std::string asked;
    } cases[] = {
        {"the cat, with a look at the reasoning", "y\ny\nn\nw\ny\ny\nn\n",
         "is/does/has it a mammal? y\nis/does/has it fur? y\nis/does/has it bark? n\nis/does/has it purr? w\n"
         "Trying cat\nit is/has/does:\na mammal\nfur\nit is/has/does not:\nbark\n"
         "dog rejected because bark is not an attribute.\n"
         "is/does/has it purr? y\nis/does/has it kept as a pet? y\ncat fits current description\n"
         "continue? (Y/N): n\n"},
        // One n passes over every mammal, another every bird that flies.
        {"the penguin", "n\ny\nn\ny\ny\nn\n",
         "is/does/has it a mammal? n\nis/does/has it a bird? y\nis/does/has it fly? n\n"
         "is/does/has it live in water? y\nis/does/has it live where it is cold? y\n"
         "penguin fits current description\ncontinue? (Y/N): n\n"},
        {"nothing at all", "n\nn\nn\nn\nn\nn\n",
         "is/does/has it a mammal? n\nis/does/has it a bird? n\nis/does/has it a reptile? n\n"
         "is/does/has it an amphibian? n\nis/does/has it a fish? n\nis/does/has it an insect? n\n"
         "No (more) object(s) found\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new state for each case, so that no objects or answers remain from the one before.
        state = std::make_unique<expert_state>();
        EXPECT_EQ(query(c.answers), c.asked);
    }
}

}  // namespace
}  // namespace expert::testing

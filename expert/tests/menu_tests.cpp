#include <filesystem>
#include <string>

#include "harness.h"

namespace expert::testing {
namespace {

using menu_test = expert_test;

struct menu_case {
    const char* what;
    const char* input;
    std::string transcript;
};

TEST_F(menu_test, keys_fold_and_a_wrong_key_keeps_its_echo) {
    const std::string m(menu);
    const menu_case cases[] = {
        {"x ends", "x\n", m + "x\n"},
        {"X ends", "X\n", m + "X\n"},
        {"a wrong key, then Enter, stay on the line", "a\n\nx\n",
         m + "achoose one: choose one: x\n"},
        {"end of input acts as x", "", m + "\n"},
        {"Q on an empty base", "Q\nx\n", m + "Q\nNo (more) object(s) found\n" + m + "x\n"},
        {"E and an empty name", "E\n\nx\n", m + "E\nObject name: \n" + m + "x\n"},
        {"a key line gives only its first character", "xyz\n", m + "x\n"},
    };
    for (const menu_case& c : cases) {
        SCOPED_TRACE(c.what);
        state = std::make_unique<expert_state>();
        EXPECT_EQ(dialogue(c.input), c.transcript);
        EXPECT_EQ(exit_status, 0);
    }
}

TEST_F(menu_test, s_and_l_choose_the_file_commands) {
    const std::string m(menu);
    EXPECT_EQ(dialogue("S\nl\nx\n"), m + "S\nsaving knowledgebase\n" + m + "l\nloading knowledgebase\n" + m + "x\n");
    EXPECT_EQ(read_file(), std::string(1, '\0'));
}

TEST_F(menu_test, x_leaves_unsaved_objects_unsaved) {
    dialogue("e\ncat\nmeows\n\n\nx\n");
    EXPECT_EQ(state->last_object, 0);
    EXPECT_FALSE(std::filesystem::exists(std::string(file_name)));
}

}  // namespace
}  // namespace expert::testing

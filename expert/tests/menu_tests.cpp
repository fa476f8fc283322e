/*
 * Checks the menu as a whole: which keys it takes, what it echoes, when x asks about unsaved
 * objects and how a failing read ends a command. The tests feed a fixed input to dialogue() and
 * compare the complete transcript or its effect on the state and the file. The cases that make a
 * read fail depend on counting reads from 0, so a prompt added to or taken from the dialogue
 * shifts their numbers.
 */
#include <filesystem>
#include <stdexcept>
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
    // A key that is not accepted is echoed without a line end, and only the second line of the
    // menu is printed again. For "a", an empty line and "x" this gives "a", two more "choose one:
    // " and then "x" with its line end.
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
    // Nothing is typed after x, so the question about saving meets the end of input and takes it
    // as n.
    dialogue("e\ncat\nmeows\n\n\nx\n");
    EXPECT_EQ(state->last_object, 0);
    EXPECT_FALSE(std::filesystem::exists(std::string(file_name)));
}

// Takes reads 0 to 4: e, the name, the attribute, the empty attribute and the empty name. The next
// menu key is therefore read 5, and a prompt opened by that key is read 6.
const std::string typed_cat = "e\ncat\nmeows\n\n\n";
const std::string cat_entered =
    "e\nObject name: cat\nEnter attributes (RETURN to quit)\n: meows\n: \nObject name: \n";

TEST_F(menu_test, x_asks_to_save_objects_entered_since_the_last_save_or_load) {
    const std::string m(menu), unsaved(unsaved_question);
    // What stands under the name of the knowledge file when the dialogue begins.
    enum class before { nothing, old_file, directory };
    struct {
        const char* what;
        before there;
        std::string input;
        std::string transcript;
        bool saved;
    } cases[] = {
        {"an unchanged base ends at once", before::nothing, "x\n", m + "x\n", false},
        {"an empty name enters nothing", before::nothing, "e\n\nx\n", m + "e\nObject name: \n" + m + "x\n", false},
        {"n ends without saving", before::nothing, typed_cat + "x\nn\n", m + cat_entered + m + "x\n" + unsaved + "n\n",
         false},
        {"y saves, then ends", before::nothing, typed_cat + "x\nY\n",
         m + cat_entered + m + "x\n" + unsaved + "Y\nsaving knowledgebase\n", true},
        {"the end of input answers n", before::nothing, typed_cat + "x\n", m + cat_entered + m + "x\n" + unsaved + "\n",
         false},
        {"another key asks again", before::nothing, typed_cat + "x\nq\nN\n",
         m + cat_entered + m + "x\n" + unsaved + "q\n" + unsaved + "N\n", false},
        {"after a save nothing is asked", before::nothing, typed_cat + "s\nx\n",
         m + cat_entered + m + "s\nsaving knowledgebase\n" + m + "x\n", true},
        {"after a load nothing is asked", before::old_file, typed_cat + "l\nx\n",
         m + cat_entered + m + "l\nloading knowledgebase\n" + m + "x\n", false},
        {"a load that cannot open keeps the question", before::nothing, typed_cat + "l\nx\nn\n",
         m + cat_entered + m + "l\ncannot open file\n" + m + "x\n" + unsaved + "n\n", false},
        {"a failed save returns to the menu", before::directory, typed_cat + "x\ny\nx\nn\n",
         m + cat_entered + m + "x\n" + unsaved + "y\ncannot open file\n" + m + "x\n" + unsaved + "n\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        state = std::make_unique<expert_state>();
        // The cases share one directory, so whatever the last one left, file or directory, has to
        // go first.
        std::filesystem::remove_all(std::string(file_name));
        if (c.there == before::old_file) write_file(std::string(1, '\0'));
        if (c.there == before::directory) std::filesystem::create_directory(std::string(file_name));
        EXPECT_EQ(dialogue(c.input), c.transcript);
        EXPECT_EQ(exit_status, 0);
        // The cat base takes 241 bytes and the old file only one, so the size tells a new save
        // from a file that was merely there. The check for a regular file comes first to keep
        // read_file() off a directory.
        EXPECT_EQ(std::filesystem::is_regular_file(std::string(file_name)) && read_file().size() == 241, c.saved);
    }
}

// A failing read takes no typed line: the input left over goes to the next menu, which is why each
// input goes on with what should be typed there. The object entered so far stays, even when its
// list of attributes was never ended, and still counts as unsaved.
TEST_F(menu_test, running_out_of_memory_ends_the_command_and_keeps_the_base) {
    const std::string m(menu), unsaved(unsaved_question);
    const std::string no_memory = "\nOut of memory\n";
    struct {
        const char* what;
        int at_read;
        std::string input;
        std::string transcript;
        int last_object;
        std::size_t nodes;
    } cases[] = {
        {"at a name", 4, "e\ncat\nmeows\n\nx\nn\n",
         m + "e\nObject name: cat\nEnter attributes (RETURN to quit)\n: meows\n: \nObject name: " + no_memory + m +
             "x\n" + unsaved + "n\n",
         0, 1},
        {"at an attribute", 3, "e\ncat\nmeows\nx\nn\n",
         m + "e\nObject name: cat\nEnter attributes (RETURN to quit)\n: meows\n: " + no_memory + m + "x\n" + unsaved +
             "n\n",
         0, 1},
        {"at the question about saving", 6, typed_cat + "x\nx\nn\n",
         m + cat_entered + m + "x\n" + unsaved + no_memory + m + "x\n" + unsaved + "n\n", 0, 1},
        {"in a query", 6, typed_cat + "q\nq\ny\n\nx\nn\n",
         m + cat_entered + m + "q\nis/does/has it meows? " + no_memory + m +
             "q\nis/does/has it meows? y\ncat fits current description\ncontinue? (Y/N): \nNo (more) object(s) found\n" +
             m + "x\n" + unsaved + "n\n",
         0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        state = std::make_unique<expert_state>();
        failing_read = c.at_read;
        EXPECT_EQ(dialogue(c.input), c.transcript);
        EXPECT_EQ(exit_status, 0);
        EXPECT_EQ(state->last_object, c.last_object);
        EXPECT_EQ(attributes_of(0), "meows");
        // The count of nodes stays true: the next menu cycle left only the base's.
        EXPECT_EQ(state->nodes_in_use, c.nodes);
    }
}

// Unlike bad_alloc, this exception is not turned into a message and a new menu. Read 5 throws, y
// is left for the question, the save runs, and only then does the exception reach dialogue().
// exit_status is not checked, since it is never assigned here.
TEST_F(menu_test, an_unforeseen_failure_offers_the_save_before_it_ends_the_program) {
    failing_read = 5;  // the menu after the entry
    failure = std::make_exception_ptr(std::runtime_error("unforeseen"));
    EXPECT_EQ(dialogue(typed_cat + "y\n"),
              std::string(menu) + cat_entered + std::string(menu) + "\n" + std::string(unsaved_question) +
                  "y\nsaving knowledgebase\n");
    EXPECT_EQ(escaped, "unforeseen");
    EXPECT_EQ(read_file().size(), 241u);
}

}  // namespace
}  // namespace expert::testing

/*
 * Types whole sessions into the program and checks both the text that comes back and the state
 * left behind. A typical input picks e at the menu, gives names and attributes, and returns to the
 * menu through an empty name or a refusal. A session that stored an object leaves the base
 * changed, so leaving it unsaved meets the save question. Tests that loop over cases give each one
 * a fresh state, since objects and node counts would otherwise carry over.
 */
#include <string>

#include "harness.h"

namespace expert::testing {
namespace {

using entry_test = expert_test;

TEST_F(entry_test, one_e_enters_objects_until_an_empty_name) {
    const std::string m(menu), unsaved(unsaved_question);
    // An empty line ends the attributes, the next one the entry. The second dog is stored as an
    // object of its own, and a line of one blank is not empty, so it becomes an attribute.
    EXPECT_EQ(dialogue("e\ndog\nbarks\nhas fur\n\ncat\n\ndog\n \n\n\nx\nn\n"),
              m + "e\n"
                  "Object name: dog\nEnter attributes (RETURN to quit)\n: barks\n: has fur\n: \n"
                  "Object name: cat\nEnter attributes (RETURN to quit)\n: \n"
                  "Object name: dog\nEnter attributes (RETURN to quit)\n:  \n: \n"
                  "Object name: \n" +
                  m + "x\n" + unsaved + "n\n");
    ASSERT_EQ(state->last_object, 2);
    EXPECT_EQ(text_of(state->objects[0].name), "dog");
    EXPECT_EQ(attributes_of(0), "barks|has fur");
    EXPECT_EQ(text_of(state->objects[1].name), "cat");
    EXPECT_EQ(attributes_of(1), "");
    EXPECT_EQ(text_of(state->objects[2].name), "dog");
    EXPECT_EQ(attributes_of(2), " ");
    // The nodes for barks, has fur and the single blank; the spare node held ready at each empty
    // line has been given back.
    EXPECT_EQ(state->nodes_in_use, 3u);
}

TEST_F(entry_test, reading_a_line_overwrites_only_the_line_and_its_nul) {
    dialogue("e\ncat\nmeows\n\n\nx\n");
    text_field name{};
    name[0] = 'c', name[1] = 'a', name[2] = 't';
    EXPECT_EQ(state->objects[0].name, name);
    text_field meows;
    // A node starts as 80 blanks, and copying 6 characters takes the literal's NUL along, so bytes
    // 6 to 79 are still blank.
    meows.fill(' ');
    std::copy_n("meows", 6, meows.begin());
    EXPECT_EQ(state->objects[0].attributes.head->text, meows);
    // An empty name given back writes its NUL and nothing else.
    EXPECT_EQ(state->objects[1].name, text_field{});
}

TEST_F(entry_test, long_lines_are_cut_and_a_nul_ends_the_text) {
    const std::string long_name(100, 'n'), long_attribute(200, 'a');
    // The line holding ab, a NUL and cd is stored as ab. The line that starts with a NUL reads as
    // empty and so ends the attributes; the empty line after it ends the entry.
    dialogue("e\n" + long_name + "\n" + long_attribute + "\nab" + std::string(1, '\0') + "cd\n" +
             std::string(1, '\0') + "x\n\nx\n");
    ASSERT_EQ(state->last_object, 0);
    EXPECT_EQ(text_of(state->objects[0].name), std::string(79, 'n'));
    EXPECT_EQ(state->objects[0].name[79], 0);
    EXPECT_EQ(attributes_of(0), std::string(79, 'a') + "|ab");
    // The bytes behind the cut stay blanks.
    EXPECT_EQ(state->objects[0].attributes.head->next->text[3], ' ');
}

TEST_F(entry_test, end_of_input_ends_the_entry_as_an_empty_line_would) {
    const std::string m(menu), unsaved(unsaved_question);
    struct {
        const char* input;
        int last_object;
        // The menu takes the end of input as x, with no key echoed. Nothing was stored here, so no
        // save question follows, unlike in the next case.
        std::string tail;
    } cases[] = {
        {"e\n", -1, "e\nObject name: \n" + m + "\n"},
        {"e\ncat\nmeows\n", 0,
         "e\nObject name: cat\nEnter attributes (RETURN to quit)\n: meows\n: \nObject name: \n" + m + "\n" +
             unsaved + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        state = std::make_unique<expert_state>();
        EXPECT_EQ(dialogue(c.input), m + c.tail);
        EXPECT_EQ(state->last_object, c.last_object);
    }
    EXPECT_EQ(attributes_of(0), "meows");
}

TEST_F(entry_test, a_full_table_refuses_every_further_object) {
    const std::string m(menu), unsaved(unsaved_question);
    std::string input = "e\n";
    // Three lines per object: its name, the one attribute they all share, and the empty line that
    // ends its list.
    for (int i = 0; i < table_size; ++i) input += "object " + std::to_string(i) + "\nattribute\n\n";
    // The table is full before a 101st name is asked for.
    EXPECT_TRUE(dialogue(input + "E\nx\nn\n")
                    .ends_with(": \nOut of list space.\n" + m + "E\nOut of list space.\n" + m + "x\n" + unsaved + "n\n"));
    EXPECT_EQ(state->last_object, 99);
    EXPECT_EQ(text_of(state->objects[99].name), "object 99");

    // Query and save handle exactly those 100.
    std::string answers = "q\ny\n";
    for (int i = 0; i < table_size; ++i) answers += "y\n";
    const std::string query = dialogue(answers + "s\nx\n");
    int fitting = 0;
    for (std::size_t at = query.find(" fits "); at != std::string::npos; at = query.find(" fits ", at + 1)) ++fitting;
    EXPECT_EQ(fitting, table_size);
    EXPECT_NE(query.find("object 99 fits current description\ncontinue? (Y/N): y\nNo (more) object(s) found\n"),
              std::string::npos);
    // Each object takes three records of 80 bytes, its name, its attribute and the zero record,
    // and one byte closes the file: 24001 in all.
    EXPECT_EQ(read_file().size(), 1u + 80u * 3u * 100u);
}

TEST_F(entry_test, no_storage_for_a_node_ends_the_entry_and_keeps_what_was_typed) {
    const std::string m(menu), unsaved(unsaved_question);
    struct {
        std::size_t budget;
        const char* input;
        std::string transcript;
        // With a budget of 0 the entry stops before the attribute heading, as the first node is
        // drawn ahead of it. With 2, both attributes are kept and drawing the third node fails, so
        // the x that follows is read by the menu.
        std::string attributes;
    } cases[] = {
        {0, "e\ncat\nx\nn\n", m + "e\nObject name: cat\nOut of memory.\n" + m + "x\n" + unsaved + "n\n", ""},
        {2, "e\ncat\nmeows\npurrs\nx\nn\n",
         m + "e\nObject name: cat\nEnter attributes (RETURN to quit)\n: meows\n: purrs\nOut of memory.\n" + m +
             "x\n" + unsaved + "n\n",
         "meows|purrs"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.budget);
        state = std::make_unique<expert_state>();
        state->node_budget = c.budget;
        EXPECT_EQ(dialogue(c.input), c.transcript);
        EXPECT_EQ(state->last_object, 0);
        EXPECT_EQ(attributes_of(0), c.attributes);
        // Every node drawn sits in the object's list, so the count equals the budget that was used
        // up.
        EXPECT_EQ(state->nodes_in_use, c.budget);
    }
}

}  // namespace
}  // namespace expert::testing

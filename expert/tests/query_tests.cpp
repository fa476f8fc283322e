/*
 * Checks the q command: which attributes it asks about, which objects it offers or rejects, and
 * what w explains. The rule behind the expected transcripts is that answers carry over to later
 * objects: an attribute answered y is required and one answered n is forbidden, and neither is
 * asked again in the same query. fill() builds a base, query() runs one q command and cuts off the
 * menus around it. Tests that need more than one command, or the end of input, call dialogue()
 * directly.
 */
#include <string>
#include <vector>

#include "harness.h"

namespace expert::testing {
namespace {

class query_test : public expert_test {
protected:
    struct object_spec {
        const char* name;
        std::vector<const char*> attributes;
    };
    // The attributes come in a vector, which add_object cannot take, so the object is added empty
    // and its nodes are appended here. That relies on last_object already naming the new slot.
    void fill(const std::vector<object_spec>& objects) {
        state = std::make_unique<expert_state>();
        for (const object_spec& object : objects) {
            add_object(object.name, {});
            for (const char* attribute : object.attributes) {
                std::unique_ptr<attribute_node> node = new_node(*state);
                put_text(node->text, attribute);
                append(state->objects[std::size_t(state->last_object)].attributes, std::move(node));
            }
        }
    }
    // The transcript of one q command answered by `answers`, between the
    // echo of q and the next menu.
    std::string query(std::string_view answers) {
        const std::string m(menu);
        // The answers have to bring the query to its end; otherwise x is read as an answer and the
        // transcript lacks the closing menu.
        const std::string transcript = dialogue("q\n" + std::string(answers) + "x\n");
        const std::string head = m + "q\n", tail = m + "x\n";
        EXPECT_TRUE(transcript.starts_with(head) && transcript.ends_with(tail)) << transcript;
        // Without this a transcript that is too short would make the unsigned length below wrap
        // round.
        if (transcript.size() < head.size() + tail.size()) return transcript;
        return transcript.substr(head.size(), transcript.size() - head.size() - tail.size());
    }
};

// n to barks rejects dog at once, so its second attribute is not asked about. For cat, w at "has
// fur" shows the answers so far and why dog failed, then the same question comes again.
TEST_F(query_test, the_worked_case_line_by_line) {
    fill({{"dog", {"barks", "has fur"}}, {"cat", {"meows", "has fur"}}});
    EXPECT_EQ(query("n\ny\nw\ny\nn\n"),
              "is/does/has it barks? n\n"
              "is/does/has it meows? y\n"
              "is/does/has it has fur? w\n"
              "Trying cat\n"
              "it is/has/does:\n"
              "meows\n"
              "it is/has/does not:\n"
              "barks\n"
              "dog rejected because barks is not an attribute.\n"
              "is/does/has it has fur? y\n"
              "cat fits current description\n"
              "continue? (Y/N): n\n");
}

TEST_F(query_test, answers_hold_for_every_later_object) {
    const std::string none = "No (more) object(s) found\n";
    // Rejections that follow from earlier answers print nothing. With fur answered y, an object
    // with only scales and one with no attributes are both passed over, and the query ends with
    // the "No (more)" line. At the continue prompt n or N stops the query without that line, while
    // z goes on like y. Attribute texts are compared exactly: "fur", "Fur" and "fur " are three
    // questions.
    struct {
        const char* what;
        std::vector<object_spec> objects;
        const char* answers;
        std::string transcript;
    } cases[] = {
        {"an empty base", {}, "", none},
        {"y to a shared attribute is asked once", {{"a", {"fur"}}, {"b", {"fur"}}}, "y\ny\ny\n",
         "is/does/has it fur? y\na fits current description\ncontinue? (Y/N): y\n"
         "b fits current description\ncontinue? (Y/N): y\n" + none},
        {"n to a shared attribute rejects silently", {{"a", {"fur"}}, {"b", {"barks", "fur"}}}, "n\n",
         "is/does/has it fur? n\n" + none},
        {"lacking an attribute answered y rejects silently",
         {{"a", {"fur"}}, {"b", {"scales"}}, {"c", {}}}, "y\nY\n",
         "is/does/has it fur? y\na fits current description\ncontinue? (Y/N): Y\n" + none},
        {"no attributes fit while nothing is answered y", {{"a", {}}}, "y\n",
         "a fits current description\ncontinue? (Y/N): y\n" + none},
        {"n at continue ends the query", {{"a", {}}, {"b", {}}}, "N\n",
         "a fits current description\ncontinue? (Y/N): N\n"},
        {"any other key at continue goes on", {{"a", {}}}, "z\n",
         "a fits current description\ncontinue? (Y/N): z\n" + none},
        {"capitals act as small letters, other keys repeat the question", {{"a", {"fur", "barks"}}},
         "W\nq\n\nY\nN\n",
         "is/does/has it fur? W\nTrying a\nis/does/has it fur? q\nis/does/has it fur? \n"
         "is/does/has it fur? Y\nis/does/has it barks? N\n" + none},
        {"an attribute listed twice is asked once after y", {{"a", {"fur", "fur"}}}, "y\nn\n",
         "is/does/has it fur? y\na fits current description\ncontinue? (Y/N): n\n"},
        {"an attribute listed twice is asked once after n", {{"a", {"fur", "fur"}}}, "n\n",
         "is/does/has it fur? n\n" + none},
        {"case and blanks make another attribute", {{"a", {"fur"}}, {"b", {"Fur", "fur "}}}, "n\ny\ny\ny\n",
         "is/does/has it fur? n\nis/does/has it Fur? y\nis/does/has it fur ? y\n"
         "b fits current description\ncontinue? (Y/N): y\n" + none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fill(c.objects);
        EXPECT_EQ(query(c.answers), c.transcript);
    }
}

// a is rejected by the answer n, b silently because it has barks too, and d because it lacks fur,
// which c's question made required. c fitted, so it is not in the list. For e, fur is known
// already and only meows is asked.
TEST_F(query_test, w_explains_every_kind_of_rejection) {
    fill({{"a", {"barks"}}, {"b", {"barks", "fur"}}, {"c", {"fur"}}, {"d", {"scales"}}, {"e", {"fur", "meows"}}});
    EXPECT_EQ(query("n\ny\ny\nw\ny\nn\n"),
              "is/does/has it barks? n\n"
              "is/does/has it fur? y\n"
              "c fits current description\n"
              "continue? (Y/N): y\n"
              "is/does/has it meows? w\n"
              "Trying e\n"
              "it is/has/does:\n"
              "fur\n"
              "it is/has/does not:\n"
              "barks\n"
              "a rejected because barks is not an attribute.\n"
              "b rejected because barks is not an attribute.\n"
              "d rejected because fur is a required attribute.\n"
              "is/does/has it meows? y\n"
              "e fits current description\n"
              "continue? (Y/N): n\n");
}

TEST_F(query_test, answers_last_one_menu_cycle) {
    fill({{"a", {"fur"}}});
    const std::string m(menu);
    // The second q asks about fur again, and its w prints neither answers nor rejections, so
    // nothing of the first query is left.
    EXPECT_EQ(dialogue("q\nn\nq\nw\ny\nn\nx\n"),
              m + "q\nis/does/has it fur? n\nNo (more) object(s) found\n" + m +
                  "q\nis/does/has it fur? w\nTrying a\nis/does/has it fur? y\n"
                  "a fits current description\ncontinue? (Y/N): n\n" +
                  m + "x\n");
    // Answers use nodes as well; the one remaining is the attribute in the base.
    EXPECT_EQ(state->nodes_in_use, 1u);
}

// The query ends without the "No (more)" line, then the menu reads the end once more and takes it
// as x. In the second case b would fit as well, so its absence shows that the end at the continue
// prompt acts as n.
TEST_F(query_test, end_of_input_ends_the_query) {
    const std::string m(menu);
    struct {
        const char* input;
        std::string transcript;
    } cases[] = {
        {"q\n", m + "q\nis/does/has it fur? \n" + m + "\n"},
        {"q\ny\n", m + "q\nis/does/has it fur? y\na fits current description\ncontinue? (Y/N): \n" + m + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        fill({{"a", {"fur"}}, {"b", {"fur"}}});
        EXPECT_EQ(dialogue(c.input), c.transcript);
    }
}

TEST_F(query_test, an_answer_without_storage_ends_the_query) {
    for (const char* answer : {"y", "n"}) {
        SCOPED_TRACE(answer);
        fill({{"a", {"fur"}}, {"b", {}}});
        // Leaves no node free to record an answer. The query must then stop: b, which has no
        // attributes, would fit after n if it went on.
        state->node_budget = state->nodes_in_use;
        EXPECT_EQ(query(std::string(answer) + "\n"), "is/does/has it fur? " + std::string(answer) + "\nout of memory\n");
        // Even the answer n leaves no rejection behind when it could not be stored.
        EXPECT_EQ(state->last_rejection, -1);
        EXPECT_EQ(attributes_of(0), "fur");
    }
}

}  // namespace
}  // namespace expert::testing

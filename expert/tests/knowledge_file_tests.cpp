/*
 * Checks what the save and load commands write, read and report, comparing the knowledge file byte
 * for byte and the transcript text for text. The expected file is built from 80-byte records: a
 * name, its attributes, a record of NUL bytes that closes the object, and after the last object a
 * single NUL byte. Tests prepare the base by typing, with add_object or by writing the file
 * directly, then run dialogues and look at the file, the state and the node count. The failure
 * cases also pin down which base survives: the old one, the new one or the whole objects read so
 * far.
 */
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <string>

#include "harness.h"

namespace expert::testing {
namespace {

using file_test = expert_test;

const std::string saved = "saving knowledgebase\n";
const std::string loaded = "loading knowledgebase\n";
// Stands where the next name would begin and closes the file; an empty base is saved as this byte
// alone.
const std::string end_byte(1, '\0');

bool holds_text(const std::string& transcript, const std::string& text) {
    return transcript.find(text) != std::string::npos;
}

TEST_F(file_test, saves_the_fields_byte_for_byte) {
    // In a fresh state a name is followed by NUL bytes up to 80, while an attribute has one NUL
    // and then blanks. In the inputs the first empty line ends the attributes and the next one, at
    // the name prompt, ends the entry.
    struct {
        const char* what;
        const char* input;
        std::string bytes;
    } cases[] = {
        {"an empty base", "s\nx\n", end_byte},
        {"cat meows", "e\ncat\nmeows\n\n\ns\nx\n",
         record("cat", '\0') + record("meows", ' ') + end_record() + end_byte},
        {"two attributes, then an object without any", "e\ndog\nbarks\nhas fur\n\nfish\n\n\ns\nx\n",
         record("dog", '\0') + record("barks", ' ') + record("has fur", ' ') + end_record() + record("fish", '\0') +
             end_record() + end_byte},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A slot used before keeps old bytes behind its new text, which would spoil the expected
        // padding, so each case starts with a new state.
        state = std::make_unique<expert_state>();
        EXPECT_TRUE(holds_text(dialogue(c.input), saved));
        EXPECT_EQ(read_file(), c.bytes);
    }
    // Three records of 80 bytes and the end byte make 241. The third case has six records: dog,
    // barks, has fur, end, fish, end.
    EXPECT_EQ(cases[1].bytes.size(), 241u);
    EXPECT_EQ(cases[2].bytes.size(), 1u + 80u * 6u);
}

TEST_F(file_test, a_load_and_a_save_keep_every_byte_of_every_field) {
    // Padding as other runs leave it, and records without a NUL.
    const std::string bytes = record("dog", 'x') + record("barks", '\x07') + record("has fur", ' ') + end_record() +
                              record("fish", '\0') + end_record() + record(std::string(80, 'n'), 0) +
                              record(std::string(80, 'a'), 0) + end_record() + end_byte;
    write_file(bytes);
    // Objects entered and not saved are replaced as well.
    const std::string transcript = dialogue("e\nold\nunsaved\n\nolder\n\n\nl\ns\nx\n");
    // The menu must follow the load line directly, which rules out an error message between them.
    EXPECT_TRUE(holds_text(transcript, loaded + std::string(menu) + "s\n" + saved));
    EXPECT_EQ(read_file(), bytes);
    ASSERT_EQ(state->last_object, 2);
    EXPECT_EQ(text_of(state->objects[0].name), "dog");
    EXPECT_EQ(attributes_of(0), "barks|has fur");
    EXPECT_EQ(attributes_of(1), "");
    EXPECT_EQ(text_of(state->objects[2].name), std::string(80, 'n'));
    EXPECT_EQ(attributes_of(2), std::string(80, 'a'));
    // One node each for barks, has fur and the long attribute; the node typed for "unsaved" must
    // have been given back.
    EXPECT_EQ(state->nodes_in_use, 3u);
}

TEST_F(file_test, a_text_without_nul_ends_at_its_field) {
    write_file(record(std::string(80, 'n'), 0) + record(std::string(80, 'a'), 0) + end_record() + end_byte);
    // w prints the name and repeats the question, so both full fields appear in the transcript. A
    // reader looking for a NUL beyond byte 80 would run on into the next field.
    const std::string transcript = dialogue("l\nq\nw\ny\nn\nx\n");
    const std::string name(80, 'n'), attribute(80, 'a');
    EXPECT_TRUE(holds_text(transcript, "is/does/has it " + attribute + "? w\nTrying " + name + "\nis/does/has it " +
                                           attribute + "? y\n" + name + " fits current description\n"));
}

TEST_F(file_test, typed_objects_survive_a_save_and_a_load) {
    // The line with one blank is an attribute of its own; only the empty line after it ends the
    // list. cat then gets no attributes.
    dialogue("e\ndog\nbarks\n \n\ncat\n\n\ns\nx\n");
    const std::string first = read_file();
    state = std::make_unique<expert_state>();
    // The whole transcript is compared, so this also shows that x asks nothing after a load and a
    // save.
    EXPECT_EQ(dialogue("l\ns\nx\n"), std::string(menu) + "l\n" + loaded + std::string(menu) + "s\n" + saved +
                                         std::string(menu) + "x\n");
    EXPECT_EQ(read_file(), first);
    ASSERT_EQ(state->last_object, 1);
    EXPECT_EQ(attributes_of(0), "barks| ");
    EXPECT_EQ(text_of(state->objects[1].name), "cat");
    EXPECT_EQ(attributes_of(1), "");
}

TEST_F(file_test, a_field_used_again_keeps_the_bytes_behind_its_new_text) {
    write_file(record("elephant", 'e') + record("trumpets loudly", 'x') + end_record() + end_byte);
    dialogue("l\nx\n");
    // Loading a file of only the end byte empties the base but not the bytes in its slots, so cat
    // lands in the slot that held elephant.
    write_file(end_byte);
    dialogue("l\ne\ncat\nmeows\n\n\ns\nx\n");
    std::string name = record("elephant", 'e'), attribute = record("meows", ' ');
    // The length 4 is given so that the NUL counts: "elep" becomes "cat" and a NUL, and "hant"
    // with the padding stays behind it. The attribute sits in a new node and has plain blank
    // padding.
    name.replace(0, 4, std::string("cat\0", 4));
    EXPECT_EQ(read_file(), name + attribute + end_record() + end_byte);
}

TEST_F(file_test, a_load_stops_after_100_objects) {
    std::string bytes;
    // Objects 0 to 99 fill the table, so the load ends there without looking for an end byte, and
    // without the message about an early end.
    for (int i = 0; i < 120; ++i) bytes += record("object " + std::to_string(i), '\0') + record("a", ' ') + end_record();
    write_file(bytes + "whatever follows is not read");
    const std::string transcript = dialogue("l\nx\n");
    EXPECT_FALSE(holds_text(transcript, "ended early"));
    EXPECT_EQ(state->last_object, 99);
    EXPECT_EQ(text_of(state->objects[99].name), "object 99");
    EXPECT_EQ(state->nodes_in_use, 100u);
}

// An object counts only once its end record has been read in full. cat is four records, 320 bytes:
// a cut at 200 falls in the middle of purrs and a cut at 319 leaves the end record one byte short,
// and both drop cat and its nodes. A missing end byte is reported too, though no object is lost.
TEST_F(file_test, a_file_that_ends_early_keeps_the_whole_objects) {
    const std::string dog = record("dog", '\0') + record("barks", ' ') + end_record();
    const std::string cat = record("cat", '\0') + record("meows", ' ') + record("purrs", ' ') + end_record();
    struct {
        const char* what;
        std::string bytes;
        int last_object;
        std::size_t nodes;
        bool said;
    } cases[] = {
        {"an empty file", "", -1, 0, true},
        {"no end byte", dog, 0, 1, true},
        {"cut in a name", dog + cat.substr(0, 40), 0, 1, true},
        {"cut behind a name", dog + cat.substr(0, 80), 0, 1, true},
        {"cut in an attribute", dog + cat.substr(0, 200), 0, 1, true},
        {"cut in the end record", dog + cat.substr(0, cat.size() - 1), 0, 1, true},
        {"whole", dog + cat + end_byte, 1, 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        state = std::make_unique<expert_state>();
        // Shows that even an empty file, once opened, replaces the base: last_object becomes -1
        // and this node is gone.
        add_object("old", {"kept until the load"});
        write_file(c.bytes);
        const std::string transcript = dialogue("l\nx\n");
        EXPECT_EQ(holds_text(transcript, loaded + "file ended early\n" + std::string(menu)), c.said);
        EXPECT_EQ(state->last_object, c.last_object);
        if (c.last_object >= 0) {
            EXPECT_EQ(attributes_of(0), "barks");
        }
        // Only the nodes of the objects kept remain.
        EXPECT_EQ(state->nodes_in_use, c.nodes);
    }
}

// The file needs three nodes, one for dog and two for cat. A budget below that leaves the old base
// with its two nodes, unlike a file that ends early. With a budget of 3 the load succeeds although
// the old base holds two nodes as well, so those are not counted against it.
TEST_F(file_test, a_load_without_storage_keeps_the_knowledge_base) {
    const std::string bytes = record("dog", '\0') + record("barks", ' ') + end_record() + record("cat", '\0') +
                              record("meows", ' ') + record("purrs", ' ') + end_record() + end_byte;
    struct {
        std::size_t budget;
        std::string message;
        int last_object;
        std::string first_attributes;
        std::size_t nodes;
    } cases[] = {
        {0, "Out of memory\n", 0, "kept|also kept", 2},
        {1, "Out of memory\n", 0, "kept|also kept", 2},
        {2, "out of memory\n", 0, "kept|also kept", 2},
        {3, "", 1, "barks", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.budget);
        state = std::make_unique<expert_state>();
        add_object("old", {"kept", "also kept"});
        state->changed = true;
        state->node_budget = c.budget;  // for the load's own table
        write_file(bytes);
        // A failed load leaves changed set, so x asks and n answers. After a successful load x
        // ends the run and the typed n is never read.
        const std::string after_load = c.message.empty() ? "x\n" : "x\n" + std::string(unsaved_question) + "n\n";
        EXPECT_EQ(dialogue("l\nx\nn\n"), std::string(menu) + "l\n" + loaded + c.message + std::string(menu) + after_load);
        EXPECT_EQ(state->last_object, c.last_object);
        EXPECT_EQ(attributes_of(0), c.first_attributes);
        EXPECT_EQ(state->nodes_in_use, c.nodes);
    }
}

TEST_F(file_test, the_node_budget_bounds_a_hostile_file) {
    std::string bytes = record("many", '\0');
    const std::string one = record("a", ' ');
    bytes.reserve(bytes.size() + one.size() * (attribute_node_budget + 1));
    // The loop runs to the budget inclusive, which makes one attribute more than may be stored.
    for (std::size_t i = 0; i <= attribute_node_budget; ++i) bytes += one;
    write_file(bytes + end_record() + end_byte);
    EXPECT_TRUE(holds_text(dialogue("l\nx\n"), loaded + "out of memory\n"));
    EXPECT_EQ(state->last_object, -1);
    EXPECT_EQ(state->nodes_in_use, 0u);
}

TEST_F(file_test, a_failed_open_changes_nothing) {
    add_object("cat", {"meows"});
    EXPECT_EQ(dialogue("l\nx\n"), std::string(menu) + "l\ncannot open file\n" + std::string(menu) + "x\n");
    EXPECT_EQ(state->last_object, 0);
    EXPECT_EQ(attributes_of(0), "meows");

    // With a directory under that name both commands fail to open it; before this, only the load
    // was tried, with no file there.
    std::filesystem::create_directory(std::string(file_name));
    EXPECT_EQ(dialogue("s\nl\nx\n"), std::string(menu) + "s\ncannot open file\n" + std::string(menu) +
                                         "l\ncannot open file\n" + std::string(menu) + "x\n");
    EXPECT_EQ(attributes_of(0), "meows");
}

// The save needs 241 bytes and the limit is 100, so the write fails partway. The old file must
// still be its single byte afterwards.
TEST_F(file_test, a_failed_write_keeps_the_old_file) {
    write_file(end_byte);
    add_object("cat", {"meows"});
    // A file size limit makes the write fail as a full disk would.
    rlimit old_limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    rlimit small = old_limit;
    small.rlim_cur = 100;
    // By default SIGXFSZ ends the process; when it is ignored, the write returns an error instead.
    // It has to be set before the limit goes down.
    const auto old_handler = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string transcript = dialogue("s\nx\n");
    // The limit holds for the whole process, so it is lifted before the checks, whose output may
    // go to a file too. Only the soft limit was lowered, which may be raised again without
    // privilege.
    setrlimit(RLIMIT_FSIZE, &old_limit);
    signal(SIGXFSZ, old_handler);
    EXPECT_EQ(transcript, std::string(menu) + "s\n" + saved + "cannot write file\n" + std::string(menu) + "x\n");
    EXPECT_EQ(read_file(), end_byte);
}

TEST_F(file_test, a_link_named_expert_dat_stays_a_link_to_the_file_saved) {
    std::filesystem::create_directory("bases");
    // The link's target does not exist yet: the save has to create bases/animals.dat through the
    // link, not put a new file in the link's place.
    std::filesystem::create_symlink("bases/animals.dat", std::string(file_name));
    add_object("cat", {"meows"});
    EXPECT_EQ(dialogue("s\nl\nx\n"), std::string(menu) + "s\n" + saved + std::string(menu) + "l\n" + loaded +
                                         std::string(menu) + "x\n");
    EXPECT_TRUE(std::filesystem::is_symlink(std::string(file_name)));
    EXPECT_EQ(std::filesystem::file_size("bases/animals.dat"), 241u);
    EXPECT_EQ(attributes_of(0), "meows");
}

}  // namespace
}  // namespace expert::testing

// Fact files: SAVE and LOAD, the bytes on disk, damaged files, failures that
// leave memory and files as they were, and the guard in its three callers.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iostream>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "console/tests/in_child.h"
#include "dialogue_harness.h"

namespace factwell {
namespace {

using testing::lines_of;
using testing::run_dialogue;
using lines = std::vector<std::string>;

// Each test types a script into a whole dialogue and compares the transcript, the state left
// behind and the real files on disk. The fixture moves into a temporary directory, so a bare name
// typed at SAVE or LOAD lands there. Runs that start from a modified memory reach the guard
// question when they leave, unless a save cleared the flag first, so the transcript itself shows
// whether a save counted. Tests that need another user or a lowered limit run the dialogue in a
// child process and compare the string it returns.
const std::string guard_question = "DATA HAS BEEN MODIFIED SINCE LAST SAVE. SAVE DATA (Y/N)? ";

// Each test works in a fresh directory of its own.
class fact_files : public ::testing::Test {
protected:
    // mkdtemp replaces the X characters inside pattern itself, so directory_ is taken only after
    // the call. The working directory belongs to the whole process, so two of these tests cannot
    // run side by side in threads.
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "factwell-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        directory_ = pattern;
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(directory_);
    }
    // Goes back before deleting, so that the process does not stand in a removed directory when
    // the next test asks for its current path.
    void TearDown() override {
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(directory_);
    }

    // Binary mode and the unformatted iterator keep CR, LF and blanks as they are. A file that
    // cannot be opened gives an empty string, the same as an empty file, so a test that must tell
    // them apart checks exists first.
    static std::string read_file(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The unnamed stream is destroyed at the end of the statement, so the bytes are written out
    // before the function returns. An existing file is replaced, not appended to.
    static void write_file(const std::string& name, const std::string& bytes) {
        std::ofstream(name, std::ios::binary) << bytes;
    }
    static bool exists(const std::string& name) { return std::filesystem::exists(name); }

    // Sets the flag directly instead of typing sentences in, which keeps DATA ACCEPTED lines out
    // of the transcript.
    static testing::dialogue_result run_modified(const lines& stored, const std::string& typed) {
        testing::dialogue_setup setup;
        setup.stored = stored;
        setup.modified = true;
        return run_dialogue(setup, typed);
    }

    static lines stored_of(const factwell_state& state) { return testing::stored_sentences(state); }

private:
    std::filesystem::path directory_, previous_;
};

// The empty sentence becomes a bare CR LF and the trailing blank of "MARY. " is kept. The script
// gives no answer after EXIT because a cleared flag means that no question comes.
TEST_F(fact_files, save_writes_one_line_per_sentence_ended_by_cr_lf) {
    testing::dialogue_result run = run_modified({"JOHN IS TALL", "", "MARY. "}, "SAVE FACTS\nEXIT\n");
    EXPECT_EQ(read_file("FACTS"), "JOHN IS TALL\r\n\r\nMARY. \r\n");
    EXPECT_FALSE(run.state.modified);
    // No prompt, no message, and nothing to guard at the exit.
    EXPECT_EQ(lines_of(run.output), (lines{">>> SAVE FACTS", ">>> EXIT"}));
}

TEST_F(fact_files, save_of_an_empty_memory_gives_an_empty_file) {
    run_dialogue(lines{}, "SAVE EMPTY\n");
    // Without this check a save that made no file would pass too, since read_file gives "" for a
    // missing one.
    ASSERT_TRUE(exists("EMPTY"));
    EXPECT_EQ(read_file("EMPTY"), "");
}

// The same eleven characters, MYFACTS.TXT, are too long after SAVE but accepted at the prompt, so
// the length limit belongs to the command line only. Text after a closing quote is answered by
// "Redo from start" and the same prompt again.
TEST_F(fact_files, save_asks_for_a_name_when_none_or_a_long_one_is_given) {
    testing::dialogue_result run =
        run_modified({"A"}, "SAVE\nmy facts\nSAVE MYFACTS.TXT\n\"a, b\" x\nMYFACTS.TXT\n");
    EXPECT_EQ(lines_of(run.output),
              (lines{">>> SAVE",
                     "NAME TO SAVE UNDER ? my facts",
                     ">>> SAVE MYFACTS.TXT",
                     "FILE NAME TOO LONG",
                     "NAME TO SAVE UNDER ? \"a, b\" x",
                     "Redo from start",
                     "NAME TO SAVE UNDER ? MYFACTS.TXT",
                     ">>> "}));
    EXPECT_EQ(read_file("my facts"), "A\r\n");
    EXPECT_EQ(read_file("MYFACTS.TXT"), "A\r\n");
}

TEST_F(fact_files, a_failed_save_is_told_and_keeps_modified_and_the_old_file) {
    write_file("FACTS", "OLD\r\n");
    std::filesystem::create_directory("SUBDIR");
    // The first two saves give two lines each, so their messages stand at 1 and 3. The bare SAVE
    // adds its name prompt at 5, and the empty name is refused at 6. EXIT then meets the guard,
    // because no save succeeded.
    testing::dialogue_result run = run_modified({"NEW"}, "SAVE NO/FACTS\nSAVE SUBDIR\nSAVE\n\nEXIT\nN\n");
    lines written = lines_of(run.output);
    EXPECT_EQ(written[1], "Path not found");
    EXPECT_EQ(written[3], "Path/File access error");
    EXPECT_EQ(written[5], "NAME TO SAVE UNDER ? ");
    EXPECT_EQ(written[6], "Bad file name or number");
    EXPECT_EQ(written.back(), guard_question + "N");
    EXPECT_TRUE(run.state.modified);
    // A save to NO/FACTS that dropped the missing directory would have overwritten this file.
    EXPECT_EQ(read_file("FACTS"), "OLD\r\n");
    EXPECT_TRUE(std::filesystem::is_directory("SUBDIR"));
    EXPECT_EQ(stored_of(run.state), (lines{"NEW"}));
}

// Each name in the directory with what it is: a link and where it points, a
// device or FIFO, or a file with its mode, its owner where that is not this
// process, and its bytes. Whatever a save left behind shows here too.
std::string directory_report() {
    std::vector<std::string> entries;
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        const std::string name = entry.path().filename().string();
        struct stat st{};
        // lstat describes a link itself; stat would follow it and report the target, or fail on a
        // dangling link.
        lstat(name.c_str(), &st);
        std::string line = name;
        if (S_ISLNK(st.st_mode)) {
            line += " -> " + std::filesystem::read_symlink(name).string();
        } else if (S_ISCHR(st.st_mode)) {
            line += ": device";
        } else if (S_ISFIFO(st.st_mode)) {
            line += ": fifo";
        } else {
            char mode[8];
            // The mask 07777 keeps the set-user-ID bit visible beside the permissions. A blank,
            // four octal digits and the terminator take 6 of the 8 bytes.
            std::snprintf(mode, sizeof mode, " %04o", unsigned(st.st_mode & 07777));
            line += mode;
            if (st.st_uid != geteuid() || st.st_gid != getegid())
                line += " " + std::to_string(st.st_uid) + ":" + std::to_string(st.st_gid);
            std::ifstream in(name, std::ios::binary);
            line += ": ";
            // Line ends are spelled out as \r and \n, so each entry stays on one line of the
            // report and a wrong ending shows in a failure message.
            for (char b : std::string(std::istreambuf_iterator<char>(in), {}))
                line += b == '\r' ? std::string("\\r") : b == '\n' ? std::string("\\n") : std::string(1, b);
        }
        // Shortens long entries to 20 characters of the name, the name's length, and what followed
        // the name. The name of 255 letters gives nnnnnnnnnnnnnnnnnnnn...(255) 0644: and then the
        // bytes.
        entries.push_back(line.size() > 60 ? line.substr(0, 20) + "...(" + std::to_string(name.size()) + ")" + line.substr(name.size()) : line);
    }
    // A directory iterator promises no order, so the entries are sorted before they are compared
    // with fixed text.
    std::sort(entries.begin(), entries.end());
    std::string report;
    for (const std::string& e : entries) report += e + "\n";
    return report;
}

// What a SAVE told, whether the dialogue went on to its next prompt with
// the memory still to be saved, and the directory after it.
std::string save_report(const std::string& typed) {
    testing::dialogue_result run = [&typed] {
        testing::dialogue_setup setup;
        setup.stored = {"NEW"};
        setup.modified = true;
        // EXIT asks the guard question only while the memory is still modified. After a successful
        // save the N stays unread and the report has no guard line; after a failed one the line
        // follows the message.
        return run_dialogue(setup, typed + "\nEXIT\nN\n");
    }();
    std::string report;
    for (const std::string& line : lines_of(run.output))
        if (!line.starts_with(">>> ") && !line.starts_with("NAME TO SAVE UNDER ? ")) report += line + "\n";
    return report + directory_report();
}

// Making a device node needs privileges, and opening it may still be refused, so both are tried.
// False makes the caller list the case as not made instead of failing it. A node that was made but
// not opened is removed when the next case clears the directory.
bool make_device(const char* name, unsigned minor) {
    if (mknod(name, S_IFCHR | 0666, makedev(1, minor)) != 0) return false;
    const int fd = open(name, O_WRONLY);  // a file system mounted nodev refuses it
    if (fd >= 0) close(fd);
    return fd >= 0;
}

// Runs a table of cases, each in an emptied directory: prepare builds the scene, the typed lines
// run either here or in a child, and the whole report must match. Links must remain links with the
// bytes in their target, and a failed save must leave the old bytes.
TEST_F(fact_files, a_save_writes_what_a_name_stands_for_and_tells_every_failure) {
    const std::string guard = guard_question + "N\n";
    const std::string longest(255, 'n');
    enum class runs { here, with_a_small_file_size_limit, as_an_ordinary_user };
    struct save_case {
        const char* what;
        std::function<bool()> prepare;  // false: this system cannot make the case
        std::string typed;
        std::string report;
        runs how = runs::here;
    };
    // The mode 0640 differs from the 0644 that a new file gets under the mask set below, so an
    // expected 0640 proves that the save kept the old file's mode.
    const auto old_file = [] {
        write_file("target", "OLD");
        return chmod("target", 0640) == 0;
    };
    const save_case cases[] = {
        {"a link", [&] { return old_file() && symlink("target", "LINK") == 0; }, "SAVE LINK",
         "LINK -> target\ntarget 0640: NEW\\r\\n\n"},
        {"a chain of links", [&] { return old_file() && symlink("target", "one") == 0 && symlink("one", "TWO") == 0; },
         "SAVE TWO", "TWO -> one\none -> target\ntarget 0640: NEW\\r\\n\n"},
        {"a dangling link", [] { return symlink("made", "DANGLE") == 0; }, "SAVE DANGLE",
         "DANGLE -> made\nmade 0644: NEW\\r\\n\n"},
        {"a device that takes everything", [] { return make_device("NULL", 3); }, "SAVE NULL", "NULL: device\n"},
        {"a device that is always full", [] { return make_device("FULL", 7); }, "SAVE FULL",
         "Disk full\n" + guard + "FULL: device\n"},
        {"a FIFO without a reader", [] { return mkfifo("FIFO", 0644) == 0; }, "SAVE FIFO",
         "Device I/O error\n" + guard + "FIFO: fifo\n"},
        {"a name of 255 bytes", [] { return true; }, "SAVE\n" + longest, "nnnnnnnnnnnnnnnnnnnn...(255) 0644: NEW\\r\\n\n"},
        {"a name of 256 bytes", [] { return true; }, "SAVE\n" + longest + "n", "Bad file name\n" + guard},
        {"a file-size limit", old_file, "SAVE\ntarget", "Disk full\n" + guard + "target 0640: OLD\n",
         runs::with_a_small_file_size_limit},
        {"a directory that takes no new file", [&] {
             // Root would write in spite of the mode 0555, so the save runs as an ordinary user.
             // When the test is root, the directory and target are first given to that user, who
             // then cannot create a file beside target but can still write target itself. The
             // report shows no owner, because it is compared with the child's own user.
             return old_file() && (geteuid() != 0 || (chown(".", console::testing::ordinary_user, console::testing::ordinary_user) == 0 &&
                                                      chown("target", console::testing::ordinary_user, console::testing::ordinary_user) == 0)) &&
                    chmod(".", 0555) == 0;
         },
         "SAVE\ntarget", "target 0640: NEW\\r\\n\n", runs::as_an_ordinary_user},
        {"an owner and a set-user-ID bit", [&] {
             // The owner is changed before the mode, since a change of owner can clear the
             // set-user-ID bit. The expected report keeps owner 4242:4343 but shows 0755, so the
             // bit is gone after the save.
             return geteuid() == 0 && old_file() && chown("target", 4242, 4343) == 0 && chmod("target", 04755) == 0;
         },
         "SAVE\ntarget", "target 0755 4242:4343: NEW\\r\\n\n"},
    };
    // A fixed mask makes new files 0644 whatever the caller's setting. It is process-wide, so the
    // old one is put back after the loop.
    const mode_t old_mask = umask(022);
    std::string not_made;
    for (const save_case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before may have left the directory at 0555, where an ordinary user could not
        // remove its files.
        chmod(".", 0755);
        for (const auto& entry : std::filesystem::directory_iterator(".")) std::filesystem::remove(entry.path());
        if (!c.prepare()) {
            not_made += std::string(" ") + c.what + ";";
            continue;
        }
        std::string report;
        if (c.how == runs::here) {
            report = save_report(c.typed);
        } else {
            // A lowered limit or a changed user could not simply be undone for the cases that
            // follow, so both stay in a child. It works in the same directory and hands its report
            // back as a string.
            report = console::testing::in_child([&c] {
                if (c.how == runs::as_an_ordinary_user && !console::testing::become_ordinary_user())
                    return std::string("no ordinary user");
                if (c.how == runs::with_a_small_file_size_limit) {
                    // The default action of SIGXFSZ ends the process; when it is ignored, the
                    // write fails with an error that the save can report.
                    signal(SIGXFSZ, SIG_IGN);  // as the program does
                    // NEW with its CR LF is 5 bytes, so a limit of 3 stops the save partway, and
                    // the report must still show OLD in target.
                    const rlimit small{3, 3};
                    setrlimit(RLIMIT_FSIZE, &small);
                }
                return save_report(c.typed);
            });
        }
        EXPECT_EQ(report, c.report);
    }
    chmod(".", 0755);
    umask(old_mask);
    if (!not_made.empty()) std::cerr << "cases this system cannot make:" << not_made << "\n";
}

TEST_F(fact_files, a_saved_file_loads_back_the_same_sentences_in_the_same_order) {
    const lines memory = {"JOHN IS TALL", "", "A  B.", "LAST"};
    run_modified(memory, "SAVE FACTS\n");
    // The name given after LOAD is not used here: even with an empty memory the prompt asks for
    // it, so the script types FACTS twice.
    testing::dialogue_result run = run_dialogue(lines{}, "LOAD FACTS\nFACTS\n");
    EXPECT_EQ(stored_of(run.state), memory);
    EXPECT_EQ(lines_of(run.output),
              (lines{">>> LOAD FACTS", "NAME OF FILE ? FACTS", "DATA OBTAINED.", ">>> "}));
    EXPECT_FALSE(run.state.modified);
}

struct damaged_file_case {
    std::string bytes;
    lines loaded;
};

// CR ends a line and takes a following LF with it, but a bare LF does not end one, and in LF CR
// both bytes stay in the sentence. NUL bytes are dropped, 0x1A ends the file, and a last line
// without an end still counts. Letters are raised to capitals, while blanks and bytes such as 0xFF
// stay.
TEST_F(fact_files, load_reads_lines_by_the_fact_file_rules) {
    // The case with NUL bytes passes its length, 7, because a string built from the literal alone
    // would stop after the n.
    const std::vector<damaged_file_case> cases = {
        {"", {}},
        {"john is tall.\r\n", {"JOHN IS TALL."}},
        {"a\r\n\r\nb", {"A", "", "B"}},
        {"one\ntwo\nthree\n", {"ONE\nTWO\nTHREE\n"}},
        {"a\rb\r", {"A", "B"}},
        {"x\n\ry\r\n", {"X\n\rY"}},
        {std::string("n\0u\0l\r\n", 7), {"NUL"}},
        {"kept\r\n\x1aignored\r\n", {"KEPT"}},
        {"x  y . \r\n", {"X  Y . "}},
        {"\xff\xfe\x80z\r\n", {"\xff\xfe\x80Z"}},
    };
    for (const damaged_file_case& c : cases) {
        write_file("F", c.bytes);
        testing::dialogue_result run = run_dialogue(lines{}, "LOAD\nF\n");
        EXPECT_EQ(stored_of(run.state), c.loaded) << c.bytes;
        EXPECT_NE(run.output.find("DATA OBTAINED."), std::string::npos) << c.bytes;
    }
}

// Y makes LOAD use the name from the command line, while N drops it and asks at the prompt.
// Appended sentences go after the old ones.
TEST_F(fact_files, load_with_a_memory_asks_whether_to_replace_or_append) {
    write_file("FACTS", "NEW\r\n");
    testing::dialogue_result replaced = run_dialogue({"OLD"}, "LOAD FACTS\nY\n");
    EXPECT_EQ(lines_of(replaced.output),
              (lines{">>> LOAD FACTS",
                     "MEMORY ALREADY CONTAINS FILE. DELETE PREVIOUS FILE (Y/N)? Y",
                     "DATA OBTAINED.",
                     ">>> "}));
    EXPECT_EQ(stored_of(replaced.state), (lines{"NEW"}));

    testing::dialogue_result appended = run_dialogue({"OLD"}, "LOAD FACTS\nN\nFACTS\n");
    EXPECT_EQ(lines_of(appended.output),
              (lines{">>> LOAD FACTS",
                     "MEMORY ALREADY CONTAINS FILE. DELETE PREVIOUS FILE (Y/N)? N",
                     "NAME OF FILE ? FACTS",
                     "DATA OBTAINED.",
                     ">>> "}));
    EXPECT_EQ(stored_of(appended.state), (lines{"OLD", "NEW"}));

    // A long name after Y is asked for again, without a message.
    testing::dialogue_result asked = run_dialogue({"OLD"}, "LOAD LONGERNAME\nY\nFACTS\n");
    EXPECT_EQ(lines_of(asked.output)[2], "NAME OF FILE ? FACTS");
    EXPECT_EQ(stored_of(asked.state), (lines{"NEW"}));
}

TEST_F(fact_files, a_failed_load_stores_nothing_even_after_agreeing_to_replace) {
    std::filesystem::create_directory("SUBDIR");
    testing::dialogue_result run =
        run_modified({"KEEP ME"}, "LOAD MISSING\nY\nN\nLOAD\nN\nNO/FILE\nLOAD\nN\nSUBDIR\nLOAD\nN\n\n");
    lines written = lines_of(run.output);
    EXPECT_EQ(written[2], guard_question + "N");
    EXPECT_EQ(written[3], "File not found");
    EXPECT_EQ(written[7], "Path not found");
    EXPECT_EQ(written[11], "Path/File access error");
    EXPECT_EQ(written[15], "Bad file name or number");
    EXPECT_EQ(stored_of(run.state), (lines{"KEEP ME"}));
    EXPECT_TRUE(run.state.modified);
}

// FIRST takes place 0, so 1499 of the 1600 lines fit and line i stands at place i + 1. The load
// stops there but still ends with DATA OBTAINED.
TEST_F(fact_files, load_stops_at_a_full_memory_and_says_so) {
    std::string bytes;
    for (int i = 0; i < 1600; ++i) bytes += "line " + std::to_string(i) + "\r\n";
    write_file("BIG", bytes);
    testing::dialogue_result run = run_dialogue({"FIRST"}, "LOAD BIG\nN\nBIG\n");
    EXPECT_EQ(run.state.memory_count, 1500);
    EXPECT_EQ(sentence_at(run.state, 1), "LINE 0");
    EXPECT_EQ(sentence_at(run.state, 1499), "LINE 1498");
    lines written = lines_of(run.output);
    EXPECT_EQ(lines(written.end() - 3, written.end() - 1),
              (lines{"DATA FILE FULL. NO MORE DATA ACCEPTED.", "DATA OBTAINED."}));
}

TEST_F(fact_files, a_load_needs_no_more_memory_than_it_stores) {
#ifdef UNDER_ADDRESS_SANITIZER
    GTEST_SKIP() << "the sanitizer's shadow memory takes no address space limit";
#endif
    // One line without a line end, of a size that a string grown by doubling
    // would overshoot.
    constexpr std::size_t size = (48u << 20) + 1;
    {
        std::ofstream big("BIG", std::ios::binary);
        // Forty-eight full blocks and then a single byte make up the size; the min cuts the last
        // block short.
        const std::string block(1 << 20, 'x');
        for (std::size_t written = 0; written < size; written += block.size())
            big.write(block.data(), std::streamsize(std::min(block.size(), size - written)));
    }
    const std::string asked = ">>> LOAD\nMEMORY ALREADY CONTAINS FILE. DELETE PREVIOUS FILE (Y/N)? N\nNAME OF FILE ? BIG\n";
    const std::string leaving = ">>> EXIT\n" + guard_question + "N\n";
    // The first room is the sentence plus 16 MiB, too little for a buffer of 32 MiB and its copy
    // of 64 MiB together. The second is half the sentence, so that load must fail and keep KEPT
    // alone.
    struct {
        std::size_t room;
        std::string transcript;
        int memory_count;
    } cases[] = {
        {size + (16u << 20), asked + "DATA OBTAINED.\n" + leaving, 2},
        {size / 2, asked + "Out of memory\n" + leaving, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.room);
        // The limit would stay on the test process, so it is set in a child, which returns the
        // length of the last sentence rather than its 48 MiB of text.
        const std::string result = console::testing::in_child([&c] {
            if (!console::testing::limit_address_space(c.room)) return std::string("no limit");
            testing::dialogue_result run = run_modified({"KEPT"}, "LOAD\nN\nBIG\nEXIT\nN\n");
            const std::size_t last = sentence_at(run.state, run.state.memory_count - 1).size();
            return run.output + std::to_string(run.state.memory_count) + " " + std::to_string(last);
        });
        // 4 is the length of KEPT, the last sentence left when the load fails.
        const std::size_t last = c.memory_count == 2 ? size : 4;
        EXPECT_EQ(result, c.transcript + std::to_string(c.memory_count) + " " + std::to_string(last));
    }
}

// The guard in its three callers: it asks only for a modified memory, always
// for a name of its own, asks again when its save fails, and its caller goes
// on with its own action afterwards.
TEST_F(fact_files, the_guard_saves_under_the_name_typed_and_its_caller_goes_on) {
    using files = std::vector<std::pair<std::string, std::string>>;
    struct guard_case {
        const char* what;
        lines stored;
        bool modified;
        files before;
        std::string typed;
        lines transcript;
        files after;
        lines memory_after;
        bool modified_after;
    };
    // A typed y is echoed as Y, but names are echoed as typed. JOHN AGAIN after EXIT must stay
    // unread, and the EXIT after DELETE ALL asks nothing because the save cleared the flag. In the
    // last case ONE keeps only A, while two gets both sentences.
    const guard_case cases[] = {
        {"an exit word saves, then ends", {"JOHN"}, true, {}, "EXIT\ny\nkept\nJOHN AGAIN\n",
         {">>> EXIT", guard_question + "Y", "NAME TO SAVE UNDER ? kept"}, {{"kept", "JOHN\r\n"}}, {"JOHN"}, false},
        {"a save that fails is asked again", {"JOHN"}, true, {}, "QUIT\nY\nNO/WHERE\nY\n\nY\nkept\n",
         {">>> QUIT", guard_question + "Y", "NAME TO SAVE UNDER ? NO/WHERE", "Path not found", guard_question + "Y",
          "NAME TO SAVE UNDER ? ", "Bad file name or number", guard_question + "Y", "NAME TO SAVE UNDER ? kept"},
         {{"kept", "JOHN\r\n"}}, {"JOHN"}, false},
        {"DELETE ALL saves, then empties", {"JOHN"}, true, {}, "DELETE ALL\nY\nkept\nEXIT\n",
         {">>> DELETE ALL", guard_question + "Y", "NAME TO SAVE UNDER ? kept", "ALL DATA DELETED.", ">>> EXIT"},
         {{"kept", "JOHN\r\n"}}, {}, false},
        {"a replacing LOAD saves, then reads", {"OLD"}, true, {{"FACTS", "NEW\r\n"}}, "LOAD FACTS\nY\nY\nkept\n",
         {">>> LOAD FACTS", "MEMORY ALREADY CONTAINS FILE. DELETE PREVIOUS FILE (Y/N)? Y", guard_question + "Y",
          "NAME TO SAVE UNDER ? kept", "DATA OBTAINED.", ">>> "},
         {{"FACTS", "NEW\r\n"}, {"kept", "OLD\r\n"}}, {"NEW"}, false},
        {"the name of an earlier SAVE is never taken", {}, false, {}, "A\nSAVE ONE\nB\nEND\nY\ntwo\n",
         {">>> A", "DATA ACCEPTED.", ">>> SAVE ONE", ">>> B", "DATA ACCEPTED.", ">>> END", guard_question + "Y",
          "NAME TO SAVE UNDER ? two"},
         {{"ONE", "A\r\n"}, {"two", "A\r\nB\r\n"}}, {"A", "B"}, false},
    };
    for (const guard_case& c : cases) {
        SCOPED_TRACE(c.what);
        // Files left by the case before would otherwise be counted in this one's result.
        for (const auto& entry : std::filesystem::directory_iterator(".")) std::filesystem::remove(entry.path());
        for (const auto& [name, bytes] : c.before) write_file(name, bytes);
        testing::dialogue_setup setup;
        setup.stored = c.stored;
        setup.modified = c.modified;
        testing::dialogue_result run = run_dialogue(setup, c.typed);
        EXPECT_EQ(lines_of(run.output), c.transcript);
        EXPECT_EQ(run.exit_status, 0);
        files after;
        for (const auto& entry : std::filesystem::directory_iterator("."))
            after.emplace_back(entry.path().filename().string(), read_file(entry.path().string()));
        // Sorting is by byte, so the table must list its expected files that way too, capitals
        // before small letters: FACTS before kept.
        std::sort(after.begin(), after.end());
        EXPECT_EQ(after, c.after);
        EXPECT_EQ(stored_of(run.state), c.memory_after);
        EXPECT_EQ(run.state.modified, c.modified_after);
    }
}

// The end of input counts as no name at the prompt and as N at the guard. The bound on reads
// catches a dialogue that keeps asking a device with nothing left to give.
TEST_F(fact_files, the_end_of_input_at_a_name_prompt_saves_nothing_and_ends) {
    testing::dialogue_result run = run_modified({"JOHN"}, "SAVE\n");
    EXPECT_EQ(lines_of(run.output),
              (lines{">>> SAVE", "NAME TO SAVE UNDER ? ", ">>> ", guard_question + "N"}));
    EXPECT_TRUE(run.state.modified);
    EXPECT_LE(run.reads_at_end, 4);
}

}  // namespace
}  // namespace factwell

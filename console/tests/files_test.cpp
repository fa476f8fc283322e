/*
 * Checks reading, writing and replacing files on a real file system: how input_file splits text
 * into lines, which messages stand for system errors, and what output_file leaves on disk after a
 * save that succeeds, fails, is given up or is killed. Tests work in a fresh directory that is
 * also the current one, so most names are relative. A save goes through open, writes and commit,
 * and its result is mostly read back with plain streams and stat calls, apart from the code under
 * test. Limits, signals and the umask belong to the whole process, so tests put them back or work
 * in a child.
 */
#include "console/files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>
#include <vector>

#include "console/tests/in_child.h"
#include "file_writing.h"

namespace console {
namespace {

namespace fs = std::filesystem;

// Makes a new directory for each test and moves into it, then moves back and deletes it. The
// aliases below are this same type under other names, which only sort the tests into suites.
struct files : ::testing::Test {
    fs::path dir;
    fs::path old_directory;
    void SetUp() override {
        char pattern[] = "/tmp/console-files-XXXXXX";
        dir = mkdtemp(pattern);
        old_directory = fs::current_path();
        fs::current_path(dir);
    }
    void TearDown() override {
        fs::current_path(old_directory);
        // A test may have taken the write permission from the directory, and an ordinary user
        // could then not delete what is in it.
        fs::permissions(dir, fs::perms::owner_all);
        fs::remove_all(dir);
    }
    static void put(const std::string& name, const std::string& bytes) {
        // The stream is a temporary, so the file is flushed and closed when the statement ends. An
        // existing file is cut and refilled, and keeps its inode and mode.
        std::ofstream(name, std::ios::binary) << bytes;
    }
    static std::string get(const std::string& name) {
        // A missing file gives an empty string, just as an empty one does; names_in or fs::exists
        // tells them apart.
        std::ifstream in(name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static std::vector<std::string> read_lines(const std::string& name) {
        input_file f;
        EXPECT_TRUE(f.open(name).ok());
        std::vector<std::string> lines;
        while (!f.at_text_end()) lines.push_back(f.read_text_line());
        return lines;
    }
};

using TextFiles = files;
using FileErrors = files;
using SafeWrites = files;

// Text behind the last line end counts as a line, but an end with nothing behind it starts none:
// "ONE\r\nTWO\r\n" gives two lines, not three. Byte 0x1A ends the text, so "HALF\x1aLOST" gives
// HALF, and a lone 0x1A gives no line.
TEST_F(TextFiles, ReadingRules) {
    using lines = std::vector<std::string>;
    const std::pair<std::string, lines> cases[] = {
        {"", {}},
        {"ONE\r\nTWO\r\n", {"ONE", "TWO"}},
        {"ONE\r\nLAST", {"ONE", "LAST"}},
        {"\r\n\r\n", {"", ""}},
        {"A\nB\nC\n", {"A\nB\nC\n"}},          // lone line feeds stay in the line
        {"x\n\ry\r\n", {"x\n\ry"}},            // a CR right behind a lone LF stays too
        {"A\n\r\rB", {"A\n\r", "B"}},          // the next CR ends the line
        {"A\r\n\rB", {"A", "", "B"}},           // the LF of a line end keeps no CR
        {"A\r\n\n\rB", {"A", "\n\rB"}},        // ... but a LF behind it is a lone one
        {std::string("A\n\0\rB", 5), {"A\n\rB"}},  // a dropped NUL stands between nothing
        {"A\rB\r", {"A", "B"}},                // lone CRs end lines
        {"A\r\r\nB", {"A", "", "B"}},
        {std::string("N\0U\0L\r\n", 7), {"NUL"}},
        {std::string("A\r\n\0", 4), {"A", ""}},   // a NUL after the last line end is an empty line
        {"KEPT\r\n\x1aLOST\r\n", {"KEPT"}},
        {"HALF\x1aLOST", {"HALF"}},
        {"\x1a", {}},
    };
    for (const auto& [bytes, expected] : cases) {
        put("f", bytes);
        EXPECT_EQ(read_lines("f"), expected) << ::testing::PrintToString(bytes);
    }
}

TEST_F(TextFiles, LongLinesAcrossBlocks) {
    const std::string big(300000, 'x');
    put("f", big + "\r\n" + big);
    EXPECT_EQ(read_lines("f"), (std::vector<std::string>{big, big}));
}

TEST_F(TextFiles, WriteLinesWithCrLfAndReadBytes) {
    output_file out;
    ASSERT_TRUE(out.open("f").ok());
    out.write_text_line("ONE");
    out.write_text_line("");
    out.write_byte(0);
    ASSERT_TRUE(out.commit().ok());
    EXPECT_EQ(get("f"), std::string("ONE\r\n\r\n\0", 8));
    input_file in;
    ASSERT_TRUE(in.open("f").ok());
    // The loop ends when read_byte has no byte to give, not at a byte of value 0, so the NUL at
    // the end must arrive too.
    std::string bytes;
    while (auto b = in.read_byte()) bytes += char(*b);
    EXPECT_EQ(bytes, get("f"));
}

TEST_F(FileErrors, MessagesFromTheSystem) {
    fs::create_directory("sub");
    put("sub/present", "x");
    // The system gives ENOENT both for a missing file and for a missing directory on the way to
    // it, so the errno alone cannot tell the first two cases apart.
    const std::pair<std::string, std::string> cases[] = {
        {"missing", "File not found"},
        {"nodir/missing", "Path not found"},
        {"sub/present/x", "Path not found"},
        {"", "Bad file name or number"},
        {std::string(5000, 'n'), "Bad file name"},
        {std::string("a\0b", 3), "Bad file name"},
        {"sub", "Path/File access error"},
        {"/dev/null", "Path/File access error"},
    };
    for (const auto& [name, message] : cases) {
        input_file f;
        EXPECT_EQ(f.open(name).failure, message) << name.substr(0, 40);
    }
    EXPECT_EQ(file_error_message(ENOSPC, "x"), "Disk full");
    EXPECT_EQ(file_error_message(EDQUOT, "x"), "Disk full");
    EXPECT_EQ(file_error_message(EACCES, "x"), "Path/File access error");
    EXPECT_EQ(file_error_message(EROFS, "x"), "Path/File access error");
    EXPECT_EQ(file_error_message(ENAMETOOLONG, "x"), "Bad file name");
}

// Saves `bytes` under `name`; the message of a failure, empty on success.
std::string save(const std::string& name, const std::string& bytes) {
    output_file out;
    if (status opened = out.open(name); !opened) return opened.failure;
    out.write_bytes(bytes);
    return out.commit().failure;
}

// Every name in the directory, hidden ones too: a save leaves only its file.
std::vector<std::string> names_in(const fs::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Looks at a link itself and not at its target. 0 stands for a missing name, so a file that was
// missing and stays so compares as unchanged.
ino_t inode_of(const std::string& name) {
    struct stat st{};
    return lstat(name.c_str(), &st) == 0 ? st.st_ino : 0;
}

mode_t mode_of(const std::string& name) {
    struct stat st{};
    return lstat(name.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Makes writes past `bytes` fail with EFBIG, as a full disk would.
struct file_size_limit {
    rlimit old{};
    explicit file_size_limit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit small = old;
        // Only the soft limit goes down. The hard one stays, so that the destructor may raise the
        // soft limit again without being root.
        small.rlim_cur = bytes;
        // By default SIGXFSZ ends the process; once it is ignored, write returns EFBIG instead.
        signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~file_size_limit() {
        setrlimit(RLIMIT_FSIZE, &old);
        signal(SIGXFSZ, SIG_DFL);
    }
};

// Goes through three ways to fail: a writer destroyed without commit, a disk without room, and
// names that cannot be opened. The old content has to outlast the first two, and the list of names
// at the end shows that no temporary file stayed behind.
TEST_F(SafeWrites, AFailedWriteKeepsTheOldFile) {
    put("facts", "OLD\r\n");
    {
        output_file out;
        ASSERT_TRUE(out.open("facts").ok());
        out.write_text_line("NEW");
        // not committed: thrown away
    }
    EXPECT_EQ(get("facts"), "OLD\r\n");
    {
        // The disk takes fewer bytes than are written: a file size limit makes
        // the write fail as a full disk would.
        rlimit old_limit;
        getrlimit(RLIMIT_FSIZE, &old_limit);
        rlimit small = old_limit;
        small.rlim_cur = 1000;
        signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        output_file out;
        ASSERT_TRUE(out.open("facts").ok());
        // Each line is 43 characters and CR LF, so 100 lines make 4500 bytes against the limit of
        // 1000.
        for (int i = 0; i < 100; ++i) out.write_text_line("A SENTENCE THAT TAKES SOME ROOM ON THE DISK");
        const status result = out.commit();
        setrlimit(RLIMIT_FSIZE, &old_limit);
        signal(SIGXFSZ, SIG_DFL);
        EXPECT_EQ(result.failure, "Disk full");
        EXPECT_EQ(get("facts"), "OLD\r\n");
    }
    output_file out;
    EXPECT_EQ(out.open("nodir/facts").failure, "Path not found");
    EXPECT_EQ(out.open("").failure, "Bad file name or number");
    EXPECT_FALSE(out.commit().ok());
    EXPECT_EQ(out.open(".").failure, "Path/File access error");
    EXPECT_EQ(names_in(dir), (std::vector<std::string>{"facts"}));
}

TEST_F(SafeWrites, EveryKindOfTemporaryFileReplacesTheFileWholeAndLeavesNothing) {
    // With mask 022 a new file gets 0666 & ~022 = 0644, whatever mask the tests were started with.
    const mode_t old_mask = umask(022);
    // 255 bytes is the longest name that common Linux file systems take, so a temporary name made
    // by adding to it would not fit. One n more must be refused.
    const std::string longest(255, 'n');
    for (const temporary_files way :
         {temporary_files::unnamed, temporary_files::named, temporary_files::unnamed_not_linkable}) {
        SCOPED_TRACE(int(way));
        // The choice also holds for later saves, so it is set again after the loop.
        use_temporary_files(way);
        for (const auto& entry : fs::directory_iterator(dir)) fs::remove(entry.path());
        put("facts", "OLD\r\n");
        // 0640 differs from the 0644 of a new file, so the check below can tell a kept mode from a
        // default one.
        chmod("facts", 0640);
        const ino_t old_inode = inode_of("facts");
        EXPECT_EQ(save("facts", "NEW\r\n"), "");
        EXPECT_EQ(get("facts"), "NEW\r\n");
        EXPECT_EQ(mode_of("facts"), 0640u);
        // Another inode shows that a new file took over the name; writing into the old one would
        // keep its inode.
        EXPECT_NE(inode_of("facts"), old_inode);
        EXPECT_EQ(save("fresh", "A"), "");
        EXPECT_EQ(mode_of("fresh"), 0644u);
        EXPECT_EQ(save(longest, "LONG"), "");
        EXPECT_EQ(get(longest), "LONG");
        EXPECT_EQ(save(longest + "n", "LONGER"), "Bad file name");
        {
            file_size_limit limit(1000);
            EXPECT_EQ(save("facts", std::string(5000, 'x')), "Disk full");
        }
        EXPECT_EQ(get("facts"), "NEW\r\n");
        EXPECT_EQ(names_in(dir), (std::vector<std::string>{"facts", "fresh", longest}));
    }
    use_temporary_files(temporary_files::unnamed);
    umask(old_mask);
}

TEST_F(SafeWrites, LinksAreFollowedToTheFileTheyName) {
    fs::create_directory("sub");
    put("sub/facts", "OLD");
    fs::create_symlink("facts", "sub/relative");  // relative to its own directory
    fs::create_symlink("sub/relative", "chain");
    fs::create_symlink("loop", "loop");
    fs::create_symlink("sub", "to-directory");
    // The target does not exist yet, so saving through this link has to create it in sub.
    fs::create_symlink((dir / "sub/absolute-target").string(), "absolute");
    const struct {
        const char* name;
        const char* failure;
        const char* written;
    } cases[] = {
        {"chain", "", "sub/facts"},
        {"absolute", "", "sub/absolute-target"},
        {"loop", "Path/File access error", nullptr},
        {"to-directory", "Path/File access error", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(save(c.name, "NEW"), c.failure);
        if (c.written) {
            EXPECT_EQ(get(c.written), "NEW");
        }
        // A save that renamed its new file onto the link would turn the link into a plain file.
        EXPECT_TRUE(fs::is_symlink(c.name));
    }
    EXPECT_EQ(names_in(dir), (std::vector<std::string>{"absolute", "chain", "loop", "sub", "to-directory"}));
    EXPECT_EQ(names_in(dir / "sub"), (std::vector<std::string>{"absolute-target", "facts", "relative"}));
}

// A name given in UTF-8 names the same file once the files here take it in
// code page 437; a name that would come back as another one is refused.
TEST_F(SafeWrites, UtfEightNamesNameTheFileTheySpell) {
    const struct {
        const char* name;
        const char* in_code_page;  // nullptr: refused
    } cases[] = {
        {"plain.txt", "plain.txt"},
        {"r\xC3\xA9seau.txt", "r\x82seau.txt"},                 // é
        {"\xC3\x96l \xC2\xBD \xCE\xB1\xE2\x96\x88", "\x99l \xAB \xE0\xDB"},  // Ö ½ α █
        {"\xE6\x97\xA5.txt", nullptr},                          // no such character
        {"\xCE\xB2.txt", nullptr},                              // β, typed for ß
        {"\xE2\x98\xBA.txt", nullptr},                          // ☺, byte 1 on the screen
        {"\xEF\xBF\xBD.txt", nullptr},                          // U+FFFD itself
        {"r\xE9seau.txt", nullptr},                             // Latin-1, not UTF-8
        {"cut\xC3", nullptr},
        {"\xED\xA0\x80", nullptr},                              // a surrogate
    };
    std::vector<std::string> made;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<std::string> taken = file_name_from_utf8(c.name);
        if (!c.in_code_page) {
            EXPECT_FALSE(taken);
            continue;
        }
        ASSERT_TRUE(taken);
        EXPECT_EQ(*taken, c.in_code_page);
        EXPECT_EQ(save(*taken, "NEW"), "");
        // The save gets the code page name, but the directory is compared with the UTF-8 one, so
        // the save has to turn the name back: byte 0x82 becomes C3 A9 on disk.
        made.push_back(c.name);
    }
    std::sort(made.begin(), made.end());
    EXPECT_EQ(names_in(dir), made);
}

// What each case of the read-only directory made of its file, as a line.
std::string in_place_cases(const fs::path& directory) {
    // This runs in a child, where a failed expectation would not reach the parent's test result,
    // so the findings are gathered as text. A changed inode adds ", replaced" to the line.
    std::string report;
    for (const char* name : {"writable", "read-only", "missing"}) {
        const ino_t before = inode_of(name);
        const std::string failure = save(name, "NEW");
        report += std::string(name) + ": " + (failure.empty() ? "saved" : failure) + ", " +
                  (fs::exists(name) ? files::get(name) : "none") + (inode_of(name) == before ? "" : ", replaced") + "\n";
    }
    const auto names = names_in(directory);
    return report + std::to_string(names.size()) + " names";
}

TEST_F(SafeWrites, ADirectoryThatTakesNoNewFileHasItsFileWrittenInPlace) {
    put("writable", "OLD");
    put("read-only", "OLD");
    chmod("read-only", 0444);
    // Root writes anywhere: the case runs as an ordinary user, whom the
    // directory and its files belong to.
    if (geteuid() == 0) {
        // mkdtemp made the directory with mode 0700 for root, so without this change of owner the
        // child could not use it at all.
        for (const char* name : {".", "writable", "read-only"})
            ASSERT_EQ(chown(name, testing::ordinary_user, testing::ordinary_user), 0);
    }
    chmod(".", 0555);
    const std::string report = testing::in_child([this] {
        if (!testing::become_ordinary_user()) return std::string("no ordinary user");
        return in_place_cases(dir);
    });
    if (report == "no ordinary user") GTEST_SKIP() << "this process cannot become an ordinary user";
    // The line for writable lacks ", replaced": the inode is the same, so the bytes went into the
    // existing file. "2 names" rules out a temporary file left behind.
    EXPECT_EQ(report,
              "writable: saved, NEW\n"
              "read-only: Path/File access error, OLD\n"
              "missing: Path/File access error, none\n"
              "2 names");
}

TEST_F(SafeWrites, OwnerAndGroupAreKeptSetIdAndStickyBitsNever) {
    if (geteuid() != 0) GTEST_SKIP() << "only root gives a file to another owner";
    const uid_t owner = 4242;
    const gid_t group = 4343;
    const struct {
        // The first octal digit holds set-user-ID (4), set-group-ID (2) and sticky (1). The save
        // drops it and keeps the rest: 06755 becomes 0755.
        mode_t before, after;
    } cases[] = {{06755, 0755}, {01644, 0644}, {02660, 0660}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        put("facts", "OLD");
        ASSERT_EQ(chown("facts", owner, group), 0);
        // Comes after chown, which may clear the set-id bits.
        ASSERT_EQ(chmod("facts", c.before), 0);
        EXPECT_EQ(save("facts", "NEW"), "");
        struct stat st{};
        ASSERT_EQ(stat("facts", &st), 0);
        EXPECT_EQ(st.st_uid, owner);
        EXPECT_EQ(st.st_gid, group);
        EXPECT_EQ(st.st_mode & 07777, c.after);
    }
    // A group that the saving user cannot give keeps no more rights than
    // others had.
    ASSERT_EQ(chown(".", testing::ordinary_user, testing::ordinary_user), 0);
    ASSERT_EQ(chown("facts", testing::ordinary_user, group), 0);
    ASSERT_EQ(chmod("facts", 0664), 0);
    const std::string report = testing::in_child([] {
        if (!testing::become_ordinary_user()) return std::string("no ordinary user");
        const std::string failure = save("facts", "NEW");
        struct stat st{};
        stat("facts", &st);
        // The mode is in decimal here and in the expected text: 0664 must fall to 0644, so the
        // child reports "420 not kept".
        return failure + std::to_string(st.st_mode & 0777) + (st.st_gid == group ? " kept" : " not kept");
    });
    EXPECT_EQ(report, std::to_string(0644) + " not kept");
}

TEST_F(SafeWrites, AKilledSaveLeavesTheOldFileOrTheNewOneAndNothingElse) {
#ifdef O_TMPFILE
    const int probe = ::open(".", O_TMPFILE | O_RDWR, 0600);
    // An unnamed file vanishes with the process that holds it, whereas a named one would stay
    // after SIGKILL, which lets no cleanup run. The checks below hold only where unnamed files can
    // be made.
    if (probe < 0 || access("/proc/self/fd", X_OK) != 0) GTEST_SKIP() << "no unnamed temporary files here";
    ::close(probe);
#else
    GTEST_SKIP() << "no unnamed temporary files here";
#endif
    std::string fresh;
    while (fresh.size() < (8u << 20)) fresh += "A SENTENCE THAT TAKES SOME ROOM ON THE DISK, ONE OF MANY\r\n";
    // A save's time, so that the kills fall within saves.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(save("timed", fresh), "");
    const auto save_time = std::chrono::steady_clock::now() - start;
    fs::remove("timed");
    std::mt19937 random(9);
    int killed_in_first = 0;
    for (int round = 0; round < 20; ++round) {
        put("facts", "OLD\r\n");
        int started[2];
        ASSERT_EQ(pipe(started), 0);
        const pid_t child = fork();
        if (child == 0) {
            // The child never leaves this loop, so it cannot go on to run the rest of the tests;
            // only the kill ends it.
            for (;;) {
                (void)!write(started[1], "s", 1);
                (void)save("facts", fresh);
            }
        }
        char byte;
        // Waits until the child is about to begin its first save, so that the delay is not spent
        // on starting the process.
        ASSERT_EQ(read(started[0], &byte, 1), 1);
        std::uniform_int_distribution<long long> delay(0, std::chrono::duration_cast<std::chrono::microseconds>(save_time).count() / 2);
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        // The saves the child began; 1: it was killed within its first.
        int saves_begun = 1;
        // This process still holds the write end open, so a blocking read on the emptied pipe
        // would wait for ever.
        fcntl(started[0], F_SETFL, O_NONBLOCK);
        while (::read(started[0], &byte, 1) == 1) ++saves_begun;
        close(started[0]);
        close(started[1]);
        killed_in_first += saves_begun == 1;
        const std::string now = get("facts");
        EXPECT_TRUE(now == "OLD\r\n" || now == fresh) << "round " << round << ": " << now.size() << " bytes";
        EXPECT_EQ(names_in(dir), (std::vector<std::string>{"facts"})) << "round " << round;
    }
    // Without this check the test could pass although no save had been cut short.
    EXPECT_GT(killed_in_first, 0) << "no kill fell within a save";
}

// A sentence as big as the memory allows is saved without a copy of it.
TEST_F(SafeWrites, APieceLargerThanTheRoomLeftIsWrittenWithoutACopy) {
#ifdef UNDER_ADDRESS_SANITIZER
    GTEST_SKIP() << "the sanitizer's shadow memory takes no address space limit";
#endif
    // The string takes 48 MiB and the child may grow by only 8 MiB. It inherits the string through
    // fork, but has no room for a second one.
    const std::string big(48u << 20, 'x');
    const std::string result = testing::in_child([&big] {
        if (!testing::limit_address_space(8u << 20)) return std::string("no limit");
        try {
            output_file out;
            if (status opened = out.open("facts"); !opened) return opened.failure;
            out.write_text_line("FIRST");
            out.write_text_line(big);
            out.write_text_line("LAST");
            return out.commit().failure;
        } catch (const std::bad_alloc&) {
            return std::string("out of memory");
        }
    });
    EXPECT_EQ(result, "");
    const std::string saved = get("facts");
    // EXPECT_EQ would print both strings on a failure, so only the size is shown. The right one is
    // 50331663: 48 MiB and 15 bytes for the short lines and the line ends.
    EXPECT_TRUE(saved == "FIRST\r\n" + big + "\r\nLAST\r\n") << saved.size() << " bytes saved";
}

TEST_F(SafeWrites, KeepsTheModeOfTheFileItReplaces) {
    put("facts", "OLD\r\n");
    chmod("facts", 0640);
    output_file out;
    ASSERT_TRUE(out.open("facts").ok());
    out.write_text_line("NEW");
    ASSERT_TRUE(out.commit().ok());
    struct stat st;
    ASSERT_EQ(stat("facts", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

}  // namespace
}  // namespace console

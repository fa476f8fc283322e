#include "console/files.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

namespace console {
namespace {

namespace fs = std::filesystem;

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
        fs::permissions(dir, fs::perms::owner_all);
        fs::remove_all(dir);
    }
    static void put(const std::string& name, const std::string& bytes) {
        std::ofstream(name, std::ios::binary) << bytes;
    }
    static std::string get(const std::string& name) {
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
    std::string bytes;
    while (auto b = in.read_byte()) bytes += char(*b);
    EXPECT_EQ(bytes, get("f"));
}

TEST_F(FileErrors, MessagesFromTheSystem) {
    fs::create_directory("sub");
    put("sub/present", "x");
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
    for (auto& entry : fs::directory_iterator(dir)) EXPECT_EQ(entry.path().filename().string().find(".facts."), std::string::npos);
}

TEST_F(SafeWrites, ADirectoryThatCannotBeWrittenFailsAndKeepsTheFile) {
    if (geteuid() == 0) GTEST_SKIP() << "root may write anywhere";
    put("facts", "OLD\r\n");
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    output_file out;
    EXPECT_EQ(out.open("facts").failure, "Path/File access error");
    EXPECT_EQ(get("facts"), "OLD\r\n");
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

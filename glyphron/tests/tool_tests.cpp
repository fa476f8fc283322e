// glyphron as a tool: its options, headless runs, weight files, the noise
// table and the learning curve.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "console/scripted_device.h"
#ifndef __EMSCRIPTEN__
#include "console/tests/in_child.h"
#endif
#include "glyphron.h"

namespace glyphron {
namespace {

// The status of read_options on a command line, and what it said on stderr.
struct read_result {
    // Empty when the run may go ahead; otherwise the exit status to end with, 0 after help or
    // version and 2 after a usage error.
    std::optional<int> status;
    options opts;
    std::string said;
};

// Takes the words without the program's name, which is put in front because read_options expects a
// whole argv. Both streams are captured to keep the test log quiet, and both captures have to be
// ended here, since googletest allows only one at a time for each stream.
read_result read(std::vector<const char*> words) {
    words.insert(words.begin(), "glyphron");
    read_result r;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    r.status = read_options(int(words.size()), words.data(), r.opts);
    (void)testing::internal::GetCapturedStdout();
    r.said = testing::internal::GetCapturedStderr();
    return r;
}

TEST(options, are_read_into_the_settings_of_a_run) {
    EXPECT_FALSE(read({}).status);
    // Covers both ways of giving a value, as the next word and after an equals sign.
    const read_result paced = read({"--pace", "3", "--seed=42", "--save-weights", "net.txt"});
    ASSERT_FALSE(paced.status);
    EXPECT_EQ(paced.opts.pace, 3);
    EXPECT_EQ(paced.opts.seed, 42);
    EXPECT_EQ(paced.opts.save_file, "net.txt");
    EXPECT_FALSE(paced.opts.headless);
    // The file named a does not exist, yet the options are accepted: read_options only notes the
    // name, and opening the file is left to read_command_line.
    const read_result headless =
        read({"--headless", "--cycles", "50", "--every=10", "--noise", "3", "--plot", "curve.svg", "--load-weights", "a"});
    ASSERT_FALSE(headless.status);
    EXPECT_TRUE(headless.opts.headless);
    EXPECT_EQ(headless.opts.cycles, 50);
    EXPECT_EQ(headless.opts.every, 10);
    EXPECT_EQ(headless.opts.noise, 3);
    EXPECT_EQ(headless.opts.plot_file, "curve.svg");
    EXPECT_EQ(headless.opts.load_file, "a");
    // Names in UTF-8 whose characters code page 437 has, as the console takes names.
    const read_result accented = read({"--save-weights", "r\xC3\xA9seau.txt", "--load-weights=\xC3\x84.txt"});
    ASSERT_FALSE(accented.status) << accented.said;
    // The name is kept in UTF-8, byte for byte, and not turned into code page 437.
    EXPECT_EQ(accented.opts.save_file, "r\xC3\xA9seau.txt");
    EXPECT_EQ(accented.opts.load_file, "\xC3\x84.txt");
    EXPECT_EQ(read({"--help"}).status, 0);
    EXPECT_EQ(read({"--version"}).status, 0);
}

TEST(options, a_bad_option_or_value_is_a_usage_error) {
    // Each entry breaks one rule: a value that is missing, negative, not a number or just over a
    // million; an option that needs --headless, or that --headless excludes; more flipped cells
    // than the 25 there are; a step of 0; a file name that is empty, holds a control character, is
    // not valid UTF-8 or has a character outside code page 437. The long seed is 2 to the power 53
    // plus 1, the first whole number a double cannot hold.
    const std::vector<const char*> bad[] = {
        {"--pace"},          {"--pace", "-1"},         {"--pace", "x"},       {"--pace", "1000001"},
        {"--cycles", "5"},   {"--headless", "--pace", "2"}, {"--headless", "--noise", "26"},
        {"--headless", "--every", "0"}, {"--bogus"},  {"--help", "--version"}, {"--save-weights", "w\xE6\x97\xA5"},
        {"--load-weights", "w\xE9"}, {"--save-weights", "a\tb"}, {"--save-weights", ""},
        {"--seed", "9007199254740993"}, {"--plot", "c.svg"}, {"--headless=1"},  {"--seed", "1e3"},
    };
    for (const auto& words : bad) {
        const read_result r = read(words);
        // The command line as typed, to tell in a failure which entry it was.
        std::string line = words[0];
        for (std::size_t k = 1; k < words.size(); ++k) line += std::string(" ") + words[k];
        EXPECT_EQ(r.status, 2) << line;
        // One line that says what is wrong, then the usage line.
        EXPECT_TRUE(r.said.starts_with("glyphron: ")) << r.said;
        EXPECT_NE(r.said.find("\nusage: glyphron "), std::string::npos) << r.said;
        EXPECT_EQ(std::count(r.said.begin(), r.said.end(), '\n'), 2) << r.said;
    }
}

// A directory of its own for each test that writes files.
struct in_scratch_directory : testing::Test {
    // Taken when the fixture is constructed, before SetUp moves to the new directory, so that
    // TearDown can go back.
    std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::path dir;
    void SetUp() override {
        umask(022);  // WebAssembly starts with 0777, which would make new files unreadable
        // An array and not a pointer to a literal, because mkdtemp writes the final name over the
        // X's.
        char name[] = "/tmp/glyphron-tool-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir = name;
        // From here on the tests can use bare file names, and nothing they write lands where the
        // tests were started.
        std::filesystem::current_path(dir);
    }
    void TearDown() override {
        // Leaves the directory before removing it, so that the process is not left in one that no
        // longer exists.
        std::filesystem::current_path(before);
        std::filesystem::remove_all(dir);
    }
    // Reads in binary, so comparisons are byte for byte. A file that cannot be opened gives an
    // empty string, not an error.
    static std::string contents(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void write(const std::string& name, const std::string& text) {
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before anyone reads it.
        std::ofstream(name, std::ios::binary) << text;
    }
    // A headless run; what it wrote on stdout.
    static std::string headless(start_settings start, int* status = nullptr) {
        // The settings are passed by value, so a test can reuse its own for the next run.
        start.opts.headless = true;
        std::FILE* out = std::tmpfile();
        // Messages go to a file of their own and are dropped, so the text returned holds nothing
        // but stdout.
        std::FILE* err = std::tmpfile();
        const int s = run_headless(start, out, err);
        if (status) *status = s;
        // The same stream was just written; C requires a repositioning such as this before it is
        // read.
        std::rewind(out);
        std::string text;
        // c is an int so that EOF stays distinct from a byte of 255.
        for (int c; (c = std::fgetc(out)) != EOF;) text.push_back(char(c));
        std::fclose(out);
        std::fclose(err);
        return text;
    }
};

using headless_run = in_scratch_directory;

// The lines without their last figure, the rate.
std::vector<std::string> without_rates(const std::string& csv) {
    std::vector<std::string> lines;
    std::istringstream in(csv);
    for (std::string line; std::getline(in, line);) lines.push_back(line.substr(0, line.rfind(',')));
    return lines;
}

TEST_F(headless_run, repeats_exactly_from_a_seed) {
    start_settings start;
    start.opts.cycles = 250;
    start.opts.every = 50;
    start.opts.seed = 1234;
    const std::string first = headless(start), second = headless(start);
    const auto lines = without_rates(first);
    // The header and the lines for cycles 50, 100, 150, 200 and 250. This must hold before
    // lines[5] is read below.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(first.substr(0, first.find('\n') + 1), csv_header);
    EXPECT_TRUE(lines[1].starts_with("50,")) << lines[1];
    EXPECT_TRUE(lines[5].starts_with("250,")) << lines[5];
    EXPECT_EQ(without_rates(second), lines);
    // The rate is a whole number above 0.
    const std::string last = first.substr(first.rfind(',', first.size() - 2) + 1);
    EXPECT_GT(std::stod(last), 0);
    start.opts.seed = 1235;
    EXPECT_NE(without_rates(headless(start)), lines);
    // A last cycle that is not a multiple of the step is told too.
    start.opts.cycles = 70;
    const auto short_run = without_rates(headless(start));
    // The header, cycle 50 and cycle 70.
    ASSERT_EQ(short_run.size(), 3u);
    EXPECT_TRUE(short_run[2].starts_with("70,"));
}

#ifndef __EMSCRIPTEN__
// A run started under nohup has hangups ignored: one that comes meanwhile
// neither stops the run nor ends the program, and it stays ignored after.
TEST_F(headless_run, a_signal_ignored_at_the_start_stays_ignored) {
    // Runs in a child process, because how a signal is handled belongs to the whole process and
    // would carry over to later tests. The findings come back as one string.
    const std::string result = console::testing::in_child([] {
        signal(SIGHUP, SIG_IGN);
        // An output that takes the lines and raises a hangup at the first.
        static int lines = 0;
        cookie_io_functions_t io{};
        // A C callback cannot be a lambda with captures, which is why the line count is static.
        // Returning the full size tells the stream that everything was taken.
        io.write = [](void*, const char* bytes, std::size_t size) -> ssize_t {
            if (lines == 0) raise(SIGHUP);
            lines += int(std::count(bytes, bytes + size, '\n'));
            return ssize_t(size);
        };
        std::FILE* out = fopencookie(nullptr, "w", io);
        if (!out) return std::string("no stream");
        // Without a buffer each write reaches the callback while the run is going on. With one,
        // the hangup might come only when the stream is closed, after run_headless has returned.
        setvbuf(out, nullptr, _IONBF, 0);
        start_settings start;
        start.opts.headless = true;
        start.opts.cycles = 50;
        start.opts.every = 1;
        start.opts.seed = 1;
        const int status = run_headless(start, out, stderr);
        std::fclose(out);
        struct sigaction after{};
        // With no new action given, sigaction only reports the present one.
        sigaction(SIGHUP, nullptr, &after);
        return "status " + std::to_string(status) + ", " + std::to_string(lines) + " lines" +
               (after.sa_handler == SIG_IGN ? ", still ignored" : ", no longer ignored");
    });
    // 51 lines are the header and one for each of the 50 cycles, so the run went on to its end
    // after the hangup.
    EXPECT_EQ(result, "status 0, 51 lines, still ignored");
}
#endif

TEST_F(headless_run, saved_weights_load_and_save_again_the_same) {
    start_settings start;
    start.opts.cycles = 40;
    start.opts.seed = 99;
    start.opts.save_file = "first.txt";
    int status = -1;
    headless(start, &status);
    EXPECT_EQ(status, 0);
    const weight_set_or_refusal loaded = read_weight_file("first.txt");
    ASSERT_TRUE(loaded.weights) << loaded.refusal;
    start_settings again;
    // No training at all: the second file can differ from the first only through loading or
    // saving.
    again.opts.cycles = 0;
    again.opts.seed = 5;  // other random weights, which the loaded ones replace
    again.weights = loaded.weights;
    again.opts.save_file = "second.txt";
    headless(again, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(contents("first.txt"), contents("second.txt"));
    // A name in UTF-8 is the file of that name.
    again.opts.save_file = "r\xC3\xA9seau.txt";
    headless(again, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(contents("r\xC3\xA9seau.txt"), contents("first.txt"));
    EXPECT_TRUE(read_weight_file("r\xC3\xA9seau.txt").weights);
    // 25 inputs, 31 middle neurons and 36 outputs. The input weights have 26 rows because the bias
    // counts as one more input.
    EXPECT_TRUE(contents("first.txt").starts_with("glyphron weights 1\nlayers 25 31 36\ninput weights 26 31\n"));
    // Training goes on from them as from the network that was saved.
    start.opts.cycles = 60;
    start.opts.save_file.clear();
    again.opts.cycles = 20;
    again.opts.save_file = "third.txt";
    start.opts.save_file = "fourth.txt";
    headless(start);
    headless(again);
    EXPECT_EQ(contents("third.txt"), contents("fourth.txt"));
}

// On the screen the weights are saved when the program ends: after the
// information screen, or when a signal ends it in training or there.
TEST_F(headless_run, the_screen_run_saves_the_weights_however_it_ends) {
    const struct {
        const char* name;
        // A space pauses and then waits for a key; q leaves training for the information screen,
        // which waits for one too. Either way the first key waited for comes after a full cycle.
        const char* keys;  // after a cycle of training
        bool by_signal;
    } cases[] = {
        {"a key, then the information screen", "q\n", false},
        {"a signal while paused", " \n", true},
        {"a signal at the information screen", "q\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        console::scripted_device dev;
        console::session session(dev, {"glyphron", console::screen_style::full_screen});
        auto net = std::make_unique<network_state>();
        training_state t;
        start_settings start;
        start.opts.seed = 4;
        start.opts.save_file = "kept.txt";
        dev.idle(1);
        dev.type("x\n");  // skips the demonstration
        // One quiet poll ends the emptying before training, and the others let every pattern of
        // the first cycle pass.
        dev.idle(1 + pattern_count);
        dev.type(c.keys);
        dev.idle(1);
        dev.type("k\n");
        if (c.by_signal) {
            dev.failing_read = 0;  // the first key waited for
            // Stands in for the signal: the waiting read throws what ends the program, with the
            // usual status of 128 plus the signal's number.
            dev.failure = std::make_exception_ptr(console::program_end{128 + SIGTERM});
        }
        // start is expected to end by throwing program_end, after a key as well as after a signal.
        // If it simply returned, the status would stay -1 and the check would fail.
        int status = -1;
        try {
            glyphron::start(*net, t, start);
        } catch (const console::program_end& end) {
            status = end.exit_status;
        }
        EXPECT_EQ(status, c.by_signal ? 128 + SIGTERM : 0);
        EXPECT_EQ(t.cycle_count, 2);
        EXPECT_EQ(contents("kept.txt"), weight_file_text(*net));
        // Otherwise a case that saved nothing could find the file of the case before.
        std::filesystem::remove("kept.txt");
    }
}

TEST_F(headless_run, damaged_or_foreign_weight_files_are_refused_whole) {
    auto net = std::make_unique<network_state>();
    {
        console::scripted_device dev;
        console::session session(dev, {"glyphron", console::screen_style::full_screen});
        build_network(*net, 7);
    }
    const std::string good = weight_file_text(*net);
    // The untouched text has to be accepted first, or the refusals below would prove nothing about
    // the damage.
    ASSERT_TRUE(read_weight_file_text(good).weights);
    std::string crlf;
    for (char c : good) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_TRUE(read_weight_file_text(crlf).weights) << "CR LF line ends";

    std::string digit_changed = good;
    // The three header lines take 55 characters, so a search from 60 on finds a digit among the
    // weights. It is replaced by another digit from 1 to 9, with 9 becoming 8, so the text keeps
    // its length and form and only the check can tell.
    const auto at = digit_changed.find_first_of("123456789", digit_changed.find("\n", 60));
    digit_changed[at] = digit_changed[at] == '9' ? '8' : char(digit_changed[at] + 1);
    // Each text is damaged in one way, and the refusal has to name that way. For another version,
    // all after the first line is left intact, so nothing but the version can be the reason.
    const struct {
        const char* name;
        std::string text;
        const char* refusal;
    } cases[] = {
        {"empty", "", "not a glyphron weight file"},
        {"foreign", "P6\n25 25\n255\n", "not a glyphron weight file"},
        {"another version", "glyphron weights 2\n" + good.substr(good.find('\n') + 1), "another version (2)"},
        {"other layers", "glyphron weights 1\nlayers 25 30 36\n", "other layer sizes"},
        {"header only", "glyphron weights 1\n", "cut short"},
        {"cut in half", good.substr(0, good.size() / 2), "cut short"},
        {"no check", good.substr(0, good.rfind("check")), "cut short"},
        {"a digit changed", digit_changed, "its check does not match"},
        {"a line more", good + "1 2 3\n", "more lines"},
        {"an empty line more", good + "\n", "more lines"},
    };
    for (const auto& c : cases) {
        const weight_set_or_refusal r = read_weight_file_text(c.text);
        EXPECT_FALSE(r.weights) << c.name;
        EXPECT_NE(r.refusal.find(c.refusal), std::string::npos) << c.name << ": " << r.refusal;
    }
    // Through the command line: one line, status 2, and nothing runs.
    write("damaged.txt", digit_changed);
    // The second file is never written, so this also covers one that cannot be opened.
    for (const char* name : {"damaged.txt", "missing.txt"}) {
        start_settings start;
        const char* argv[] = {"glyphron", "--load-weights", name};
        testing::internal::CaptureStderr();
        const auto status = read_command_line(3, argv, start);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, 2);
        EXPECT_FALSE(start.weights);
        // One line only: unlike a bad option, a bad file does not bring up the usage line.
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_TRUE(said.starts_with(std::string("glyphron: ") + name + ": ")) << said;
    }
}

TEST_F(headless_run, the_noise_table_with_no_cell_flipped_is_the_plain_recognition) {
    auto net = std::make_unique<network_state>();
    auto reference = std::make_unique<network_state>();
    noise_results results;
    {
        console::scripted_device dev;
        console::session session(dev, {"glyphron", console::screen_style::full_screen});
        build_network(*net, 3);
        training_state t;
        for (int cycle = 0; cycle < 60; ++cycle) train_cycle_quietly(*net, t, false);
        // Up to 3 flipped cells with 200 trials each, which gives the four rows 0 to 3 checked
        // below.
        results = noise_table(*net, 3, 200);
    }
    ASSERT_EQ(results.recognised.size(), 4u);
    int recognised = 0;
    for (int p = 1; p <= pattern_count; ++p) {
        // The plain step's forward pass, before it changes a weight.
        *reference = *net;
        train_pattern_reference(*reference, p);
        const bool seen = recognised_as(reference->output_levels) == p;
        recognised += seen;
        // With nothing flipped all 200 trials see the same picture, so a glyph is recognised in
        // all of them or in none.
        EXPECT_EQ(results.recognised[0][std::size_t(p)], seen ? 200 : 0) << p;
        for (const auto& row : results.recognised) EXPECT_LE(row[std::size_t(p)], 200);
    }
    // Guards against a network so untrained that every count is 0 and the comparison above says
    // little.
    EXPECT_GT(recognised, 0);
    const std::string table = noise_table_text(results);
    EXPECT_NE(table.find("glyph      0      1      2      3\n"), std::string::npos) << table;
    EXPECT_NE(table.find("\nall  "), std::string::npos);
    // 39 lines in all: 36 for the glyphs, one for all of them together and two more.
    EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 2 + pattern_count + 1);
}

// However many lines a run writes, its picture keeps some 20 points a
// decade of cycles, and so does its memory.
TEST_F(headless_run, the_learning_curve_keeps_some_twenty_points_a_decade) {
    start_settings start;
    start.opts.cycles = 3000;
    start.opts.every = 1;
    start.opts.seed = 8;
    start.opts.plot_file = "curve.svg";
    const std::string csv = headless(start);
    // The output still has every cycle, 3000 lines and the header; only the picture is thinned.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 3001);
    const std::string svg = contents("curve.svg");
    const auto from = svg.find("points=\"");
    ASSERT_NE(from, std::string::npos);
    // The 8 skips points=" itself, so that the next quote found is the closing one. Each point is
    // written x,y, so commas count points.
    const std::string points = svg.substr(from, svg.find('"', from + 8) - from);
    const auto count = std::count(points.begin(), points.end(), ',');
    // 3000 cycles span about 3.5 decades, which at 20 points each makes some 70. The first decade
    // has only ten whole cycles to offer, so the bounds are wide.
    EXPECT_GE(count, 50);   // about 20 for each of the decades up to 3000
    EXPECT_LE(count, 100);
}

TEST(learning_curve, draws_both_errors_and_the_recognised_glyphs) {
    // Three points a decade apart; the last, at cycle 1000, brings the axis to the mark written
    // 1k.
    const std::vector<curve_point> curve = {{10, 3, 0.05, 0.99, 1e9}, {100, 20, 0.01, 0.6, 1e9}, {1000, 36, 0.002, 0.05, 1e9}};
    const std::string svg = learning_curve_svg(curve);
    EXPECT_TRUE(svg.starts_with("<?xml"));
    EXPECT_TRUE(svg.ends_with("</svg>\n"));
    std::size_t polylines = 0;
    for (std::size_t at = svg.find("<polyline"); at != std::string::npos; at = svg.find("<polyline", at + 1)) {
        ++polylines;
        // Cuts out the text between points=" and the end of this polyline, so the commas counted
        // belong to this curve alone.
        const std::string points = svg.substr(svg.find("points=\"", at) + 8, svg.find("\"/>", at) - svg.find("points=\"", at) - 8);
        EXPECT_EQ(std::count(points.begin(), points.end(), ','), 3) << points;
    }
    EXPECT_EQ(polylines, 3u);
    for (const char* label : {"average error", "largest error", "glyphs recognised", "training cycle", ">1k<"})
        EXPECT_NE(svg.find(label), std::string::npos) << label;
}

}  // namespace
}  // namespace glyphron

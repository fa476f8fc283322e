#include <cstring>

#include "harness.h"

namespace glyphron {
namespace {

using screen_test = training_screen_test;

// A row of 80 blanks with texts (UTF-8, '~' for code 0) put at columns.
std::string row_with(std::string base, std::initializer_list<std::pair<int, const char*>> texts) {
    base = cp437(base);
    base.resize(80, ' ');
    for (const auto& [column, text] : texts) {
        const std::string t = cp437(text);
        base.replace(std::size_t(column - 1), t.size(), t);
    }
    return base;
}

const std::string panel = "        ║           ║                                                  ║";

TEST_F(screen_test, map_after_the_first_pattern) {
    dev.idle(1);
    dev.type("q\n");  // read after pattern 2, which is then not drawn
    EXPECT_FALSE(run_cycle(*net, t));
    const std::string expected[25] = {
        row_with("", {}),
        row_with("", {{14, "     SYNAPTRIX GLYPHRON"}}),
        row_with("", {}),
        row_with("", {{5, "A NETWORK THAT LEARNS 36 GLYPHS BY BACK-PROPAGATION"}}),
        row_with("", {}),
        row_with("", {}),
        row_with("        ╔═══════════╦══════════════════════════════════════════════════╗", {}),
        row_with(panel, {{25, " input"}, {33, "██████···███████···██···█"}}),
        row_with(panel, {{13, "█████"}, {24, "PATTERN"}, {33, "1234567890123456789012345"}}),
        row_with(panel, {{13, "█···█"}, {23, "  output"}}),
        row_with(panel, {{13, "█████"}, {33, "■"}}),
        row_with(panel, {{13, "█···█"}, {25, "TARGET"}, {32, "~█"}}),
        row_with(panel, {{13, "█···█"}, {33, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"}}),
        row_with(panel, {{12, "       "}, {25, "OUTPUT"}, {32, "~█"}}),
        row_with("        ╚═══════════╩══════════════════════════════════════════════════╝", {}),
        row_with("", {{9, "<<"}, {12, "TOGGLE [SPACEBAR] TO PAUSE.   PRESS ANY OTHER KEY TO QUIT."}, {71, ">>"}}),
        row_with("        ╔═══════════════════════════════╗   ╔══════════════════════════╗", {}),
        row_with("        ║   target output ■ 0.5000 ■ A ■║   ║  pattern number ■ 1      ║", {}),
        row_with("        ║  maximum output ■ 0.5000 ■ A ■║   ║  training cycle ■ 1      ║", {}),
        row_with("        ║ connections/sec ■             ║   ║ true this cycle ■ 1      ║", {}),
        row_with("        ║   input neurons ■ 25 + 1 bias ║   ║ true last cycle ■        ║", {}),
        row_with("        ║  middle neurons ■ 31 + 1 bias ║   ║   average error ■        ║", {}),
        row_with("        ║  output neurons ■ 36          ║   ║   maximum error ■        ║", {}),
        row_with("        ╚═══════════════════════════════╝   ╚══════════════════════════╝", {}),
        row_with("", {}),
    };
    for (int r = 1; r <= 25; ++r) EXPECT_EQ(row(r), expected[r - 1]) << "row " << r;

    const struct {
        int row, column;
        std::uint8_t attribute;
    } attributes[] = {
        {1, 1, 0x1F},  {2, 19, 0x1F},  {16, 9, 0x9F}, {16, 10, 0x9F}, {16, 71, 0x9F}, {16, 72, 0x9F},
        {16, 12, 0x1F}, {12, 32, 0x11}, {12, 33, 0x1F}, {14, 33, 0x1F}, {8, 33, 0x1F}, {25, 80, 0x1F},
    };
    for (const auto& a : attributes)
        EXPECT_EQ(console::screen().at(a.row, a.column).attribute, a.attribute) << a.row << "," << a.column;
    EXPECT_EQ(t.key, console::keys::character('q'));
}

TEST_F(screen_test, first_cycle_shows_the_figures) {
    dev.clock_step = 0.25;  // the start and the end of the cycle are read
    dev.idle(2 * pattern_count);
    ASSERT_TRUE(run_cycle(*net, t));
    EXPECT_EQ(row(20).substr(27, 13), " 281952      ");  // 70488 / 0.25
    EXPECT_EQ(row(18).substr(63, 8), " 36     ");
    EXPECT_EQ(row(19).substr(63, 8), " 1      ");
    int recognised = 0;
    for (int c = 33; c <= 68; ++c) recognised += row(11)[std::size_t(c - 1)] == glyphs::small_square;
    EXPECT_EQ(row(21).substr(63, 8), console::format_number(recognised) + std::string(6 - std::to_string(recognised).size(), ' '));
    EXPECT_EQ(t.correct_count, 0);
    EXPECT_EQ(row(22).substr(64, 6), console::format_using("#.####", t.average_error));
    EXPECT_EQ(row(23).substr(64, 6), console::format_using("#.####", t.maximum_error));
    EXPECT_GT(t.average_error, 0);
    // The target marker stands only at the last pattern.
    EXPECT_EQ(row(12).substr(31, 37), cp437("~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~█"));

    ASSERT_TRUE(run_cycle(*net, t));
    EXPECT_EQ(row(19).substr(63, 4), " 2  ");
}

const std::string key_help_row =
    cp437("        << TOGGLE [SPACEBAR] TO PAUSE.   PRESS ANY OTHER KEY TO QUIT. >>        ");
const std::string blank_row(80, '\0');

// The key help stays for the first cycle or the first 4 seconds, whichever
// is longer, and comes back while training is paused.
TEST_F(screen_test, key_help_stays_at_first_and_comes_back_in_a_pause) {
    const struct {
        const char* name;
        double clock_step;  // two readings a cycle
        int cycles_shown;   // cycles after which it still shows
    } cases[] = {
        {"short cycles", 0.25, 8},  // the ninth ends at 4.25 s
        {"cycles of 3 s", 3, 1},    // the second ends at 9 s
        {"a first cycle of 5 s", 5, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        t = training_state{};
        build_with_weights(*net, 0);
        draw_training_screen(*net);
        dev.clock = 0;
        dev.clock_step = c.clock_step;
        for (int cycle = 1; cycle <= c.cycles_shown; ++cycle) {
            dev.idle(pattern_count);
            ASSERT_TRUE(run_cycle(*net, t));
            EXPECT_EQ(row(16), key_help_row) << "after cycle " << cycle;
        }
        dev.idle(pattern_count);
        ASSERT_TRUE(run_cycle(*net, t));
        EXPECT_EQ(row(16), blank_row);
    }
    // Paused in the cycle whose end closes the first seconds: blanked at its end.
    t = training_state{};
    dev.clock = 0;
    dev.clock_step = 0.5;  // cycle 5 ends at 4.5 s
    dev.idle(4 * pattern_count + 2);
    dev.type(" \n \n");
    dev.idle(pattern_count);
    for (int cycle = 1; cycle <= 5; ++cycle) ASSERT_TRUE(run_cycle(*net, t));
    EXPECT_EQ(row(16), blank_row);
    // Paused after that: the key help is written before the wait, and
    // blanked when training goes on.
    const std::size_t shown_before = dev.output.rfind(cp437("TOGGLE [SPACEBAR]"));
    dev.idle(3);
    dev.type(" \n \n");
    dev.idle(pattern_count);
    ASSERT_TRUE(run_cycle(*net, t));
    EXPECT_GT(dev.output.rfind(cp437("TOGGLE [SPACEBAR]")), shown_before);
    EXPECT_EQ(row(16), blank_row);
}

// A figure too long for its field is shown in a short form, and the frame
// beside it stays.
TEST_F(screen_test, figures_too_long_for_their_fields_keep_the_frame) {
    const struct {
        std::int64_t cycles;
        const char* field;  // columns 63 to 72
    } cases[] = {
        {999'999, "■ 999999 ║"},  {1'000'000, "■ 1.00M  ║"},  {1'149'999, "■ 1.14M  ║"},
        {12'345'678, "■ 12.3M  ║"}, {123'456'789, "■ 123M   ║"}, {9'999'999'999, "■ 9.99G  ║"},
    };
    for (const auto& c : cases) {
        draw_training_screen(*net);
        t.cycle_count = c.cycles;
        show_pattern_result(*net, t, 1);
        EXPECT_EQ(row(19).substr(62, 10), cp437(c.field)) << c.cycles;
    }
    t.connection_rate = 123'456'789'012;
    show_connection_rate(t);
    show_pending_results(*net, t);
    EXPECT_EQ(row(20).substr(26, 15), cp437("■ 123G        ║"));
    // A shorter rate after a longer one leaves none of the old digits.
    t.connection_rate = 12'345'678'901;
    show_connection_rate(t);
    show_pending_results(*net, t);
    t.connection_rate = 4'321;
    show_connection_rate(t);
    show_pending_results(*net, t);
    EXPECT_EQ(row(20).substr(26, 15), cp437("■ 4321        ║"));
    const struct {
        long long value;
        std::size_t width;
        const char* text;
    } forms[] = {{42, 8, " 42 "}, {-7, 8, "-7 "}, {12'345'678'901, 13, " 12345678901 "}, {999'999'999'999, 13, " 999G "},
                 {1'000'000'000'000, 13, " 1.00T "}, {-2'500'000, 8, "-2.50M "}};
    for (const auto& f : forms) EXPECT_EQ(fitted_number(f.value, f.width), f.text) << f.value;
}

TEST_F(screen_test, markers_and_marks_follow_the_winner) {
    const auto present = [&](int p, int winner) {
        std::memset(net->output_levels, 0, sizeof net->output_levels);
        if (winner > 0) net->output_levels[winner] = 9000;
        show_pattern_result(*net, t, p);
    };
    const auto cell = [](int r, int c) { return console::screen().at(r, c).character; };
    t.cycle_count = 1;
    present(1, 3);
    EXPECT_EQ(cell(14, 35), std::uint8_t(glyphs::block));
    EXPECT_EQ(cell(11, 33), 'C');
    EXPECT_EQ(row(19).substr(28, 10), cp437("0.9000 ■ C"));
    present(2, 3);  // the same winner: its marker stays
    EXPECT_EQ(cell(14, 35), std::uint8_t(glyphs::block));
    present(3, 3);
    EXPECT_EQ(cell(11, 35), std::uint8_t(glyphs::small_square));
    EXPECT_EQ(row(20).substr(63, 3), " 1 ");
    present(1, 1);  // recognised now: the old output marker is blanked
    EXPECT_EQ(cell(14, 35), 0);
    EXPECT_EQ(cell(14, 33), std::uint8_t(glyphs::block));
    EXPECT_EQ(cell(11, 33), std::uint8_t(glyphs::small_square));
    EXPECT_EQ(cell(12, 35), 0);
    EXPECT_EQ(console::screen().at(12, 35).attribute, 0x11);
    EXPECT_EQ(cell(12, 33), std::uint8_t(glyphs::block));
    present(1, 5);  // missed again: the square gives way to the wrong label
    EXPECT_EQ(cell(11, 33), 'E');
    present(2, 0);  // no level above 0: the winner stays 5
    EXPECT_EQ(t.winner, 5);
    EXPECT_EQ(cell(14, 37), std::uint8_t(glyphs::block));
    EXPECT_EQ(cell(11, 34), 'E');
}

}  // namespace
}  // namespace glyphron

namespace glyphron {
namespace {

// A scripted device that keeps the screen at every frame a terminal shows:
// at a poll after the program was told a frame is due, and before every
// wait (but not as a line is taken, as the scripted device does).
struct frame_recorder : console::scripted_device {
    struct frame {
        int poll;  // the polls before it
        bool before_wait;
        console::screen_model screen;
    };
    std::vector<frame> frames;
    int polls = 0;
    bool due = false, taking = false;

    console::key read_key(double timeout_seconds) override {
        taking = true;
        const console::key k = scripted_device::read_key(timeout_seconds);
        taking = false;
        return k;
    }
    bool frame_due() override {
        due = scripted_device::frame_due();
        return due;
    }
    void flush(bool before_wait) override {
        if (before_wait && taking) return;
        if (before_wait || due) frames.push_back({polls, before_wait, console::screen()});
        if (!before_wait) {
            ++polls;
            due = false;
        }
    }
};

// Training with the same keys and clock, its screen written after every
// pattern, and written only when a frame is due: every frame shows the same.
TEST(deferred_screen, every_frame_equals_the_screen_written_after_every_pattern) {
    const auto train = [](int frame_every) {
        frame_recorder dev;
        dev.frame_every = frame_every;
        console::session session(dev, {"glyphron", console::screen_style::full_screen});
        auto net = std::make_unique<network_state>();
        training_state t;
        dev.clock = 5000.5;
        build_network(*net);
        draw_training_screen(*net);
        dev.clock_step = 0.0625;
        dev.idle(40 * pattern_count + 5);
        dev.type(" \n \n");  // a pause in the 41st cycle
        dev.idle(20 * pattern_count);
        for (int cycle = 0; cycle < 60; ++cycle) EXPECT_TRUE(run_cycle(*net, t));
        return dev.frames;
    };
    const auto written_every_time = train(1);
    for (int every : {7, 36, 100}) {
        const auto deferred = train(every);
        ASSERT_GT(deferred.size(), 10u);
        std::size_t at = 0;
        for (const auto& f : deferred) {
            const auto before = [](const frame_recorder::frame& a, const frame_recorder::frame& b) {
                return a.poll < b.poll || (a.poll == b.poll && !a.before_wait && b.before_wait);
            };
            while (at < written_every_time.size() && before(written_every_time[at], f)) ++at;
            ASSERT_LT(at, written_every_time.size());
            ASSERT_EQ(written_every_time[at].poll, f.poll);
            ASSERT_EQ(written_every_time[at].before_wait, f.before_wait);
            for (int r = 1; r <= console::screen_rows; ++r)
                for (int c = 1; c <= console::screen_columns; ++c)
                    ASSERT_EQ(f.screen.at(r, c), written_every_time[at].screen.at(r, c))
                        << "frame every " << every << ", poll " << f.poll << ", row " << r << ", column " << c;
        }
    }
}

// At a pace of N cycles a second each pattern waits its turn, and is on the
// screen while it waits.
TEST(paced_training, each_pattern_is_shown_for_its_share_of_the_second) {
    for (int pace : {1, 4}) {
        SCOPED_TRACE(pace);
        frame_recorder dev;
        console::session session(dev, {"glyphron", console::screen_style::full_screen});
        auto net = std::make_unique<network_state>();
        training_state t;
        build_with_weights(*net, 0);
        draw_training_screen(*net);
        t.pace = pace;
        dev.idle(4 * pattern_count);  // a poll and a wait for each pattern, two cycles
        ASSERT_TRUE(run_cycle(*net, t));
        ASSERT_TRUE(run_cycle(*net, t));
        EXPECT_DOUBLE_EQ(dev.clock, 2.0 / pace);  // only the waits move this clock
        EXPECT_EQ(t.connection_rate, 70488 * pace);
        std::vector<std::string> shown;  // the pattern number at each wait
        for (const auto& f : dev.frames)
            if (f.before_wait) shown.push_back(f.screen.row_text(18).substr(63, 3));
        ASSERT_EQ(shown.size(), 2u * pattern_count);
        for (int p = 1; p <= pattern_count; ++p) EXPECT_EQ(shown[std::size_t(p - 1)], console::format_number(p).substr(0, 3));
    }
}

}  // namespace
}  // namespace glyphron

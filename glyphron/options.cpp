// The command line: the options of a screen run and of a headless one, and
// the weight file to start from, read before anything else happens.
#include <charconv>
#include <cstdio>
#include <string>

#include "console/command_line.h"
#include "console/files.h"
#include "glyphron.h"

namespace glyphron {

namespace {

// The ranges and option names in this text are written by hand. A change to `number_options` or
// `file_options` has to be made here too.
constexpr console::program_usage usage{
    "glyphron",
    "[--pace N] [--seed S] [--load-weights FILE] [--save-weights FILE] "
    "[--headless [--cycles N] [--every K] [--noise K] [--plot FILE]]",
    "\n"
    "Trains a network of 25 inputs, 31 middle neurons and 36 outputs by\n"
    "back-propagation to read the letters A to Z and the digits 0 to 9, live on\n"
    "an 80x25 screen: space pauses, any other key quits.\n"
    "\n"
    "  --pace N             at most N training cycles a second (0, the default,\n"
    "                       is as fast as it can); at 1 every glyph is seen\n"
    "  --seed S             random weights from seed S (0 to 2^53), so that a\n"
    "                       run repeats exactly\n"
    "  --load-weights FILE  start from the network saved in FILE\n"
    "  --save-weights FILE  save the network in FILE when the program ends\n"
    "  --headless           train without a screen, writing a CSV line every K\n"
    "                       cycles: cycle, correct, average error, largest\n"
    "                       error, connections per second\n"
    "    --cycles N         train N cycles (default 10000)\n"
    "    --every K          a line every K cycles (default 100)\n"
    "    --noise K          then show each glyph with 0 to K cells flipped and\n"
    "                       tell how often it is still recognised\n"
    "    --plot FILE        draw the learning curve in FILE, an SVG picture\n"
    "  --help               show this help and exit\n"
    "  --version            show the version and exit\n"
    "\n"
    "See glyphron(6).\n"};

// One row for each option that takes a number. The member pointer lets a single loop in
// `read_options` check and store them all.
struct number_option {
    std::string_view name;
    std::int64_t least, most;
    std::int64_t options::*field;
};

// Both bounds are allowed values. `start` passes the seed on as a double, which holds every whole
// number up to 2^53 exactly; above that, two seeds could become the same. `--noise` stops at
// `input_count` because `noise_table` flips distinct cells.
constexpr number_option number_options[] = {
    {"--pace", 0, 1'000'000, &options::pace},
    {"--cycles", 0, 1'000'000'000'000, &options::cycles},
    {"--every", 1, 1'000'000'000'000, &options::every},
    {"--seed", 0, std::int64_t(1) << 53, &options::seed},
    {"--noise", 0, input_count, &options::noise},
};

struct file_option {
    std::string_view name;
    std::string options::*field;
};

constexpr file_option file_options[] = {
    {"--load-weights", &options::load_file},
    {"--save-weights", &options::save_file},
    {"--plot", &options::plot_file},
};

// Accepts decimal digits and nothing else: "007" gives 7, while "", "12x", " 5" and a number too
// large for 64 bits give nothing.
std::optional<std::int64_t> whole_number(std::string_view text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // The test for empty text comes first because `text[0]` may not be read without it. The minus
    // sign needs its own test, since `from_chars` would accept it and let "-0" through as 0.
    if (text.empty() || text[0] == '-' || text[0] == '+' || error != std::errc() || stop != end) return std::nullopt;
    return value;
}

// A control character in a file name would break the one-line messages
// that name the file.
bool has_control(std::string_view name) {
    // Without the cast, the bytes of UTF-8 characters beyond ASCII would be negative where char is
    // signed, and would count as control characters.
    for (const char c : name)
        if (static_cast<unsigned char>(c) < ' ' || c == '\x7F') return true;
    return false;
}

std::string quoted(std::string_view text) { return std::string("'").append(text).append("'"); }

// An option and its value; the value may also follow it after "=".
struct option_word {
    std::string_view name;
    std::optional<std::string_view> value;
};

// Cuts at the first "=" only, so "--plot=a=b.svg" has the value "a=b.svg". "--plot=" has an empty
// value, which is not the same as none: with none, the next word is taken.
option_word split(std::string_view word) {
    const auto equals = word.find('=');
    if (word.starts_with("--") && equals != std::string_view::npos) return {word.substr(0, equals), word.substr(equals + 1)};
    return {word, std::nullopt};
}

}  // namespace

// An empty result means go on; a number is the status to end with, and `opts` may then be partly
// filled. Words are handled from left to right, so the first wrong one is reported and a repeated
// option keeps its last value.
std::optional<int> read_options(int argc, const char* const* argv, options& opts) {
    bool headless_only = false;  // an option of headless runs was given
    std::string_view headless_option;
    for (int k = 1; k < argc; ++k) {
        const std::string_view word = argv[k];
        if (word == "--help" || word == "--version") {
            // Help and version must stand alone. Words before them have already been read by now,
            // so "--pace x --help" complains about the pace.
            if (argc > 2) return console::usage_error(usage, "too many arguments");
            return console::answer_help_or_version(word, usage);
        }
        const option_word parts = split(word);
        const std::string_view name = parts.name;
        const std::optional<std::string_view> value = parts.value;
        // Moves k past a value that stands in the next word, so the main loop does not read it as
        // an option. The next word is taken whatever it looks like, even if it starts with "--".
        // It is called only after a name has matched, so an unknown option uses up nothing.
        const auto take_value = [&]() -> std::optional<std::string_view> {
            if (value) return value;
            if (k + 1 < argc) return std::string_view(argv[++k]);
            return std::nullopt;
        };
        // "--headless=yes" does not match here, finds no row in the tables either, and ends as an
        // unknown option.
        if (name == "--headless" && !value) {
            opts.headless = true;
            continue;
        }
        bool known = false;
        for (const number_option& o : number_options) {
            if (name != o.name) continue;
            known = true;
            const auto text = take_value();
            if (!text) return console::usage_error(usage, std::string(name) + " needs a number");
            const auto number = whole_number(*text);
            if (!number || *number < o.least || *number > o.most)
                return console::usage_error(usage, std::string(name) + " takes a whole number from " +
                                                       std::to_string(o.least) + " to " + std::to_string(o.most) +
                                                       ", not " + quoted(*text));
            opts.*o.field = *number;
        }
        for (const file_option& o : file_options) {
            if (name != o.name) continue;
            known = true;
            const auto text = take_value();
            if (!text) return console::usage_error(usage, std::string(name) + " needs a file name");
            // The console takes names in code page 437.
            if (text->empty()) return console::usage_error(usage, std::string(name) + " needs a file name");
            if (has_control(*text))
                return console::usage_error(usage, std::string(name) + " takes a file name without control characters");
            // The conversion serves only as a check; the name is stored as it was typed. Control
            // characters were refused above, so quoting the name here keeps the message on one
            // line.
            if (!console::file_name_from_utf8(*text))
                return console::usage_error(usage, std::string(name) +
                                                       " takes a file name of characters that code page 437 has, not " +
                                                       quoted(*text));
            opts.*o.field = std::string(*text);
        }
        if (!known) return console::usage_error(usage, "unknown option " + quoted(word));
        // A new option that makes sense only without a screen needs its name here as well as its
        // row in a table.
        if (name == "--cycles" || name == "--every" || name == "--noise" || name == "--plot") {
            headless_only = true;
            headless_option = name;
        }
    }
    // Checked after the loop because the order of options is free: "--cycles 5 --headless" is as
    // good as the reverse. The message names the last such option given.
    if (headless_only && !opts.headless)
        return console::usage_error(usage, std::string(headless_option) + " needs --headless");
    // Tests the value, not whether the option was given, so "--headless --pace 0" is accepted.
    if (opts.headless && opts.pace != 0) return console::usage_error(usage, "--pace needs a screen, not --headless");
    return std::nullopt;
}

// Reads the weight file before the screen is touched, so a refusal is a plain line on stderr and
// status 2. `start.weights` is set only when the file was accepted; `start` later puts those
// weights over the random ones.
std::optional<int> read_command_line(int argc, const char* const* argv, start_settings& start) {
    // Tests whether there is a status, not its value, so a status of 0 ends the program too.
    if (const auto status = read_options(argc, argv, start.opts)) return status;
    // Empty can only mean that the option was not given, since `read_options` refuses an empty
    // name.
    if (start.opts.load_file.empty()) return std::nullopt;
    weight_set_or_refusal loaded = read_weight_file(start.opts.load_file);
    if (!loaded.weights) {
        std::fprintf(stderr, "glyphron: %s: %s\n", start.opts.load_file.c_str(), loaded.refusal.c_str());
        return 2;
    }
    start.weights = *loaded.weights;
    return std::nullopt;
}

}  // namespace glyphron

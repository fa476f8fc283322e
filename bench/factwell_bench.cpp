// Times factwell's questions in process on the scripted device, the output
// kept but not shown:
// - short questions of each family on a full memory of short sentences;
// - long questions (up to 1000 words) of each path of each family on a full
//   memory of 1500 sentences of 1000 characters, their words drawn from the
//   memory's words or copied from its sentences, so that pieces and cuts are
//   found often;
// - the LOAD of a 1500-line fact file.
// Prints the minimum and median microseconds of each, and for each question
// a hash of the lines it wrote, so that two builds can be shown to answer
// alike.
//
// Options: --runs=N (timed runs of each question), --most-words=N (skip longer
// questions), --path=NAME (only the long questions of one path, as named in
// the table below), --show (the start of each long question),
// --only=short|long|load.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/scripted_device.h"
#include "factwell.h"

namespace {

// Varied sentences that share the common words of real ones (THE, A, IN, IS).
std::vector<std::string> memory_of_short_sentences() {
    // The moduli in the loop below are the lengths of these tables written out (19, 13, 11, 13),
    // so a table and its modulus must change together: a longer table would leave words unused, a
    // shorter one would be read past its end.
    const char* subjects[] = {"JOHN",
                              "MARY",
                              "THE TEACHER",
                              "A FARMER",
                              "THE OLD MAN",
                              "MY SISTER",
                              "THE DOCTOR",
                              "A CHILD",
                              "PETER",
                              "THE BAKER",
                              "OUR NEIGHBOUR",
                              "SUSAN",
                              "THE PILOT",
                              "A STUDENT",
                              "TOM",
                              "THE QUEEN",
                              "HIS FATHER",
                              "ANNA",
                              "THE GUARD"};
    const char* verbs[] = {"PAINTED",
                           "FOUND",
                           "BOUGHT",
                           "CLEANED",
                           "SOLD",
                           "CARRIED",
                           "MENDED",
                           "VISITED",
                           "WATCHED",
                           "OPENED",
                           "LOST",
                           "BUILT",
                           "DREW"};
    const char* things[] = {"A FENCE",
                            "THE BARN",
                            "TWO BOOKS",
                            "AN OLD CLOCK",
                            "THE WINDOW",
                            "A BLUE BOAT",
                            "THE GARDEN",
                            "THREE LETTERS",
                            "A WOODEN CHAIR",
                            "THE BRIDGE",
                            "A SMALL BOX"};
    const char* ends[] = {"IN THE MORNING",
                          "AT NOON",
                          "ON MONDAY",
                          "BECAUSE IT RAINED",
                          "BY HAND",
                          "FOR THE KING",
                          "SO THEY COULD SLEEP",
                          "WITH GREAT CARE",
                          "LAST YEAR",
                          "NEAR THE RIVER",
                          "TO PLEASE HER",
                          "AFTER DINNER",
                          "IN SECRET"};
    std::vector<std::string> memory;
    // 19, 13 and 11 share no factor, so subject, verb and thing together repeat only after 2717
    // sentences, more than a memory of 1500 takes. The ending moves on every seven sentences. For
    // i = 20 the indices are 1, 7, 9 and 2: MARY VISITED THE BRIDGE ON MONDAY.
    for (int i = 0; memory.size() < factwell::memory_capacity; ++i) {
        memory.push_back(std::string(subjects[i % 19]) + " " + verbs[i % 13] + " " + things[i % 11] + " " +
                         ends[(i / 7) % 13]);
    }
    // The sentences the questions below are about, spread through the memory.
    const char* facts[] = {"A BIRD IS AN ANIMAL",
                           "THE CAT IS ON THE MAT",
                           "JOHN OWNS A CAR",
                           "A DOG HAS FOUR LEGS",
                           "THE SKY IS BLUE BECAUSE OF THE AIR",
                           "JOHN TRAVELS BY TRAIN",
                           "JOHN HAS A CAR",
                           "BIRDS CAN FLY",
                           "MARY WILL GO TO SCHOOL IN MAY",
                           "THERE IS MUCH WATER IN THE LAKE"};
    // The ten facts replace the sentences at 75, 225 and so on up to 1425, so the memory must hold
    // at least 1426 sentences. Replacing rather than adding keeps it exactly full.
    for (std::size_t i = 0; i < std::size(facts); ++i) memory[150 * i + 75] = facts[i];
    return memory;
}

// A fixed sequence of numbers, the same on every machine.
struct random_numbers {
    // The seed, and then the running position in the sequence. Any start value will do, zero too,
    // since next() adds to it before mixing.
    std::uint64_t state;
    // One step of the splitmix64 generator: the state advances by a fixed odd step, and a mixed
    // copy of it is returned. The arithmetic relies on unsigned 64-bit wrap-around. Unlike the
    // distributions of the standard library, it gives the same numbers with every library, so
    // hashes from different builds can be compared.
    std::uint64_t next() {
        state += 0x9E3779B97F4A7C15u;
        std::uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }
    // A number from 0 to n - 1; n must not be zero. The remainder favours small values slightly,
    // which does not matter for the small n used here.
    std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }
};

// The words of the long sentences: the words the question families look for
// (forms of BE, DO, HAS, the linking and place words) among ordinary ones.
const char* const long_words[] = {
    "THE",     "A",      "AN",     "IS",     "ARE",    "WAS",     "WERE",   "DO",     "DOES",   "HAS",
    "HAVE",    "WILL",   "BECAUSE", "SO",    "FOR",    "TO",      "BY",     "AT",     "ON",     "IN",
    "AND",     "OF",     "JOHN",   "MARY",   "TEACHER", "FARMER", "MAN",    "SISTER", "DOCTOR", "CHILD",
    "PETER",   "BAKER",  "SUSAN",  "PILOT",  "STUDENT", "QUEEN",  "FATHER", "GUARD",  "BIRD",   "BIRDS",
    "CAT",     "CATS",   "DOG",    "DOGS",   "CAR",    "CARS",    "SKY",    "HOUSE",  "TREE",   "LAKE",
    "PAINTED", "FOUND",  "BOUGHT", "CLEANED", "SOLD",  "CARRIED", "MENDED", "VISITED", "WATCHED", "OPENED",
    "LOST",    "BUILT",  "DREW",   "FLY",    "FLIES",  "OWNS",    "OWN",    "LIVES",  "GO",     "WENT",
    "FENCE",   "BARN",   "TWO",    "BOOKS",  "OLD",    "CLOCK",   "WINDOW", "BLUE",   "BOAT",   "GARDEN",
    "THREE",   "LETTERS", "WOODEN", "CHAIR", "BRIDGE", "SMALL",   "BOX",    "MORNING", "NOON",  "MONDAY",
    "RAINED",  "HAND",   "KING",   "THEY",   "COULD",  "SLEEP",   "WITH",   "GREAT",  "CARE",   "LAST",
    "YEAR",    "NEAR",   "RIVER",  "PLEASE", "HER",    "AFTER",   "DINNER", "SECRET", "RED",    "GREEN",
    "TALL",    "TIRED",  "HOME",   "WATER",  "MUCH",   "MANY",    "LEGS",   "FOUR",   "TRAIN",  "SCHOOL"};

// The 120 words above take 649 characters with a space after each, which leaves about 350 for
// stock phrases. words_for also relies on this length when it picks where to start copying.
constexpr std::size_t long_sentence_length = 1000;

// The hardest memory for the searches: every sentence holds every word above
// once, in an order of its own, so that no sentence lacks a character or a
// pair that a question of these words holds and none is ruled out before it
// is searched; stock phrases fill the rest, as a text of one author repeats
// itself, so that a run copied from one sentence stands in part in many.
std::vector<std::string> memory_of_long_sentences() {
    // The fixed seed gives the same memory in every run of the program; without that the hashes of
    // the answers could not be compared.
    random_numbers random{1500};
    std::vector<std::string> phrases(40);
    for (std::string& phrase : phrases)
        for (std::size_t n = 3 + random.below(6); n > 0; --n) {
            // Each phrase has 3 to 8 words, since below(6) gives 0 to 5. Words may repeat within a
            // phrase.
            if (!phrase.empty()) phrase += ' ';
            phrase += long_words[random.below(std::size(long_words))];
        }
    std::vector<std::string> memory;
    std::vector<std::string> pieces;
    while (memory.size() < factwell::memory_capacity) {
        pieces.assign(std::begin(long_words), std::end(long_words));
        // Counts one separating space for each piece, so that the loop below knows when enough
        // phrases have been added without building the sentence first.
        std::size_t length = 0;
        for (const std::string& word : pieces) length += word.size() + 1;
        while (length < long_sentence_length) {
            pieces.push_back(phrases[random.below(phrases.size())]);
            length += pieces.back().size() + 1;
        }
        // A Fisher-Yates shuffle: each step swaps the last unsettled piece with one drawn from
        // those up to and including itself. A phrase is a single piece here, so its words stay
        // together and in order, while the single words scatter around it.
        for (std::size_t i = pieces.size(); i > 1; --i) std::swap(pieces[i - 1], pieces[random.below(i)]);
        std::string sentence;
        for (const std::string& piece : pieces) sentence += (sentence.empty() ? "" : " ") + piece;
        sentence.resize(long_sentence_length);
        // The end of the sentence can fall just after a word. The space there is overwritten
        // rather than removed, which keeps the length, and words_for depends on there being no
        // space at the end: it would copy an empty word from it.
        if (sentence.back() == ' ') sentence.back() = 'S';
        memory.push_back(sentence);
    }
    return memory;
}

// `count` words, drawn from the memory's words or copied from its sentences
// (from a random word on, into the next sentences when one ends).
std::string words_for(const std::vector<std::string>& memory, random_numbers& random, std::size_t count,
                      bool copied) {
    // Both start positions are drawn even when the words are not copied, so the drawn case uses up
    // these two numbers as well. Moving them into the copying branch would change every later
    // question of the same path.
    std::string words;
    std::size_t sentence = random.below(memory.size()), at = random.below(long_sentence_length / 2);
    // Moves from a random character in the first half to the start of the next word, so that a
    // copy never begins inside a word.
    at = memory[sentence].find(' ', at) + 1;
    for (std::size_t i = 0; i < count; ++i) {
        if (!words.empty()) words += ' ';
        if (!copied) {
            words += long_words[random.below(std::size(long_words))];
            continue;
        }
        // The current word runs from `at` to the next space; with no space left it is the last
        // word of its sentence, and copying goes on at the start of the next sentence, going round
        // from the last one to the first.
        std::size_t end = memory[sentence].find(' ', at);
        words.append(memory[sentence], at, end == std::string::npos ? std::string::npos : end - at);
        if (end == std::string::npos) {
            sentence = (sentence + 1) % memory.size();
            at = 0;
        } else {
            at = end + 1;
        }
    }
    return words;
}

// Counts spaces and adds one, so it is right only for text with single spaces between words and
// none at either end. Empty text counts as one word.
std::size_t word_count(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), ' ')) + 1;
}

// One path of a family: the words before the topic, and those between two
// parts of it (HOW MANY X ARE Y); the middle may be empty.
struct long_path {
    // Also the seed of the path's questions and the text that --path must match exactly, so
    // renaming a path gives it other questions and other hashes.
    const char* name;
    const char* front;
    // Either empty or exactly one word: long_question takes one word off its count for it.
    const char* middle;
};

// The fronts and middles are joined with single spaces by long_question, so they hold no spaces at
// their ends.
const long_path long_paths[] = {
    {"WHAT IS", "WHAT IS", ""},
    {"WHAT X IS", "WHAT", "IS"},
    {"WHAT DOES", "WHAT DOES", ""},
    {"WHAT X DOES", "WHAT", "DOES"},
    {"WHO", "WHO OWNS", ""},
    {"WHERE IS", "WHERE IS", ""},
    {"WHEN WILL", "WHEN WILL", ""},
    {"WHERE DOES", "WHERE DOES", ""},
    {"HOW MANY X ARE", "HOW MANY", "ARE"},
    {"HOW MANY X DOES", "HOW MANY", "DOES"},
    {"HOW MANY X HAVE", "HOW MANY", "HAVE"},
    {"HOW MANY X", "HOW MANY", ""},
    {"WHY IS", "WHY IS", ""},
    {"WHY DO", "WHY DO", ""},
    {"WHY CAN", "WHY CAN", ""},
    {"HOW IS", "HOW IS", ""},
    {"HOW DOES", "HOW DOES", ""},
    {"HOW CAN", "HOW CAN", ""},
    {"DOES", "DOES", ""},
    {"DOES X HAVE", "DOES", "HAVE"},
    {"IS", "IS", ""},
    {"ARE", "ARE", ""},
    {"OTHER", "CAN", ""},
};

// Builds a question of exactly `words` words, the front and middle included. For HOW MANY X ARE
// with 10 words, the front leaves 8; the first part gets 8 / 4 + 1 = 3, ARE takes one, and the
// last part gets the other 4. The counts are unsigned, so `words` must exceed the front by at
// least three when there is a middle, or the subtraction could wrap; the shortest length used is
// 10.
std::string long_question(const std::vector<std::string>& memory, random_numbers& random,
                          const long_path& path, std::size_t words, bool copied) {
    std::string question = path.front;
    std::size_t left = words - word_count(question);
    if (*path.middle) {
        std::size_t first = left / 4 + 1;
        question += ' ' + words_for(memory, random, first, copied) + ' ' + path.middle;
        left -= first + 1;
    }
    return question + ' ' + words_for(memory, random, left, copied) + '?';
}

using clock_type = std::chrono::steady_clock;

// Reads the steady clock, so a change of the system time during a run cannot distort a sample.
double microseconds_since(clock_type::time_point start) {
    return std::chrono::duration<double, std::micro>(clock_type::now() - start).count();
}

struct timing {
    double least, median;
};

// Takes the samples by value because it sorts them. There must be at least one. For an even count
// the median is the upper of the two middle samples: of four, the third smallest.
timing summary(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    return {samples.front(), samples[samples.size() / 2]};
}

// The 64-bit FNV-1a hash, which depends on the order of the bytes as well as their values. The
// cast matters where char is signed: a byte above 127 would otherwise be widened as a negative
// number and give another hash. Also used to turn a path's name into a seed.
std::uint64_t hash_of(const std::string& text) {
    std::uint64_t hash = 14695981039346656037u;
    for (char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211u;
    return hash;
}

struct answer_timing {
    timing time;
    // The number of line ends in the first run's output.
    std::size_t lines;
    // Taken over the first run's output alone; later runs are timed but not compared with it.
    std::uint64_t hash;
};

// Asks one question `runs` times on the same state. normalise_line leaves the line in the state,
// where handle_sentence finds it, so the two go together in this order and both are inside the
// measured time. `runs` must be at least 1, as summary needs a sample.
answer_timing time_question(factwell::factwell_state& state, console::scripted_device& device,
                            const std::string& line, int runs) {
    std::vector<double> samples;
    std::string first_output;
    for (int i = 0; i < runs; ++i) {
        // Emptied before the clock starts, so that each run writes into an empty output and the
        // copy kept from the first run holds that run's lines alone.
        device.output.clear();
        auto start = clock_type::now();
        factwell::normalise_line(state, line);
        factwell::handle_sentence(state);
        samples.push_back(microseconds_since(start));
        if (i == 0) first_output = device.output;
    }
    return {summary(samples),
            static_cast<std::size_t>(std::count(first_output.begin(), first_output.end(), '\n')),
            hash_of(first_output)};
}

// Every run loads into a new state, so no run finds the sentences of the one before. Making the
// state and typing the file name happen before the clock starts; what is measured is the LOAD
// command itself.
timing time_load(console::scripted_device& device, const std::string& name, int runs) {
    std::vector<double> samples;
    for (int i = 0; i < runs; ++i) {
        auto state = std::make_unique<factwell::factwell_state>();
        // The name must be waiting on the device before LOAD is handled, since nobody is there to
        // type it later.
        device.type(name + "\n");
        device.output.clear();
        auto start = clock_type::now();
        factwell::normalise_line(*state, "LOAD");
        factwell::handle_sentence(*state);
        samples.push_back(microseconds_since(start));
        // Guards the figure: a load that failed or stopped early would look fast. The sample still
        // counts, and only the message on stderr tells of it.
        if (state->memory_count != factwell::memory_capacity)
            std::fprintf(stderr, "load stored too little\n");
    }
    return summary(samples);
}

// Replaces the sentences by starting the count again at zero; nothing else in the state is reset
// here. `memory` must hold no more than memory_capacity sentences.
void fill(factwell::factwell_state& state, const std::vector<std::string>& memory) {
    state.memory_count = 0;
    // The old count is passed as the index, and the count has already grown by one when
    // put_sentence is entered.
    for (const std::string& sentence : memory) factwell::put_sentence(state, state.memory_count++, sentence);
}

// Refills the state first, then asks the questions in table order on that one state, without
// filling it again between them.
void short_questions(factwell::factwell_state& state, console::scripted_device& device, int runs) {
    struct family_question {
        const char* family;
        const char* question;
    };
    const family_question questions[] = {
        {"WHAT (answered)", "WHAT IS A BIRD?"},
        {"WHAT (no answer)", "WHAT COLOR IS THE UNICORN?"},
        {"WHO (answered)", "WHO OWNS A CAR?"},
        {"WHERE (answered)", "WHERE IS THE CAT?"},
        {"WHEN (no answer)", "WHEN WILL THE COMET RETURN?"},
        {"HOW MANY (answered)", "HOW MANY LEGS DOES A DOG HAVE?"},
        {"HOW MUCH (no answer)", "HOW MUCH GOLD IS THERE IN THE CAVE?"},
        {"WHY (answered)", "WHY IS THE SKY BLUE?"},
        {"WHY (no answer)", "WHY DOES THE COMET GLOW?"},
        {"HOW (answered)", "HOW DOES JOHN TRAVEL?"},
        {"HOW (no answer)", "HOW CAN A COMET GLOW?"},
        {"DO (answered)", "DOES JOHN HAVE A CAR?"},
        {"DO (no answer)", "DOES THE COMET HAVE A TAIL?"},
        {"IS (answered)", "ARE BIRDS ANIMALS?"},
        {"IS (no answer)", "WERE THE COMETS BRIGHT?"},
        {"OTHER (answered)", "CAN BIRDS FLY?"},
        {"OTHER (no answer)", "SHOULD COMETS GLOW?"},
    };
    fill(state, memory_of_short_sentences());
    std::printf("short questions, full memory of %d short sentences, %d runs: min, median us\n",
                state.memory_count,
                runs);
    for (const family_question& q : questions) {
        answer_timing t = time_question(state, device, q.question, runs);
        // The hash is cast because std::uint64_t is not unsigned long long on every platform, and
        // %llx requires that type.
        std::printf("  %-22s %-38s %9.1f %9.1f  %5zu lines  %016llx\n",
                    q.family,
                    q.question,
                    t.time.least,
                    t.time.median,
                    t.lines,
                    static_cast<unsigned long long>(t.hash));
    }
}

struct long_choice {
    // The default equals the longest length in long_questions, so that nothing is skipped unless
    // the option is given.
    std::size_t most_words = 1000;
    std::string path;  // only this path, when not empty
    bool show = false;  // print the start of each question
};

// Runs every path at every length, with drawn and with copied words: 23 paths, 9 lengths and 2
// kinds make 414 questions, or 2898 timed answers at 7 runs each.
void long_questions(factwell::factwell_state& state, console::scripted_device& device, int runs,
                    const long_choice& choice) {
    const std::vector<std::string> memory = memory_of_long_sentences();
    fill(state, memory);
    // The questions of a path take their words from one generator in this order, so adding or
    // removing a length changes the questions, and the hashes, of all the longer ones.
    const std::size_t lengths[] = {10, 50, 100, 150, 170, 200, 300, 500, 1000};
    std::printf("long questions, full memory of %d sentences of %zu characters, %d runs: min, median us\n",
                state.memory_count,
                long_sentence_length,
                runs);
    double worst = 0;
    std::string worst_question;
    for (const long_path& path : long_paths) {
        // A generator for each path, seeded by its name: adding, removing or moving other paths
        // leaves this one's questions as they were.
        random_numbers random{hash_of(path.name)};
        for (std::size_t words : lengths) {
            for (bool copied : {false, true}) {
                // The question is built before the options can skip it, because building it
                // advances the generator. A run with --most-words or --path thus asks the same
                // questions, with the same text, as a full run does.
                const std::string question = long_question(memory, random, path, words, copied);
                if (words > choice.most_words || (!choice.path.empty() && choice.path != path.name)) continue;
                answer_timing t = time_question(state, device, question, runs);
                std::printf("  %-16s %4zu words %-6s %9.1f %9.1f  %5zu lines  %016llx\n",
                            path.name,
                            words,
                            copied ? "copied" : "drawn",
                            t.time.least,
                            t.time.median,
                            t.lines,
                            static_cast<unsigned long long>(t.hash));
                if (choice.show) std::printf("    %.100s\n", question.c_str());
                // Output to a file or pipe is buffered in blocks; flushing shows each result as
                // soon as it is ready and keeps it if a later question ends the program.
                std::fflush(stdout);
                // Compares only the longest questions. With --most-words below 1000 none gets
                // here, worst_question stays empty and the closing line is left out.
                if (words == 1000 && t.time.median > worst) {
                    worst = t.time.median;
                    worst_question = std::string(path.name) + (copied ? ", copied" : ", drawn");
                }
            }
        }
    }
    if (!worst_question.empty())
        std::printf("  slowest 1000-word question: %s, median %.1f us\n", worst_question.c_str(), worst);
}

void load(console::scripted_device& device, int runs) {
    // mkdtemp writes the final name over the six X characters in place, so it is given the
    // string's own buffer, and `directory` names the new directory afterwards.
    std::string directory = (std::filesystem::temp_directory_path() / "factwell-bench-XXXXXX").string();
    if (!mkdtemp(directory.data())) return;
    const std::string file = directory + "/FACTS";
    {
        // Binary mode, so that the line ends written below reach the file as exactly CR and LF.
        std::ofstream out(file, std::ios::binary);
        for (const std::string& sentence : memory_of_short_sentences()) out << sentence << "\r\n";
    }
    timing t = time_load(device, file, runs);
    // The width 61 is that of the two text columns of the short questions with the space between
    // them (22 + 1 + 38), so the figures line up.
    std::printf("  %-61s %9.1f %9.1f\n", "LOAD of a 1500-line fact file", t.least, t.median);
    std::filesystem::remove_all(directory);
}

}  // namespace

int main(int argc, char** argv) {
    // Zero means that no count was given, and each group then uses its own default. Text that atoi
    // cannot read gives zero as well, and a negative count is treated the same way.
    int runs = 0;
    long_choice choice;
    std::string only;
    for (int i = 1; i < argc; ++i) {
        // The length given to strncmp is that of the option with its equals sign, and the same
        // number skips to the value; all three must change together if an option is renamed.
        if (std::strncmp(argv[i], "--runs=", 7) == 0)
            runs = std::atoi(argv[i] + 7);
        else if (std::strncmp(argv[i], "--most-words=", 13) == 0)
            choice.most_words = static_cast<std::size_t>(std::atol(argv[i] + 13));
        else if (std::strncmp(argv[i], "--only=", 7) == 0)
            only = argv[i] + 7;
        else if (std::strcmp(argv[i], "--show") == 0)
            choice.show = true;
        else if (std::strncmp(argv[i], "--path=", 7) == 0)
            choice.path = argv[i] + 7;
        else {
            std::fprintf(stderr,
                         "usage: factwell_bench [--runs=N] [--most-words=N] [--path=NAME] [--show]"
                         " [--only=short|long|load]\n");
            // An unknown argument stops the program before anything is timed.
            return 2;
        }
    }

    console::scripted_device device;
    // Declared after the device it is opened on, so it is destroyed first and the device outlives
    // it.
    console::session session(device, {"factwell", console::screen_style::line});
    auto state = std::make_unique<factwell::factwell_state>();
    // The defaults are odd, so each median is a true middle sample: 301 runs for the short
    // questions, 51 for the load and 7 for the many long questions. The short and long groups
    // share one state, which each fills for itself; the load makes its own.
    if (only.empty() || only == "short") short_questions(*state, device, runs > 0 ? runs : 301);
    if (only.empty() || only == "long") long_questions(*state, device, runs > 0 ? runs : 7, choice);
    if (only.empty() || only == "load") load(device, runs > 0 ? runs : 51);
    return 0;
}

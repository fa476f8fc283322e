// factwell with a full memory of long sentences: 1500 sentences of 1000
// characters, built from a small vocabulary so that questions find them,
// loaded from a fact file, then 10,000 questions of every family (the
// counts are the first two arguments, the time limit in seconds the third).
// Each question writes at least one line, each line a stored sentence or a
// no-answer message; the memory never changes, and saved again it gives
// the file it came from. VmRSS is read every 1000 questions.
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "console/device.h"
#include "factwell.h"
#include "soak_support.h"

namespace {

constexpr long default_sentences = factwell::memory_capacity;
constexpr long default_questions = 10'000;
constexpr long default_seconds = 280;
constexpr std::size_t sentence_length = 1000;
constexpr std::size_t words_per_sentence = 12;
constexpr long memory_every = 1000;
constexpr long allowed_growth_kb = 4096;
// Counts the families by the value of the last one, so other has to stay at the end of the
// enumeration.
constexpr std::size_t family_count = std::size_t(factwell::question_family::other) + 1;

const std::array<const char*, 48> words = {
    "JOHN", "MARY", "THE", "A", "AN", "DOG", "DOGS", "CAT", "CATS", "BIRD", "BIRDS", "SKY", "HOUSE",
    "CAR", "LAKE", "WATER", "LEGS", "IS", "ARE", "WAS", "WERE", "HAS", "HAVE", "WILL", "DOES", "DO",
    "OWNS", "FLY", "FLIES", "LIVES", "BLUE", "RED", "BIG", "FOUR", "TWO", "BECAUSE", "SO", "FOR",
    "TO", "BY", "IN", "AT", "ON", "PARIS", "TRAIN", "MORNING", "GO", "EAT"};

// Each family with the question forms it meets; W stands for a word.
const std::array<const char*, 22> question_forms = {
    "WHAT IS W W?", "WHO W A W?", "WHICH W IS W W?", "WHAT W DOES W W HAVE?", "WHAT DO W W?",
    "WHERE IS W W?", "WHEN WILL W W?", "WHERE DOES W W?", "WHEN HAS W W?",
    "HOW MANY W DOES W W HAVE?", "HOW MUCH W IS IN W W?", "HOW MANY W W?", "HOW MANY W WILL W W?",
    "WHY IS W W?", "WHY DO W W?", "WHY W W W?", "HOW DOES W W?", "HOW IS W W?", "HOW W W GO TO W?",
    "DOES W W A W?", "IS W W W?", "W W W?"};

// Words drawn from a few of the vocabulary each, so that a question finds
// some of the sentences and not all.
std::string random_sentence(std::mt19937& random) {
    // The twelve words are drawn with repeats allowed, so a sentence may have fewer different
    // ones. Words are added until the length reaches 1000, then the text is cut to exactly that,
    // perhaps in the middle of a word.
    std::uniform_int_distribution<std::size_t> pick(0, words.size() - 1);
    std::array<const char*, words_per_sentence> own;
    for (const char*& word : own) word = words[pick(random)];
    std::uniform_int_distribution<std::size_t> pick_own(0, own.size() - 1);
    std::string sentence;
    while (sentence.size() < sentence_length) {
        if (!sentence.empty()) sentence += ' ';
        sentence += own[pick_own(random)];
    }
    sentence.resize(sentence_length);
    // At 999 characters the loop adds a blank and a word, and the cut leaves the blank as the last
    // character. Putting a letter there keeps a sentence from ending in a blank.
    if (sentence.back() == ' ') sentence.back() = 'S';
    return sentence;
}

// Fills one form with random words.
std::string random_question(std::mt19937& random, std::size_t form) {
    std::uniform_int_distribution<std::size_t> pick(0, words.size() - 1);
    std::string question;
    for (const char* c = question_forms[form]; *c; ++c) {
        // Only a W standing alone is replaced: a blank or the start before it, a blank or a
        // question mark after it. The W of WHAT is followed by H and the W of HOW comes after O,
        // so both are copied. c[-1] is read only past the first character, and c[1] is at worst
        // the closing null.
        if (*c == 'W' && (c[1] == ' ' || c[1] == '?') && (c == question_forms[form] || c[-1] == ' '))
            question += words[pick(random)];
        else
            question += *c;
    }
    return question;
}

std::string fact_file(const std::vector<std::string>& sentences) {
    std::string bytes;
    for (const std::string& s : sentences) bytes += s + "\r\n";
    return bytes;
}

// Binary mode keeps the CR and LF of each line, so that two files can be compared byte for byte.
std::string read_all(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Counts what the program writes and checks each line as it ends.
class answer_device : public soak::counting_device {
public:
    // Must be set before stored is, as line_ended reports a wrong line through it.
    soak::run* run = nullptr;
    // Also the switch for checking: while null, lines are passed to the base class but neither
    // collected nor judged.
    const std::unordered_set<std::string>* stored = nullptr;
    // The first two run over the whole soak; main sets lines_this_question back to 0 before each
    // question.
    std::uint64_t sentences_written = 0, messages_written = 0, lines_this_question = 0;

    // A line may arrive in several pieces, so they are joined here and judged only in line_ended.
    void text_written(std::string_view text) override {
        counting_device::text_written(text);
        if (stored) line_ += text;
    }
    void line_ended() override {
        counting_device::line_ended();
        if (!stored) return;
        ++lines_this_question;
        // The whole line has to match, so a sentence broken over two lines would fail the check.
        if (stored->contains(line_))
            ++sentences_written;
        else if (line_ == "NO REASONABLE ANSWER FOUND OR QUESTION NOT UNDERSTOOD." || line_ == "QUESTION NOT UNDERSTOOD.")
            ++messages_written;
        else
            run->check(false, "an answer is a stored sentence or a message");
        // Without this the next line would be joined to this one and match nothing.
        line_.clear();
    }

private:
    std::string line_;
};

}  // namespace

int main(int argc, char** argv) {
    // A larger count is cut to the capacity, since the check after LOAD expects every sentence to
    // be held.
    const long sentence_count = std::min<long>(soak::argument(argc, argv, 1, default_sentences), factwell::memory_capacity);
    const long question_count = soak::argument(argc, argv, 2, default_questions);
    soak::run run("soak_factwell", double(soak::argument(argc, argv, 3, default_seconds)));

    std::mt19937 random(6);
    std::vector<std::string> sentences;
    for (long i = 0; i < sentence_count; ++i) sentences.push_back(random_sentence(random));
    const std::unordered_set<std::string> stored(sentences.begin(), sentences.end());

    std::string directory = (std::filesystem::temp_directory_path() / "soak-factwell-XXXXXX").string();
    if (!mkdtemp(directory.data())) {
        std::perror("mkdtemp");
        return 2;
    }
    const std::filesystem::path facts = std::filesystem::path(directory) / "FACTS", again = std::filesystem::path(directory) / "AGAIN";
    // The stream is a temporary, so the file is written out and closed at the end of this
    // statement, before LOAD reads it.
    std::ofstream(facts, std::ios::binary) << fact_file(sentences);

    auto state = std::make_unique<factwell::factwell_state>();
    answer_device device;
    device.run = &run;
    // The file name is queued before the command runs, ready for when LOAD asks for it.
    device.type(facts.string() + "\n");
    console::session session(device, {"factwell", console::screen_style::line});
    // The command line goes into the state first; load_command is then called directly on that
    // state.
    factwell::normalise_line(*state, "LOAD");
    factwell::load_command(*state);
    run.check(state->memory_count == sentence_count, "LOAD fills the memory");
    for (int i = 0; i < state->memory_count; ++i)
        run.check(factwell::sentence_at(*state, i) == sentences[std::size_t(i)], "LOAD stores the lines as they are");
    run.sample_memory(allowed_growth_kb);

    // Checking starts only now, so what LOAD wrote is not taken for answers.
    device.stored = &stored;
    long asked = 0, answered = 0;
    std::array<long, family_count> by_family{};
    for (; asked < question_count && !run.out_of_time(); ++asked) {
        device.lines_this_question = 0;
        // The forms are taken in turn, so question 22 uses form 0 again, with new words.
        factwell::normalise_line(*state, random_question(random, std::size_t(asked) % question_forms.size()));
        // The family is worked out from the normalised line, so it is counted before
        // handle_sentence acts on the state.
        ++by_family[std::size_t(factwell::family_for(*state))];
        factwell::handle_sentence(*state);
        run.check(device.lines_this_question > 0, "every question gets an answer or a message");
        if (state->answered) ++answered;
        if ((asked + 1) % memory_every == 0) run.sample_memory(allowed_growth_kb);
    }
    // Saving may write lines of its own, which are not answers.
    device.stored = nullptr;
    run.check(asked == question_count, "asks every question");
    // Every form has been used once after 22 questions; a shorter run could miss a family without
    // anything being wrong, so the check is left out.
    if (asked >= long(question_forms.size()))
        for (long count : by_family) run.check(count > 0, "every question family is asked");

    // Saving under a second name keeps the loaded file for the comparison, which covers the order
    // of the sentences as well as their text.
    state->file_name = again.string();
    run.check(factwell::write_fact_file(*state), "the memory can be saved");
    run.check(read_all(again) == read_all(facts), "questions leave the memory as it was loaded");
    std::filesystem::remove_all(directory);

    char summary[300];
    std::snprintf(summary, sizeof summary,
                  "%d sentences of %zu characters, %ld questions (%ld answered), %.0f questions/s; "
                  "%llu sentences and %llu messages written, %llu bytes",
                  state->memory_count, sentence_length, asked, answered, double(asked) / run.elapsed_seconds(),
                  static_cast<unsigned long long>(device.sentences_written),
                  static_cast<unsigned long long>(device.messages_written), static_cast<unsigned long long>(device.bytes));
    // The result of the checks becomes the exit status.
    return run.finish(summary);
}

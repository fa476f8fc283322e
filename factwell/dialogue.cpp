// The dialogue loop: the command summary, the ">>> " prompt, the normal form
// of a typed line, and the routing of questions, commands and statements.
#include <array>
#include <exception>
#include <new>
#include <optional>
#include <string>

#include "console/console.h"
#include "factwell.h"

namespace factwell {

namespace {

constexpr std::array<std::string_view, 13> question_words = {
    "WHICH", "WHAT", "WHO", "WHEN", "WHERE", "HOW", "WHY", "IS", "ARE", "WAS", "WERE", "DO", "DOES"};
constexpr std::array<std::string_view, 4> exit_words = {"STOP", "END", "QUIT", "EXIT"};

template <std::size_t n>
bool is_one_of(std::string_view word, const std::array<std::string_view, n>& words) {
    for (std::string_view w : words)
        if (word == w) return true;
    return false;
}

// Code page 437: 201 ╔, 205 ═, 187 ╗, 186 ║, 200 ╚, 188 ╝.
std::string box_edge(char left, char right) {
    return std::string(7, ' ') + left + std::string(60, '\xCD') + right;
}

std::string box_row(std::string_view text) {
    std::string row(7, ' ');
    row += '\xBA';
    row += text;
    row.append(60 - text.size(), ' ');
    row += '\xBA';
    return row;
}

bool is_stripped_mark(char c) { return c == '?' || c == '.' || c == ' ' || c == '!'; }

[[noreturn]] void leave_program(factwell_state& state) {
    offer_save(state);
    console::end_program(0);
}

}  // namespace

void make_upper_case(std::string& text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

std::string upper_case(std::string_view text) {
    std::string upper(text);
    make_upper_case(upper);
    return upper;
}

std::string_view after_first_blank(std::string_view text) {
    std::size_t blank = text.find(' ');
    return blank == std::string_view::npos ? text : text.substr(blank + 1);
}

void show_command_summary() {
    console::clear_screen();
    const std::string_view rows[] = {
        "",
        "         FACTWELL COMMAND SUMMARY",
        "",
        "      LOAD - Load a Text File",
        "      LIST - List Memory Contents",
        "      SAVE - Save Memory Contents",
        "      DELETE ALL - Refresh Memory",
        "      EXIT - Return to DOS",
        "      Sentences ending in a period are added to Memory.",
        "      Sentences ending in a ? are answered.",
        "",
    };
    console::write_line(" ");
    console::write_line(box_edge('\xC9', '\xBB'));
    for (std::string_view row : rows) console::write_line(box_row(row));
    console::write_line(box_edge('\xC8', '\xBC'));
    console::write_line(" ");
}

void normalise_line(factwell_state& state, std::string_view line) {
    std::string upper = upper_case(line);
    state.answered = false;
    state.is_question = !upper.empty() && upper.back() == '?';
    while (!upper.empty() && is_stripped_mark(upper.back())) upper.pop_back();

    // Every run of blanks becomes one blank.
    std::string& sentence = state.sentence;
    sentence.clear();
    for (char c : upper)
        if (c != ' ' || sentence.empty() || sentence.back() != ' ') sentence += c;

    state.first_word = sentence.substr(0, sentence.find(' '));
}

question_family family_for(const factwell_state& state) {
    const std::string& word = state.first_word;
    std::string_view first_nine = std::string_view(state.sentence).substr(0, 9);
    if (word == "WHAT" || word == "WHO" || word == "WHICH") return question_family::what;
    if (word == "WHEN" || word == "WHERE") return question_family::when_where;
    if (first_nine == "HOW MUCH " || first_nine == "HOW MANY ") return question_family::how_many;
    if (word == "WHY") return question_family::why;
    if (word == "HOW") return question_family::how;
    if (word == "DO" || word == "DOES") return question_family::do_does;
    if (is_form_of_be(word)) return question_family::be;
    return question_family::other;
}

namespace {

void answer_question(factwell_state& state) {
    switch (family_for(state)) {
        case question_family::what: answer_what(state); break;
        case question_family::when_where: answer_when_where(state); break;
        case question_family::how_many: answer_how_many(state); break;
        case question_family::why: answer_why(state); break;
        case question_family::how: answer_how(state); break;
        case question_family::do_does: answer_do(state); break;
        case question_family::be: answer_is(state); break;
        case question_family::other: answer_other(state); break;
    }
}

}  // namespace

// A question stopped by Ctrl-C ends its answer with "^C", as an abandoned line
// does; the memory is never changed by a question.
void route_question(factwell_state& state) {
    try {
        answer_question(state);
    } catch (const answer_interrupted&) {
        console::write_line("^C");
    }
}

void handle_sentence(factwell_state& state) {
    if (state.is_question) {
        route_question(state);
        return;
    }
    const std::string& word = state.first_word;
    if (is_one_of(word, question_words)) {
        console::write_text("IS THAT A QUESTION");
        ask_yes_no(state);
        if (state.reply == "Y") {
            route_question(state);
            return;
        }
    }
    if (word == "SAVE")
        save_command(state);
    else if (word == "LOAD")
        load_command(state);
    else if (word == "LIST")
        list_memory(state);
    else if (word == "DELETE")
        delete_command(state);
    else if (is_one_of(word, exit_words))
        leave_program(state);
    else
        store_statement(state);
}

namespace {

// A message after a prompt that met a failure starts on a line of its own.
void end_partial_line() {
    if (console::screen().cursor_column != 1) console::write_line("");
}

void dialogue_step(factwell_state& state) {
    std::optional<std::string> line = console::input_line(">>> ");
    if (!line) {
        // The end of input ends the run as an exit word would.
        leave_program(state);
    }
    if (line->empty()) return;
    normalise_line(state, *line);
    handle_sentence(state);
}

}  // namespace

void dialogue_loop(factwell_state& state) {
    try {
        for (;;) {
            // Memory running out ends the line's command, never the program:
            // every command stores only once it has all it needs, so the
            // memory is as it was and can still be saved.
            try {
                dialogue_step(state);
            } catch (const std::bad_alloc&) {
                end_partial_line();
                console::write_line("Out of memory");
            }
        }
    } catch (const std::exception&) {
        // An unforeseen failure ends the program, but not before the memory
        // could be saved.
        end_partial_line();
        offer_save(state);
        throw;
    }
}

void run() {
    factwell_state state;
    show_command_summary();
    dialogue_loop(state);
}

}  // namespace factwell

// The menu loop that drives the program, and the key reading it shares with
// the query's questions.
#include <exception>
#include <new>

#include "console/console.h"
#include "expert.h"

namespace expert {

void run() {
    // Large (the table and its rejections), so not on the stack.
    auto state = std::make_unique<expert_state>();
    run_expert(*state);
}

namespace {

// A message after a prompt that met a failure starts on a line of its own.
void end_partial_line() {
    if (console::screen().cursor_column != 1) console::write_line("");
}

// One menu cycle; false when the program ends.
bool menu_cycle(expert_state& state) {
    reset_query_state(state);
    switch (menu_choice()) {
    case 'e': enter_objects(state); break;
    case 'q': run_query(state); break;
    case 's': (void)save_knowledge_base(state); break;
    case 'l': load_knowledge_base(state); break;
    default: return !may_leave(state);
    }
    return true;
}

}  // namespace

void run_expert(expert_state& state) {
    try {
        for (;;) {
            // Memory running out ends the command, never the program: the
            // knowledge base is kept and can still be saved.
            try {
                if (!menu_cycle(state)) return;
            } catch (const std::bad_alloc&) {
                end_partial_line();
                console::write_line("Out of memory");
            }
        }
    } catch (const std::exception&) {
        // An unforeseen failure ends the program, but not before the
        // knowledge base could be saved.
        end_partial_line();
        (void)may_leave(state);
        throw;
    }
}

bool may_leave(expert_state& state) {
    while (state.changed) {
        console::write_text("knowledge base changed since last save. save it? (Y/N): ");
        const int key = read_folded_key();
        console::write_line("");
        if (key == 'n' || key == input_ended) return true;
        // A save that fails returns to the menu with the objects kept.
        if (key == 'y') return save_knowledge_base(state);
    }
    return true;
}

int read_folded_key() {
    const console::key key = console::input_key();
    if (key.is_end()) return input_ended;
    // An extended key carries a scan code, which must not pass for a letter
    // (Del is 83, an S).
    if (key.what != console::key::kind::character) return 0;
    if (key.code >= 'A' && key.code <= 'Z') return key.code - 'A' + 'a';
    return key.code;
}

char menu_choice() {
    console::write_line("(E)nter, (Q)uery, (S)save, (L)oad, e(X)it");
    for (;;) {
        console::write_text("choose one: ");
        const int key = read_folded_key();
        // At the end of input nothing more can be chosen: leave as x does.
        const char choice = key == input_ended ? 'x' : char(key);
        if (std::string_view("eqslx").find(choice) != std::string_view::npos) {
            console::write_line("");
            return choice;
        }
    }
}

}  // namespace expert

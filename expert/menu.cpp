// The menu loop that drives the program, and the key reading it shares with
// the query's questions.
#include "console/console.h"
#include "expert.h"

namespace expert {

void run() {
    // Large (the table and its rejections), so not on the stack.
    auto state = std::make_unique<expert_state>();
    run_expert(*state);
}

void run_expert(expert_state& state) {
    for (;;) {
        reset_query_state(state);
        switch (menu_choice()) {
        case 'e': enter_objects(state); break;
        case 'q': run_query(state); break;
        case 's': save_knowledge_base(state); break;
        case 'l': load_knowledge_base(state); break;
        default: return;  // x: unsaved objects are lost, as the user chose
        }
    }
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

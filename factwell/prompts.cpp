// The yes/no question and the guard that offers to save before data is lost.
#include "console/console.h"
#include "factwell.h"

namespace factwell {

void ask_yes_no(factwell_state& state) {
    console::write_text(" (Y/N)? ");
    for (;;) {
        console::key pressed = console::wait_key();
        // With no keys left to read the answer can only be no.
        if (pressed.is_end()) {
            state.reply = "N";
            break;
        }
        if (pressed.what != console::key::kind::character) continue;
        if (pressed.code == 'Y' || pressed.code == 'y') {
            state.reply = "Y";
            break;
        }
        if (pressed.code == 'N' || pressed.code == 'n') {
            state.reply = "N";
            break;
        }
    }
    console::write_line(state.reply);
}

void offer_save(factwell_state& state) {
    // A save that fails asks again, so data the user chose to keep is not lost.
    while (state.modified) {
        console::write_text("DATA HAS BEEN MODIFIED SINCE LAST SAVE. SAVE DATA");
        ask_yes_no(state);
        if (state.reply == "N") return;
        (void)ask_save_name(state);
    }
}

}  // namespace factwell

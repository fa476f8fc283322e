// The fact memory: storing statements, LIST with its printer copy, DELETE.
#include <string>

#include "console/console.h"
#include "factwell.h"

namespace factwell {

namespace {

// The index is not checked; callers keep it within 0 .. memory_capacity - 1.
stored_sentence& slot(factwell_state& state, int index) {
    return state.memory[static_cast<std::size_t>(index)];
}

// The last sentence fills the freed slot, so arrival order is not kept.
void remove_sentence(factwell_state& state, int index) {
    // Needs an index below memory_count. With 5 sentences, removing index 1 moves slot 4 into slot
    // 1, empties slot 4 and leaves a count of 4. The test avoids moving a slot onto itself.
    int last = state.memory_count - 1;
    if (index != last) slot(state, index) = std::move(slot(state, last));
    slot(state, last) = {};
    state.memory_count = last;
    state.modified = true;
}

void delete_last(factwell_state& state) {
    if (state.memory_count == 0) {
        console::write_line("MEMORY IS EMPTY. NOTHING DELETED.");
        return;
    }
    // Written before the removal, which empties the slot this reference points into. After an
    // earlier deletion the last slot need not hold the newest sentence.
    console::write_text(sentence_at(state, state.memory_count - 1));
    console::write_line(" DELETED.");
    remove_sentence(state, state.memory_count - 1);
}

void delete_all(factwell_state& state) {
    // Must come before the loop, because saving writes out the slots it empties. Answering N does
    // not stop the deletion.
    offer_save(state);
    for (int i = 0; i < state.memory_count; ++i) slot(state, i) = {};
    state.memory_count = 0;
    console::write_line("ALL DATA DELETED.");
}

void delete_sentence(factwell_state& state) {
    for (int i = 0; i < state.memory_count; ++i) {
        // The whole text must match, and only the first of several duplicates goes. Returning at
        // once matters, since the removal reorders the slots.
        if (sentence_at(state, i) == state.command_tail) {
            remove_sentence(state, i);
            console::write_line("DELETION COMPLETE.");
            return;
        }
    }
    console::write_line("UNABLE TO FIND " + state.command_tail);
}

}  // namespace

// Leaves memory_count and modified to the caller.
void put_sentence(factwell_state& state, int index, std::string text) {
    stored_sentence& stored = slot(state, index);
    // The sketch is taken first, as the move below gives the text away.
    stored.sketch = sketch_of(text);
    stored.text = std::move(text);
}

const std::string& sentence_at(const factwell_state& state, int index) {
    return state.memory[static_cast<std::size_t>(index)].text;
}

void store_statement(factwell_state& state) {
    if (state.memory_count >= memory_capacity) {
        console::write_line("DATA FILE FULL. NO MORE DATA ACCEPTED.");
        return;
    }
    // The count grows only after the sentence is in place, so running out of memory here leaves
    // the count as it was.
    put_sentence(state, state.memory_count, state.sentence);
    ++state.memory_count;
    state.modified = true;
    console::write_line("DATA ACCEPTED.");
}

void list_memory(factwell_state& state) {
    state.command_tail = after_first_blank(state.sentence);
    std::string_view filter = state.command_tail;
    // LIST alone has no blank, so the tail is the command word itself; the empty filter then lists
    // every sentence that is not empty.
    if (filter == "LIST") filter = {};

    console::write_text("HARD COPY");
    ask_yes_no(state);
    bool hard_copy = state.reply == "Y";
    bool job_started = false;

    for (int i = 0; i < state.memory_count; ++i) {
        const std::string& stored = sentence_at(state, i);
        if (!contains(stored, filter)) continue;
        console::write_line(stored);
        if (!hard_copy) continue;
        // Set at the first printed line, so a filter that matches nothing ends no print job. A
        // printer failure also stops the listing on the screen.
        job_started = true;
        if (console::status printed = console::print_on_printer(stored); !printed) {
            console::write_line(printed.failure);
            return;
        }
    }
    if (job_started) {
        if (console::status sent = console::end_print_job(); !sent) console::write_line(sent.failure);
    }
}

void delete_command(factwell_state& state) {
    state.command_tail = after_first_blank(state.sentence);
    if (state.command_tail == "LAST")
        delete_last(state);
    else if (state.command_tail == "ALL")
        delete_all(state);
    else
        delete_sentence(state);
}

}  // namespace factwell

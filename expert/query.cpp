// The query: every object in table order is held against the answers so far,
// then asked about attribute by attribute. The answers hold for the rest of
// the query.
#include <string>

#include "console/console.h"
#include "expert.h"

namespace expert {
namespace {

// Keeps a copy of an answered attribute; false when no storage is left.
bool remember(expert_state& state, attribute_list& list, const text_field& attribute) {
    std::unique_ptr<attribute_node> copy = new_node(state);
    if (!copy) return false;
    copy->text = attribute;
    append(list, std::move(copy));
    return true;
}

enum class asked { passed, rejected, query_ends };

// Asks about one attribute until the answer is y or n.
asked ask(expert_state& state, const object_entry& object, const text_field& attribute) {
    for (;;) {
        console::write_text("is/does/has it " + std::string(text_of(attribute)) + "? ");
        const int key = read_folded_key();
        console::write_line("");
        switch (key) {
        case 'y':
            if (!remember(state, state.yes_list, attribute)) break;
            return asked::passed;
        case 'n':
            if (!remember(state, state.no_list, attribute)) break;
            record_rejection(state, object.name, attribute, 'n');
            return asked::rejected;
        case 'w': explain(state, object.name); continue;
        case input_ended: return asked::query_ends;
        default: continue;
        }
        // The answer cannot be kept, so later questions could contradict it.
        console::write_line("out of memory");
        return asked::query_ends;
    }
}

}  // namespace

void reset_query_state(expert_state& state) {
    release_list(state, state.yes_list);
    release_list(state, state.no_list);
    state.last_rejection = -1;
}

void run_query(expert_state& state) {
    for (int i = 0; i <= state.last_object; ++i) {
        const object_entry& object = state.objects[std::size_t(i)];
        const trial verdict = try_object(state, object);
        if (verdict == trial::query_ends) return;
        if (verdict == trial::rejected) continue;
        console::write_line(std::string(text_of(object.name)) + " fits current description");
        console::write_text("continue? (Y/N): ");
        const int key = read_folded_key();
        console::write_line("");
        if (key == 'n' || key == input_ended) return;
    }
    console::write_line("No (more) object(s) found");
}

trial try_object(expert_state& state, const object_entry& object) {
    if (!check_denied(state, object) || !check_required(state, object)) return trial::rejected;
    for (const attribute_node* node = object.attributes.head.get(); node; node = node->next.get()) {
        if (!needs_asking(state, text_of(node->text))) continue;
        switch (ask(state, object, node->text)) {
        case asked::passed: break;
        case asked::rejected: return trial::rejected;
        case asked::query_ends: return trial::query_ends;
        }
    }
    return trial::fits;
}

bool check_denied(expert_state& state, const object_entry& object) {
    for (const attribute_node* no = state.no_list.head.get(); no; no = no->next.get()) {
        for (const attribute_node* own = object.attributes.head.get(); own; own = own->next.get()) {
            if (text_of(no->text) == text_of(own->text)) {
                record_rejection(state, object.name, own->text, 'n');
                return false;
            }
        }
    }
    return true;
}

bool check_required(expert_state& state, const object_entry& object) {
    for (const attribute_node* yes = state.yes_list.head.get(); yes; yes = yes->next.get()) {
        if (!holds(object.attributes, text_of(yes->text))) {
            record_rejection(state, object.name, yes->text, 'y');
            return false;
        }
    }
    return true;
}

bool needs_asking(const expert_state& state, std::string_view attribute) { return !holds(state.yes_list, attribute); }

void record_rejection(expert_state& state, const text_field& object, const text_field& attribute,
                      std::uint8_t kind) {
    // One rejection per trial and one trial per object: the table cannot fill.
    if (state.last_rejection >= table_size - 1) return;
    rejection& entry = state.rejections[std::size_t(++state.last_rejection)];
    entry.object = object;
    entry.attribute = attribute;
    entry.kind = kind;
}

}  // namespace expert

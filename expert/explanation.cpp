// The reasoning so far, shown when the user answers w.
#include <string>

#include "console/console.h"
#include "expert.h"

namespace expert {
namespace {

// An empty list prints nothing, so its heading never stands alone.
void show_list(std::string_view heading, const attribute_list& list) {
    if (list.empty()) return;
    console::write_line(heading);
    for (const attribute_node* node = list.head.get(); node; node = node->next.get())
        console::write_line(text_of(node->text));
}

}  // namespace

// Changes nothing in the state, so the question that was interrupted by w can simply be asked
// again.
void explain(const expert_state& state, const text_field& object) {
    console::write_line("Trying " + std::string(text_of(object)));
    show_list("it is/has/does:", state.yes_list);
    show_list("it is/has/does not:", state.no_list);
    // Rejections come out in the order of the trials. After a reset last_rejection is -1, and the
    // loop prints nothing.
    for (int i = 0; i <= state.last_rejection; ++i) {
        const rejection& entry = state.rejections[std::size_t(i)];
        console::write_text(std::string(text_of(entry.object)) + " rejected because ");
        console::write_line(std::string(text_of(entry.attribute)) +
                            (entry.kind == 'n' ? " is not an attribute." : " is a required attribute."));
    }
}

}  // namespace expert

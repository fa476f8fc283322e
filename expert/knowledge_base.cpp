// The knowledge base in memory: text fields, attribute nodes under the
// storage budget, and the table of objects.
#include <algorithm>
#include <cstring>
#include <new>

#include "expert.h"

namespace expert {

// Each step empties rest->next before the old node is deleted, so that node's own destructor finds
// no chain to walk.
attribute_node::~attribute_node() {
    std::unique_ptr<attribute_node> rest = std::move(next);
    while (rest) rest = std::move(rest->next);
}

std::string_view text_of(const text_field& field) {
    const auto nul = std::find(field.begin(), field.end(), std::uint8_t{0});
    return {reinterpret_cast<const char*>(field.data()), std::size_t(nul - field.begin())};
}

// Cutting at 79 keeps the NUL inside the field: a text of 100 characters puts it at index 79, the
// last byte.
void put_text(text_field& field, std::string_view text) {
    const std::size_t length = std::min(text.size(), longest_text);
    std::memcpy(field.data(), text.data(), length);
    field[length] = 0;
}

// The count rises only once the node exists, so a failed allocation costs no budget. A plain new
// leaves the text unset, and saving writes all 80 bytes, hence the blanks.
std::unique_ptr<attribute_node> new_node(expert_state& state) {
    if (state.nodes_in_use >= state.node_budget) return nullptr;
    std::unique_ptr<attribute_node> node(new (std::nothrow) attribute_node);
    if (!node) return nullptr;
    node->text.fill(' ');
    ++state.nodes_in_use;
    return node;
}

// The node itself is freed when the parameter goes out of scope; a null one leaves the count
// alone.
void drop_node(expert_state& state, std::unique_ptr<attribute_node> node) {
    if (node) --state.nodes_in_use;
}

void append(attribute_list& list, std::unique_ptr<attribute_node> node) {
    // Taken before the move, which leaves node null.
    attribute_node* added = node.get();
    if (list.tail) {
        list.tail->next = std::move(node);
    } else {
        list.head = std::move(node);
    }
    list.tail = added;
}

// Frees node by node so that the count falls by one for each.
void release_list(expert_state& state, attribute_list& list) {
    while (list.head) {
        list.head = std::move(list.head->next);
        --state.nodes_in_use;
    }
    list.tail = nullptr;
}

bool holds(const attribute_list& list, std::string_view text) {
    for (const attribute_node* node = list.head.get(); node; node = node->next.get())
        if (text_of(node->text) == text) return true;
    return false;
}

// The slot returned already counts as in use, so a caller that gets no name for it must step
// last_object back.
int next_free_slot(expert_state& state) {
    if (state.last_object >= table_size - 1) return -1;
    return ++state.last_object;
}

void release_attribute_lists(expert_state& state) {
    for (int i = 0; i <= state.last_object; ++i) release_list(state, state.objects[std::size_t(i)].attributes);
}

}  // namespace expert

// expert: a knowledge base of up to 100 named objects, each with the
// attributes the user typed; a query finds an object by asking about its
// attributes one by one, and the base is kept in the file expert.dat.
// The program works on one state for the whole run; the query part of it
// lives for one menu cycle.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace expert {

constexpr std::size_t field_size = 80;
constexpr std::size_t longest_text = field_size - 1;  // the NUL takes the last byte
constexpr int table_size = 100;
// Attribute nodes that may exist at once, in every list together. Far above
// what a typed knowledge base needs; it bounds what a damaged or hostile
// expert.dat can make the program allocate (about 88 bytes a node).
constexpr std::size_t attribute_node_budget = 1 << 16;

constexpr std::string_view file_name = "expert.dat";

// A text of at most 79 characters and a NUL; the bytes behind the NUL are
// padding that the file carries as it is.
using text_field = std::array<std::uint8_t, field_size>;

struct attribute_node {
    text_field text;
    std::unique_ptr<attribute_node> next;
    // Unlinks the rest of the chain one node at a time, so that a long list
    // never deepens the stack.
    ~attribute_node();
};

struct attribute_list {
    std::unique_ptr<attribute_node> head;
    attribute_node* tail = nullptr;
    bool empty() const { return head == nullptr; }
};

struct object_entry {
    text_field name{};  // 80 zero bytes until something is read into it
    attribute_list attributes;
};

struct rejection {
    text_field object{};
    text_field attribute{};
    std::uint8_t kind = 0;  // 'n': has an attribute answered n; 'y': lacks one answered y
};

struct expert_state {
    // The knowledge base: entries 0 .. last_object are in use.
    std::array<object_entry, table_size> objects;
    std::int16_t last_object = -1;

    // The query state, reset at every menu cycle.
    attribute_list yes_list, no_list;
    std::array<rejection, table_size> rejections;
    std::int16_t last_rejection = -1;

    std::size_t nodes_in_use = 0;
    std::size_t node_budget = attribute_node_budget;

    // Objects were entered since the last save or load, so x asks first.
    bool changed = false;
};

// The program entry: a fresh state, then menu cycles until x.
void run();
void run_expert(expert_state& state);
// x: true when the program may end; asks to save a changed knowledge base.
[[nodiscard]] bool may_leave(expert_state& state);

// Texts and nodes (knowledge_base.cpp).
// The text of a field: up to its first NUL, or all 80 bytes when it has none.
std::string_view text_of(const text_field& field);
// Writes the text and a NUL over the start of the field; the rest stays.
void put_text(text_field& field, std::string_view text);
// A new node of 80 blanks, or null when the budget or the memory is spent.
[[nodiscard]] std::unique_ptr<attribute_node> new_node(expert_state& state);
void drop_node(expert_state& state, std::unique_ptr<attribute_node> node);
void append(attribute_list& list, std::unique_ptr<attribute_node> node);
void release_list(expert_state& state, attribute_list& list);
bool holds(const attribute_list& list, std::string_view text);
[[nodiscard]] int next_free_slot(expert_state& state);
void release_attribute_lists(expert_state& state);

// Keys as the menu and the questions take them (menu.cpp).
constexpr int input_ended = -1;
// Reads one key with echo: a character folded to lower case, 0 for a key
// that is no character, or input_ended.
[[nodiscard]] int read_folded_key();
[[nodiscard]] char menu_choice();

// The entry dialogue (entry.cpp).
void enter_objects(expert_state& state);

// The query (query.cpp) and its explanation (explanation.cpp).
void reset_query_state(expert_state& state);
void run_query(expert_state& state);
enum class trial { fits, rejected, query_ends };
[[nodiscard]] trial try_object(expert_state& state, const object_entry& object);
[[nodiscard]] bool check_denied(expert_state& state, const object_entry& object);
[[nodiscard]] bool check_required(expert_state& state, const object_entry& object);
bool needs_asking(const expert_state& state, std::string_view attribute);
void record_rejection(expert_state& state, const text_field& object, const text_field& attribute,
                      std::uint8_t kind);
void explain(const expert_state& state, const text_field& object);

// expert.dat (knowledge_file.cpp). The save reports whether the file was
// written whole; a failure has been told on the screen.
bool save_knowledge_base(expert_state& state);
void load_knowledge_base(expert_state& state);

}  // namespace expert

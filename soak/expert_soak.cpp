// expert with a full table: 100 objects of 50 attributes each, typed in
// through the entry dialogue, then rounds of a query answered at random
// (y, n or w), a save and a load (rounds and time limit in seconds are the
// arguments). After every round the table is as typed, every node is
// counted, the saved file has the size its records make, and VmRSS stays
// flat.
#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "console/device.h"
#include "expert.h"
#include "soak_support.h"

namespace {

constexpr long default_rounds = 5000;
constexpr long default_seconds = 280;
// With 50 drawn from a pool of 200, each object holds a quarter of the pool, so a feature turns up
// in about one object in four.
constexpr int attributes_per_object = 50;
constexpr int attribute_pool = 200;  // shared, so that one answer bears on many objects
constexpr long allowed_growth_kb = 4096;

struct typed_object {
    std::string name;
    std::vector<std::string> attributes;
};

// Shuffling a fresh pool and taking its first 50 numbers keeps the attributes of one object
// distinct, while different objects may share them. The index in the name makes every name unique.
std::vector<typed_object> make_objects(std::mt19937& random) {
    std::vector<typed_object> objects;
    for (int i = 0; i < expert::table_size; ++i) {
        typed_object object{"object number " + std::to_string(i), {}};
        std::vector<int> pool(attribute_pool);
        for (int k = 0; k < attribute_pool; ++k) pool[std::size_t(k)] = k;
        std::shuffle(pool.begin(), pool.end(), random);
        for (int k = 0; k < attributes_per_object; ++k)
            object.attributes.push_back("feature " + std::to_string(pool[std::size_t(k)]));
        objects.push_back(std::move(object));
    }
    return objects;
}

// The text for the entry dialogue: an object's name, its attributes one to a line, then an empty
// line that ends the object. Nothing follows the empty line of the last object.
std::string entry_lines(const std::vector<typed_object>& objects) {
    std::string typed;
    for (const typed_object& object : objects) {
        typed += object.name + '\n';
        for (const std::string& attribute : object.attributes) typed += attribute + '\n';
        typed += '\n';
    }
    return typed;
}

// Answers every key read at random: w one time in twenty, y in the given
// share of the rest, n otherwise. Many y answers take a query deep into
// the lists; many n answers reject objects early.
class random_answers : public soak::counting_device {
public:
    explicit random_answers(std::string typed) : counting_device(std::move(typed)) {}
    // While false, keys come from the typed text given to the constructor; main turns it on once
    // the table has been entered.
    bool answering = false;
    double yes_share = 0.5;
    std::mt19937 random{4};
    std::uint64_t keys = 0;

    // The timeout plays no part once answering is on, since a key is there at once. The second
    // roll is made only when the first gave no w: at a yes_share of 0.99, y comes in 0.95 x 0.99,
    // about 94% of keys.
    console::key read_key(double timeout_seconds) override {
        if (!answering) return counting_device::read_key(timeout_seconds);
        ++keys;
        std::uniform_real_distribution<double> roll(0, 1);
        if (roll(random) < 0.05) return console::keys::character('w');
        return console::keys::character(roll(random) < yes_share ? 'y' : 'n');
    }
};

// Counts by walking the links and not by trusting a stored count. The last node visited must be
// the tail; for an empty list both must be null.
std::size_t list_length(soak::run& run, const expert::attribute_list& list) {
    std::size_t length = 0;
    const expert::attribute_node* last = nullptr;
    for (const expert::attribute_node* node = list.head.get(); node; node = node->next.get(), ++length) last = node;
    run.check(list.tail == last, "a list's tail is its last node");
    return length;
}

// Compares names, attributes and their order. last_object is an index, so 100 objects give 99. A
// list that is too short meets a null node inside the loop, and one that is too long leaves a node
// after it.
bool table_is(const expert::expert_state& state, const std::vector<typed_object>& objects) {
    if (state.last_object != int(objects.size()) - 1) return false;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const expert::object_entry& entry = state.objects[i];
        if (expert::text_of(entry.name) != objects[i].name) return false;
        const expert::attribute_node* node = entry.attributes.head.get();
        for (const std::string& attribute : objects[i].attributes) {
            if (!node || expert::text_of(node->text) != attribute) return false;
            node = node->next.get();
        }
        if (node) return false;
    }
    return true;
}

// Nodes live in the table, the yes list or the no list, and nodes_in_use must be their sum. With
// 5000 in the table, 12 yes and 30 no, it has to be 5042; a lost node or one counted twice breaks
// the match.
void check_nodes(soak::run& run, const expert::expert_state& state, std::size_t attribute_nodes) {
    std::size_t in_table = 0;
    for (const expert::object_entry& entry : state.objects) in_table += list_length(run, entry.attributes);
    run.check(in_table == attribute_nodes, "the table keeps every attribute node");
    run.check(in_table + list_length(run, state.yes_list) + list_length(run, state.no_list) == state.nodes_in_use,
              "every node is counted once");
}

// Walking the yes list alone is enough, because an attribute on both lists is met there.
void check_answers(soak::run& run, const expert::expert_state& state) {
    for (const expert::attribute_node* yes = state.yes_list.head.get(); yes; yes = yes->next.get())
        run.check(!expert::holds(state.no_list, expert::text_of(yes->text)), "no attribute is answered both ways");
}

}  // namespace

int main(int argc, char** argv) {
    const long rounds = soak::argument(argc, argv, 1, default_rounds);
    soak::run run("soak_expert", double(soak::argument(argc, argv, 2, default_seconds)));

    std::string directory = (std::filesystem::temp_directory_path() / "soak-expert-XXXXXX").string();
    // mkdtemp writes the final name over the X's in place, so from here on directory holds the
    // real path. Working inside it makes a relative knowledge base name land there.
    if (!mkdtemp(directory.data()) || chdir(directory.c_str()) != 0) {
        std::perror(directory.c_str());
        return 2;
    }
    std::mt19937 random(3);
    const std::vector<typed_object> objects = make_objects(random);
    const std::size_t attribute_nodes = objects.size() * attributes_per_object;
    // One byte, then two fields for each object besides one for each attribute: 1 + field_size x
    // (200 + 5000) for 100 objects.
    const std::uintmax_t file_size = 1 + expert::field_size * (2 * objects.size() + attribute_nodes);

    auto state = std::make_unique<expert::expert_state>();
    random_answers device(entry_lines(objects));
    console::session session(device, {"expert", console::screen_style::line});
    expert::enter_objects(*state);
    run.check(table_is(*state, objects), "the entry keeps every object and attribute as typed");
    check_nodes(run, *state, attribute_nodes);
    run.sample_memory(allowed_growth_kb);

    long done = 0;
    std::uint64_t yes_answers = 0, no_answers = 0;
    // This must wait until enter_objects has read the typed lines, or the dialogue would be given
    // random letters.
    device.answering = true;
    for (; done < rounds && !run.out_of_time(); ++done) {
        // The share climbs from 0.50 to 0.99 over ten rounds and starts again: round 0 gives 0.50,
        // round 3 about 0.66, round 9 gives 0.99.
        device.yes_share = 0.5 + 0.49 * double(done % 10) / 9;
        expert::reset_query_state(*state);
        expert::run_query(*state);
        check_nodes(run, *state, attribute_nodes);
        check_answers(run, *state);
        // The answers are added up before the reset below, which empties both lists.
        yes_answers += list_length(run, state->yes_list);
        no_answers += list_length(run, state->no_list);
        expert::reset_query_state(*state);
        run.check(state->nodes_in_use == attribute_nodes, "a new query starts with no answers kept");

        expert::save_knowledge_base(*state);
        run.check(std::filesystem::file_size(expert::file_name) == file_size, "the file holds every record");
        // The load goes into the state that still holds the table, so old nodes left in the count
        // would show as more than 5000 in use.
        expert::load_knowledge_base(*state);
        run.check(table_is(*state, objects), "the table loads back as typed");
        check_nodes(run, *state, attribute_nodes);
        run.sample_memory(allowed_growth_kb);
    }
    // A run stopped by the time limit has done fewer rounds and fails here.
    run.check(done == rounds, "runs every round");
    // The working directory is left before it is deleted.
    run.check(chdir("/") == 0, "leaves its directory");
    std::filesystem::remove_all(directory);

    char summary[300];
    std::snprintf(summary, sizeof summary,
                  "%zu objects of %d attributes, %ld rounds of query, save and load, %.1f rounds/s; "
                  "%llu keys answered, %llu kept yes and %llu kept no",
                  objects.size(), attributes_per_object, done, double(done) / run.elapsed_seconds(),
                  static_cast<unsigned long long>(device.keys), static_cast<unsigned long long>(yes_answers),
                  static_cast<unsigned long long>(no_answers));
    return run.finish(summary);
}

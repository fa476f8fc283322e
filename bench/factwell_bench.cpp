// Times factwell's questions on a full memory of 1500 sentences, in process on
// the scripted device with the output thrown away, and the LOAD of a
// 1500-line fact file. Prints the median microseconds of each.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/scripted_device.h"
#include "factwell.h"

namespace {

constexpr int runs = 301;

// Varied sentences that share the common words of real ones (THE, A, IN, IS).
std::vector<std::string> full_memory() {
    const char* subjects[] = {"JOHN",
                              "MARY",
                              "THE TEACHER",
                              "A FARMER",
                              "THE OLD MAN",
                              "MY SISTER",
                              "THE DOCTOR",
                              "A CHILD",
                              "PETER",
                              "THE BAKER",
                              "OUR NEIGHBOUR",
                              "SUSAN",
                              "THE PILOT",
                              "A STUDENT",
                              "TOM",
                              "THE QUEEN",
                              "HIS FATHER",
                              "ANNA",
                              "THE GUARD"};
    const char* verbs[] = {"PAINTED",
                           "FOUND",
                           "BOUGHT",
                           "CLEANED",
                           "SOLD",
                           "CARRIED",
                           "MENDED",
                           "VISITED",
                           "WATCHED",
                           "OPENED",
                           "LOST",
                           "BUILT",
                           "DREW"};
    const char* things[] = {"A FENCE",
                            "THE BARN",
                            "TWO BOOKS",
                            "AN OLD CLOCK",
                            "THE WINDOW",
                            "A BLUE BOAT",
                            "THE GARDEN",
                            "THREE LETTERS",
                            "A WOODEN CHAIR",
                            "THE BRIDGE",
                            "A SMALL BOX"};
    const char* ends[] = {"IN THE MORNING",
                          "AT NOON",
                          "ON MONDAY",
                          "BECAUSE IT RAINED",
                          "BY HAND",
                          "FOR THE KING",
                          "SO THEY COULD SLEEP",
                          "WITH GREAT CARE",
                          "LAST YEAR",
                          "NEAR THE RIVER",
                          "TO PLEASE HER",
                          "AFTER DINNER",
                          "IN SECRET"};
    std::vector<std::string> memory;
    for (int i = 0; memory.size() < factwell::memory_capacity; ++i) {
        memory.push_back(std::string(subjects[i % 19]) + " " + verbs[i % 13] + " " + things[i % 11] + " " +
                         ends[(i / 7) % 13]);
    }
    // The sentences the questions below are about, spread through the memory.
    const char* facts[] = {"A BIRD IS AN ANIMAL",
                           "THE CAT IS ON THE MAT",
                           "JOHN OWNS A CAR",
                           "A DOG HAS FOUR LEGS",
                           "THE SKY IS BLUE BECAUSE OF THE AIR",
                           "JOHN TRAVELS BY TRAIN",
                           "JOHN HAS A CAR",
                           "BIRDS CAN FLY",
                           "MARY WILL GO TO SCHOOL IN MAY",
                           "THERE IS MUCH WATER IN THE LAKE"};
    for (std::size_t i = 0; i < std::size(facts); ++i) memory[150 * i + 75] = facts[i];
    return memory;
}

double median(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

using clock_type = std::chrono::steady_clock;

double microseconds_since(clock_type::time_point start) {
    return std::chrono::duration<double, std::micro>(clock_type::now() - start).count();
}

double time_question(factwell::factwell_state& state, console::scripted_device& device,
                     const std::string& line) {
    std::vector<double> samples;
    for (int i = 0; i < runs; ++i) {
        device.output.clear();
        auto start = clock_type::now();
        factwell::normalise_line(state, line);
        factwell::handle_sentence(state);
        samples.push_back(microseconds_since(start));
    }
    return median(samples);
}

double time_load(console::scripted_device& device, const std::string& name) {
    std::vector<double> samples;
    for (int i = 0; i < 51; ++i) {
        factwell::factwell_state state;
        device.type(name + "\n");
        device.output.clear();
        auto start = clock_type::now();
        factwell::normalise_line(state, "LOAD");
        factwell::handle_sentence(state);
        samples.push_back(microseconds_since(start));
        if (state.memory_count != factwell::memory_capacity) std::fprintf(stderr, "load stored too little\n");
    }
    return median(samples);
}

}  // namespace

int main() {
    struct family_question {
        const char* family;
        const char* question;
    };
    const family_question questions[] = {
        {"WHAT (answered)", "WHAT IS A BIRD?"},
        {"WHAT (no answer)", "WHAT COLOR IS THE UNICORN?"},
        {"WHO (answered)", "WHO OWNS A CAR?"},
        {"WHERE (answered)", "WHERE IS THE CAT?"},
        {"WHEN (no answer)", "WHEN WILL THE COMET RETURN?"},
        {"HOW MANY (answered)", "HOW MANY LEGS DOES A DOG HAVE?"},
        {"HOW MUCH (no answer)", "HOW MUCH GOLD IS THERE IN THE CAVE?"},
        {"WHY (answered)", "WHY IS THE SKY BLUE?"},
        {"WHY (no answer)", "WHY DOES THE COMET GLOW?"},
        {"HOW (answered)", "HOW DOES JOHN TRAVEL?"},
        {"HOW (no answer)", "HOW CAN A COMET GLOW?"},
        {"DO (answered)", "DOES JOHN HAVE A CAR?"},
        {"DO (no answer)", "DOES THE COMET HAVE A TAIL?"},
        {"IS (answered)", "ARE BIRDS ANIMALS?"},
        {"IS (no answer)", "WERE THE COMETS BRIGHT?"},
        {"OTHER (answered)", "CAN BIRDS FLY?"},
        {"OTHER (no answer)", "SHOULD COMETS GLOW?"},
    };

    console::scripted_device device;
    console::session session(device, {"factwell", console::screen_style::line});
    factwell::factwell_state state;
    const std::vector<std::string> memory = full_memory();
    for (const std::string& sentence : memory) factwell::put_sentence(state, state.memory_count++, sentence);

    std::printf("factwell, full memory of %d sentences, median of %d runs\n", state.memory_count, runs);
    for (const family_question& q : questions)
        std::printf(
            "  %-22s %-38s %8.1f us\n", q.family, q.question, time_question(state, device, q.question));

    std::string directory = (std::filesystem::temp_directory_path() / "factwell-bench-XXXXXX").string();
    if (!mkdtemp(directory.data())) return 1;
    const std::string file = directory + "/FACTS";
    {
        std::ofstream out(file, std::ios::binary);
        for (const std::string& sentence : memory) out << sentence << "\r\n";
    }
    std::printf("  %-61s %8.1f us\n", "LOAD of a 1500-line fact file", time_load(device, file));
    std::filesystem::remove_all(directory);
    return 0;
}

// Runs the factwell dialogue in process on the scripted device.
#pragma once

#include <exception>
#include <string>
#include <vector>

#include "console/scripted_device.h"
#include "factwell.h"

namespace factwell::testing {

struct dialogue_result {
    std::string output;    // the transcript, prompts and echoes included
    factwell_state state;  // as the dialogue left it
    int exit_status = -1;
    std::vector<std::string> print_jobs;
    int reads_at_end = 0;
    std::string escaped;  // what an exception that left the dialogue said
};

struct dialogue_setup {
    std::vector<std::string> stored;  // put in memory before the first prompt
    bool modified = false;
    std::string printer_failure;
    // The read of number `failing_read` (0 the first) throws `failure`.
    int failing_read = -1;
    std::exception_ptr failure;
    int interrupt_at_ask = 0;  // the ask of interrupt_requested that reports Ctrl-C
};

// Types `typed` at the prompts; the run ends at an exit word or the end of input.
dialogue_result run_dialogue(const dialogue_setup& setup, const std::string& typed);
dialogue_result run_dialogue(const std::vector<std::string>& stored, const std::string& typed);

// The lines written in answer to one question typed on an unmodified memory.
std::vector<std::string> answer_to(const std::vector<std::string>& stored, const std::string& question);

// The sentences in memory, in index order.
std::vector<std::string> stored_sentences(const factwell_state& state);

// The transcript split into lines.
std::vector<std::string> lines_of(const std::string& output);

}  // namespace factwell::testing

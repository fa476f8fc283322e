/*
 * Plays a whole dialogue from typed text and gathers what it leaves behind. The sentences go into
 * a fresh state, the scripted device gets its input and planned failures, and dialogue_loop runs
 * inside a console session. The transcript is then cut into lines, from which answer_to keeps
 * those between the echoed question and the next prompt.
 */
#include "dialogue_harness.h"

#include "console/device.h"

namespace factwell::testing {

dialogue_result run_dialogue(const dialogue_setup& setup, const std::string& typed) {
    dialogue_result result;
    for (const std::string& sentence : setup.stored)
        put_sentence(result.state, result.state.memory_count++, sentence);
    result.state.modified = setup.modified;

    console::scripted_device device;
    device.printer_failure = setup.printer_failure;
    device.failing_read = setup.failing_read;
    device.failure = setup.failure;
    device.interrupt_at_ask = setup.interrupt_at_ask;
    device.type(typed);
    {
        // The inner block closes the session before the device is read below, so the output is
        // complete by then.
        console::session session(device, {"factwell", console::screen_style::line});
        try {
            // When an exception leaves the loop this assignment never happens, and exit_status
            // keeps its -1.
            result.exit_status = console::run_entry([&] { dialogue_loop(result.state); });
        } catch (const std::exception& e) {
            result.escaped = e.what();
        }
    }
    result.output = device.output;
    result.print_jobs = device.print_jobs;
    result.reads_at_end = device.reads_at_end;
    return result;
}

dialogue_result run_dialogue(const std::vector<std::string>& stored, const std::string& typed) {
    dialogue_setup setup;
    setup.stored = stored;
    return run_dialogue(setup, typed);
}

std::vector<std::string> stored_sentences(const factwell_state& state) {
    std::vector<std::string> sentences;
    for (int i = 0; i < state.memory_count; ++i) sentences.push_back(sentence_at(state, i));
    return sentences;
}

std::vector<std::string> lines_of(const std::string& output) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = output.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(output.substr(start, end - start));
    // Keeps a last line without a line end, such as the prompt that met the end of input.
    if (start < output.size()) lines.push_back(output.substr(start));
    return lines;
}

std::vector<std::string> answer_to(const std::vector<std::string>& stored, const std::string& question) {
    std::vector<std::string> lines = lines_of(run_dialogue(stored, question + "\n").output);
    // The echo of the question comes first, the next prompt after the answer.
    std::vector<std::string> answer;
    for (std::size_t i = 1; i < lines.size() && !lines[i].starts_with(">>> "); ++i)
        answer.push_back(lines[i]);
    return answer;
}

}  // namespace factwell::testing

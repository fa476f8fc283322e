/*
 * Stands in for input, clock, printer and command interpreter from memory, so that a test decides
 * what each read finds. Input waits in one queue that mixes typed text with counted idle polls:
 * read_input hands the text to the line rules of the base class, and input_ready spends the idle
 * polls.
 */
#include "console/scripted_device.h"

namespace console {

scripted_device::scripted_device(std::string input) {
    if (!input.empty()) type(input);
}

void scripted_device::type(std::string_view bytes) {
    input_resumed();
    // An entry whose count is 0 is text, so typing twice in a row makes one entry and one read;
    // after an idle entry a new one starts, which keeps the order.
    if (!input_.empty() && input_.back().idle_polls == 0) {
        input_.back().text += bytes;
    } else {
        input_.push_back({std::string(bytes), 0});
    }
}

void scripted_device::idle(int polls) {
    if (polls > 0) input_.push_back({{}, polls});
}

void scripted_device::text_written(std::string_view text) { output += text; }
void scripted_device::line_ended() { output += '\n'; }

// An idle entry in front: nothing is there this time.
bool scripted_device::input_ready(double timeout_seconds) {
    // An empty queue counts as ready, because a read then returns at once with the end of input.
    if (input_.empty() || input_.front().idle_polls == 0) return true;
    // A spent entry must leave the queue here: with its count at 0 it would pass for text.
    if (--input_.front().idle_polls == 0) input_.pop_front();
    if (timeout_seconds > 0) clock += timeout_seconds;
    return false;
}

// A read that waits passes over idle entries.
line_device::read_result scripted_device::read_input(std::string& bytes) {
    while (!input_.empty() && input_.front().idle_polls > 0) input_.pop_front();
    if (input_.empty()) return read_result::ended;
    bytes += input_.front().text;
    input_.pop_front();
    return read_result::bytes;
}

void scripted_device::count_read() {
    // The count moves on even when this throws, so the next read succeeds; -1 matches no read.
    if (reads_++ == failing_read && failure) std::rethrow_exception(failure);
}

key scripted_device::read_key(double timeout_seconds) {
    // A poll (timeout 0) is not counted, so polling does not shift which read fails.
    if (timeout_seconds != 0) count_read();
    return line_device::read_key(timeout_seconds);
}

device::line_read scripted_device::read_line(std::string_view row_before, std::size_t longest) {
    count_read();
    return line_device::read_line(row_before, longest);
}

bool scripted_device::interrupt_requested() {
    // At the chosen ask the base class is not consulted, so a typed Ctrl-C stays for a later ask.
    return ++interrupt_asks == interrupt_at_ask || line_device::interrupt_requested();
}

double scripted_device::seconds_since_midnight() {
    const double now = clock;
    clock += clock_step;
    return now;
}

status scripted_device::printer_ready() {
    if (!printer_failure.empty()) return status::failed(printer_failure);
    return status::success();
}

status scripted_device::print_job(const std::vector<std::string>& lines) {
    if (status ready = printer_ready(); !ready) return ready;
    std::string job;
    for (const auto& line : lines) job += line + "\n";
    print_jobs.push_back(std::move(job));
    return status::success();
}

status scripted_device::run_command(std::string_view command_line) {
    if (!command_failure.empty()) return status::failed(command_failure);
    commands.emplace_back(command_line);
    return status::success();
}

std::string scripted_device::private_command(std::string_view name) {
    for (const auto& present : private_commands)
        if (present == name) return "/private/" + present;
    return {};
}

}  // namespace console

#include "console/scripted_device.h"

#include "line_splitter.h"

namespace console {
namespace {

key first_key_of(const std::string& line) {
    if (line.empty()) return keys::character(keys::enter);
    return keys::character(std::uint8_t(line[0]));
}

}  // namespace

scripted_device::scripted_device(std::string input) {
    if (!input.empty()) type(input);
}

void scripted_device::type(std::string_view bytes) {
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

// One line from the typed text, passing over idle entries.
std::optional<std::string> scripted_device::take_line() {
    while (!input_.empty()) {
        entry& front = input_.front();
        if (front.idle_polls > 0) {
            input_.pop_front();
            continue;
        }
        line_splitter split;
        split.pending = std::move(front.text);
        split.skip_line_feed = skip_line_feed_;
        auto line = split.take(true, longest_input_line);
        skip_line_feed_ = split.skip_line_feed;
        front.text = std::move(split.pending);
        if (front.text.empty()) input_.pop_front();
        if (line) return line;
    }
    ++reads_at_end;
    return std::nullopt;
}

key scripted_device::read_key(double timeout_seconds) {
    if (timeout_seconds == 0 && !input_.empty() && input_.front().idle_polls > 0) {
        if (--input_.front().idle_polls == 0) input_.pop_front();
        return {};
    }
    auto line = take_line();
    if (!line) return {key::kind::end_of_input, 0};
    return first_key_of(*line);
}

bool scripted_device::wait_for_key(double timeout_seconds) {
    if (!input_.empty() && input_.front().idle_polls > 0) {
        if (--input_.front().idle_polls == 0) input_.pop_front();
        clock += timeout_seconds;
        return false;
    }
    return true;
}

device::line_read scripted_device::read_line(std::string_view, std::size_t longest) {
    auto line = take_line();
    if (!line) return {};
    if (line->size() > longest) line->resize(longest);
    text_written(*line);
    line_ended();
    return {line_read::outcome::line, std::move(*line)};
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

}  // namespace console

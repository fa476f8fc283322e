// The line and key rules of the devices without a terminal.
#include "console/device.h"

#include <algorithm>

#include "posix_io.h"

namespace console {

bool line_device::line_waiting() const {
    const std::size_t start = (skip_line_feed_ && !pending_.empty() && pending_[0] == '\n') ? 1 : 0;
    if (pending_.find_first_of("\r\n", std::max(start, scanned_)) != std::string::npos) return true;
    return input_ended_ && pending_.size() > start;
}

// One line out of the pending bytes if its end is there; at the end of input,
// a last line without its end too. At most `longest` bytes of a line are
// kept; the rest of it is dropped.
std::optional<std::string> line_device::take_line(std::size_t longest) {
    if (skip_line_feed_ && !pending_.empty()) {
        if (pending_[0] == '\n') {
            pending_.erase(0, 1);
            if (scanned_ > 0) --scanned_;
        }
        skip_line_feed_ = false;
    }
    // The bytes looked at before hold no line end: a line far longer than
    // is kept costs one look at each byte, not one at the whole per read.
    const std::size_t end = pending_.find_first_of("\r\n", scanned_);
    if (end == std::string::npos) {
        scanned_ = pending_.size();
        if (!input_ended_ || pending_.empty()) return std::nullopt;
        std::string line = std::move(pending_);
        pending_.clear();
        scanned_ = 0;
        if (line.size() > longest) line.resize(longest);
        return line;
    }
    std::string line = pending_.substr(0, std::min(end, longest));
    skip_line_feed_ = pending_[end] == '\r';
    pending_.erase(0, end + 1);
    scanned_ = 0;
    return line;
}

std::optional<std::string> line_device::next_line(std::size_t longest) {
    interrupted_ = false;
    for (;;) {
        if (auto line = take_line(longest)) return line_text(std::move(*line));
        if (input_ended_) {
            read_at_end();
            return std::nullopt;
        }
        // Keep no more of an overlong line than can be used.
        if (pending_.size() > longest + 8) {
            pending_.resize(longest + 8);
            scanned_ = std::min(scanned_, pending_.size());
        }
        switch (read_input(pending_)) {
        case read_result::bytes: break;
        case read_result::ended: input_ended_ = true; break;
        case read_result::interrupted: interrupted_ = true; return std::nullopt;
        }
    }
}

key line_device::read_key(double timeout_seconds) {
    if (timeout_seconds >= 0 && !wait_for_key(timeout_seconds)) return {};
    flush(true);
    auto line = next_line(longest_input_line);
    if (interrupted_) return keys::character(3);
    if (!line) return {key::kind::end_of_input, 0};
    if (line->empty()) return keys::character(keys::enter);
    return keys::character(std::uint8_t((*line)[0]));
}

bool line_device::wait_for_key(double timeout_seconds) {
    return input_ended_ || line_waiting() || input_ready(timeout_seconds);
}

bool line_device::take_interrupt_byte() {
    const std::size_t at = pending_.find('\x03');
    if (at == std::string::npos) return false;
    pending_.erase(at, 1);
    if (at < scanned_) --scanned_;
    return true;
}

// In the input read so far, or in what has come since: that takes a system
// call, so it is made at most every 10 ms.
bool line_device::interrupt_requested() {
    if (take_interrupt_byte()) return true;
    if (input_ended_ || !look_due(last_interrupt_look_) || !input_ready(0)) return false;
    switch (read_input(pending_)) {
    case read_result::bytes: break;
    case read_result::ended: input_ended_ = true; break;
    case read_result::interrupted: return true;
    }
    return take_interrupt_byte();
}

device::line_read line_device::read_line(std::string_view, std::size_t longest) {
    flush(true);
    auto line = next_line(longest);
    if (interrupted_) {
        line_ended();
        return {line_read::outcome::abandoned, {}};
    }
    if (!line) return {};
    if (!terminal_echoes_) {
        text_written(*line);
        line_ended();
    }
    return {line_read::outcome::line, std::move(*line)};
}

}  // namespace console

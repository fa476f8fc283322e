/*
 * Cuts `pending` into lines; a CR ends its line at once, without waiting to see whether a LF
 * follows, and a LF that comes later is dropped by the next take.
 */
#include "line_splitter.h"

namespace console {

bool line_splitter::has_line(bool at_end) const {
    std::size_t start = (skip_line_feed && !pending.empty() && pending[0] == '\n') ? 1 : 0;
    if (pending.find_first_of("\r\n", start) != std::string::npos) return true;
    return at_end && pending.size() > start;
}

std::optional<std::string> line_splitter::take(bool at_end, std::size_t longest) {
    if (skip_line_feed && !pending.empty()) {
        if (pending[0] == '\n') pending.erase(0, 1);
        skip_line_feed = false;
    }
    const std::size_t end = pending.find_first_of("\r\n");
    if (end == std::string::npos) {
        if (!at_end || pending.empty()) return std::nullopt;
        std::string line = std::move(pending);
        pending.clear();
        if (line.size() > longest) line.resize(longest);
        return line;
    }
    std::string line = pending.substr(0, std::min(end, longest));
    // With `longest` 3, "abcdef\r\nx" gives "abc" and leaves "\nx"; the next call drops that LF
    // instead of returning an empty line.
    skip_line_feed = pending[end] == '\r';
    pending.erase(0, end + 1);
    return line;
}

}  // namespace console

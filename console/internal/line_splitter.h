// The line splitter: input into lines (CR, LF or CR LF end a line). Shared by the
// stream and scripted devices.
#pragma once

#include <optional>
#include <string>

namespace console {

struct line_splitter {
    std::string pending;       // bytes not yet taken
    bool skip_line_feed = false;  // the last line ended in CR; a LF may follow

    // Takes one line out of `pending` if a line end is there; at the end of
    // input, a last line without its end too. At most `longest` bytes are
    // kept of a line; the rest of it is dropped.
    std::optional<std::string> take(bool at_end, std::size_t longest);
    bool has_line(bool at_end) const;
};

}  // namespace console

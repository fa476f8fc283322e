// Writing to a descriptor whole, through EINTR and short writes; and the
// clock of the looks that long work asks for.
#pragma once

#include <string_view>

namespace console {

// False when the descriptor takes no more (a closed pipe, a gone terminal).
bool write_all(int fd, std::string_view bytes);

// True when 10 ms have passed since the last time it was true for `last`
// (milliseconds of a coarse clock, which costs a few nanoseconds to read):
// long work that asks for a Ctrl-C often looks at the input no more often.
bool look_due(long long& last);

}  // namespace console

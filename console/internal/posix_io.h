// Writing to a descriptor whole, through EINTR and short writes.
#pragma once

#include <string_view>

namespace console {

// False when the descriptor takes no more (a closed pipe, a gone terminal).
bool write_all(int fd, std::string_view bytes);

}  // namespace console

// The key decoder: a pure function from the bytes a terminal sent (and the
// time since the last of them arrived) to keys.
#pragma once

#include <cstddef>
#include <string_view>

#include "console/console.h"

namespace console {

// How long a lone Esc waits for the rest of a sequence.
constexpr double escape_wait_seconds = 0.05;

namespace keys {
// Scan codes of the PC's enhanced keyboard beyond those console.h names:
// Alt and Ctrl with a key give codes of their own (the line editor binds
// these; to the programs they are extended keys like any other).
constexpr std::uint8_t alt_backspace = 14, back_tab = 15, alt_d = 32, alt_f = 33, alt_b = 48,
                       ctrl_left = 115, ctrl_right = 116, ctrl_del = 147, alt_left = 155,
                       alt_right = 157, alt_del = 163;
}  // namespace keys

struct decoded_key {
    enum class outcome {
        key,        // `k` is a key; `used` bytes were taken
        ignored,    // `used` bytes were a sequence that means nothing here
        need_more,  // wait for more bytes (no more than escape_wait_seconds)
        suspend,    // Ctrl-Z: the user asks to suspend the program
    } result = outcome::need_more;
    key k{};
    std::size_t used = 0;
};

// `bytes` must not be empty. `waited` is true once escape_wait_seconds have
// passed without a further byte: then a lone Esc is the Escape key, and an
// unfinished sequence is decided with what has come (an unfinished UTF-8
// character is a "?", an unfinished escape sequence is dropped).
decoded_key decode_key(std::string_view bytes, bool waited);

}  // namespace console

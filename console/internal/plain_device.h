// The plain line mode: stdin and stdout are a terminal that cannot place the
// cursor (TERM unset, empty, dumb, emacs, cons25; an editor's shell buffer).
// The stream device's rules with no escape sequence at all, and the
// terminal's own line editing: its modes are left as they are (canonical,
// with its echo), so nothing typed is echoed again. Ctrl-C abandons the line
// being read (a key read yields Ctrl-C), and after Ctrl-Z and fg the prompt
// being answered is written again.
#pragma once

#include <memory>

#include "console/device.h"

namespace console {

std::unique_ptr<device> make_plain_device(int input_fd, int output_fd);

}  // namespace console

// The terminal device: stdin and stdout are terminals. Raw mode, UTF-8 or an
// ASCII stand-in, the line editor for input_line, and in full-screen style an
// alternate screen drawn from the model by changed cells only. Every change
// to the terminal is undone on every way out, signals included.
#pragma once

#include <memory>

#include "console/device.h"

namespace console {

std::unique_ptr<device> make_terminal_device(int input_fd, int output_fd, screen_style style);

}  // namespace console

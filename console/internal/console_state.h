// The active console: its device, the screen model and the small amount of
// state that the operations share. Internal to the library.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/device.h"

namespace console {

struct console_state {
    device* dev = nullptr;
    std::string name;        // lower case, as given
    screen_style style = screen_style::line;
    screen_model model;
    std::vector<std::string> print_job;
    std::uint64_t random_state[4] = {1, 2, 3, 4};
};

console_state& state();  // the active console; a session must be open

// The write rules on the model alone. model_write returns true when the text
// did not fit the rest of the row and went to the next one; typed text
// (`keep_together` false) just wraps, as it did while it was typed.
void model_clear(screen_model& m);
void model_line_end(screen_model& m);
bool model_write(screen_model& m, std::string_view text, bool keep_together = true);

// The directory whose programs run_command finds first.
std::string private_command_directory(std::string_view program_name);

}  // namespace console

// The browser device (the WebAssembly build only): the screen model as a grid
// of text cells in the page, the page's key events as keys, the printer as a
// printable page. There are no processes in the browser, so a command that a
// program runs must be linked in and named here.
#pragma once

#include <functional>
#include <string_view>

namespace console {

// `run_command` runs `entry` for a command line whose first word is `name`,
// on a screen of its own, as if it were a separate program. Returns true so
// that it can initialise a static.
bool add_browser_command(std::string_view name, std::function<void()> entry);

}  // namespace console

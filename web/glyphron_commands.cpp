// glyphron starts its title viewer as the command "view kwo". The browser has
// no processes, so the viewer is linked in and runs in its place.
#include "console/browser_device.h"
#include "title.h"

namespace {
[[maybe_unused]] const bool viewer_linked = console::add_browser_command("view", glyphron::show_title);
}

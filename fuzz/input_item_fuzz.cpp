// Typed lines through input_item on the scripted device: it ends at the end
// of the input with an item or nothing, and an item never holds what the
// item rules leave out.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/console.h"
#include "console/device.h"
#include "console/scripted_device.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string typed(reinterpret_cast<const char*>(data), size);
    const auto single = console::take_item(typed);
    if (single && typed.find('"') == std::string::npos && single->find(',') != std::string::npos) std::abort();
    console::scripted_device dev(typed);
    console::session s(dev, {"fuzz", console::screen_style::line});
    while (auto item = console::input_item("NAME ")) {
        if (!item->empty() && item->back() == ' ' && typed.find('"') == std::string::npos) std::abort();
    }
    if (dev.reads_at_end != 1) std::abort();
    return 0;
}

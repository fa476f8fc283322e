// Any keys through the line editor: the cursor stays in the text, the text
// within its limit, and every redraw is built without fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "line_editor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> history{"FIRST LINE", std::string(300, 'x'), ""};
    console::line_editor editor(size > 0 ? data[0] % 100 : 10, &history);
    for (std::size_t i = 1; i + 1 < size; i += 2) {
        const console::key k = data[i] & 1 ? console::keys::extended(data[i + 1]) : console::keys::character(data[i + 1]);
        (void)editor.apply(k);
        if (editor.cursor > editor.text.size() || editor.text.size() > editor.longest) std::abort();
        (void)console::render_edit_line("PROMPT> ", editor, 20 + data[i] % 100, data[i] & 2);
    }
    return 0;
}

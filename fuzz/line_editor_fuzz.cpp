// Any keys through the line editor: the cursor stays in the text, the text
// within its limit, the row laid out within its width with the cursor on the
// text, and every redraw is built without fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "line_editor.h"

namespace {

void check_layout(const console::line_editor& editor, std::size_t prompt, std::size_t start, int width) {
    const console::line_layout at = console::lay_out_line(prompt, editor.size(), editor.cursor(), start, width);
    const std::size_t used = prompt + (at.end - at.start) + at.cut_left + at.cut_right;
    const bool cursor_on_text = at.start <= editor.cursor() && editor.cursor() <= at.end &&
                                (editor.cursor() < at.end || at.end == editor.size());
    if (at.start > at.end || at.end > editor.size() || used >= std::size_t(width) || !cursor_on_text ||
        at.cut_left != (at.start > 0) || at.cut_right != (at.end < editor.size()) ||
        at.cursor_column != prompt + at.cut_left + (editor.cursor() - at.start))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    console::line_history history{{"FIRST LINE", std::string(300, 'x'), "", "first line again"}, "LINE"};
    console::line_editor editor(size > 0 ? data[0] % 100 : 10, &history);
    console::line_view view;
    for (std::size_t i = 1; i + 1 < size; i += 2) {
        const console::key k = data[i] & 1 ? console::keys::extended(data[i + 1]) : console::keys::character(data[i + 1]);
        (void)editor.apply(k);
        if (editor.cursor() > editor.size() || editor.size() > editor.longest()) std::abort();
        if (editor.text().size() != editor.size()) std::abort();
        const int width = 20 + data[i] % 100;
        check_layout(editor, data[i + 1] % std::size_t(width / 2 + 1), view.start, width);
        (void)console::render_edit_line("PROMPT> ", editor, view, width, data[i] & 2);
        (void)console::render_whole_line("PROMPT> ", editor, width, data[i] & 2);
    }
    return 0;
}

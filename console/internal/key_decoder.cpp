#include "key_decoder.h"

#include "cp437.h"

namespace console {
namespace {

// Escape sequences of the keys, in the variants that terminals send.
// A final letter after CSI (ESC [, with optional modifiers) or after SS3
// (ESC O, the application mode of arrows and the F1-F4 of xterm):
struct letter_key {
    char final;
    std::uint8_t scan;
};
constexpr letter_key letter_keys[] = {
    {'A', keys::up},   {'B', keys::down}, {'C', keys::right}, {'D', keys::left},
    {'H', keys::home}, {'F', keys::end},  {'P', keys::f1},    {'Q', keys::f1 + 1},
    {'R', keys::f1 + 2}, {'S', keys::f1 + 3},
};
// CSI number ~ sequences (xterm, VT220 and the Linux console).
struct number_key {
    int number;
    std::uint8_t scan;
};
constexpr number_key csi_numbers[] = {
    {1, keys::home}, {7, keys::home}, {4, keys::end},        {8, keys::end},
    {2, keys::insert}, {3, keys::del}, {5, keys::page_up},   {6, keys::page_down},
    {11, keys::f1},  {12, keys::f1 + 1}, {13, keys::f1 + 2}, {14, keys::f1 + 3},
    {15, keys::f1 + 4}, {17, keys::f1 + 5}, {18, keys::f1 + 6}, {19, keys::f1 + 7},
    {20, keys::f1 + 8}, {21, keys::f10},
};
// The Linux console's F1-F5: ESC [ [ A .. E.
constexpr char linux_function_first = 'A', linux_function_last = 'E';

decoded_key make(key k, std::size_t used) { return {decoded_key::outcome::key, k, used}; }
decoded_key ignored(std::size_t used) { return {decoded_key::outcome::ignored, {}, used}; }
decoded_key need_more() { return {}; }

const std::uint8_t* find_letter(char final) {
    for (const auto& entry : letter_keys)
        if (entry.final == final) return &entry.scan;
    return nullptr;
}

decoded_key decode_csi(std::string_view bytes) {
    // ESC [ parameters (0x30-0x3F) intermediates (0x20-0x2F) final (0x40-0x7E)
    if (bytes.size() >= 3 && bytes[2] == '[') {
        if (bytes.size() < 4) return need_more();
        const char c = bytes[3];
        if (c >= linux_function_first && c <= linux_function_last)
            return make(keys::extended(std::uint8_t(keys::f1 + (c - 'A'))), 4);
        return ignored(4);
    }
    std::size_t i = 2;
    int first_number = -1;
    int value = 0;
    bool in_first = true;
    for (; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c >= '0' && c <= '9') {
            if (in_first && value < 1000) value = value * 10 + (c - '0');
            continue;
        }
        if (c == ';' || c == ':') {
            if (in_first) first_number = value;
            in_first = false;
            continue;
        }
        if (c >= 0x20 && c <= 0x3F) continue;
        if (c >= 0x40 && c <= 0x7E) break;
        return ignored(i);  // not a sequence after all
    }
    if (i >= bytes.size()) return need_more();
    if (in_first) first_number = value;
    const char final = bytes[i];
    const std::size_t used = i + 1;
    if (final == '~') {
        for (const auto& entry : csi_numbers)
            if (entry.number == first_number) return make(keys::extended(entry.scan), used);
        return ignored(used);
    }
    if (auto scan = find_letter(final)) return make(keys::extended(*scan), used);
    return ignored(used);
}

decoded_key decode_escape(std::string_view bytes, bool waited) {
    if (bytes.size() == 1) return waited ? make(keys::character(keys::escape), 1) : need_more();
    if (bytes[1] == '[') {
        // A sequence that stops half-way is Esc and then ordinary keys.
        const decoded_key d = decode_csi(bytes);
        return d.result == decoded_key::outcome::need_more && waited ? make(keys::character(keys::escape), 1) : d;
    }
    if (bytes[1] == 'O') {
        if (bytes.size() < 3) return waited ? make(keys::character(keys::escape), 1) : need_more();
        if (auto scan = find_letter(bytes[2])) return make(keys::extended(*scan), 3);
        return ignored(3);
    }
    // Esc followed by anything else (Alt with a key): the Escape key first.
    return make(keys::character(keys::escape), 1);
}

}  // namespace

decoded_key decode_key(std::string_view bytes, bool waited) {
    const auto b = static_cast<unsigned char>(bytes[0]);
    switch (b) {
    case 27: return decode_escape(bytes, waited);
    case 26: return {decoded_key::outcome::suspend, {}, 1};
    case 127:
    case 8: return make(keys::character(keys::backspace), 1);
    case 10:
    case 13: return make(keys::character(keys::enter), 1);
    default: break;
    }
    if (b < 0x80) return make(keys::character(b), 1);
    const utf8_step step = decode_utf8(bytes);
    if (!step.complete && !waited) return need_more();
    const bool invalid = step.code_point == 0xFFFD && step.length == 1;
    const auto byte = invalid ? std::nullopt : cp437_from_unicode(step.code_point);
    return make(keys::character(byte.value_or('?')), step.length);
}

}  // namespace console

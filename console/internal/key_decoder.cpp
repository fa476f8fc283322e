// The keys are those of a PC keyboard: a character, or 0 and the scan code
// of the enhanced keyboard, where Ctrl and Alt with a navigation or function
// key, and Alt with a character key, have codes of their own. A sequence
// that is no key of the tables below is dropped whole: none of its bytes
// ever reaches a program as a character.
#include "key_decoder.h"

#include <algorithm>
#include <array>
#include <optional>

#include "cp437.h"

namespace console {
namespace {

// ---- the tables --------------------------------------------------------------

// A navigation or function key and its scan codes: plain, with Shift, with
// Ctrl, with Alt. Shift changes only the function keys.
struct pc_key {
    std::uint8_t plain, shift, ctrl, alt;
};
constexpr pc_key up{72, 72, 141, 152}, down{80, 80, 145, 160}, right{77, 77, 116, 157},
    left{75, 75, 115, 155}, home{71, 71, 119, 151}, end{79, 79, 117, 159},
    insert{82, 82, 146, 162}, del{83, 83, 147, 163}, page_up{73, 73, 132, 153},
    page_down{81, 81, 118, 161}, back_tab{15, 15, 15, 15}, f11{133, 135, 137, 139},
    f12{134, 136, 138, 140};
// F1-F10: 59-68, Shift 84-93, Ctrl 94-103, Alt 104-113.
constexpr pc_key function_key(int n) {
    return {std::uint8_t(58 + n), std::uint8_t(83 + n), std::uint8_t(93 + n), std::uint8_t(103 + n)};
}

// The modifier parameter of xterm's sequences (ESC [ 1 ; 5 C is Ctrl-Right):
// 1 + the sum of Shift 1, Alt 2, Ctrl 4, Meta 8. Ctrl wins over Alt, as on
// the PC, where Ctrl-Alt-Left is no key of its own.
constexpr int shift_bit = 1, alt_bit = 2, ctrl_bit = 4, meta_bit = 8, highest_modifier = 16;

std::uint8_t scan_with(const pc_key& k, int modifier) {
    const int bits = modifier - 1;
    if (bits & ctrl_bit) return k.ctrl;
    if (bits & (alt_bit | meta_bit)) return k.alt;
    if (bits & shift_bit) return k.shift;
    return k.plain;
}

// A final letter after CSI (ESC [) or SS3 (ESC O, the application mode of the
// arrows and xterm's F1-F4), with xterm's modifier: ESC [ A, ESC O A,
// ESC [ 1 ; 5 A, the older ESC [ 5 A and ESC O 5 A.
struct letter_key {
    char final;
    pc_key key;
};
constexpr letter_key letter_keys[] = {
    {'A', up}, {'B', down}, {'C', right}, {'D', left}, {'H', home}, {'F', end},
    {'P', function_key(1)}, {'Q', function_key(2)}, {'R', function_key(3)}, {'S', function_key(4)},
    {'Z', back_tab},
};
// rxvt's modified arrows: ESC [ a .. d with Shift, ESC O a .. d with Ctrl.
constexpr letter_key rxvt_arrows[] = {{'a', up}, {'b', down}, {'c', right}, {'d', left}};

// CSI number ~ (xterm, VT220, the Linux console), with xterm's modifier
// (ESC [ 3 ; 5 ~ is Ctrl-Del); rxvt ends the same numbers with ^ for Ctrl,
// $ for Shift and @ for both.
struct number_key {
    int number;
    pc_key key;
};
constexpr number_key number_keys[] = {
    {1, home},  {7, home},  {4, end},   {8, end},   {2, insert},  {3, del},  {5, page_up}, {6, page_down},
    {11, function_key(1)}, {12, function_key(2)}, {13, function_key(3)}, {14, function_key(4)},
    {15, function_key(5)}, {17, function_key(6)}, {18, function_key(7)}, {19, function_key(8)},
    {20, function_key(9)}, {21, function_key(10)}, {23, f11}, {24, f12},
};
constexpr int rxvt_ctrl = 1 + ctrl_bit, rxvt_shift = 1 + shift_bit, rxvt_ctrl_shift = 1 + ctrl_bit + shift_bit;

// The Linux console's F1-F5: ESC [ [ A .. E.
constexpr char linux_function_first = 'A', linux_function_last = 'E';

// Alt with a character key arrives as ESC and the character (ESC b is
// Alt-b). The scan code is the key's place on the PC keyboard, each row
// counting up from its first key, the same with Shift (ESC B, ESC !).
struct key_row {
    std::string_view characters;
    std::uint8_t first_scan;
};
constexpr key_row alt_rows[] = {
    {"qwertyuiop[]", 16}, {"asdfghjkl;'`", 30}, {"\\zxcvbnm,./", 43}, {"1234567890-=", 120},
    {"QWERTYUIOP{}", 16}, {"ASDFGHJKL:\"~", 30}, {"|ZXCVBNM<>?", 43}, {"!@#$%^&*()_+", 120},
};
// Alt-Backspace: ESC DEL, or ESC BS where Backspace sends BS.
constexpr char delete_byte = 127, backspace_byte = 8;

// No key is longer; the bytes of a longer sequence are dropped as far as it goes.
constexpr std::size_t longest_sequence = 32;

// ---- decoding ------------------------------------------------------------------

decoded_key make(key k, std::size_t used) { return {decoded_key::outcome::key, k, used}; }
decoded_key make_extended(std::uint8_t scan, std::size_t used) { return make(keys::extended(scan), used); }
decoded_key ignored(std::size_t used) { return {decoded_key::outcome::ignored, {}, used}; }
decoded_key need_more() { return {}; }

template <typename Table>
const pc_key* find_letter(const Table& table, char final) {
    for (const auto& entry : table)
        if (entry.final == final) return &entry.key;
    return nullptr;
}

const pc_key* find_number(int number) {
    for (const auto& entry : number_keys)
        if (entry.number == number) return &entry.key;
    return nullptr;
}

std::optional<std::uint8_t> alt_scan(char c) {
    for (const auto& row : alt_rows)
        if (const auto at = row.characters.find(c); at != std::string_view::npos)
            return std::uint8_t(row.first_scan + at);
    return std::nullopt;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Up to two numbers separated by ';'; an empty or 0 number is absent (0).
// Anything else (a private marker, a third number) is no key.
std::optional<std::array<int, 2>> parse_numbers(std::string_view parameters) {
    std::array<int, 2> numbers{0, 0};
    std::size_t index = 0;
    for (const char c : parameters) {
        if (c == ';') {
            if (++index == numbers.size()) return std::nullopt;
            continue;
        }
        if (!is_digit(c)) return std::nullopt;
        numbers[index] = std::min(numbers[index] * 10 + (c - '0'), 9999);
    }
    return numbers;
}

std::optional<int> valid_modifier(int modifier) {
    if (modifier == 0) return 1;
    if (modifier > highest_modifier) return std::nullopt;
    return modifier;
}

// A letter key with its parameters: none, "1;m", or the older lone "m".
decoded_key letter_with(const pc_key& k, std::array<int, 2> numbers, std::size_t used) {
    std::optional<int> modifier;
    if (numbers[0] <= 1) modifier = valid_modifier(numbers[1]);
    else if (numbers[1] == 0) modifier = valid_modifier(numbers[0]);
    return modifier ? make_extended(scan_with(k, *modifier), used) : ignored(used);
}

decoded_key csi_key(std::string_view parameters, char final, std::size_t used) {
    const auto numbers = parse_numbers(parameters);
    if (!numbers) return ignored(used);
    if (final == '~' || final == '^' || final == '$' || final == '@') {
        const pc_key* k = find_number((*numbers)[0]);
        if (!k) return ignored(used);
        if (final == '~') {
            const auto modifier = valid_modifier((*numbers)[1]);
            return modifier ? make_extended(scan_with(*k, *modifier), used) : ignored(used);
        }
        if ((*numbers)[1] != 0) return ignored(used);
        return make_extended(scan_with(*k, final == '^' ? rxvt_ctrl : final == '$' ? rxvt_shift : rxvt_ctrl_shift), used);
    }
    if (const pc_key* k = find_letter(letter_keys, final)) return letter_with(*k, *numbers, used);
    if (const pc_key* k = find_letter(rxvt_arrows, final); k && parameters.empty())
        return make_extended(k->shift, used);
    return ignored(used);
}

// What is left when the bytes stop before a sequence is complete: ESC and
// one introducer byte is Alt with that key; anything longer is dropped.
decoded_key unfinished(std::string_view bytes, bool waited) {
    if (!waited) return need_more();
    if (bytes.size() == 2) {
        if (const auto scan = alt_scan(bytes[1])) return make_extended(*scan, 2);
    }
    return ignored(bytes.size());
}

decoded_key decode_linux_function(std::string_view bytes, bool waited) {
    if (bytes.size() < 4) return unfinished(bytes, waited);
    const char c = bytes[3];
    if (c >= linux_function_first && c <= linux_function_last)
        return make_extended(function_key(c - 'A' + 1).plain, 4);
    return ignored(4);
}

// ESC [ parameters (0x30-0x3F) intermediates (0x20-0x2F) final (0x40-0x7E).
decoded_key decode_csi(std::string_view bytes, bool waited) {
    if (bytes.size() >= 3 && bytes[2] == '[') return decode_linux_function(bytes, waited);
    bool intermediates = false;
    std::size_t i = 2;
    for (; i < bytes.size() && i < 2 + longest_sequence; ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c >= 0x30 && c <= 0x3F) continue;
        if (c >= 0x20 && c <= 0x2F) {
            // rxvt's Shift with a number key ends in $, which is an
            // intermediate byte anywhere else.
            const std::string_view so_far = bytes.substr(2, i - 2);
            if (c == '$' && !intermediates && !so_far.empty() && std::all_of(so_far.begin(), so_far.end(), is_digit))
                return csi_key(so_far, '$', i + 1);
            intermediates = true;
            continue;
        }
        if (c >= 0x40 && c <= 0x7E) return intermediates ? ignored(i + 1) : csi_key(bytes.substr(2, i - 2), char(c), i + 1);
        return ignored(i);  // a control or non-ASCII byte cuts it off; that byte is read on its own
    }
    if (i == 2 + longest_sequence) return ignored(i);
    return unfinished(bytes, waited);
}

// ESC O, xterm's modifier at most (ESC O 5 C, ESC O 1 ; 5 C), the final letter.
decoded_key decode_ss3(std::string_view bytes, bool waited) {
    std::size_t i = 2;
    while (i < bytes.size() && i < 2 + longest_sequence && bytes[i] >= 0x30 && bytes[i] <= 0x3F) ++i;
    if (i == 2 + longest_sequence) return ignored(i);
    if (i == bytes.size()) return unfinished(bytes, waited);
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c < 0x40 || c > 0x7E) return ignored(i);
    const std::string_view parameters = bytes.substr(2, i - 2);
    const auto numbers = parse_numbers(parameters);
    if (const pc_key* k = find_letter(letter_keys, char(c)); k && numbers) return letter_with(*k, *numbers, i + 1);
    if (const pc_key* k = find_letter(rxvt_arrows, char(c)); k && parameters.empty())
        return make_extended(k->ctrl, i + 1);
    return ignored(i + 1);
}

decoded_key decode_escape(std::string_view bytes, bool waited) {
    if (bytes.size() == 1) return waited ? make(keys::character(keys::escape), 1) : need_more();
    const char next = bytes[1];
    if (next == '[') return decode_csi(bytes, waited);
    if (next == 'O') return decode_ss3(bytes, waited);
    if (next == delete_byte || next == backspace_byte) return make_extended(keys::alt_backspace, 2);
    // Esc and a control key (Esc again, Enter, Ctrl-C) are two keys.
    if (static_cast<unsigned char>(next) < 0x20) return make(keys::character(keys::escape), 1);
    if (static_cast<unsigned char>(next) < 0x80) {
        if (const auto scan = alt_scan(next)) return make_extended(*scan, 2);
        return ignored(2);
    }
    // Alt with a character beyond ASCII has no key: dropped with all its bytes.
    const utf8_step step = decode_utf8(bytes.substr(1));
    if (!step.complete) return waited ? ignored(bytes.size()) : need_more();
    return ignored(1 + step.length);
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

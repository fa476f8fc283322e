/*
 * Converts between code page 437 bytes and Unicode, through two tables that both directions share.
 * For output, a byte becomes its glyph and then UTF-8, or goes straight to one ASCII character.
 * For input, UTF-8 is decoded one sequence at a time and each code point is looked up in a sorted
 * table, built from the same data on first use and unchanged afterwards.
 */
#include "cp437.h"

#include <algorithm>
#include <array>
#include <utility>

namespace console {
namespace {

// Glyphs of bytes 0-31 as a screen cell shows them (0 is blank).
constexpr char16_t low_glyphs[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

// Indexed by byte - 128, so the order must not change: byte 0x82 is entry 2, U+00E9.
constexpr char16_t high_chars[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// Further characters that mean a code page 437 byte when they are typed.
constexpr std::pair<char16_t, std::uint8_t> alternates[] = {
    {0x03B2, 0xE1}, {0x25B6, 0x10}, {0x25C0, 0x11}, {0x25C6, 0x04}, {0x2126, 0xEA},
    {0x00D8, 0xE8}, {0x2205, 0xED}, {0x2208, 0xEE}, {0x00F8, 0xED}, {0x03A0, 0xE3},
    {0x220F, 0xE3}, {0x2211, 0xE4}, {0x00B5, 0xE6}, {0x2023, 0x10}, {0x25B8, 0x10},
    {0x25C2, 0x11}, {0xFFFD, 0xFE}, {0x2666, 0x04}, {0x25AA, 0xFE}};

// Pairs of code point and byte, sorted by code point because cp437_from_unicode searches them with
// lower_bound.
struct reverse_table {
    std::array<std::pair<char32_t, std::uint8_t>, 256 + std::size(alternates)> entries{};
    reverse_table() {
        std::size_t n = 0;
        for (int b = 0; b < 256; ++b) entries[n++] = {cp437_text_char(std::uint8_t(b)), std::uint8_t(b)};
        // These follow the 256 direct entries, and the stable sort keeps that order among equal
        // code points, so a character of the page itself is found before an alternate.
        for (auto [c, b] : alternates) entries[n++] = {c, b};
        // The screen glyphs of 1-31 and 127 also stand for their bytes.
        std::stable_sort(entries.begin(), entries.end(),
                         [](auto& a, auto& b) { return a.first < b.first; });
    }
};

}  // namespace

char32_t cp437_cell_glyph(std::uint8_t byte) {
    if (byte < 32) return low_glyphs[byte];
    if (byte == 127) return 0x2302;
    if (byte < 128) return byte;
    return high_chars[byte - 128];
}

char32_t cp437_text_char(std::uint8_t byte) {
    return byte < 128 ? char32_t(byte) : char32_t(high_chars[byte - 128]);
}

// Tries ASCII, then the sorted table, then the control glyphs. U+00A7 is in neither of the first
// two, so the loop finds it at index 21 and returns byte 21.
std::optional<std::uint8_t> cp437_from_unicode(char32_t c) {
    if (c < 128) return std::uint8_t(c);
    static const reverse_table table;
    auto it = std::lower_bound(table.entries.begin(), table.entries.end(), c,
                               [](auto& e, char32_t v) { return e.first < v; });
    if (it != table.entries.end() && it->first == c) return it->second;
    // Glyphs of the control bytes, as a screen shows them.
    for (int b = 1; b < 32; ++b)
        if (low_glyphs[b] == c) return std::uint8_t(b);
    if (c == 0x2302) return 127;
    return std::nullopt;
}

char ascii_stand_in(std::uint8_t byte) {
    if (byte >= 32 && byte < 127) return char(byte);
    static constexpr char low[] = " @@v*&^.o0o%%!!*><|!PS_|^v><L-^v";
    if (byte < 32) return low[byte];
    if (byte == 127) return '^';
    if (byte >= 0xB0 && byte <= 0xB2) return ':';
    if (byte >= 0xDB && byte <= 0xDF) return '#';
    if (byte == 0xFE) return '*';  // a mark, not to be read as a lit block
    // These two tests must come before the 0xB4-0xDA range, which would turn 0xBA, 0xC4 and 0xCD
    // into '+'.
    if (byte == 0xB3 || byte == 0xBA) return '|';
    if (byte == 0xC4 || byte == 0xCD) return '-';
    if (byte >= 0xB4 && byte <= 0xDA) return '+';
    static constexpr char high[] =
        "CueaaaaceeeiiiAAEaAooouuyOUcLYPf"   // 80-9F
        "aiounNao?--24!<>";                  // A0-AF
    // The tests above have taken 0xB0-0xDF, so only 0x80-0xAF is left here and 0xE0-0xFF for the
    // last table.
    if (byte < 0xB0) return high[byte - 0x80];
    static constexpr char greek[] = "aBGpSsmtFTOdifen=+><()/=o.. n2# ";  // E0-FF
    return greek[byte - 0xE0];
}

// Expects a valid code point and does not check it. U+00E9 takes the second branch: 0xC3, then
// 0xA9.
void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

std::string cp437_to_utf8(std::string_view text) {
    std::string out;
    // Only a lower bound, since a glyph can take three bytes.
    out.reserve(text.size());
    for (const char c : text) append_utf8(out, cp437_cell_glyph(static_cast<unsigned char>(c)));
    return out;
}

std::string cp437_to_ascii(std::string_view text) {
    // One character per byte, so columns keep their positions.
    std::string out(text.size(), ' ');
    for (std::size_t i = 0; i < text.size(); ++i) out[i] = ascii_stand_in(std::uint8_t(text[i]));
    return out;
}

// Reads the first byte unchecked, so `bytes` must not be empty.
utf8_step decode_utf8(std::string_view bytes) {
    const auto b0 = std::uint8_t(bytes[0]);
    if (b0 < 0x80) return {b0, 1, true};
    std::size_t length;
    char32_t c;
    // 0xC0 and 0xC1 could only start overlong forms, so they are left out here and the overlong
    // test below needs no two-byte case.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2, c = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3, c = b0 & 0x0F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4, c = b0 & 0x07;
    } else {
        return {0xFFFD, 1, true};
    }
    for (std::size_t i = 1; i < length; ++i) {
        // The length is still 1, so a caller that does not wait moves on: utf8_to_cp437 turns a
        // trailing E2 96 into two "?".
        if (i >= bytes.size()) return {0xFFFD, 1, false};
        const auto b = std::uint8_t(bytes[i]);
        // Takes the lead byte alone, so the byte that broke the sequence is decoded afresh.
        if ((b & 0xC0) != 0x80) return {0xFFFD, 1, true};
        c = (c << 6) | (b & 0x3F);
    }
    // Catches what the lead byte cannot show: E0 80 80 is overlong, ED A0 80 is a surrogate, F4 90
    // 80 80 is beyond U+10FFFF.
    const bool overlong = (length == 3 && c < 0x800) || (length == 4 && c < 0x10000);
    if (overlong || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return {0xFFFD, 1, true};
    return {c, length, true};
}

std::string utf8_to_cp437(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const utf8_step step = decode_utf8(text);
        // Length tells an error from a real U+FFFD, which takes three bytes and maps to 0xFE
        // through the alternates.
        const bool invalid = step.code_point == 0xFFFD && step.length == 1;
        const auto byte = invalid ? std::nullopt : cp437_from_unicode(step.code_point);
        out += char(byte.value_or('?'));
        // The length is at least 1, so the loop ends.
        text.remove_prefix(step.length);
    }
    return out;
}

}  // namespace console

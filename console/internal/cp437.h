// Code page 437 <-> Unicode. The screen shows bytes 1-31 and 127 as the PC's
// glyphs and 0 as a blank; in text those bytes are control codes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace console {

char32_t cp437_cell_glyph(std::uint8_t byte);  // what a screen cell shows
char32_t cp437_text_char(std::uint8_t byte);   // controls stay controls
// The byte for a Unicode character (alternates included), or nullopt.
std::optional<std::uint8_t> cp437_from_unicode(char32_t c);
// An ASCII stand-in for a cell glyph, for terminals without UTF-8.
char ascii_stand_in(std::uint8_t byte);

void append_utf8(std::string& out, char32_t c);
// Screen text as the terminal gets it: glyphs for every byte, 0 as a blank.
std::string cp437_to_utf8(std::string_view text);
std::string cp437_to_ascii(std::string_view text);
// Input to code page 437: characters without a form, and bytes that are not
// valid UTF-8, become "?".
std::string utf8_to_cp437(std::string_view text);

// One UTF-8 sequence at the start of `bytes`: its code point and length.
// `complete` is false when more bytes are needed to tell; an invalid sequence
// gives U+FFFD and length 1.
struct utf8_step {
    char32_t code_point;
    std::size_t length;
    bool complete;
};
utf8_step decode_utf8(std::string_view bytes);

}  // namespace console

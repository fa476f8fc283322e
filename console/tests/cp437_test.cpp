/*
 * Pins down the code page 437 conversions: the glyph a byte shows in a cell, the character it is
 * in text, the way back from Unicode, and the UTF-8 and ASCII output forms. Fixed samples check
 * single values, and loops over the byte range check what must hold for all of them.
 */
#include "cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace console {
namespace {

TEST(Cp437, SpotValuesOfTheCellGlyphs) {
    const std::pair<int, char32_t> cases[] = {
        {0x00, 0x0020}, {0x01, 0x263A}, {0x07, 0x2022}, {0x0A, 0x25D9}, {0x10, 0x25BA},
        {0x11, 0x25C4}, {0x1C, 0x221F}, {0x41, 'A'},    {0x7F, 0x2302}, {0x80, 0x00C7},
        {0x9E, 0x20A7}, {0xB0, 0x2591}, {0xC9, 0x2554}, {0xCD, 0x2550}, {0xDB, 0x2588},
        {0xE1, 0x00DF}, {0xEA, 0x03A9}, {0xFA, 0x00B7}, {0xFE, 0x25A0}, {0xFF, 0x00A0},
    };
    for (auto [byte, glyph] : cases) EXPECT_EQ(cp437_cell_glyph(std::uint8_t(byte)), glyph) << byte;
}

TEST(Cp437, TextKeepsControlCodes) {
    EXPECT_EQ(cp437_text_char(0x0A), char32_t(0x0A));
    EXPECT_EQ(cp437_text_char(0x1B), char32_t(0x1B));
    EXPECT_EQ(cp437_text_char(0x7F), char32_t(0x7F));
}

TEST(Cp437, EveryByteHasItsOwnGlyphAndRoundTrips) {
    std::set<char32_t> glyphs;
    // Byte 0 is left out because it shows the same blank as the space; the other 255 must all
    // differ.
    for (int b = 1; b < 256; ++b) {
        glyphs.insert(cp437_cell_glyph(std::uint8_t(b)));
        if (b >= 0x80) {
            EXPECT_EQ(cp437_from_unicode(cp437_text_char(std::uint8_t(b))), std::uint8_t(b)) << b;
        }
        // These bytes go back by their cell glyph, since their text form is the control code
        // itself.
        if (b < 32 || b == 127) {
            EXPECT_EQ(cp437_from_unicode(cp437_cell_glyph(std::uint8_t(b))), std::uint8_t(b)) << b;
        }
    }
    EXPECT_EQ(glyphs.size(), 255u);
}

TEST(Cp437, Utf8InputBecomesCp437WithQuestionMarks) {
    // Malformed input gives one question mark for each byte refused, so the overlong pair gives
    // two and the surrogate three, while a valid character without a form gives just one. The
    // literal after \xFF is split because the hex escape would otherwise take in the b.
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "plain"},
        {"caf\xC3\xA9", "caf\x82"},                 // é
        {"\xE2\x95\x94\xE2\x95\x90", "\xC9\xCD"},   // box drawing
        {"\xCE\xB2", "\xE1"},                       // beta, an alternate
        {"\xE2\x82\xAC", "?"},                      // the euro sign has no form
        {"\xF0\x9F\x98\x80!", "?!"},                // neither has an emoji
        {"a\xFF" "b", "a?b"},                       // invalid byte
        {"\xC3", "?"},                              // cut sequence
        {"\xC0\xAF", "??"},                         // overlong
        {"\xED\xA0\x80", "???"},                    // surrogate
    };
    for (auto& [in, out] : cases) EXPECT_EQ(utf8_to_cp437(in), out) << in;
}

TEST(Cp437, OutputEncodings) {
    // The explicit length carries the zero byte, at which a plain literal would end; it comes out
    // as a space.
    EXPECT_EQ(cp437_to_utf8(std::string("\xC9\xCD\xBB\0A", 5)), "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97 A");
    EXPECT_EQ(cp437_to_ascii(std::string("\xC9\xCD\xBB\xBA\xB3\xDB\xB1\0\x82", 9)), "+-+||#: e");
    // What glyphron's screens tell apart stays apart: a lit cell, an unlit
    // one, the mark of a recognised glyph, the frame's lines and corners.
    const std::string apart = cp437_to_ascii("\xDB\xFA\xFE\xBA\xCD\xC9");
    EXPECT_EQ(apart, "#.*|-+");
    for (int b = 0; b < 256; ++b) {
        const char c = ascii_stand_in(std::uint8_t(b));
        // The lower bound also refuses a negative value where char is signed, so just printable
        // ASCII passes.
        EXPECT_TRUE(c >= 32 && c < 127) << b;
    }
}

}  // namespace
}  // namespace console

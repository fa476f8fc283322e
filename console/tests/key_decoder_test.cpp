/*
 * Checks decode_key, which turns the front of a byte stream from a terminal into one key, a
 * suspend request, a sequence to drop, or a demand for more bytes. It gets the bytes and a flag
 * that says whether waiting for more has already been tried, and reports how many bytes it used,
 * so that the caller can remove them and call again. A table fixes single results, a loop covers
 * Alt with the printable characters, and a run over pseudo-random bytes checks that such a caller
 * gets to the end of its input.
 */
#include "key_decoder.h"

#include <gtest/gtest.h>

namespace console {
namespace {

using outcome = decoded_key::outcome;

// One row of the table: the first two fields go into decode_key, the other three are what must
// come back.
struct decode_case {
    std::string bytes;
    // True once nothing more has followed the bytes. It settles what is open: a lone ESC asks for
    // more while this is false and is the Escape key when it is true.
    bool waited;
    outcome result;
    // Compared only when the result is a key; the other rows hold an empty one.
    key k;
    // Bytes to take off the front, 0 when more are needed. It can be less than the whole input:
    // ESC before CR uses 1, so that CR is still there as the next key.
    std::size_t used;
};

// In xterm's sequences the number behind the semicolon is 1 plus the sum of Shift 1, Alt 2, Ctrl 4
// and Meta 8. "1;5C" has 5 - 1 = 4, Ctrl, so it is ctrl_right; "1;6D" is Shift and Ctrl and gives
// the Ctrl key. In "1;7C" Alt and Ctrl are both down and Ctrl wins, while Meta alone in "1;9C"
// counts as Alt. 17 is beyond these sums, so "1;17C" is dropped.
TEST(KeyDecoder, Table) {
    const key none{};
    // Where a broken sequence ends decides what is read next. "\x1b[1;5\rx" uses 5 bytes and
    // leaves the CR, as a control byte does not belong to the sequence. ESC [ with 40 digits uses
    // 34 of its 42 bytes, so a sequence without an end is not gathered for ever. A bad UTF-8 start
    // such as C3 before "a" costs only its own byte, and the "a" is still read as a key.
    const decode_case cases[] = {
        {"a", false, outcome::key, keys::character('a'), 1},
        {"\r", false, outcome::key, keys::character(keys::enter), 1},
        {"\n", false, outcome::key, keys::character(keys::enter), 1},
        {"\x7f", false, outcome::key, keys::character(keys::backspace), 1},
        {"\x08", false, outcome::key, keys::character(keys::backspace), 1},
        {"\t", false, outcome::key, keys::character(keys::tab), 1},
        {"\x03", false, outcome::key, keys::character(3), 1},
        {"\x1a", false, outcome::suspend, none, 1},
        // arrows in normal and application mode, with modifiers
        {"\x1b[A", false, outcome::key, keys::extended(keys::up), 3},
        {"\x1bOB", false, outcome::key, keys::extended(keys::down), 3},
        {"\x1b[1;2C", false, outcome::key, keys::extended(keys::right), 6},
        {"\x1b[D", false, outcome::key, keys::extended(keys::left), 3},
        // Home and End in their variants
        {"\x1b[H", false, outcome::key, keys::extended(keys::home), 3},
        {"\x1b[1~", false, outcome::key, keys::extended(keys::home), 4},
        {"\x1b[7~", false, outcome::key, keys::extended(keys::home), 4},
        {"\x1bOH", false, outcome::key, keys::extended(keys::home), 3},
        {"\x1b[F", false, outcome::key, keys::extended(keys::end), 3},
        {"\x1b[4~", false, outcome::key, keys::extended(keys::end), 4},
        {"\x1b[8~", false, outcome::key, keys::extended(keys::end), 4},
        {"\x1b[2~", false, outcome::key, keys::extended(keys::insert), 4},
        {"\x1b[3~", false, outcome::key, keys::extended(keys::del), 4},
        {"\x1b[5~", false, outcome::key, keys::extended(keys::page_up), 4},
        {"\x1b[6~", false, outcome::key, keys::extended(keys::page_down), 4},
        // function keys
        {"\x1bOP", false, outcome::key, keys::extended(keys::f1), 3},
        {"\x1b[11~", false, outcome::key, keys::extended(keys::f1), 5},
        {"\x1b[[A", false, outcome::key, keys::extended(keys::f1), 4},
        {"\x1b[[E", false, outcome::key, keys::extended(63), 4},
        {"\x1b[15~", false, outcome::key, keys::extended(63), 5},
        {"\x1b[21~", false, outcome::key, keys::extended(keys::f10), 5},
        // Ctrl and Alt with a navigation or function key: the PC's own codes,
        // in xterm's, the older and rxvt's forms; Shift alone is the plain key
        {"\x1b[1;5C", false, outcome::key, keys::extended(keys::ctrl_right), 6},
        {"\x1b[1;5D", false, outcome::key, keys::extended(keys::ctrl_left), 6},
        {"\x1b[5D", false, outcome::key, keys::extended(keys::ctrl_left), 4},
        {"\x1bO5C", false, outcome::key, keys::extended(keys::ctrl_right), 4},
        {"\x1bO1;5D", false, outcome::key, keys::extended(keys::ctrl_left), 6},
        {"\x1bOd", false, outcome::key, keys::extended(keys::ctrl_left), 3},
        {"\x1b[c", false, outcome::key, keys::extended(keys::right), 3},
        {"\x1b[1;6D", false, outcome::key, keys::extended(keys::ctrl_left), 6},
        {"\x1b[1;7C", false, outcome::key, keys::extended(keys::ctrl_right), 6},
        {"\x1b[1;3D", false, outcome::key, keys::extended(keys::alt_left), 6},
        {"\x1b[1;9C", false, outcome::key, keys::extended(keys::alt_right), 6},
        {"\x1b[1;5A", false, outcome::key, keys::extended(141), 6},
        {"\x1b[1;3H", false, outcome::key, keys::extended(151), 6},
        {"\x1b[3;5~", false, outcome::key, keys::extended(keys::ctrl_del), 6},
        {"\x1b[3^", false, outcome::key, keys::extended(keys::ctrl_del), 4},
        {"\x1b[3;3~", false, outcome::key, keys::extended(keys::alt_del), 6},
        {"\x1b[2$", false, outcome::key, keys::extended(keys::insert), 4},
        {"\x1b[6;5~", false, outcome::key, keys::extended(118), 6},
        {"\x1b[1;2P", false, outcome::key, keys::extended(84), 6},
        {"\x1b[21;5~", false, outcome::key, keys::extended(103), 7},
        {"\x1b[15;3~", false, outcome::key, keys::extended(108), 7},
        {"\x1b[24~", false, outcome::key, keys::extended(134), 5},
        {"\x1b[Z", false, outcome::key, keys::extended(keys::back_tab), 3},
        // Alt with a character key: ESC and the character, Shift or not
        {"\x1b" "b", false, outcome::key, keys::extended(keys::alt_b), 2},
        {"\x1b" "f", false, outcome::key, keys::extended(keys::alt_f), 2},
        {"\x1b" "d", false, outcome::key, keys::extended(keys::alt_d), 2},
        {"\x1b" "D", false, outcome::key, keys::extended(keys::alt_d), 2},
        {"\x1bx", false, outcome::key, keys::extended(45), 2},
        {"\x1bq", false, outcome::key, keys::extended(16), 2},
        {"\x1b/", false, outcome::key, keys::extended(53), 2},
        {"\x1b" "1", false, outcome::key, keys::extended(120), 2},
        {"\x1b=", false, outcome::key, keys::extended(131), 2},
        {"\x1b!", false, outcome::key, keys::extended(120), 2},
        {"\x1b?", false, outcome::key, keys::extended(53), 2},
        {"\x1b\"", false, outcome::key, keys::extended(40), 2},
        {"\x1b\x7f", false, outcome::key, keys::extended(keys::alt_backspace), 2},
        {"\x1b\x08", false, outcome::key, keys::extended(keys::alt_backspace), 2},
        {"\x1b[", true, outcome::key, keys::extended(26), 2},
        {"\x1bO", true, outcome::key, keys::extended(24), 2},
        // Esc and a control key are two keys
        {"\x1b\r", false, outcome::key, keys::character(keys::escape), 1},
        {"\x1b\x1b[A", false, outcome::key, keys::character(keys::escape), 1},
        // unknown and broken sequences are dropped whole
        {"\x1b[99~x", false, outcome::ignored, none, 5},
        {"\x1b[200~", false, outcome::ignored, none, 6},
        {"\x1b[?1;2c", false, outcome::ignored, none, 7},
        {"\x1b[99999999999999999999A", false, outcome::ignored, none, 23},
        {"\x1b[2A", false, outcome::key, keys::extended(keys::up), 4},
        {"\x1b[1;17C", false, outcome::ignored, none, 7},
        {"\x1b[1;5;2C", false, outcome::ignored, none, 8},
        {"\x1b[>1A", false, outcome::ignored, none, 5},
        {"\x1b[1 A", false, outcome::ignored, none, 5},
        {"\x1b[3;5^", false, outcome::ignored, none, 6},
        {"\x1b[E", false, outcome::ignored, none, 3},
        {"\x1b[27;5;13~", false, outcome::ignored, none, 10},
        {"\x1bOx", false, outcome::ignored, none, 3},
        {"\x1b[[x", false, outcome::ignored, none, 4},
        {"\x1b ", false, outcome::ignored, none, 2},
        {"\x1b\xC3\xA9", false, outcome::ignored, none, 3},
        {"\x1b[1;5\rx", false, outcome::ignored, none, 5},
        {"\x1b[" + std::string(40, '1'), false, outcome::ignored, none, 34},
        // a lone Esc waits, then is the Escape key; an unfinished sequence
        // waits, then is dropped
        {"\x1b", false, outcome::need_more, none, 0},
        {"\x1b", true, outcome::key, keys::character(keys::escape), 1},
        {"\x1b[", false, outcome::need_more, none, 0},
        {"\x1b[1;5", false, outcome::need_more, none, 0},
        {"\x1b[1;5", true, outcome::ignored, none, 5},
        {"\x1b[[", true, outcome::ignored, none, 3},
        {"\x1bO5", true, outcome::ignored, none, 3},
        {"\x1b\xE2\x95", false, outcome::need_more, none, 0},
        {"\x1b\xE2\x95", true, outcome::ignored, none, 3},
        // UTF-8: mapped, unmapped, invalid, incomplete
        {"\xC3\xA9", false, outcome::key, keys::character(0x82), 2},
        {"\xE2\x95\x94", false, outcome::key, keys::character(0xC9), 3},
        {"\xE2\x82\xAC", false, outcome::key, keys::character('?'), 3},
        {"\xFF", false, outcome::key, keys::character('?'), 1},
        {"\xC3" "a", false, outcome::key, keys::character('?'), 1},
        {"\xE2\x95", false, outcome::need_more, none, 0},
        {"\xE2\x95", true, outcome::key, keys::character('?'), 1},
    };
    for (const auto& c : cases) {
        const decoded_key d = decode_key(c.bytes, c.waited);
        // The enum values are compared as int so that a failure prints them as plain numbers;
        // PrintToString makes the control bytes of the case readable.
        EXPECT_EQ(int(d.result), int(c.result)) << ::testing::PrintToString(c.bytes);
        EXPECT_EQ(d.used, c.used) << ::testing::PrintToString(c.bytes);
        if (c.result == outcome::key) {
            EXPECT_EQ(d.k, c.k) << ::testing::PrintToString(c.bytes);
        }
    }
}

// Alt with any printable ASCII key but space is a key of its own, never the
// character or Esc (ESC [ and ESC O once nothing has followed them).
TEST(KeyDecoder, AltWithEveryCharacterKey) {
    // Goes through the 94 characters from 0x21 to 0x7E. The flag has to be true: ESC [ and ESC O
    // also begin longer sequences and would otherwise ask for more. Space is left out because ESC
    // and space is dropped, as the table shows.
    for (char c = '!'; c <= '~'; ++c) {
        const decoded_key d = decode_key(std::string("\x1b") + c, true);
        EXPECT_EQ(int(d.result), int(outcome::key)) << c;
        EXPECT_EQ(d.k.what, key::kind::extended) << c;
        EXPECT_EQ(d.used, 2u) << c;
    }
}

TEST(KeyDecoder, AnyBytesDecodeWithoutOverrun) {
    std::string bytes;
    std::uint32_t x = 12345;
    for (int i = 0; i < 20000; ++i) {
        // The fixed start value gives the same bytes on each run, so a failure can be repeated.
        // Unsigned arithmetic wraps modulo 2^32, which this generator relies on.
        x = x * 1103515245u + 12345u;
        // Takes the top byte, since the low bits of such a generator repeat after a short period.
        bytes += char(x >> 24);
    }
    std::string_view rest = bytes;
    while (!rest.empty()) {
        const decoded_key d = decode_key(rest, true);
        // The call says that waiting is over, so an answer that asks for more would leave the
        // caller stuck.
        ASSERT_NE(int(d.result), int(outcome::need_more));
        // At least one byte has to go each time, or the loop would not end; with that, 20000 bytes
        // take at most 20000 calls. The upper bound matters as well, because remove_prefix is
        // undefined past the end of the view.
        ASSERT_GE(d.used, 1u);
        ASSERT_LE(d.used, rest.size());
        rest.remove_prefix(d.used);
    }
}

}  // namespace
}  // namespace console

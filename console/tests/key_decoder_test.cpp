#include "key_decoder.h"

#include <gtest/gtest.h>

namespace console {
namespace {

using outcome = decoded_key::outcome;

struct decode_case {
    std::string bytes;
    bool waited;
    outcome result;
    key k;
    std::size_t used;
};

TEST(KeyDecoder, Table) {
    const key none{};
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
        {"\x1b[1;5C", false, outcome::key, keys::extended(keys::right), 6},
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
        // unknown sequences are passed over whole
        {"\x1b[99~x", false, outcome::ignored, none, 5},
        {"\x1b[200~", false, outcome::ignored, none, 6},
        {"\x1b[?1;2c", false, outcome::ignored, none, 7},
        // a lone Esc waits, then is the Escape key; Alt+x is Esc then x
        {"\x1b", false, outcome::need_more, none, 0},
        {"\x1b", true, outcome::key, keys::character(keys::escape), 1},
        {"\x1b[", false, outcome::need_more, none, 0},
        {"\x1b[1;5", false, outcome::need_more, none, 0},
        {"\x1b[1;5", true, outcome::key, keys::character(keys::escape), 1},
        {"\x1b[[", true, outcome::key, keys::character(keys::escape), 1},
        {"\x1bx", false, outcome::key, keys::character(keys::escape), 1},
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
        EXPECT_EQ(int(d.result), int(c.result)) << ::testing::PrintToString(c.bytes);
        EXPECT_EQ(d.used, c.used) << ::testing::PrintToString(c.bytes);
        if (c.result == outcome::key) {
            EXPECT_EQ(d.k, c.k) << ::testing::PrintToString(c.bytes);
        }
    }
}

TEST(KeyDecoder, AnyBytesDecodeWithoutOverrun) {
    std::string bytes;
    std::uint32_t x = 12345;
    for (int i = 0; i < 20000; ++i) {
        x = x * 1103515245u + 12345u;
        bytes += char(x >> 24);
    }
    std::string_view rest = bytes;
    while (!rest.empty()) {
        const decoded_key d = decode_key(rest, true);
        ASSERT_NE(int(d.result), int(outcome::need_more));
        ASSERT_GE(d.used, 1u);
        ASSERT_LE(d.used, rest.size());
        rest.remove_prefix(d.used);
    }
}

}  // namespace
}  // namespace console

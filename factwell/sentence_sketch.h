// A sketch of the characters and character pairs of a text, 256 bits. Every
// character and pair of a pattern that a text contains is in the text's
// sketch too, so a missing bit rules the text out without a search. A scan
// over the whole memory thus searches only the few sentences that may match.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace factwell {

struct sentence_sketch {
    std::array<std::uint64_t, 4> bits{};

    void add_character(unsigned char c) { set((static_cast<std::uint32_t>(c) * 2654435761u) >> 24); }
    void add_pair(unsigned char first, unsigned char second) {
        std::uint32_t pair = (static_cast<std::uint32_t>(first) << 8 | second) + 0x10000u;
        set((pair * 2654435761u) >> 24);
    }
    // The bits of both: what a text must hold to contain two patterns.
    friend sentence_sketch operator|(sentence_sketch a, const sentence_sketch& b) {
        for (std::size_t i = 0; i < a.bits.size(); ++i) a.bits[i] |= b.bits[i];
        return a;
    }
    // True unless a bit of `pattern` is missing here.
    bool may_hold(const sentence_sketch& pattern) const {
        std::uint64_t missing = 0;
        for (std::size_t i = 0; i < bits.size(); ++i) missing |= pattern.bits[i] & ~bits[i];
        return missing == 0;
    }

private:
    void set(std::uint32_t bit) { bits[bit >> 6] |= std::uint64_t{1} << (bit & 63); }
};

sentence_sketch sketch_of(std::string_view text);

}  // namespace factwell

/*
 * Builds a text's sketch in one pass from its characters and neighbouring pairs; the first
 * character has no pair.
 */
#include "sentence_sketch.h"

namespace factwell {

sentence_sketch sketch_of(std::string_view text) {
    sentence_sketch sketch;
    for (std::size_t i = 0; i < text.size(); ++i) {
        sketch.add_character(static_cast<unsigned char>(text[i]));
        if (i > 0)
            sketch.add_pair(static_cast<unsigned char>(text[i - 1]), static_cast<unsigned char>(text[i]));
    }
    return sketch;
}

}  // namespace factwell

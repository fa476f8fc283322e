// Fuzzed bytes as a glyphron weight file. Byte 0 even: the bytes are the
// file as they stand, which its check almost always refuses; odd: the bytes
// are the lines before the check, and the right check line is added, so
// that the rows themselves are read. A file taken is taken whole: its
// weights, set in a network and saved again, read back as the same weights.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "glyphron.h"
#include "program_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] % 2 == 1) {
        if (!text.empty() && text.back() != '\n') text += '\n';
        text += glyphron::weight_file_check(text) + "\n";
    }
    const glyphron::weight_set_or_refusal read = glyphron::read_weight_file_text(text);
    program_fuzz::check(read.weights.has_value() == read.refusal.empty(), "a file is taken or refused with a reason");
    if (!read.weights) return 0;
    auto net = std::make_unique<glyphron::network_state>();
    glyphron::use_weights(*net, *read.weights);
    const glyphron::weight_set_or_refusal again = glyphron::read_weight_file_text(glyphron::weight_file_text(*net));
    program_fuzz::check(again.weights.has_value(), "a saved file is taken");
    program_fuzz::check(std::memcmp(&*again.weights, &*read.weights, sizeof *read.weights) == 0,
                        "the weights come back as they were");
    return 0;
}

// The weight file: a trained network kept and loaded again. Plain text, one
// line per row of weights, in the weight unit:
//
//   glyphron weights 1
//   layers 25 31 36
//   input weights 26 31          then 26 lines: input i to middle neurons 1..31
//   output weights 32 36         then 32 lines: middle neuron h to outputs 1..36
//   check 89abcdef
//
// Input 26 and middle neuron 32 are the bias neurons. The check is the
// CRC-32 of every line before it, each with its LF, so that a file damaged
// anywhere is refused; a file is taken whole or not at all.
#include <array>
#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

#include "console/files.h"
#include "glyphron.h"

namespace glyphron {

namespace {

constexpr std::string_view format_line = "glyphron weights 1";
constexpr std::string_view format_name = "glyphron weights ";
// No weight file comes near this; a larger file is not read through.
constexpr std::size_t largest_file = 1 << 20;

std::uint32_t crc32(std::string_view bytes) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (const char b : bytes) c = table[(c ^ static_cast<unsigned char>(b)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::string sizes_line() {
    return "layers " + std::to_string(input_count) + " " + std::to_string(hidden_count) + " " +
           std::to_string(output_count);
}

std::string row_header(std::string_view layer, int rows, int columns) {
    return std::string(layer) + " weights " + std::to_string(rows) + " " + std::to_string(columns);
}

// The lines of a file, each without its LF (and a CR before it); the last
// one may lack its LF.
std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// `count` whole numbers of 32 bits separated by single blanks.
bool read_row(std::string_view line, int count, std::int32_t* into) {
    const char* at = line.data();
    const char* const end = line.data() + line.size();
    for (int k = 0; k < count; ++k) {
        if (k > 0) {
            if (at == end || *at != ' ') return false;
            ++at;
        }
        const auto [stop, error] = std::from_chars(at, end, into[k]);
        if (error != std::errc() || stop == at) return false;
        at = stop;
    }
    return at == end;
}

}  // namespace

std::string weight_file_text(const network_state& net) {
    std::string text;
    const auto line = [&](std::string_view l) { text.append(l).append("\n"); };
    line(format_line);
    line(sizes_line());
    line(row_header("input", input_bias, hidden_count));
    for (int i = 1; i <= input_bias; ++i) {
        std::string row;
        for (int h = 1; h <= hidden_count; ++h) row += (h > 1 ? " " : "") + std::to_string(net.input_weights[i][h]);
        line(row);
    }
    line(row_header("output", hidden_bias, output_count));
    for (int h = 1; h <= hidden_bias; ++h) {
        std::string row;
        for (int o = 1; o <= output_count; ++o) row += (o > 1 ? " " : "") + std::to_string(net.output_weights[o][h]);
        line(row);
    }
    line(weight_file_check(text));
    return text;
}

std::string weight_file_check(std::string_view lines) {
    char check[32];
    std::snprintf(check, sizeof check, "check %08x", static_cast<unsigned>(crc32(lines)));
    return check;
}

weight_set_or_refusal read_weight_file_text(std::string_view text) {
    const auto refused = [](std::string why) { return weight_set_or_refusal{std::nullopt, std::move(why)}; };
    const std::vector<std::string_view> lines = lines_of(text);
    if (lines.empty() || !lines[0].starts_with(format_name)) return refused("not a glyphron weight file");
    if (lines[0] != format_line)
        return refused("a weight file of another version (" + std::string(lines[0].substr(format_name.size())) +
                       "); this program reads version 1");
    const std::size_t expected = 2 + 1 + input_bias + 1 + hidden_bias + 1;
    if (lines.size() < 2) return refused("cut short");
    if (lines[1] != sizes_line())
        return refused("made for other layer sizes than " + sizes_line().substr(7));
    if (lines.size() < expected) return refused("cut short");
    if (lines.size() > expected) return refused("damaged: more lines than a weight file has");
    // The check first: a damaged number is told as damage, not as a bad number.
    std::string checked;
    for (std::size_t k = 0; k + 1 < expected; ++k) checked.append(lines[k]).append("\n");
    if (!lines[expected - 1].starts_with("check ")) return refused("cut short");
    if (lines[expected - 1] != weight_file_check(checked)) return refused("damaged: its check does not match");
    weight_set weights{};
    std::size_t at = 2;
    if (lines[at++] != row_header("input", input_bias, hidden_count)) return refused("damaged: no input weights");
    for (int i = 1; i <= input_bias; ++i)
        if (!read_row(lines[at++], hidden_count, weights.input[i] + 1))
            return refused("damaged: line " + std::to_string(at) + " is not a row of weights");
    if (lines[at++] != row_header("output", hidden_bias, output_count)) return refused("damaged: no output weights");
    for (int h = 1; h <= hidden_bias; ++h)
        if (!read_row(lines[at++], output_count, weights.output[h] + 1))
            return refused("damaged: line " + std::to_string(at) + " is not a row of weights");
    return {weights, {}};
}

weight_set_or_refusal read_weight_file(const std::string& name) {
    const auto console_name = console::file_name_from_utf8(name);
    if (!console_name) return {std::nullopt, "Bad file name"};
    console::input_file file;
    if (const console::status opened = file.open(*console_name); !opened) return {std::nullopt, opened.failure};
    std::string text;
    while (const auto byte = file.read_byte()) {
        if (text.size() == largest_file) return {std::nullopt, "too large to be a weight file"};
        text.push_back(static_cast<char>(*byte));
    }
    if (!file.error().empty()) return {std::nullopt, file.error()};
    return read_weight_file_text(text);
}

void use_weights(network_state& net, const weight_set& weights) {
    for (int i = 1; i <= input_bias; ++i)
        for (int h = 1; h <= hidden_count; ++h) set_weight(net, weight_layer::input, i, h, weights.input[i][h]);
    for (int h = 1; h <= hidden_bias; ++h)
        for (int o = 1; o <= output_count; ++o) set_weight(net, weight_layer::output, h, o, weights.output[h][o]);
}

console::status save_weights(const network_state& net, const std::string& name) {
    return save_whole_file(name, weight_file_text(net));
}

console::status save_whole_file(const std::string& name, std::string_view text) {
    const auto console_name = console::file_name_from_utf8(name);
    if (!console_name) return console::status::failed("Bad file name");
    console::output_file file;
    if (console::status opened = file.open(*console_name); !opened) return opened;
    file.write_bytes(text);
    return file.commit();
}

}  // namespace glyphron

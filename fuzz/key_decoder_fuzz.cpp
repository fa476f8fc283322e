// Terminal bytes through the key decoder, and text through the code page
// conversions: every byte is taken, nothing is read past the end, and code
// page 437 text survives the trip to UTF-8 and back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "cp437.h"
#include "key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string_view rest = bytes;
    bool waited = false;
    while (!rest.empty()) {
        const auto d = console::decode_key(rest, waited);
        if (d.result == console::decoded_key::outcome::need_more) {
            if (waited) std::abort();  // after the wait every byte must decode
            waited = true;
            continue;
        }
        if (d.used == 0 || d.used > rest.size()) std::abort();
        rest.remove_prefix(d.used);
        waited = false;
    }
    const std::string cp437 = console::utf8_to_cp437(bytes);
    if (cp437.size() > bytes.size()) std::abort();
    std::string printable;
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 32 && c != 127) printable += c;
    if (console::utf8_to_cp437(console::cp437_to_utf8(printable)) != printable) std::abort();
    return 0;
}

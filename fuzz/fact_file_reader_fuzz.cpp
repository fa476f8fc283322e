// Any file through the fact-file reader: it ends, no line holds a NUL or a
// Ctrl-Z, and a CR only right behind a line feed.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string name = "/tmp/fact-file-fuzz-" + std::to_string(getpid());
    FILE* f = std::fopen(name.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    console::input_file in;
    if (!in.open(name).ok()) std::abort();
    std::size_t total = 0;
    while (!in.at_text_end()) {
        const std::string line = in.read_text_line();
        if (line.find_first_of(std::string("\0\x1a", 2)) != std::string::npos) std::abort();
        for (std::size_t cr = line.find('\r'); cr != std::string::npos; cr = line.find('\r', cr + 1))
            if (cr == 0 || line[cr - 1] != '\n') std::abort();
        total += line.size() + 1;
        if (total > size + 1) std::abort();  // more read than there was
    }
    return 0;
}

// glyphron's own command line, always on the portable training kernel (the
// default clone, which WebAssembly builds too), for the web benchmark's
// native figure: glyphron_portable_headless --headless --cycles N ...
#include <cstdio>

#include "glyphron.h"

int main(int argc, char** argv) {
    if (!glyphron::use_step_kernel(glyphron::step_kernel::portable)) return 1;
    glyphron::start_settings start;
    if (const auto status = glyphron::read_command_line(argc, argv, start)) return *status;
    if (!start.opts.headless) {
        std::fprintf(stderr, "glyphron_portable_headless: give --headless\n");
        return 2;
    }
    return glyphron::run_headless(start, stdout, stderr);
}

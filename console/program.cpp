// Program start: pick the device, run the entry, restore on every way out.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>

#include "console/console.h"
#include "console/device.h"
#include "plain_device.h"
#include "signals.h"
#include "stream_device.h"
#include "terminal_device.h"
#include "terminal_type.h"

namespace console {

bool at_terminal() { return isatty(0) == 1 && isatty(1) == 1; }

int run_program(const program_info& info, const std::function<void()>& entry) {
    // A closed output pipe is told by write(), not by a signal; so is a file
    // that reaches the size limit (EFBIG, a full disk to the programs).
    signal(SIGPIPE, SIG_IGN);
    signal(SIGXFSZ, SIG_IGN);
    int exit_status = 0;
    int signal_to_raise = 0;
    {
        std::unique_ptr<device> dev;
        const char* term = std::getenv("TERM");
        if (isatty(0) == 1 && isatty(1) == 1 && cannot_place_cursor(term)) {
            if (info.style == screen_style::full_screen) {
                std::fprintf(stderr, "%s needs a terminal that can place the cursor; %s.\n",
                             std::string(info.name).c_str(), term_description(term).c_str());
                return 1;
            }
            dev = make_plain_device(0, 1);
        } else if (isatty(0) == 1 && isatty(1) == 1) {
            dev = make_terminal_device(0, 1, info.style);
        } else {
            dev = std::make_unique<stream_device>(0, 1);
        }
        session open_session(*dev, info);
        try {
            exit_status = run_entry(entry);
        } catch (const std::exception& e) {
            dev->end();
            dev.reset();
            std::fprintf(stderr, "%s: internal error: %s\n", std::string(info.name).c_str(), e.what());
            return 70;
        }
        dev->end();
        signal_to_raise = signals::ending_signal();
    }
    if (signal_to_raise != 0) {
        signal(signal_to_raise, SIG_DFL);
        raise(signal_to_raise);
    }
    return exit_status;
}

}  // namespace console

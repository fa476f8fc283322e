#include "terminal_type.h"

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

#include <cstring>
#include <string_view>

namespace console {
namespace {

// -1: the entry has no `colors`; -2: no entry or no library.
int terminfo_colours(const char* term) {
#ifdef __EMSCRIPTEN__
    (void)term;
    return -2;
#else
    // The library every Debian system has (bash needs it), opened at run time
    // so that building the programs needs no curses headers. It stays loaded:
    // what it allocates for an entry stays its own.
    static void* const library = [] {
        for (const char* name : {"libtinfo.so.6", "libncursesw.so.6", "libncurses.so.6"})
            if (void* found = dlopen(name, RTLD_LAZY | RTLD_LOCAL)) return found;
        return static_cast<void*>(nullptr);
    }();
    if (!library) return -2;
    using setupterm_fn = int (*)(const char*, int, int*);
    using tigetnum_fn = int (*)(const char*);
    using set_curterm_fn = void* (*)(void*);
    using del_curterm_fn = int (*)(void*);
    const auto setupterm = reinterpret_cast<setupterm_fn>(dlsym(library, "setupterm"));
    const auto tigetnum = reinterpret_cast<tigetnum_fn>(dlsym(library, "tigetnum"));
    const auto set_curterm = reinterpret_cast<set_curterm_fn>(dlsym(library, "set_curterm"));
    const auto del_curterm = reinterpret_cast<del_curterm_fn>(dlsym(library, "del_curterm"));
    int error = 0;
    // Descriptor -1: the entry is read, no terminal is touched.
    if (!setupterm || !tigetnum || !set_curterm || !del_curterm || setupterm(term, -1, &error) != 0) return -2;
    const int colours = tigetnum("colors");
    del_curterm(set_curterm(nullptr));
    return colours;
#endif
}

}  // namespace

bool cannot_place_cursor(const char* term) {
    if (!term || !*term) return true;
    for (const char* plain : {"dumb", "emacs", "cons25"})
        if (std::strcmp(term, plain) == 0) return true;
    return false;
}

std::string term_description(const char* term) {
    if (!term) return "TERM is not set";
    if (!*term) return "TERM is empty";
    return "TERM is " + std::string(term);
}

bool has_colours(const char* term) {
    if (cannot_place_cursor(term)) return false;
    static std::string asked;  // the entry is read once for a type
    static int colours = -2;
    if (asked != term) {
        asked = term;
        colours = terminfo_colours(term);
    }
    if (colours == -2) return std::string_view(term).find("mono") == std::string_view::npos;
    return colours >= 8;
}

}  // namespace console

/*
 * Picks UTF-8 or ASCII for outgoing text by the codeset of the environment's locale.
 */
#include "output_encoding.h"

#include <langinfo.h>
#include <strings.h>

#include <clocale>

#include "cp437.h"

namespace console {

bool locale_is_utf8() {
    static const bool utf8 = [] {
        // A program starts in the "C" locale; this takes the environment's.
        std::setlocale(LC_CTYPE, "");
        const char* codeset = nl_langinfo(CODESET);
        return codeset && (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "UTF8") == 0);
    }();
    return utf8;
}

std::string encode_for_output(std::string_view cp437_text) {
    return locale_is_utf8() ? cp437_to_utf8(cp437_text) : cp437_to_ascii(cp437_text);
}

}  // namespace console

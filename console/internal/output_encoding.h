// How code page 437 text reaches the user's terminal or pipe: UTF-8 when the
// locale's codeset is UTF-8, an ASCII stand-in otherwise.
#pragma once

#include <string>
#include <string_view>

namespace console {

bool locale_is_utf8();  // reads the locale once
std::string encode_for_output(std::string_view cp437_text);

}  // namespace console

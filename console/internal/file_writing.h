// How output_file makes its temporary file. The library takes an unnamed one
// where the system gives it; tests choose the other ways too.
#pragma once

namespace console {

enum class temporary_files {
    unnamed,               // where possible, else named
    named,                 // always named
    unnamed_not_linkable,  // unnamed, then copied to a named one, as where it cannot be named
};
void use_temporary_files(temporary_files way);

}  // namespace console

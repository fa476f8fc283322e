#pragma once

namespace glyphron {

constexpr double title_seconds = 3;

// The viewer's entry: shows the title picture, waits, returns.
void show_title();

}  // namespace glyphron

#include "console/console.h"
#include "title.h"

int main() { return console::run_program({"view", console::screen_style::full_screen}, &glyphron::show_title); }

#include "console/console.h"
#include "factwell.h"

int main() { return console::run_program({"factwell", console::screen_style::line}, &factwell::run); }

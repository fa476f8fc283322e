#include "console/console.h"
#include "expert.h"

int main() { return console::run_program({"expert", console::screen_style::line}, &expert::run); }

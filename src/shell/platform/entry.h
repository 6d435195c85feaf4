// The program's entry. main.cpp defines run_program; each backend defines
// the C entry point of its build (main, wmain, the page's) and calls it with
// the command line as UTF-8, so no narrow, code-page-mangled argv reaches
// the game.
#pragma once

#include <string>
#include <vector>

namespace plat {

// args[0] is the program's name. Returns the exit status.
int run_program(const std::vector<std::string>& args);

}  // namespace plat

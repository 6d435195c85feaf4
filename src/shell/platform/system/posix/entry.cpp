// The program's entry on POSIX systems: arguments are already UTF-8 (or
// the bytes the shell passed, which the game treats the same way).
#include <string>
#include <vector>

#include "shell/platform/entry.h"
#include "shell/platform/system/posix/places.h"

int main(int argc, char** argv) {
    plat::remember_argv0(argc > 0 ? argv[0] : nullptr);
    return plat::run_program(std::vector<std::string>(argv, argv + argc));
}

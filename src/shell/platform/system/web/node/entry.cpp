// The same program under node instead of a page (douding-node.js): the
// command line and the host's files as they are, so scripts can be replayed
// through the very code the page runs and their transcripts compared.
#include <cstdlib>
#include <string>
#include <vector>

#include "shell/platform/entry.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv, argv + argc);
    // exit(), not a return: the runtime may still be unwinding a sleep.
    std::exit(plat::run_program(args));
}

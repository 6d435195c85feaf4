// The program's entry on Windows: wmain, so the command line arrives as
// UTF-16 (a narrow argv turns 中文.script into ??.script).
#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>
#include <vector>

#include "shell/platform/entry.h"
#include "shell/platform/system/windows/owner.h"
#include "shell/platform/system/windows/wide.h"

namespace {

constexpr int STATUS_INTERRUPTED = 130;

}  // namespace

int wmain(int argc, wchar_t** argv) {
    // A start that inherited "ignore Ctrl+C" (a parent started it so) would
    // have no way to end the game from the keyboard: Ctrl+C is ours.
    SetConsoleCtrlHandler(nullptr, FALSE);
    const bool ours = plat::win::console_is_ours();
    // Transcripts and messages are bytes: no LF turns into CR LF. The
    // program's own messages are UTF-8, so the console shows them as such;
    // the game's screens do not depend on this (they write UTF-16).
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    UINT cp = GetConsoleOutputCP();
    if (cp) SetConsoleOutputCP(CP_UTF8);
    std::vector<std::string> args;
    for (int i = 0; i < argc; ++i) args.push_back(plat::win::narrow(argv[i]));
    int status = plat::run_program(args);
    std::fflush(stdout);
    std::fflush(stderr);
    // Every start that ends otherwise than well or by the player's Ctrl+C
    // ends with a message: a window about to close keeps it until read.
    if (ours && status != 0 && status != STATUS_INTERRUPTED) plat::win::wait_for_a_key();
    if (cp) SetConsoleOutputCP(cp);
    return status;
}

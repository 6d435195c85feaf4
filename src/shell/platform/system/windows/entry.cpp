// The program's entry on Windows: wmain, so the command line arrives as
// UTF-16 (a narrow argv turns 中文.script into ??.script).
#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>
#include <vector>

#include "shell/platform/entry.h"
#include "shell/platform/system/windows/wide.h"

int wmain(int argc, wchar_t** argv) {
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
    if (cp) SetConsoleOutputCP(cp);
    return status;
}

// Handing a web address to the desktop's browser.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "shell/platform/places.h"

extern char** environ;

namespace plat {

namespace {
// Every signal the terminal console may catch.
constexpr int CAUGHT[] = {SIGTERM, SIGHUP, SIGQUIT, SIGINT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGWINCH};
}  // namespace

void open_address(const std::string& address) {
    // Only web addresses: anything else (a path, an option) is not ours to open.
    auto starts = [&](const char* p) { return address.compare(0, std::strlen(p), p) == 0; };
    if (!(starts("http://") || starts("https://"))) return;
    if (address.find_first_of(std::string("\0\n\r", 3)) != std::string::npos) return;
    std::string prog;
    if (const char* b = std::getenv("BROWSER"); b && *b) prog = b;
#ifdef __APPLE__
    else prog = "open";
#else
    else prog = "xdg-open";
#endif
    // Double fork: the middle child exits at once and is reaped here, so
    // the browser is never our zombie and we never wait for it.
    pid_t mid = fork();
    if (mid < 0) return;
    if (mid == 0) {
        // The game's handlers are not the browser's.
        for (int s : CAUGHT) signal(s, SIG_DFL);
        setsid();
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        for (int fd = 0; fd <= 2; ++fd)
            posix_spawn_file_actions_addopen(&fa, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
        std::vector<char*> argv{const_cast<char*>(prog.c_str()), const_cast<char*>(address.c_str()), nullptr};
        pid_t pid;
        int rc = posix_spawnp(&pid, prog.c_str(), &fa, nullptr, argv.data(), environ);
        _exit(rc == 0 ? 0 : 1);
    }
    int status;
    while (waitpid(mid, &status, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace plat

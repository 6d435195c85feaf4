// The update fetch through curl in a child process (no shell), watched so
// that Ctrl+C can end it at once.
#include "shell/platform/system/posix/fetch.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "shell/platform/process.h"

extern char** environ;

namespace plat {

namespace {

// Kept short so a dead network holds the game a few seconds at most.
constexpr const char* CONNECT_TIMEOUT_S = "3";
constexpr const char* TOTAL_TIMEOUT_S = "5";
constexpr long POLL_MS = 20;

struct Fd {
    int fd;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

std::vector<std::string> fetch_args(const std::string& url) {
    return {"curl", "-q", "-s", "--globoff", "--connect-timeout", CONNECT_TIMEOUT_S,
            "--max-time", TOTAL_TIMEOUT_S, url};
}

FetchResult fetch_url(const std::string& url, const std::filesystem::path& to,
                      const std::function<bool()>& cancelled) {
    // Truncated first: a failed fetch never leaves the previous file.
    Fd out{::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0644)};
    if (out.fd < 0) return FetchResult::Failed;
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) return FetchResult::Failed;
    Fd null{::open("/dev/null", O_RDWR | O_CLOEXEC)};
    std::vector<std::string> args = fetch_args(url);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    // The client must not read the player's keys nor write on the game's
    // screen: its input and its error output go to /dev/null.
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out.fd, STDOUT_FILENO);
    if (null.fd >= 0) {
        posix_spawn_file_actions_adddup2(&fa, null.fd, STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&fa, null.fd, STDERR_FILENO);
    }
    pid_t pid;
    int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return FetchResult::Failed;

    // The child never outlives the fetch, however it ends (a throw from
    // `cancelled` included).
    struct Child {
        pid_t pid;
        bool reaped = false;
        int status = 0;
        bool poll() {
            pid_t r = ::waitpid(pid, &status, WNOHANG);
            if (r == pid || (r < 0 && errno != EINTR)) reaped = true;
            return reaped;
        }
        ~Child() {
            if (reaped) return;
            ::kill(pid, SIGKILL);
            while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
    } child{pid};
    for (;;) {
        if (child.poll()) break;
        if (cancelled && cancelled()) return FetchResult::Cancelled;
        timespec ts{0, POLL_MS * 1000000};
        ::nanosleep(&ts, nullptr);
    }
    bool ok = WIFEXITED(child.status) && WEXITSTATUS(child.status) == 0;
    return ok ? FetchResult::Done : FetchResult::Failed;
}

}  // namespace plat

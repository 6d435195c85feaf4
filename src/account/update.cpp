// The update check: fetch the version file, compare its first line.
#include <cerrno>
#include <fstream>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "account/screens.h"
#include "account/site.h"
#include "shell/toolkit.h"

extern char** environ;

namespace dd {

namespace {

// Kept short so a dead network holds the game a few seconds at most.
constexpr const char* CONNECT_TIMEOUT_S = "3";
constexpr const char* TOTAL_TIMEOUT_S = "5";

}  // namespace

std::vector<std::string> fetch_args(const std::string& url) {
    return {"curl", "-q", "-s", "--globoff", "--connect-timeout", CONNECT_TIMEOUT_S,
            "--max-time", TOTAL_TIMEOUT_S, url};
}

void fetch_to(const std::string& url, const std::string& path) {
    int out = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) return;
    int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    std::vector<std::string> args = fetch_args(url);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    // The client must not read the player's keys nor write on the game's
    // screen: its input and its error output go to /dev/null.
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out, STDOUT_FILENO);
    if (null >= 0) {
        posix_spawn_file_actions_adddup2(&fa, null, STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&fa, null, STDERR_FILENO);
    }
    pid_t pid;
    if (posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ) == 0) {
        int status;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    posix_spawn_file_actions_destroy(&fa);
    if (null >= 0) ::close(null);
    ::close(out);
}

std::string first_line(std::string_view bytes) {
    auto nl = bytes.find('\n');
    if (nl == std::string_view::npos) return std::string(bytes);
    std::string_view line = bytes.substr(0, nl);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return std::string(line);
}

void get_new(Handle h) {
    endl(h);
    sayln(h, 10, "资源加载中,请稍候...");
    // The fetch blocks outside the console: show the line before it.
    h->flush();
    fetch_to(site_base() + "/bqz/new_data.txt", "data.txt");
    std::ifstream in("data.txt", std::ios::binary);
    std::string line;
    if (in && std::getline(in, line) && !in.eof()) line += '\n';
    if (first_line(line) != DOUDING_VERSION) news = 1;
}

}  // namespace dd

// Shared by the account tests: a clean environment for accounts, the desktop
// and the web site, accounts made on disk, and child processes.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/harness.h"
#include "support/os.h"

extern char** environ;

namespace test {

// Sets environment variables for one test and puts the old values back.
class EnvGuard {
public:
    void set(const std::string& name, const std::optional<std::string>& value) {
        if (!saved_.count(name)) {
            const char* old = std::getenv(name.c_str());
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        os::set_env(name, value);
    }
    ~EnvGuard() {
        for (auto& [name, value] : saved_) {
            os::set_env(name, value);
        }
    }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

// HOME is the test's folder (no desktop yet), no desktop or XDG settings, no web site
// setting, and cheap password records.
class AccountTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        env.set("HOME", dir().string());
        env.set("DOUDING_DESKTOP", std::nullopt);
        env.set("XDG_DESKTOP_DIR", std::nullopt);
        env.set("XDG_CONFIG_HOME", std::nullopt);
        env.set("DOUDING_SITE", std::nullopt);
        env.set("DOUDING_PBKDF2_ITERATIONS", "1000");
    }
    EnvGuard env;

    // The account folder of a UTF-8 name, as the game lays it out.
    std::filesystem::path account(const std::string& name) { return dir() / "user" / name; }
    void make_account(const std::string& name, const std::string& password_word, const std::string& code) {
        spit(account(name) / "password" / "password.bqz", password_word);
        spit(account(name) / "userdata" / "info.bqz", code);
    }
};

// Runs a program (no shell); returns its exit status and, when asked, what it
// wrote to standard output.
inline int run_program(const std::vector<std::string>& args, std::string* out = nullptr) {
    int fds[2];
    if (::pipe(fds) != 0) return -1;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid;
    int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    ::close(fds[1]);
    if (rc != 0) {
        ::close(fds[0]);
        return -1;
    }
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0)
        if (out) out->append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace test

/*
 * Gives the terminal back when a signal ends the program, and reports window resizes. A handler
 * receives little more than the signal number, so what it needs lies in static state, which normal
 * code fills through the setters and arm_restore. on_signal uses that state only while it is
 * active. For a resize the handler just writes a byte into a pipe, which the input pump polls
 * through resize_fd and empties through take_resize.
 */
#include "shell/platform/frontend/terminal/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace plat::posix {

namespace {

struct RestoreState {
    volatile sig_atomic_t active = 0;
    int in_fd = 0;
    int out_fd = 1;
    bool have_termios = false;
    termios saved{};
    char seq[128] = {};
    volatile sig_atomic_t len = 0;
    volatile sig_atomic_t fresh_line = 1;
};
RestoreState g_restore;

constexpr int HANDLED[] = {SIGTERM, SIGHUP, SIGQUIT, SIGINT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
struct sigaction g_old[sizeof HANDLED / sizeof HANDLED[0]];
bool g_installed = false;

int g_winch[2] = {-1, -1};
struct sigaction g_old_winch;

extern "C" void on_signal(int sig) {
    int saved_errno = errno;
    if (g_restore.active) {
        // Cleared first, so another signal that interrupts the steps below finds nothing left to
        // do.
        g_restore.active = 0;
        if (g_restore.have_termios) tcsetattr(g_restore.in_fd, TCSANOW, &g_restore.saved);
        if (!g_restore.fresh_line) {
            ssize_t r = ::write(g_restore.out_fd, "\n", 1);
            (void)r;
        }
        if (g_restore.len > 0) {
            ssize_t r = ::write(g_restore.out_fd, g_restore.seq, static_cast<size_t>(g_restore.len));
            (void)r;
        }
    }
    // SA_RESETHAND put the default action back: the signal ends us as it would have.
    raise(sig);
    errno = saved_errno;
}

extern "C" void on_winch(int) {
    int saved_errno = errno;
    // The pipe is non-blocking: when it is full the byte is dropped, which loses nothing, as one
    // unread byte already reports a resize.
    ssize_t r = ::write(g_winch[1], "w", 1);
    (void)r;
    errno = saved_errno;
}

}  // namespace

bool RawMode::enter(int fd) {
    // Fails when fd is no terminal; have_ then stays false and leave() does nothing.
    if (tcgetattr(fd, &saved_) != 0) return false;
    fd_ = fd;
    have_ = true;
    termios raw = saved_;
    // Without ISIG, Ctrl+C arrives as a byte and not as a signal; without ICRNL below, Enter stays
    // a carriage return.
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
    raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(fd, TCSANOW, &raw);
    return true;
}

void RawMode::leave() {
    if (have_) tcsetattr(fd_, TCSADRAIN, &saved_);
}

void arm_restore(int in_fd, int out_fd, const termios* saved) {
    g_restore.in_fd = in_fd;
    g_restore.out_fd = out_fd;
    g_restore.have_termios = saved != nullptr;
    if (saved) g_restore.saved = *saved;
    // Set last, once the fields the handler reads are complete.
    g_restore.active = 1;
}

void disarm_restore() { g_restore.active = 0; }

void set_restore_bytes(std::string_view s) {
    // The length is 0 while the bytes change, so a signal in between writes no mixture. Sequences
    // are cut at the buffer's 128 bytes.
    g_restore.len = 0;
    std::size_t n = std::min(s.size(), sizeof g_restore.seq);
    std::memcpy(g_restore.seq, s.data(), n);
    g_restore.len = static_cast<sig_atomic_t>(n);
}

void set_fresh_line(bool fresh) { g_restore.fresh_line = fresh; }

void install_handlers() {
    // A second installation would save on_signal itself as the old action and lose the real one.
    if (g_installed) return;
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = on_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESETHAND;
    for (size_t i = 0; i < sizeof HANDLED / sizeof HANDLED[0]; ++i) sigaction(HANDLED[i], &sa, &g_old[i]);
    g_installed = true;
}

void remove_handlers() {
    if (!g_installed) return;
    for (size_t i = 0; i < sizeof HANDLED / sizeof HANDLED[0]; ++i) sigaction(HANDLED[i], &g_old[i], nullptr);
    g_installed = false;
}

void install_resize() {
    if (g_winch[0] >= 0) return;
    if (::pipe(g_winch) != 0) {
        g_winch[0] = g_winch[1] = -1;
        return;
    }
    for (int fd : g_winch) {
        fcntl(fd, F_SETFD, FD_CLOEXEC);
        // take_resize reads until the pipe is empty, which would block without this flag.
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = on_winch;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGWINCH, &sa, &g_old_winch);
}

void remove_resize() {
    if (g_winch[0] < 0) return;
    // The old action returns before the pipe closes, so on_winch cannot write to a closed
    // descriptor.
    sigaction(SIGWINCH, &g_old_winch, nullptr);
    ::close(g_winch[0]);
    ::close(g_winch[1]);
    g_winch[0] = g_winch[1] = -1;
}

int resize_fd() { return g_winch[0]; }

bool take_resize() {
    if (g_winch[0] < 0) return false;
    // Several resizes since the last call merge into one true.
    bool any = false;
    char b[64];
    while (::read(g_winch[0], b, sizeof b) > 0) any = true;
    return any;
}

}  // namespace plat::posix

// The terminal console on a pseudo-terminal: the bytes it sends, what it
// reads, and the terminal state it leaves behind.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#if defined(__APPLE__)
#include <util.h>
#else
#include <pty.h>
#endif

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "shell/platform/frontend/terminal/console.h"
#include "support/harness.h"

namespace {

// Waits up to 5 s for what another process or the pseudo-terminal brings in
// its own time on a busy machine; false when it never came.
template <class Done>
bool wait_until(Done done) {
    for (int i = 0; i < 500; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

// A console call that blocks the game (for a key, a line, a window large
// enough) runs on a thread of its own and is waited for with a deadline: a
// fault that loses what it waits for fails the test, saying what never
// came, instead of hanging it. A stuck call cannot be taken back, so the
// test's process ends there.
template <class R>
class GameCall {
public:
    template <class Call>
    GameCall(const char* what, Call call, const char* file = __builtin_FILE(), int line = __builtin_LINE())
        : what_(what), file_(file), line_(line), task_(std::move(call)), result_(task_.get_future()),
          thread_(std::ref(task_)) {}
    GameCall(const GameCall&) = delete;
    GameCall& operator=(const GameCall&) = delete;
    ~GameCall() {
        if (thread_.joinable()) finish();
    }
    bool returned() { return result_.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }
    // The call's result, or the exception it ended in.
    R get() {
        finish();
        return result_.get();
    }

private:
    void finish() {
        if (result_.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            ADD_FAILURE_AT(file_, line_) << what_ << " never came: the console still waits after 5 s";
            std::fflush(stdout);
            std::_Exit(1);
        }
        thread_.join();
    }
    const char* what_;
    const char* file_;
    int line_;
    std::packaged_task<R()> task_;
    std::future<R> result_;
    std::thread thread_;
};

template <class Call>
auto within(const char* what, Call call, const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
    return GameCall<decltype(call())>(what, std::move(call), file, line).get();
}

class PosixConsoleTest : public ::testing::Test {
protected:
    void SetUp() override {
        winsize ws{};
        ws.ws_row = 24;
        ws.ws_col = 80;
        ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, &ws), 0);
        termios t;
        tcgetattr(slave_, &t);
        t.c_lflag |= ICANON | ISIG | IEXTEN;
        t.c_lflag &= ~static_cast<tcflag_t>(ECHO);  // answers typed before the start are not echoed
        t.c_iflag |= IXON | ICRNL;
        tcsetattr(slave_, TCSANOW, &t);
        tcgetattr(slave_, &before_);
        fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    }
    void TearDown() override {
        con_.reset();
        if (master_ >= 0) close(master_);
        close(slave_);
    }

    plat::PosixOptions options(long probe_ms = 0, long hold_ms = 100) const {
        plat::PosixOptions o;
        o.in_fd = o.out_fd = slave_;
        o.signals = false;
        o.probe_ms = probe_ms;
        o.hold_ms = hold_ms;
        o.charset = plat::PosixOptions::Charset::Utf8;
        return o;
    }
    plat::Console& start(long probe_ms = 0, long hold_ms = 100) { return start(options(probe_ms, hold_ms)); }
    plat::Console& start(const plat::PosixOptions& o) {
        con_ = plat::make_posix_console(o);
        return *con_;
    }
    void resize(int cols, int rows) {
        winsize ws{};
        ws.ws_col = static_cast<unsigned short>(cols);
        ws.ws_row = static_cast<unsigned short>(rows);
        ioctl(master_, TIOCSWINSZ, &ws);
        kill(getpid(), SIGWINCH);  // we are not the terminal's foreground: say it ourselves
    }
    // Reads until `what` has come (or a few seconds have passed).
    std::string out_until(std::string_view what) {
        std::string s;
        for (int i = 0; i < 300 && s.find(what) == std::string::npos; ++i) s += out();
        return s;
    }

    // Everything the console has sent so far.
    std::string out() {
        std::string s;
        char b[4096];
        for (;;) {
            pollfd p{master_, POLLIN, 0};
            if (poll(&p, 1, 10) <= 0) break;
            ssize_t n = read(master_, b, sizeof b);
            if (n <= 0) break;
            s.append(b, static_cast<size_t>(n));
        }
        return s;
    }
    // Types on the terminal's keyboard; returns once the bytes can be read.
    void type(std::string_view bytes) {
        ASSERT_EQ(write(master_, bytes.data(), bytes.size()), ssize_t(bytes.size()));
        pollfd p{slave_, POLLIN, 0};
        poll(&p, 1, 1000);
    }

    int master_ = -1, slave_ = -1;
    termios before_{};
    std::unique_ptr<plat::Console> con_;
};

// ONLCR on the terminal turns each "\n" into "\r\n".
TEST_F(PosixConsoleTest, ColoursClearAndCursorBecomeMinimalEscapes) {
    struct Case {
        const char* name;
        void (*draw)(plat::Console&);
        std::string expect;
    } cases[] = {
        {"colour only when it changes what is shown",
         [](plat::Console& c) {
             c.write("ab\n");
             c.set_attr(12);
             c.write("x\n");
             c.set_attr(12);
             c.write("y");
             c.set_attr(3);
             c.set_attr(7);  // never shown: no escape
             c.write("z");
         },
         "ab\r\n\x1b[0;91mx\r\ny\x1b[0mz"},
        {"the sixteen colours and the ground",
         [](plat::Console& c) {
             for (int a : {1, 6, 8, 14, 0x1F, 0x70, 0xC0}) {
                 c.set_attr(a);
                 c.write("#");
             }
         },
         "\x1b[0;34m#\x1b[0;33m#\x1b[0;90m#\x1b[0;93m#\x1b[0;97;44m#\x1b[0;30;47m#\x1b[0;30;101m#"},
        {"clear overwrites in place and erases what is left",
         [](plat::Console& c) {
             c.write("old\n");
             c.clear();
             c.write("ab\ncd\n");
         },
         "old\r\n\x1b[Hab\x1b[K\r\ncd\x1b[K\r\n\x1b[J"},
        {"erasing never paints a coloured ground",
         [](plat::Console& c) {
             c.clear();
             c.set_attr(0x1F);
             c.write("a\n");
         },
         "\x1b[H\x1b[0;97;44ma\x1b[0m\x1b[K\r\n\x1b[J"},
        {"a line filling the width keeps its last character",
         [](plat::Console& c) {
             c.clear();
             c.write(std::string(80, 'x') + "\n");
         },
         "\x1b[H" + std::string(80, 'x') + "\r\n\x1b[J"},
        {"GBK becomes UTF-8",
         [](plat::Console& c) { c.write(test::gbk("你好")); },
         "你好"},
        {"a character cut by a colour change swallows nothing",
         [](plat::Console& c) {
             std::string ni = test::gbk("你");
             c.write(ni.substr(0, 1));
             c.set_attr(12);
             c.write(test::gbk("好"));
         },
         "\xef\xbf\xbd\x1b[0;91m好"},
        {"a character cut by a line break swallows nothing",
         [](plat::Console& c) {
             c.write(test::gbk("你").substr(0, 1));
             c.write("\nA");
         },
         "\xef\xbf\xbd\r\nA"},
        {"a character written a byte at a time",
         [](plat::Console& c) {
             std::string s = test::gbk("豆");
             c.write(s.substr(0, 1));
             c.flush();
             c.write(s.substr(1));
         },
         "豆"},
        {"cursor",
         [](plat::Console& c) {
             c.cursor(false);
             c.cursor(false);
             c.cursor(true);
         },
         "\x1b[?25l\x1b[?25h"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        plat::Console& c = start();
        out();
        k.draw(c);
        c.flush();
        EXPECT_EQ(out(), k.expect);
        con_.reset();
        out();
    }
}

// Text that came from a file or from typing is shown, never obeyed: only
// the console's own escapes reach the terminal, and its idea of the colour
// stays the terminal's.
TEST_F(PosixConsoleTest, ControlCharactersInTextNeverReachTheTerminal) {
    using CS = plat::PosixOptions::Charset;
    const std::string fffd = "\xef\xbf\xbd";
    struct Case {
        const char* name;
        CS charset;
        int attr;
        std::string text;  // GB18030, as a file holds it
        std::string expect;
    } cases[] = {
        {"a title change", CS::Utf8, 7, "\x1b]0;title\x07" "ok", fffd + "]0;title" + fffd + "ok"},
        {"a screen clear in a colour", CS::Utf8, 12, "\x1b[2J\x1b[0mA", "\x1b[0;91m" + fffd + "[2J" + fffd + "[0mA"},
        {"the other C0 controls and DEL", CS::Utf8, 7, "a\rb\bc\x7f" "d\x01", "a" + fffd + "b" + fffd + "c" + fffd + "d" + fffd},
        {"a tab becomes spaces to the next stop", CS::Utf8, 7, "ab\tc", "ab      c"},
        {"C1 controls written as GB18030", CS::Utf8, 7, "\x81\x30\x81\x30" "x\x81\x30\x83\x37", fffd + "x" + fffd},
        {"C1 controls to a GBK terminal", CS::Gbk, 7, "\x81\x30\x83\x37", "\x84\x31\xa4\x37"},
        // Trail bytes 0x80-0x9F inside GBK characters are text.
        {"GBK characters with C1-range bytes", CS::Gbk, 7, "\x81\x9b\xb0\x80", "\x81\x9b\xb0\x80"},
        {"the same characters to a UTF-8 terminal", CS::Utf8, 7, "\x81\x9b\xb0\x80", "仜皜"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        plat::PosixOptions o = options();
        o.charset = k.charset;
        plat::Console& c = start(o);
        out();
        c.set_attr(k.attr);
        c.write(k.text);
        c.set_attr(k.attr);  // the terminal still shows it: nothing to send
        c.write("|");
        c.flush();
        EXPECT_EQ(out(), k.expect + "|");
        con_.reset();
        out();
    }
}

// The colour set before a read is the colour of what the player types.
TEST_F(PosixConsoleTest, TypedTextEchoesInTheColourOfTheRead) {
    struct Case {
        const char* name;
        int prompt_attr;
        int read_attr;
        bool echo;
        std::string shown;
    } cases[] = {
        {"a name after a blue prompt", 1, 7, true, "\x1b[0;34mname: \x1b[0mab\r\n"},
        {"a password after a red prompt", 12, 7, false, "\x1b[0;91mname: \x1b[0m\r\n"},
        {"a prompt already in the read's colour", 7, 7, true, "name: ab\r\n"},
        {"a read in a colour of its own", 7, 10, true, "name: \x1b[0;92mab\r\n"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        plat::Console& c = start();
        out();
        c.set_attr(k.prompt_attr);
        c.write("name: ");
        c.set_attr(k.read_attr);
        type("ab\r");
        std::string line;
        ASSERT_TRUE(within("the typed line's Enter", [&] { return c.read_line(line, k.echo); }));
        EXPECT_EQ(line, "ab");
        EXPECT_EQ(out(), k.shown);
        con_.reset();
        out();
    }
}

// However the run ends, the shell's prompt starts a line of its own.
TEST_F(PosixConsoleTest, EveryWayOutLeavesAFreshLine) {
    struct Case {
        const char* name;
        std::string prompt;
        std::string typed;
        bool echo;
        std::string tail;  // the last bytes sent
    } cases[] = {
        {"Ctrl+C at a hidden password", "pw: ", "sec\x03", false, "pw: \r\n\x1b[?25h\x1b[0m"},
        {"Ctrl+C after typed text", "", "ab\x03", true, "ab\r\n\x1b[?25h\x1b[0m"},
        {"Ctrl+C at the start of a line", "menu\n", "\x03", true, "menu\r\n\x1b[?25h\x1b[0m"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        plat::Console& c = start();
        out();
        c.write(k.prompt);
        type(k.typed);
        std::string line;
        EXPECT_THROW(within("the stop on Ctrl+C", [&] { return c.read_line(line, k.echo); }), plat::Stop);
        con_.reset();
        EXPECT_EQ(out(), k.tail);
    }
}

// A window smaller than the screens: a message with both sizes, keys
// dropped, and the screen drawn again once the window is large enough.
TEST_F(PosixConsoleTest, SmallWindowWaitsAndDrawsTheScreenAgain) {
    resize(100, 40);
    plat::PosixOptions o = options(0, 5000);  // a dropped key would still count as held
    o.min_cols = 88;
    o.min_rows = 31;
    plat::Console& c = start(o);
    c.clear();
    c.set_attr(12);
    c.write("screen\n");
    c.set_attr(7);
    c.write("> ");
    c.flush();
    std::string frame = out();

    resize(80, 24);
    GameCall<void> game("the key typed once the window was large enough", [&] { c.wait_key(); });
    EXPECT_NE(out_until("80x24").find("窗口太小:需要88x31,当前80x24"), std::string::npos);
    ASSERT_EQ(write(master_, "q", 1), 1);  // the game thread reads it
    resize(90, 30);
    EXPECT_NE(out_until("90x30").find("当前90x30"), std::string::npos);
    resize(88, 31);
    EXPECT_EQ(out_until("> "), "\x1b[0m\x1b[H\x1b[J" + frame);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(game.returned()) << "the key typed meanwhile reached the game";
    ASSERT_EQ(write(master_, "z", 1), 1);
    game.get();
    EXPECT_FALSE(c.held('Q'));

    resize(80, 24);
    type("\x03");  // Ctrl+C still ends the run while the window is small
    EXPECT_THROW(within("the stop on Ctrl+C in a small window", [&] { c.wait_key(); }), plat::Stop);
}

TEST_F(PosixConsoleTest, OutputWaitsForAFlushPointAndGoesOutInOneWrite) {
    plat::Console& c = start();
    out();
    c.clear();
    c.write("menu\n");
    EXPECT_EQ(out(), "");  // still being built
    c.sleep_ms(1);
    EXPECT_EQ(out(), "\x1b[Hmenu\x1b[K\r\n\x1b[J");
}

TEST_F(PosixConsoleTest, RawWhileRunningAndRestoredAfterCtrlC) {
    plat::Console& c = start();
    termios now;
    tcgetattr(slave_, &now);
    EXPECT_EQ(now.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
    EXPECT_EQ(now.c_iflag & IXON, 0u);

    c.cursor(false);
    c.set_attr(12);
    c.write("x");
    type("\x03");
    try {
        within("the stop on Ctrl+C", [&] { c.wait_key(); });
        FAIL() << "Ctrl+C did not stop";
    } catch (const plat::Stop& s) {
        EXPECT_EQ(s.status, 130);
    }
    plat::posix_restore();
    tcgetattr(slave_, &now);
    EXPECT_EQ(now.c_lflag, before_.c_lflag);
    EXPECT_EQ(now.c_iflag, before_.c_iflag);
    std::string o = out();
    EXPECT_NE(o.find("x\r\n\x1b[?25h\x1b[0m"), std::string::npos) << o;
    plat::posix_restore();  // idempotent
    EXPECT_EQ(out(), "");
}

TEST_F(PosixConsoleTest, KeystrokesTypedDuringASleepAreQueued) {
    plat::Console& c = start(0, 50);
    type("a");
    c.sleep_ms(3);
    type("b");
    c.sleep_ms(2);
    EXPECT_TRUE(c.held('A'));
    EXPECT_TRUE(c.held('B'));
    EXPECT_FALSE(c.held('C'));
    within("the queued a", [&] { c.wait_key(); });
    within("the queued b", [&] { c.wait_key(); });
    EXPECT_EQ(out(), "");  // a key wait prints nothing
}

// A live replay reads the viewer's keys one character at a time, without
// waiting: a letter as itself, a Ctrl+letter as its control code.
TEST_F(PosixConsoleTest, TakeCharGivesTheKeysTypedWithoutWaiting) {
    plat::Console& c = start();
    EXPECT_EQ(c.take_char(), -1);
    for (auto [bytes, want] : {std::pair<const char*, int>{"x", 'x'}, {"\x18", 24}, {" ", ' '}}) {
        SCOPED_TRACE(want);
        type(bytes);
        int got = -1;
        EXPECT_TRUE(wait_until([&] { return (got = c.take_char()) != -1; })) << "never came";
        EXPECT_EQ(got, want);
        EXPECT_EQ(c.take_char(), -1);
    }
}

// Work outside the console (the update fetch) asks whether Ctrl+C came:
// keys typed meanwhile queue for the next key wait, and the stop is kept
// for the next wait however often it is asked.
TEST_F(PosixConsoleTest, InterruptedSeesCtrlCAndKeepsTheKeys) {
    plat::Console& c = start(0, 50);
    type("a");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(c.interrupted());
    within("the a queued by the check", [&] { c.wait_key(); });
    type("\x03");
    EXPECT_TRUE(wait_until([&] { return c.interrupted(); })) << "the Ctrl+C never came";
    EXPECT_TRUE(c.interrupted());
    EXPECT_TRUE(c.interrupted());
    try {
        c.sleep_ms(1);
        FAIL() << "the Ctrl+C was lost";
    } catch (const plat::Stop& s) {
        EXPECT_EQ(s.status, 130);
    }
}

TEST_F(PosixConsoleTest, KittyTerminalIsDetectedAndGivenBack) {
    type("\x1b[?0u\x1b[?2026;2$y\x1b[?62;c");
    plat::Console& c = start(2000);
    EXPECT_EQ(out(), "\x1b[?u\x1b[?2026$p\x1b[c\x1b[>11u\x1b[?1004h");

    c.clear();
    c.write("hi\n");
    c.flush();
    EXPECT_EQ(out(), "\x1b[?2026h\x1b[Hhi\x1b[K\r\n\x1b[J\x1b[?2026l");

    type("\x1b[57442u\x1b[119;5u");
    EXPECT_TRUE(c.held('W'));
    EXPECT_TRUE(c.held(plat::VK_CTRL));
    type("\x1b[119;5:3u\x1b[57442;5:3u");
    EXPECT_FALSE(c.held('W'));
    EXPECT_FALSE(c.held(plat::VK_CTRL));
    within("the queued W press", [&] { c.wait_key(); });

    // A typed line gets the terminal's plain bytes.
    type("ab\r");
    std::string line;
    ASSERT_TRUE(within("the typed line's Enter", [&] { return c.read_line(line, true); }));
    EXPECT_EQ(line, "ab");
    EXPECT_EQ(out(), "\x1b[<uab\r\n\x1b[>11u");

    con_.reset();
    EXPECT_EQ(out(), "\x1b[<u\x1b[?25h\x1b[?1004l\x1b[?2026l\x1b[0m");
}

TEST_F(PosixConsoleTest, LegacyOrSilentTerminalGetsNoProtocol) {
    type("\x1b[?64;1;2;6;22c");
    plat::Console& c = start(2000);
    EXPECT_EQ(out(), "\x1b[?u\x1b[?2026$p\x1b[c");
    c.clear();
    c.flush();
    EXPECT_EQ(out(), "\x1b[H\x1b[J");  // no synchronized output asked for
    con_.reset();
    EXPECT_EQ(out(), "\x1b[?25h\x1b[0m");

    auto t0 = std::chrono::steady_clock::now();
    start(30);  // nobody answers: the start does not hang
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));
    EXPECT_EQ(out(), "\x1b[?u\x1b[?2026$p\x1b[c");
}

TEST_F(PosixConsoleTest, TypedLines) {
    struct Case {
        const char* name;
        std::string typed;
        bool echo;
        bool ok;
        std::string line;  // UTF-8, compared as GB18030
        std::string shown;
    } cases[] = {
        {"name", "张三\r", true, true, "张三", "张三\r\n"},
        {"password", "secret\r", false, true, "secret", "\r\n"},
        {"backspace over a wide character", "张\x7f李\r", true, true, "李", "张\b\b  \b\b李\r\n"},
        {"Ctrl+D on an empty line", "\x04", true, false, "", ""},
        {"a pasted C1 control is not text", "a\xc2\x9b" "2J\r", true, true, "a2J", "a2J\r\n"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        plat::Console& c = start();
        out();
        type(k.typed);
        std::string line;
        EXPECT_EQ(within("the line's end", [&] { return c.read_line(line, k.echo); }), k.ok);
        if (k.ok) {
            EXPECT_EQ(line, test::gbk(k.line));
        }
        EXPECT_EQ(out(), k.shown);
        con_.reset();
        out();
    }
}

TEST_F(PosixConsoleTest, LineReadDropsQueuedKeysAndStopsOnCtrlC) {
    plat::Console& c = start();
    type("x");
    c.sleep_ms(2);  // queued as a keystroke
    type("ok\r");
    std::string line;
    ASSERT_TRUE(within("the typed line's Enter", [&] { return c.read_line(line, true); }));
    EXPECT_EQ(line, "ok");

    type("ab\x03");
    try {
        within("the stop on Ctrl+C", [&] { return c.read_line(line, true); });
        FAIL() << "Ctrl+C did not stop";
    } catch (const plat::Stop& s) {
        EXPECT_EQ(s.status, 130);
    }
}

TEST_F(PosixConsoleTest, TerminalGoneEndsInput) {
    plat::Console& c = start();
    close(master_);
    master_ = -1;
    EXPECT_THROW(within("the end of input", [&] { c.wait_key(); }), plat::InputEnded);
    std::string line;
    EXPECT_FALSE(within("the end of input", [&] { return c.read_line(line, true); }));
}

TEST_F(PosixConsoleTest, MessageBoxClosesOnEnterAndKeepsEarlierKeys) {
    plat::Console& c = start();
    type("z");
    c.sleep_ms(2);  // typed before the box: stays for the page
    out();
    type("q\r");    // q is ignored, Enter closes
    within("the Enter closing the box",
           [&] { c.message_box(test::gbk("敬请期待"), test::gbk("该功能暂未实现,敬请期待!")); });
    std::string o = out();
    for (const char* part : {"敬请期待", "(X)", "该功能暂未实现,敬请期待!", "[ 确定 ]"})
        EXPECT_NE(o.find(part), std::string::npos) << part;
    EXPECT_EQ(o.substr(0, 2), "\x1b" "7");
    EXPECT_NE(o.find("\x1b" "8"), std::string::npos);
    within("the z typed before the box", [&] { c.wait_key(); });

    // A lone Esc closes it by itself, settled once no sequence follows.
    for (const char* closer : {" ", "\x1b", "\x1b\x1b[A", "\x1b[27u"}) {
        SCOPED_TRACE(closer + (closer[0] == '\x1b'));
        type(closer);
        within("the key closing the box", [&] { c.message_box("t", "x"); });
    }
}

TEST_F(PosixConsoleTest, OpenUrlRunsTheBrowserDetachedWithOneArgument) {
    auto dir = std::filesystem::temp_directory_path() / ("douding-url-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    auto script = dir / "browser";
    auto seen = dir / "seen";
    {
        std::ofstream f(script);
        f << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" << seen.string() << "'; done\n";
    }
    chmod(script.c_str(), 0755);
    setenv("BROWSER", script.c_str(), 1);
    plat::Console& c = start();
    c.open_url("--help");                       // not a web address: not opened
    c.open_url("file:///etc/passwd");
    c.open_url("https://example.com/a b;$(id)");
    // The opener runs on its own: its whole line.
    EXPECT_TRUE(wait_until([&] {
        std::string t = std::filesystem::exists(seen) ? test::slurp(seen) : "";
        return !t.empty() && t.back() == '\n';
    })) << "the browser never wrote its line";
    unsetenv("BROWSER");
    EXPECT_EQ(test::slurp(seen), "https://example.com/a b;$(id)\n");
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);  // no child left to reap
    EXPECT_EQ(out(), "");
    std::filesystem::remove_all(dir);
}

TEST_F(PosixConsoleTest, SignalsGiveTheTerminalBack) {
    for (int sig : {SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGABRT}) {
        SCOPED_TRACE(sig);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            plat::PosixOptions o;
            o.in_fd = o.out_fd = slave_;
            o.probe_ms = 0;
            auto c = plat::make_posix_console(o);
            c->cursor(false);
            c->write("p: ");  // a prompt: the shell's own goes on the next line
            c->flush();
            raise(sig);
            _exit(0);
        }
        int status = 0;
        pid_t ended = 0;
        wait_until([&] { return (ended = waitpid(pid, &status, WNOHANG)) != 0; });
        if (ended == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        ASSERT_EQ(ended, pid) << "the console never let the signal end the process";
        EXPECT_TRUE(WIFSIGNALED(status));
        if (WIFSIGNALED(status)) {
            EXPECT_EQ(WTERMSIG(status), sig);
        }
        termios now;
        tcgetattr(slave_, &now);
        EXPECT_EQ(now.c_lflag, before_.c_lflag);
        EXPECT_EQ(out(), "\x1b[?25lp: \r\n\x1b[?25h\x1b[0m");
    }
}

}  // namespace

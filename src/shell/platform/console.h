// The console: the one interface the game talks to instead of the Windows
// console API. Two implement it: the script console (script.h: headless,
// virtual time) and the interactive console of this build (terminal.h makes
// it: interactive/ over the POSIX terminal, the Windows console or the
// page). The game never knows which one it runs on.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "shell/platform/overrides.h"

namespace plat {

// Virtual-key codes the game asks about: '0'..'9', 'A'..'Z' and Ctrl.
inline constexpr int VK_CTRL = 17;

// A stop unwinds the game to main, which restores the terminal and returns
// `status`. `message` (UTF-8) is printed after the terminal is restored, for
// stops whose reason is not already on screen.
struct Stop {
    int status;
    std::string message;
};

// Typed input (or the script) has run out. main ends the run with status 0.
struct InputEnded {};

// take_char()'s Home and End keys.
inline constexpr int CHAR_HOME = 0x101, CHAR_END = 0x102;

class Console {
public:
    virtual ~Console() = default;

    // Writes game text: GBK bytes, as the game holds them. Output is buffered
    // so a screen appears whole: it reaches the screen before every wait,
    // sleep and line read, and at flush(). Game code that blocks outside the
    // console (a child process) flushes first.
    virtual void write(std::string_view gbk) = 0;

    // Sets the attribute for all text written afterwards: bits 1 blue,
    // 2 green, 4 red, 8 intensity; 16/32/64/128 the same for the background.
    virtual void set_attr(int attr) = 0;

    // Clears the whole screen and homes the cursor (system("cls")).
    virtual void clear() = 0;

    // Shows or hides the text cursor.
    virtual void cursor(bool visible) = 0;

    // Waits for one keystroke and prints nothing (system("pause>nul")).
    // A keystroke typed while the game was busy was queued and is taken at
    // once. Throws InputEnded when no keystroke can ever come.
    virtual void wait_key() = 0;

    // True when the key is held down at this moment (GetAsyncKeyState < 0).
    // Never consumes a keystroke.
    virtual bool held(int vk) = 0;

    // Reads one line of typed input, without its line break, as GB18030
    // bytes. With echo false nothing of it is shown. Returns false at the end
    // of input.
    virtual bool read_line(std::string& line, bool echo) = 0;

    // Sleeps; keystrokes arriving meanwhile are queued and timestamped.
    virtual void sleep_ms(long ms) = 0;

    // Sleeps until the steady clock reads `deadline_ms`; returns at once when
    // it has passed. Pacing loops use this so their error does not add up.
    virtual void sleep_until(std::int64_t deadline_ms) = 0;

    // Steady clock in milliseconds (arbitrary origin).
    virtual std::int64_t steady_ms() = 0;

    // Wall clock in seconds since the epoch (time()).
    virtual std::int64_t wall_time() = 0;

    // A modal message box with one OK button; returns when it is closed.
    // Caption and text are GBK. The caller redraws its screen afterwards.
    virtual void message_box(std::string_view caption_gbk, std::string_view text_gbk) = 0;

    // Hands a web address to the platform's browser; never waits for it.
    virtual void open_url(const std::string& address) = 0;

    // Forces buffered output out now.
    virtual void flush() {}

    // Takes in what input has arrived, without waiting (keystrokes queue as
    // during a sleep), and tells whether Ctrl+C was among it; the next wait
    // or sleep then throws Stop{130}. For game code that waits outside the
    // console (the update fetch) and must stay stoppable.
    virtual bool interrupted() { return false; }

    // For tools over the game (recordings, their replay); the game never
    // calls these. Defaults answer "cannot tell".

    // The keys of the keystroke the last wait_key took, in a script's words
    // ("D", "Ctrl+E", "none"); "" when the backend cannot tell.
    virtual std::string last_keystroke() { return {}; }

    // The window's size in columns and rows; false when the backend cannot
    // tell.
    virtual bool window_size(int& cols, int& rows) {
        (void)cols;
        (void)rows;
        return false;
    }

    // True once after the game was held up by a window too small for it
    // (see terminal.h), with the size the window had then; false when it
    // has not been since the last call.
    virtual bool was_too_small(int& cols, int& rows) {
        (void)cols;
        (void)rows;
        return false;
    }

    // Takes one keystroke typed meanwhile without waiting, and returns its
    // character (' ', '+', 'q'; 3 for Ctrl+C; CHAR_HOME, CHAR_END), or -1
    // when none is queued.
    virtual int take_char() { return -1; }
};

}  // namespace plat

// The members above, in one list each: the game's calls (write to
// open_url), which every console answers, and the tools' calls. A console
// declares what it answers with PLAT_CONSOLE_GAME_CALLS(PLAT_OVERRIDE)
// (overrides.h) instead of a list of its own, so the consoles cannot drift
// apart.
// X(result, name, parameters, arguments)
#define PLAT_CONSOLE_GAME_CALLS(X)                                                  \
    X(void, write, (std::string_view gbk), (gbk))                                   \
    X(void, set_attr, (int attr), (attr))                                           \
    X(void, clear, (), ())                                                          \
    X(void, cursor, (bool visible), (visible))                                      \
    X(void, wait_key, (), ())                                                       \
    X(bool, held, (int vk), (vk))                                                   \
    X(bool, read_line, (std::string & line, bool echo), (line, echo))               \
    X(void, sleep_ms, (long ms), (ms))                                              \
    X(void, sleep_until, (std::int64_t deadline_ms), (deadline_ms))                 \
    X(std::int64_t, steady_ms, (), ())                                              \
    X(std::int64_t, wall_time, (), ())                                              \
    X(void, message_box, (std::string_view caption_gbk, std::string_view text_gbk), \
      (caption_gbk, text_gbk))                                                      \
    X(void, open_url, (const std::string& address), (address))
#define PLAT_CONSOLE_TOOL_CALLS(X)                               \
    X(void, flush, (), ())                                       \
    X(bool, interrupted, (), ())                                 \
    X(std::string, last_keystroke, (), ())                       \
    X(bool, window_size, (int& cols, int& rows), (cols, rows))   \
    X(bool, was_too_small, (int& cols, int& rows), (cols, rows)) \
    X(int, take_char, (), ())


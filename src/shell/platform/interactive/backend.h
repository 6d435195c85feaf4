// What a system gives the one interactive console (console.h beside this):
// a few primitives. Everything the game relies on (waits against deadlines,
// held keys, Ctrl+C, typed lines, the message box, the too-small window,
// the output rule) is the console's, written once above these.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shell/platform/term/box.h"
#include "shell/platform/term/keys.h"

namespace plat::tty {

inline constexpr std::int64_t NEVER = INT64_MAX;

// What the game draws on. Text goes through the output rule (text.h) on
// every system; only how a frame reaches the screen differs.
class Screen {
public:
    virtual ~Screen() = default;
    virtual void write(std::string_view gbk) = 0;
    virtual void set_attr(int attr) = 0;
    // A clear on a window `cols` wide now.
    virtual void clear(int cols) = 0;
    virtual void cursor(bool visible) = 0;
    // Everything written so far reaches the screen.
    virtual void flush() = 0;

    // A line read begins: what is echoed comes in the colour set last.
    virtual void begin_line() = 0;
    // Shows typed text (in the backend's charset) now.
    virtual void echo(std::string_view typed) = 0;
    // The line has ended (Enter): the cursor is at the start of a line.
    virtual void end_line() = 0;

    // The window is too small: `gbk` alone on a blank screen.
    virtual void too_small(std::string_view gbk) = 0;
    // The window is large enough (`cols` wide): the frame as it was.
    virtual void fits(int cols, bool after_too_small) = 0;

    // A message box drawn over the screen, and the screen given back. Only
    // the screens of systems without a box of their own (Backend::native_box)
    // draw one.
    virtual void show_box(const std::vector<box::Row>&) {}
    virtual void hide_box() {}
};

// What one pump brought besides key events.
struct Pumped {
    bool alive = true;       // false: no input can ever come again
    bool resized = false;    // the window may have changed size
    bool interrupt = false;  // Ctrl+C from the system, not as a key event
};

class Backend {
public:
    virtual ~Backend() = default;

    // Waits until input comes, the window changes or the steady clock reads
    // `until` (0: no wait; NEVER: no deadline), then takes all that has
    // come. Every key event goes to `keys`, for the held-key model; in a
    // line read (`typed` given) what types the line goes to `typed`
    // instead, or as well where the system reports keys and text apart.
    // It may return early: the console looks again.
    virtual Pumped pump(std::int64_t until, std::vector<keys::Event>& keys, std::vector<keys::Event>* typed) = 0;
    virtual std::int64_t now_ms() = 0;
    // The window's size; false (or 0) when the system cannot tell.
    virtual bool window_size(int& cols, int& rows) = 0;
    virtual Screen& screen() = 0;

    // The character set of typed text and echo.
    virtual keys::Charset charset() const { return keys::Charset::Utf8; }
    // False where Ctrl+C belongs to someone else (a page copies with it).
    virtual bool ctrl_c_stops() const { return true; }
    // A line read begins (true) or ends (false). True from the end of one
    // when key releases went unreported meanwhile: held keys are forgotten.
    virtual bool line_mode(bool) { return false; }
    // A message box of the system's own; false to have the console draw it.
    virtual bool native_box(std::string_view, std::string_view) { return false; }
    virtual void open_url(const std::string& address) = 0;
    // Gives the system back (idempotent); the console has flushed.
    virtual void restore() {}
};

}  // namespace plat::tty

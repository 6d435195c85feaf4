// The terminal under the one interactive console: raw mode and signals,
// the start-up probe of the keyboard protocol, the input pump, one write()
// per frame, GBK transcoded at the edge.
#include "shell/platform/frontend/terminal/console.h"

#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "shell/platform/interactive/console.h"
#include "shell/platform/interactive/term_screen.h"
#include "shell/platform/places.h"
#include "shell/platform/frontend/terminal/input.h"
#include "shell/platform/frontend/terminal/io.h"
#include "shell/platform/frontend/terminal/signals.h"
#include "shell/platform/term/protocol.h"

namespace plat {

namespace {

using keys::Charset;
using keys::Event;
using posix::MS;
using posix::now_ns;
using posix::write_all;

bool contains_nocase(std::string s, const char* what) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s.find(what) != std::string::npos;
}

Charset locale_charset() {
    const char* v = nullptr;
    // The first variable that is set and not empty decides: with LC_ALL empty, LC_CTYPE unset and
    // LANG zh_CN.GBK the result is Gbk. If the last one is set but empty, no name below matches
    // and Utf8 is returned.
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        v = std::getenv(name);
        if (v && *v) break;
    }
    if (!v) return Charset::Utf8;
    std::string s(v);
    for (const char* gb : {"gb18030", "gbk", "gb2312", "cp936", "euccn", "euc-cn"})
        if (contains_nocase(s, gb)) return Charset::Gbk;
    return Charset::Utf8;
}

Charset charset_of(const PosixOptions& o) {
    switch (o.charset) {
    case PosixOptions::Charset::Gbk: return Charset::Gbk;
    case PosixOptions::Charset::Utf8: return Charset::Utf8;
    case PosixOptions::Charset::Auto: break;
    }
    return locale_charset();
}

// The terminal as the interactive console's backend. It is built first and handed to the console,
// and only then started, because the probe in start() reads its answers through that console. From
// then on kitty_ says what the terminal can do, while pushed_, focus_ and sync_ say what has to be
// undone; restore_seq() turns these three into bytes.
class PosixTerminal final : public tty::Backend, private tty::TermOut {
public:
    explicit PosixTerminal(const PosixOptions& o)
        : o_(o), cs_(charset_of(o)), in_(o.in_fd, cs_), screen_(*this, cs_, tty::FrameWriter::Clear::Overwrite) {}

    void start(tty::InteractiveConsole& con);

    tty::Pumped pump(std::int64_t until, std::vector<Event>& keys, std::vector<Event>* typed) override;
    std::int64_t now_ms() override { return now_ns() / MS; }
    bool window_size(int& cols, int& rows) override { return posix::window_size(o_.out_fd, cols, rows); }
    tty::Screen& screen() override { return screen_; }
    Charset charset() const override { return cs_; }
    bool line_mode(bool on) override;
    void open_url(const std::string& address) override { open_address(address); }
    void restore() override;

private:
    // The fresh-line flag goes to the signal state after each write, so a handler knows whether it
    // must end a line first.
    void send(std::string_view bytes, bool fresh_line) override {
        write_all(o_.out_fd, bytes);
        posix::set_fresh_line(fresh_line);
    }
    void set_pushed(bool on);
    std::string restore_seq() const;

    // in_ and screen_ are built from cs_, so cs_ must stay declared before them.
    PosixOptions o_;
    Charset cs_;
    posix::InputPump in_;
    tty::TermScreen screen_;
    posix::RawMode raw_;
    std::vector<Event> evs_;
    bool kitty_ = false;   // flags pushed at start
    bool pushed_ = false;  // flags pushed now
    bool focus_ = false;
    bool sync_ = false;
    // Makes restore() run once, and keeps line_mode() from pushing the protocol again afterwards.
    bool restored_ = false;
};

void PosixTerminal::start(tty::InteractiveConsole& con) {
    raw_.enter(o_.in_fd);
    // The bytes are set before the state is armed, and the state is armed before the handlers are
    // installed, so a handler that finds it active also finds what to write. Raw mode comes
    // earlier still, as arm_restore needs the settings it saved.
    posix::set_restore_bytes(restore_seq());
    posix::set_fresh_line(screen_.fresh_line());
    posix::arm_restore(o_.in_fd, o_.out_fd, raw_.active() ? &raw_.saved() : nullptr);
    if (o_.signals) posix::install_handlers();
    if (o_.min_cols > 0 || o_.min_rows > 0) posix::install_resize();
    int cols = 0, rows = 0;
    // 80 columns stand in when the size is unknown or reported as 0.
    screen_.frame().set_width(window_size(cols, rows) && cols > 0 ? cols : 80);

    if (o_.probe_ms > 0) {
        // Terminals answer in order: the flags answer, if any, comes before
        // the device attributes, which every terminal sends.
        write_all(o_.out_fd, std::string(term::KITTY_QUERY) + term::SYNC_QUERY + term::DEVICE_ATTRS_QUERY);
        std::int64_t until = now_ms() + o_.probe_ms;
        auto& kb = con.keyboard();
        // Ends when the device attributes arrive, when the time is up or when the input is gone.
        // Ctrl+C has to be checked here, because raw mode turns off the signal it would send; 130
        // is the shell's 128 plus SIGINT's 2.
        while (!kb.attrs_seen() && now_ms() < until) {
            if (!con.pump(until)) break;
            if (con.interrupted()) throw Stop{130, ""};
        }
        kitty_ = kb.kitty_flags().has_value();
        auto m = kb.mode_state(term::SYNC_MODE);
        // In a mode report 0 means not recognized and 4 permanently off, so only 1 to 3 count as
        // support.
        sync_ = m && *m >= 1 && *m <= 3;
        screen_.frame().set_sync(sync_);
        if (kitty_) kb.set_protocol(true);
    }
    if (kitty_) {
        write_all(o_.out_fd, std::string(term::KITTY_PUSH) + term::FOCUS_REPORTS_ON);
        pushed_ = focus_ = true;
    }
    // Set again because the flags have changed: the bytes from the top of start() only show the
    // cursor and reset the attributes.
    posix::set_restore_bytes(restore_seq());
    con.fit_window();
}

std::string PosixTerminal::restore_seq() const {
    std::string s;
    if (pushed_) s += term::KITTY_POP;
    s += term::CURSOR_SHOW;
    if (focus_) s += term::FOCUS_REPORTS_OFF;
    if (sync_) s += term::SYNC_END;
    s += term::ATTRS_RESET;
    return s;
}

void PosixTerminal::restore() {
    if (restored_) return;
    restored_ = true;
    // Disarmed before the bytes are written, so that a signal arriving later does not send them a
    // second time.
    posix::disarm_restore();
    raw_.leave();
    // The shell's prompt comes next: never behind a prompt of ours.
    if (!screen_.fresh_line()) write_all(o_.out_fd, "\n");
    write_all(o_.out_fd, restore_seq());
    pushed_ = false;
    if (o_.signals) posix::remove_handlers();
    posix::remove_resize();
}

tty::Pumped PosixTerminal::pump(std::int64_t until, std::vector<Event>& keys, std::vector<Event>* typed) {
    tty::Pumped p;
    evs_.clear();
    // The deadline goes from ms to ns. NEVER is swapped for its counterpart and not multiplied,
    // since it marks a missing deadline and is no time.
    p.alive = in_.pump(until == tty::NEVER ? posix::NEVER : until * MS, evs_, p.resized);
    for (Event& e : evs_) {
        // In a line read the keys are text; the terminal's answers and focus
        // reports stay the keyboard's.
        if (typed && e.type == Event::Key) typed->push_back(std::move(e));
        else keys.push_back(std::move(e));
    }
    return p;
}

void PosixTerminal::set_pushed(bool on) {
    write_all(o_.out_fd, on ? term::KITTY_PUSH : term::KITTY_POP);
    pushed_ = on;
    // Keeps the signal handler's bytes in step, so it pops the protocol only while it is pushed.
    posix::set_restore_bytes(restore_seq());
}

// Plain bytes for a typed line: the protocol's escape codes carry no text,
// and echo and editing stay the terminal's own.
bool PosixTerminal::line_mode(bool on) {
    if (on && pushed_) set_pushed(false);
    // Pushes only what start() found supported. The restored_ test matters because restore()
    // clears pushed_, which would otherwise look like a line read that has just ended.
    if (!on && kitty_ && !pushed_ && !restored_) set_pushed(true);
    return !on;  // releases went unreported
}

}  // namespace

std::unique_ptr<Console> make_posix_console() { return make_posix_console(PosixOptions{}); }

std::unique_ptr<Console> make_posix_console(const PosixOptions& options) {
    auto term = std::make_unique<PosixTerminal>(options);
    // Stays valid after the move below: the pointer changes hands, the object does not move.
    PosixTerminal& t = *term;
    tty::Needs needs{options.min_cols, options.min_rows, options.hold_ms > 0 ? options.hold_ms : tty::hold_setting()};
    auto con = std::make_unique<tty::InteractiveConsole>(std::move(term), needs);
    con->make_current();
    t.start(*con);  // a throw destroys `con`, which gives the terminal back
    return con;
}

void posix_restore() { tty::InteractiveConsole::restore_current(); }

}  // namespace plat

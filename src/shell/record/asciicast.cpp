#include "shell/record/asciicast.h"

#include <cctype>
#include <cstdio>

#include "shell/platform/interactive/term_screen.h"
#include "shell/record/replay.h"
#include "shell/record/shown_console.h"
#include "shell/screen_size.h"
#include "shell/seams.h"
#include "shell/state.h"

namespace rec {

std::string json_string(std::string_view s) {
    std::string j = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            j += '\\';
            j += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            j += buf;
        } else {
            j += static_cast<char>(c);
        }
    }
    return j + "\"";
}

namespace {

// A player shows the title: the version as the recording names it only
// when it looks like one.
std::string title(const std::string& program) {
    bool plain = !program.empty() && program.size() <= 32;
    for (char c : program)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+')) plain = false;
    return plain ? "douding " + program : "douding";
}

// The terminal the cast was "recorded" on: the game's screen writer with
// its bytes kept instead of sent, and a clock that is the session's.
class CastTerminal final : public ShownConsole, private plat::tty::TermOut, public Pacer {
public:
    CastTerminal(const Recording& r, std::ostream& out)
        : out_(out), screen_(*this, plat::keys::Charset::Utf8, plat::tty::FrameWriter::Clear::Overwrite) {
        screen_.frame().set_width(dd::SCREEN_COLS);
        out_ << "{\"version\": 2, \"width\": " << dd::SCREEN_COLS << ", \"height\": " << dd::SCREEN_ROWS
             << ", \"timestamp\": " << r.header.start_wall
             << ", \"env\": {\"TERM\": \"xterm-256color\"}, \"title\": " << json_string(title(r.header.program))
             << "}\n";
    }

    void write(std::string_view gbk) override { screen_.write(gbk); }
    void set_attr(int attr) override { screen_.set_attr(attr); }
    void clear() override { screen_.clear(dd::SCREEN_COLS); }
    void cursor(bool visible) override { screen_.cursor(visible); }
    void flush() override {
        screen_.flush();
        if (pending_.empty()) return;
        char t[32];
        std::snprintf(t, sizeof t, "%.6f", seconds_);
        out_ << '[' << t << ", \"o\", " << json_string(pending_) << "]\n";
        pending_.clear();
        ++events_;
        last_ = seconds_;
    }
    void wait(Replay&, std::int64_t ms, bool) override {
        flush();
        seconds_ += static_cast<double>(ms) / 1000.0;
    }

    std::uint64_t events_ = 0;
    double last_ = 0;

private:
    // A terminal's line discipline turns each line feed into CR LF.
    void send(std::string_view bytes, bool) override {
        for (char c : bytes) {
            if (c == '\n' && last_byte_ != '\r') pending_ += '\r';
            pending_ += c;
            last_byte_ = c;
        }
    }
    std::ostream& out_;
    plat::tty::TermScreen screen_;
    std::string pending_;
    char last_byte_ = 0;
    double seconds_ = 0;
};

}  // namespace

CastResult write_asciicast(const Recording& r, const Game& game, std::ostream& out) {
    CastTerminal term(r, out);
    ReplayOptions o;
    o.live = true;
    o.pacer = &term;
    // A player's long think is kept as it was: the cast's players can
    // shorten pauses themselves.
    o.longest_wait_ms = INT64_MAX;
    dd::reset_state(r.header.seed);
    CastResult res;
    res.end = replay(r, term, o, game);
    term.flush();
    res.events = term.events_;
    res.seconds = term.last_;
    return res;
}

}  // namespace rec

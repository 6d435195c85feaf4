// What every interactive console must do alike, run against each system's
// own primitives natively: the terminal's byte decoder and frame writer,
// the page's bridge (against a fake page), the Windows console's key-record
// translation and runs. Each system's input arrives on a clock that moves
// only when the console waits, so no test sleeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "conformance/fake_page.h"
#include "shell/platform/gbk.h"
#include "shell/platform/interactive/console.h"
#include "shell/platform/interactive/term_screen.h"
#include "shell/platform/term/decoder.h"
#include "shell/platform/frontend/page/console_web.h"
#include "shell/platform/frontend/wincon/keys.h"
#include "shell/platform/frontend/wincon/runs.h"
#include "support/harness.h"
#include "support/os.h"

namespace {

using plat::keys::Event;
namespace tty = plat::tty;

// Each rig translates these into its system's own input: terminal bytes, Windows key records or
// page events. CtrlC is a chord, so the Windows and page rigs also send the Ctrl key's own down
// and up around it.
enum class Key { W, X, Enter, CtrlC, Esc };

// One system under the console: its input as it sends it, what it shows.
class Rig {
public:
    // Tests own their rigs as unique_ptr<Rig>, so deletion goes through this base class.
    virtual ~Rig() = default;
    // The console belongs to the rig, so the reference is good only while the rig lives.
    virtual plat::Console& con() = 0;
    // A key down at `t` for `ms` (where the system reports releases; else
    // as its auto-repeat sends it).
    virtual void hold(std::int64_t t, Key k, std::int64_t ms) = 0;
    // 30 ms is shorter than the terminal's 40 ms repeat step, so a press there is exactly one byte
    // and not a held key.
    void press(std::int64_t t, Key k) { hold(t, k, 30); }
    // A line typed from `t` on, a key every `step` ms (0: pasted), ended
    // with Enter unless `enter` is false.
    virtual void type(std::int64_t t, const std::string& text, bool enter = true, std::int64_t step = 40) = 0;
    virtual void resize(std::int64_t t, int cols, int rows) = 0;
    // Everything shown, as UTF-8 (with the system's own escapes, if any).
    virtual std::string shown() = 0;
    // The page answers false: there Ctrl+C is an ordinary key chord, and the Ctrl+C test expects
    // no Stop.
    virtual bool ctrl_c_stops() const { return true; }
    virtual bool sized_by_game() const { return false; }
    virtual bool can_go_away() const { return true; }
    // Calls the too-small window rule, as the glue does at the start.
    virtual void fit() = 0;
};

// A system on a virtual clock: timed items delivered as the console pumps.
class FakeSystem : public tty::Backend {
public:
    using Deliver = std::function<void(std::vector<Event>& keys, std::vector<Event>* typed)>;
    FakeSystem(int cols, int rows) : cols_(cols), rows_(rows) {}

    // Items may be added in any order of time. upper_bound places a new one after those of the
    // same time, so a paste, whose keys all share one time, arrives in the order it was added.
    void at(std::int64_t t, Deliver d) {
        auto pos = std::upper_bound(items_.begin(), items_.end(), t, [](std::int64_t x, const Item& i) { return x < i.t; });
        items_.insert(pos, Item{t, std::move(d), 0, 0});
    }
    void resize_at(std::int64_t t, int cols, int rows) {
        auto pos = std::upper_bound(items_.begin(), items_.end(), t, [](std::int64_t x, const Item& i) { return x < i.t; });
        // The empty Deliver is what marks this item as a resize for deliver().
        items_.insert(pos, Item{t, nullptr, cols, rows});
    }

    // Delivers what is already due without moving the clock. Only if nothing was due does time
    // jump, to `until` or to the next item, whichever is earlier: with an item at 300, a wait
    // until 100 ends at 100 with nothing, and an endless wait ends at 300.
    tty::Pumped pump(std::int64_t until, std::vector<Event>& keys, std::vector<Event>* typed) override {
        tty::Pumped p;
        // As the real pump does: a pending sequence ends the wait when it is due.
        if (auto d = next_due()) until = std::min(until, *d);
        if (!deliver(p, keys, typed) && until > now_) {
            // The end of input is reported only for an endless wait with no items left. A pending
            // sequence has already lowered `until`, so it is settled first, and a timed sleep on
            // an empty queue still runs to its end.
            if (items_.empty() && until == tty::NEVER) {
                p.alive = false;  // nothing more will ever come
                return p;
            }
            now_ = items_.empty() ? until : std::min(until, items_.front().t);
            deliver(p, keys, typed);
        }
        // Runs after delivery, at the time just reached, so bytes that arrive at the very moment
        // of a timeout reach the decoder before the timeout is applied.
        due(now_, keys);
        return p;
    }
    std::int64_t now_ms() override { return now_; }
    // Returns true even for a size of 0, which is how a test plays a window whose size is not
    // told.
    bool window_size(int& cols, int& rows) override {
        cols = cols_;
        rows = rows_;
        return true;
    }
    void open_url(const std::string&) override {}

protected:
    // Hooks for a system that holds input back until a time has passed: next_due() shortens the
    // wait in pump(), and due() then releases what has become ripe.
    virtual void due(std::int64_t, std::vector<Event>&) {}
    virtual std::optional<std::int64_t> next_due() const { return std::nullopt; }

private:
    struct Item {
        std::int64_t t;
        Deliver deliver;
        int cols, rows;  // a resize when deliver is empty
    };
    // Hands over everything due by now, in order, and tells whether there was anything. pump()
    // relies on that answer to leave the clock alone when input was already there.
    bool deliver(tty::Pumped& p, std::vector<Event>& keys, std::vector<Event>* typed) {
        bool any = false;
        while (!items_.empty() && items_.front().t <= now_) {
            Item i = std::move(items_.front());
            // Taken off the queue before it is acted on, so no item is delivered twice.
            items_.erase(items_.begin());
            any = true;
            if (i.deliver) {
                i.deliver(keys, typed);
            } else {
                // The new size is stored before pump() returns with `resized` set, so a console
                // that then asks window_size() gets the new one.
                cols_ = i.cols;
                rows_ = i.rows;
                p.resized = true;
            }
        }
        return any;
    }

    std::int64_t now_ = 0;
    int cols_, rows_;
    std::vector<Item> items_;
};

// A rig over a fake system: the one console on the system's primitives.
template <class Sys>
class SystemRig : public Rig {
public:
    SystemRig(const tty::Needs& needs, int cols, int rows) {
        auto s = std::make_unique<Sys>(cols, rows);
        // The console takes ownership on the next line. This plain pointer lets the rig go on
        // feeding the system, and is valid as long as con_ is.
        sys_ = s.get();
        con_ = std::make_unique<tty::InteractiveConsole>(std::move(s), needs);
    }
    plat::Console& con() override { return *con_; }
    void resize(std::int64_t t, int cols, int rows) override { sys_->resize_at(t, cols, rows); }
    void fit() override { con_->fit_window(); }

protected:
    Sys* sys_;
    std::unique_ptr<tty::InteractiveConsole> con_;
};

// ---- the POSIX terminal: bytes through the key decoder, frames as bytes ----

class TermSystem final : public FakeSystem, private tty::TermOut {
public:
    // The screen writes back through this object's send(). The TermOut base is built before the
    // members, so the reference passed here is already usable.
    TermSystem(int cols, int rows)
        : FakeSystem(cols, rows), screen_(*this, plat::keys::Charset::Utf8, tty::FrameWriter::Clear::Overwrite) {}
    tty::Screen& screen() override { return screen_; }
    // All bytes go through the one decoder, which keeps its state between calls, so a sequence may
    // be split over several items.
    void bytes(std::int64_t t, std::string b) {
        at(t, [this, t, b](std::vector<Event>& keys, std::vector<Event>* typed) {
            std::vector<Event> evs;
            dec_.add(b, t, evs);
            // During a line read `typed` is set and key events go there. Other events, and all
            // events outside a line read, go to `keys`.
            for (Event& e : evs) (typed && e.type == Event::Key ? *typed : keys).push_back(e);
        });
    }
    // Declared before screen_, so it is built earlier and destroyed later, and is there whenever
    // the screen sends.
    std::string out;

private:
    // A lone ESC is settled by the decoder's own timeout, as the pump asks.
    void due(std::int64_t now, std::vector<Event>& keys) override { dec_.timeout(now, keys); }
    // Lets pump() stop at the decoder's deadline. Without it an endless wait would jump to the
    // next item, and a lone Esc would be seen only then.
    std::optional<std::int64_t> next_due() const override { return dec_.deadline(); }
    void send(std::string_view b, bool) override { out.append(b); }
    tty::TermScreen screen_;
    plat::keys::Decoder dec_;
};

class TermRig final : public SystemRig<TermSystem> {
public:
    using SystemRig::SystemRig;
    // No release is ever sent, so the console must infer it from silence. A hold of 1000 ms sends
    // 25 bytes, at 0, 40 and so on up to 960.
    void hold(std::int64_t t, Key k, std::int64_t ms) override {
        const char* b = k == Key::W ? "w" : k == Key::X ? "x" : k == Key::Enter ? "\r" : k == Key::Esc ? "\x1b" : "\x03";
        // A terminal without releases: the keyboard's auto-repeat every 40 ms.
        for (std::int64_t d = 0; d <= ms - 40 || d == 0; d += 40) sys_->bytes(t + d, b);
    }
    // The whole line arrives as one chunk whatever the step, so on the terminal every typed line
    // is like a paste.
    void type(std::int64_t t, const std::string& text, bool enter, std::int64_t) override { sys_->bytes(t, text + (enter ? "\r" : "")); }
    std::string shown() override { return sys_->out; }
};

// ---- the Windows console: key records, runs of text ----

class RunsScreen final : public tty::Screen {
public:
    void write(std::string_view gbk) override { runs_.write(gbk); }
    void set_attr(int attr) override { runs_.set_attr(attr); }
    // Outside framing, runs not yet shown are put out first, since the clear would otherwise lose
    // them from the record.
    void clear(int) override {
        if (!runs_.framing()) flush();
        runs_.clear();
    }
    void cursor(bool) override { flush(); }
    // In framing the whole frame is written again behind a form feed; otherwise only the pending
    // runs are added.
    void flush() override {
        if (runs_.framing()) out += "\f";  // a new frame on a blank screen
        for (const auto& r : runs_.framing() ? runs_.frame() : runs_.pending()) out += r.utf8;
        runs_.drawn();
    }
    void begin_line() override { flush(); }
    void echo(std::string_view typed) override { out += typed; }
    void end_line() override {}
    void too_small(std::string_view gbk) override { out += "\f" + plat::gbk_to_utf8(gbk); }
    // Draws the screen again after the too-small notice. The too-small test looks for the game's
    // text after the notice, not merely somewhere in the output.
    void fits(int, bool after) override {
        if (!after || runs_.framing()) return;
        out += "\f";
        for (const auto& r : runs_.frame()) out += r.utf8;
    }
    std::string out;

private:
    plat::win::TextRuns runs_;
};

class WinSystem final : public FakeSystem {
public:
    WinSystem(int cols, int rows) : FakeSystem(cols, rows) {}
    tty::Screen& screen() override { return screen_; }
    bool native_box(std::string_view, std::string_view) override { return false; }  // drawn, to test its keys
    // Each record goes to the keystroke translator, and during a line read to the line keys as
    // well. A typed line therefore also leaves keystrokes in `keys`, which the console must not
    // hand to the next key wait.
    void record(plat::win::KeyRecord r) {
        at(r.t, [this, r](std::vector<Event>& keys, std::vector<Event>* typed) {
            tr_.key(r, keys);
            Event e;
            if (typed && line_.event(r, e)) typed->push_back(e);
        });
    }
    RunsScreen screen_;

private:
    void due(std::int64_t now, std::vector<Event>& keys) override { tr_.due(now, keys); }
    plat::win::KeyTranslator tr_;
    plat::win::LineKeys line_;
};

class WinRig final : public SystemRig<WinSystem> {
public:
    WinRig(const tty::Needs& needs, int cols, int rows) : SystemRig(needs, cols, rows) {
        con_->keyboard().set_protocol(true);
    }
    // For Ctrl+C the Ctrl records enclose those of C. Both releases fall at the same time, and the
    // queue keeps them in the order sent, so C goes up while Ctrl still counts as down.
    void hold(std::int64_t t, Key k, std::int64_t ms) override {
        bool ctrl = k == Key::CtrlC;
        unsigned vk = k == Key::W ? 'W' : k == Key::X ? 'X' : k == Key::Enter ? 0x0D : k == Key::Esc ? 0x1B : 'C';
        // With Ctrl down, C carries the control character 3 and not the letter.
        char16_t ch = k == Key::W ? u'w' : k == Key::X ? u'x' : k == Key::Enter ? u'\r' : k == Key::Esc ? 0x1b : 3;
        if (ctrl) sys_->record({true, 0x11, 1, true, t, 0});
        sys_->record({true, vk, 1, ctrl, t, ch});
        sys_->record({false, vk, 1, ctrl, t + ms, ch});
        if (ctrl) sys_->record({false, 0x11, 1, false, t + ms, 0});
    }
    // With a step of 40 from 10, "abc" goes down at 10, 50 and 90 and up at 30, 70 and 110, and
    // Enter follows at 130. A step of 0 puts everything at one time.
    void type(std::int64_t t, const std::string& text, bool enter, std::int64_t step) override {
        for (char c : text) {
            // Upper-casing a letter gives its virtual-key code. A carriage return stays 0x0D,
            // which is the code of Enter, so a pasted line end needs no case of its own.
            unsigned vk = static_cast<unsigned>(std::toupper(static_cast<unsigned char>(c)));
            sys_->record({true, vk, 1, false, t, static_cast<char16_t>(c)});
            sys_->record({false, vk, 1, false, t + step / 2, static_cast<char16_t>(c)});
            t += step;
        }
        if (enter) hold(t, Key::Enter, 20);
    }
    std::string shown() override { return sys_->screen_.out; }
};

// ---- the page: the real web backend over a fake bridge ----

class PageRig final : public Rig {
public:
    explicit PageRig(const tty::Needs& needs) {
        // The fake page is shared state behind free functions. It is emptied before the console is
        // made, so nothing of an earlier rig is read or shown.
        test::page::reset();
        con_ = plat::web::make_page_console(needs.min_cols > 0 ? needs.min_cols : 88,
                                            needs.min_rows > 0 ? needs.min_rows : 31);
    }
    plat::Console& con() override { return *con_; }
    void hold(std::int64_t t, Key k, std::int64_t ms) override {
        const char* code = k == Key::W ? "KeyW" : k == Key::X ? "KeyX" : k == Key::Enter ? "Enter" : k == Key::Esc ? "Escape" : "KeyC";
        const char* key = k == Key::W ? "w" : k == Key::X ? "x" : k == Key::Enter ? "Enter" : k == Key::Esc ? "Escape" : "c";
        int mods = k == Key::CtrlC ? plat::keys::CTRL : 0;
        if (k == Key::CtrlC) add('d', t, "ControlLeft", "Control", mods);
        add('d', t, code, key, mods);
        add('u', t + ms, code, key, mods);
        // Ctrl's own release carries no modifier, because by then Ctrl is up.
        if (k == Key::CtrlC) add('u', t + ms, "ControlLeft", "Control", 0);
    }
    // The page reports a key and its text separately: for an "a" at 10 with a step of 40, down at
    // 10, text at 11 and up at 30. Enter's text is a carriage return.
    void type(std::int64_t t, const std::string& text, bool enter, std::int64_t step) override {
        for (char c : text) {
            std::string code = std::string("Key") + static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            add('d', t, code, std::string(1, c), 0);
            text_at(t + 1, std::string(1, c));
            add('u', t + step / 2, code, std::string(1, c), 0);
            t += step;
        }
        if (!enter) return;
        add('d', t, "Enter", "Enter", 0);
        text_at(t + 1, "\r");
        add('u', t + 20, "Enter", "Enter", 0);
    }
    // Does nothing, and fit() likewise; the tests that depend on a window size skip a system that
    // is sized_by_game().
    void resize(std::int64_t, int, int) override {}
    std::string shown() override { return test::page::written(); }
    bool ctrl_c_stops() const override { return false; }
    bool sized_by_game() const override { return true; }
    bool can_go_away() const override { return false; }
    void fit() override {}

private:
    void add(char kind, std::int64_t t, const std::string& code, const std::string& key, int mods) {
        plat::web::PageEvent e;
        e.kind = kind;
        e.code = code;
        e.key = key;
        e.mods = mods;
        e.t = t;
        test::page::add(e);
    }
    void text_at(std::int64_t t, const std::string& text) {
        plat::web::PageEvent e;
        e.kind = 'x';
        e.t = t;
        e.text = text;
        test::page::add(e);
    }
    std::unique_ptr<plat::Console> con_;
};

// ---- the table ----------------------------------------------------------------

using Make = std::function<std::unique_ptr<Rig>(const tty::Needs&, int cols, int rows)>;
struct System {
    // Becomes the end of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    Make make;
};
const System kSystems[] = {
    {"terminal", [](const tty::Needs& n, int c, int r) { return std::make_unique<TermRig>(n, c, r); }},
    {"windows", [](const tty::Needs& n, int c, int r) { return std::make_unique<WinRig>(n, c, r); }},
    {"page", [](const tty::Needs& n, int, int) { return std::make_unique<PageRig>(n); }},
};

class Conformance : public ::testing::TestWithParam<System> {
protected:
    // By default the console asks for no minimum size and the window is 88x31, so the too-small
    // rule stays out of tests that are not about it.
    std::unique_ptr<Rig> rig(const tty::Needs& needs = {}, int cols = 88, int rows = 31) {
        return GetParam().make(needs, cols, rows);
    }
};

// The text of what was shown, the system's own CSI sequences and cursor
// saves taken out (an OSC or a lone control of the game's would stay).
std::string text_of(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\x1b' && i + 1 < s.size() && s[i + 1] == '[') {
            // Steps past the bracket first, since '[' itself lies in the range of final bytes and
            // would end the scan at once. The loop stops on the final byte and the outer ++i
            // passes it: ESC [ 3 1 m X leaves X.
            i += 2;
            while (i < s.size() && !(s[i] >= 0x40 && s[i] <= 0x7e)) ++i;
            continue;
        }
        if (s[i] == '\x1b' && i + 1 < s.size() && (s[i + 1] == '7' || s[i + 1] == '8')) {
            ++i;
            continue;
        }
        out += s[i];
    }
    return out;
}

TEST_P(Conformance, ControlCharactersInGameTextShowAsReplacement) {
    auto r = rig();
    // The literals are split after \x07 and \x7f because a hex escape would otherwise take the
    // following c or e as another digit.
    r->con().write("ab\x1b]0;pwned\x07" "c\x1b[2Jd\x7f" "e\n");
    r->con().flush();
    const std::string shown = r->shown();
    EXPECT_NE(shown.find("ab\xEF\xBF\xBD]0;pwned\xEF\xBF\xBD" "c\xEF\xBF\xBD[2Jd\xEF\xBF\xBD" "e"),
              std::string::npos)
        << shown;
    // Searched in the raw output, where the terminal's own ESC [ sequences are allowed. A bell or
    // an ESC ] could only have come from the game's text.
    EXPECT_EQ(shown.find('\x07'), std::string::npos);
    EXPECT_EQ(shown.find("\x1b]"), std::string::npos);
}

TEST_P(Conformance, HalfACharacterWaitsForTheNextWriteAndNeverSwallowsAColourChange) {
    auto r = rig();
    plat::Console& c = r->con();
    const std::string zhong = test::gbk("中");
    // The character is two bytes in GBK. Its first half must survive the flush and join the second
    // half in the next write.
    c.write(zhong.substr(0, 1));
    c.flush();
    c.write(zhong.substr(1));
    // Here the second half never comes: the colour change must turn the lone byte into one
    // replacement character, and the "a" after it must stay whole.
    c.write(zhong.substr(0, 1));  // cut short by the colour change
    c.set_attr(12);
    c.write("a\n");
    c.flush();
    EXPECT_EQ(text_of(r->shown()), "中\xEF\xBF\xBD" "a\n");
}

TEST_P(Conformance, KeysQueuedBeforeAMessageBoxStayAndItsOwnKeysGo) {
    auto r = rig();
    r->press(10, Key::X);
    r->press(300, Key::Enter);  // closes the box
    plat::Console& c = r->con();
    // Takes in the X at 10 before the box opens, while the Enter at 300 is still to come.
    c.sleep_ms(100);
    c.message_box(test::gbk("标题"), test::gbk("内容"));
    EXPECT_GE(c.steady_ms(), 300);
    c.wait_key();  // X, queued before the box
    EXPECT_THROW(c.wait_key(), plat::InputEnded) << "the box's Enter was left for later";
}

TEST_P(Conformance, OnlyEnterSpaceOrEscCloseAMessageBox) {
    auto r = rig();
    r->press(100, Key::X);
    r->press(200, Key::W);
    r->press(300, Key::Enter);
    plat::Console& c = r->con();
    c.message_box(test::gbk("标题"), test::gbk("内容"));
    // The clock moves only when the console waits, so the time tells which key ended the box: 100
    // or 200 would mean a letter did.
    EXPECT_GE(c.steady_ms(), 300) << "a letter closed the box";
}

TEST_P(Conformance, WhatWasWrittenIsShownBeforeAKeyWait) {
    auto r = rig();
    r->press(100, Key::X);
    plat::Console& c = r->con();
    c.write("the prompt");
    c.wait_key();
    EXPECT_NE(text_of(r->shown()).find("the prompt"), std::string::npos) << "the game waited on a screen not shown";
}

TEST_P(Conformance, AWindowThatTellsNoSizeIsNotHeldUp) {
    // This throwaway rig is made only to ask the question, before the one under test exists.
    if (GetParam().make({}, 0, 0)->sized_by_game()) GTEST_SKIP() << "the page sizes its terminal to the game's screens";
    auto r = rig({88, 31, 100}, 0, 31);  // rows but no columns: a size not told
    r->resize(1000, 88, 31);  // ends the wait of a console that waited after all
    plat::Console& c = r->con();
    r->fit();
    EXPECT_LT(c.steady_ms(), 1000) << "held up for a size it never told";
    EXPECT_EQ(text_of(r->shown()).find("窗口太小"), std::string::npos);
}

TEST_P(Conformance, AKeyHeldThroughAMessageBoxIsHeldAfterIt) {
    auto r = rig();
    r->hold(0, Key::W, 1000);
    r->press(300, Key::Enter);
    plat::Console& c = r->con();
    // At 50 the W is down. The box then lasts until the Enter at 300, and the terminal's last
    // repeat before that came at 280. By 1200 the hold is over on every system, the last repeat
    // having come at 960.
    c.sleep_ms(50);
    EXPECT_TRUE(c.held('W'));
    c.message_box(test::gbk("标题"), test::gbk("内容"));
    EXPECT_TRUE(c.held('W')) << "at " << c.steady_ms();
    c.sleep_until(1200);
    EXPECT_FALSE(c.held('W'));
}

TEST_P(Conformance, ATooSmallWindowWaitsUntilItIsLargeEnoughThenDrawsTheScreenAgain) {
    if (GetParam().make({}, 0, 0)->sized_by_game()) GTEST_SKIP() << "the page sizes its terminal to the game's screens";
    auto r = rig({88, 31, 100}, 80, 24);
    r->press(100, Key::X);  // while the game cannot be seen: not for it
    r->resize(300, 88, 31);
    plat::Console& c = r->con();
    // Drawn before the window rule is applied, so that there is a screen to bring back after the
    // notice.
    c.clear();
    c.write("the screen\n");
    c.flush();
    r->fit();
    EXPECT_GE(c.steady_ms(), 300);
    const std::string shown = text_of(r->shown());
    const auto small = shown.find("窗口太小:需要88x31,当前80x24,请放大窗口");
    // Must stop the test here, because the next search starts from this position.
    ASSERT_NE(small, std::string::npos) << shown;
    EXPECT_NE(shown.find("the screen", small), std::string::npos) << "not drawn again:\n" << shown;
    // The size it was, for the recording, told once.
    int cols = 0, rows = 0;
    ASSERT_TRUE(c.was_too_small(cols, rows));
    EXPECT_EQ(std::make_pair(cols, rows), std::make_pair(80, 24));
    EXPECT_FALSE(c.was_too_small(cols, rows));
    EXPECT_THROW(c.wait_key(), plat::InputEnded) << "a key pressed while too small was kept";
}

struct Wait {
    const char* name;
    std::function<void(plat::Console&)> call;
};

TEST_P(Conformance, CtrlCStopsASleepAKeyWaitALineReadAndAMessageBox) {
    const Wait waits[] = {
        {"message box", [](plat::Console& c) { c.message_box("t", "x"); }},
        {"sleep", [](plat::Console& c) { c.sleep_ms(1000); }},
        {"key wait", [](plat::Console& c) { c.wait_key(); }},
        {"line read",
         [](plat::Console& c) {
             std::string line;
             c.read_line(line, true);
         }},
    };
    for (const Wait& w : waits) {
        // A new rig for each wait, since the clock and the queued Ctrl+C are used up by the one
        // before.
        auto r = rig();
        r->press(50, Key::CtrlC);
        bool stopped = false;
        try {
            w.call(r->con());
        } catch (const plat::Stop& s) {
            stopped = true;
            // 130 is the shell's convention for a program ended by Ctrl+C: 128 plus signal number
            // 2.
            EXPECT_EQ(s.status, 130) << w.name;
        } catch (const plat::InputEnded&) {
        }
        EXPECT_EQ(stopped, r->ctrl_c_stops()) << w.name;
    }
}

TEST_P(Conformance, TypedLinesAreTheirTextAndTheNextWaitGetsNoKeystrokeFromThem) {
    auto r = rig();
    r->type(10, "abc");
    r->press(1000, Key::X);
    plat::Console& c = r->con();
    std::string line;
    ASSERT_TRUE(c.read_line(line, true));
    EXPECT_EQ(line, "abc");
    EXPECT_NE(text_of(r->shown()).find("abc"), std::string::npos) << "no echo";
    c.wait_key();
    EXPECT_GE(c.steady_ms(), 1000) << "a key of the line was taken as a keystroke";
}

TEST_P(Conformance, ALoneEscClosesAMessageBoxWithoutWaitingForAnotherKey) {
    auto r = rig();
    r->press(100, Key::Esc);
    r->press(5000, Key::X);
    // An Esc byte may also begin a longer sequence, so the terminal's decoder holds it until its
    // timeout. The X at 5000 is far enough off to show whether the box waited for that or for more
    // input.
    plat::Console& c = r->con();
    c.message_box(test::gbk("标题"), test::gbk("内容"));
    EXPECT_LT(c.steady_ms(), 5000) << "the Esc was seen only when the next key came";
    c.wait_key();
    EXPECT_GE(c.steady_ms(), 5000) << "the Esc was a keystroke after the box too";
}

TEST_P(Conformance, APastedSecondLineIsGoneAfterAKeyWait) {
    auto r = rig();
    // Two lines in one paste, the second also ended with Enter. The first read takes "abc" and
    // leaves "def" behind, which the key wait must then drop.
    r->type(10, "abc\rdef", true, 0);
    r->press(1000, Key::X);
    r->type(2000, "ghi");
    plat::Console& c = r->con();
    std::string line;
    ASSERT_TRUE(c.read_line(line, true));
    EXPECT_EQ(line, "abc");
    c.wait_key();
    EXPECT_GE(c.steady_ms(), 1000) << "the pasted line was taken as the keystroke";
    ASSERT_TRUE(c.read_line(line, true));
    EXPECT_EQ(line, "ghi") << "what was typed before the key wait filled the next prompt";
}

TEST_P(Conformance, ALineCutOffByTheTerminalGoingAwayIsStillRead) {
    auto r = rig();
    if (!r->can_go_away()) GTEST_SKIP() << "the page's terminal stays while the game runs";
    r->type(10, "abc", false);
    plat::Console& c = r->con();
    std::string line;
    // No Enter ever comes and the queue runs dry, so the end of input itself has to complete the
    // line. Only the read after it, with nothing typed, reports failure.
    ASSERT_TRUE(c.read_line(line, true)) << "the typed text was lost";
    EXPECT_EQ(line, "abc");
    EXPECT_FALSE(c.read_line(line, true));
}

// DOUDING_HOLD_MS: how long a key counts as held after its last press where
// the system reports no releases; 1 to 5000 ms, anything else the default.
TEST(HoldSetting, WholeMillisecondsFromOneToFiveThousandElseTheDefault) {
    // A value out of range is not clamped: 5001 gives 100, not 5000. A number followed by other
    // characters is refused as a whole, so 12x does not count as 12.
    const std::pair<const char*, long> cases[] = {
        {"1", 1}, {"250", 250}, {"5000", 5000}, {"5001", 100}, {"0", 100}, {"-5", 100},
        {"", 100}, {"abc", 100}, {"12x", 100},
    };
    for (auto [value, want] : cases) {
        SCOPED_TRACE(value);
        test::os::set_env("DOUDING_HOLD_MS", value);
        EXPECT_EQ(tty::hold_setting(), want);
    }
    // Unset again, so that later tests in the same process run with the default.
    test::os::set_env("DOUDING_HOLD_MS", std::nullopt);
    EXPECT_EQ(tty::hold_setting(), 100);
}

// Runs every TEST_P above once for each entry of kSystems, so a new system needs only a rig and a
// row in that table.
INSTANTIATE_TEST_SUITE_P(Systems, Conformance, ::testing::ValuesIn(kSystems),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// The loop every chapter-1 level runs on, driven by a level that only says
// what was called: the order of the draw pass, the key wait, the two halves
// of a turn around the leave test, and the ending.
#include <string>

#include "chapter1/play.h"
#include "support/harness.h"

namespace {

struct Probe {
    enum class End { none, again, left, done };

    int turns = 0;
    int redraws = 0;  // how many times `shown` asks for one more draw
    End move_end = End::none;
};

// Set by each case: whether the opening shuts the level, and how many extra
// draws the first screen asks for.
bool shut = false;
int redraws = 0;

bool opening(dd::Handle h) {
    dd::out_text(h, "opening|");
    return !shut;
}
Probe start() {
    Probe s;
    s.redraws = redraws;
    return s;
}
void status(dd::Handle h, Probe&) { dd::out_text(h, "status|"); }
void draw(dd::Handle h, Probe&) { dd::out_text(h, "draw|"); }
Probe::End shown(dd::Handle h, Probe& s) {
    dd::out_text(h, "shown|");
    if (s.redraws == 0) return Probe::End::none;
    --s.redraws;
    return Probe::End::again;
}
Probe::End move(dd::Handle h, Probe& s) {
    dd::out_text(h, "move|");
    return s.move_end;
}
Probe::End turn(dd::Handle h, Probe& s) {
    dd::out_text(h, "turn|");
    return ++s.turns == 2 ? Probe::End::done : Probe::End::none;
}
void ending(dd::Handle h, Probe&, Probe::End) { dd::out_text(h, "ending|"); }

const dd::Level<Probe> kProbe = {
    .opening = opening, .start = start, .status = status, .draw = draw,
    .shown = shown, .move = move, .turn = turn, .ending = ending,
};

class PlayLoop : public test::GameTest {
protected:
    void TearDown() override {
        shut = false;
        redraws = 0;
        test::GameTest::TearDown();
    }
};

TEST_F(PlayLoop, OrderOfOneVisit) {
    struct Case {
        const char* name;
        bool shut;
        int redraws;
        const char* keys;
        const char* transcript;
    } cases[] = {
        {"two turns, then the ending after a clear", false, 0, "key D\nkey D\n",
         "[[cls]]opening|[[cls]]status|draw|shown|[[pause D]]move|turn|\n"
         "[[cls]]status|draw|shown|[[pause D]]move|turn|[[cls]]ending|"},
        {"Ctrl+Z after the moves leaves with no ending", false, 0, "key Ctrl+Z\n",
         "[[cls]]opening|[[cls]]status|draw|shown|[[pause Ctrl+Z]]move|"},
        {"a shut level returns after its opening", true, 0, "",
         "[[cls]]opening|"},
        {"again draws once more with no key wait", false, 1, "key D\nkey D\n",
         "[[cls]]opening|[[cls]]status|draw|shown|[[cls]]status|draw|shown|[[pause D]]move|turn|\n"
         "[[cls]]status|draw|shown|[[pause D]]move|turn|[[cls]]ending|"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        shut = c.shut;
        redraws = c.redraws;
        auto r = test::play(c.keys, [](dd::Handle h) { dd::play(kProbe, h); });
        EXPECT_EQ(r.transcript, std::string(c.transcript) + "\n[[exit 0]]\n");
    }
}

TEST_F(PlayLoop, AnEndingFromTheMovesComesBeforeTheLeaveTest) {
    Probe s;
    s.move_end = Probe::End::done;
    Probe::End end = Probe::End::none;
    test::play("key Ctrl+Z\n", [&](dd::Handle h) {
        dd::pause(dd::Handle{});
        end = dd::take_turn(kProbe, h, s);
    });
    EXPECT_EQ(end, Probe::End::done);
    EXPECT_EQ(s.turns, 0);
}

}  // namespace

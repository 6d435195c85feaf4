// The page's keys: keydown and keyup by physical key, through the same
// held-keys model as a terminal with exact key reports.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shell/platform/console.h"
#include "shell/platform/dom_keys.h"
#include "shell/platform/term/keyboard.h"

using namespace plat;

namespace {

// One browser event: "+Code" keydown, "*Code" auto-repeat, "-Code" keyup,
// "blur" focus lost; `key` is what the layout made of it.
struct Dom {
    // A lone "+" is a keydown with an empty code, as a virtual keyboard sends it; then only `key`
    // tells what was typed.
    const char* what;
    const char* key = "";
    // Modifiers as the browser reports them with this very event: the keydown of Ctrl already
    // carries C, its keyup no longer does, hence the default 0 there.
    int mods = 0;
};

// `held` is compared as text, so it must follow the order held_set() builds: D before S, whichever
// went down first. `keystrokes` is what is still queued at the end, as the test takes nothing out.
struct Gesture {
    const char* name;
    std::vector<Dom> events;
    const char* held;  // '^' Ctrl, then digits and letters
    std::size_t keystrokes;
};

// Asks the model key by key, so only Ctrl, the top row's digits and the letters can show up.
// Shift, Enter, the arrows or the keypad being down leaves no trace: "" does not mean that nothing
// is held.
std::string held_set(const keys::Keyboard& kb) {
    std::string s;
    if (kb.held(VK_CTRL, 0)) s += '^';
    for (int vk = '0'; vk <= '9'; ++vk)
        if (kb.held(vk, 0)) s += static_cast<char>(vk);
    for (int vk = 'A'; vk <= 'Z'; ++vk)
        if (kb.held(vk, 0)) s += static_cast<char>(vk);
    return s;
}

constexpr int C = keys::CTRL;
constexpr int S = keys::SHIFT;

const Gesture GESTURES[] = {
    {"a letter down", {{"+KeyW", "w"}}, "W", 1},
    {"a letter down and up", {{"+KeyW", "w"}, {"-KeyW", "w"}}, "", 1},
    {"auto-repeat is a keystroke each time", {{"+KeyW", "w"}, {"*KeyW", "w"}, {"*KeyW", "w"}}, "W", 3},
    {"the physical key counts, not the layout's letter", {{"+KeyW", "z"}}, "W", 1},
    {"Shift+D is D", {{"+ShiftLeft", "Shift", S}, {"+KeyD", "D", S}}, "D", 1},
    {"a modifier alone is no keystroke", {{"+ControlLeft", "Control", C}, {"+ShiftRight", "Shift", S | C}}, "^", 0},
    {"Ctrl+Z", {{"+ControlLeft", "Control", C}, {"+KeyZ", "z", C}}, "^Z", 1},
    {"right Ctrl", {{"+ControlRight", "Control", C}, {"+KeyE", "e", C}}, "^E", 1},
    {"Ctrl released before the letter", {{"+ControlLeft", "Control", C}, {"+KeyD", "d", C}, {"-ControlLeft", "Control"}},
     "D", 1},
    {"the top row's digits", {{"+Digit4", "4"}}, "4", 1},
    {"the keypad's digits are other keys", {{"+Numpad4", "4"}}, "", 1},
    {"two letters together", {{"+KeyD", "d"}, {"+KeyS", "s"}, {"-KeyD", "d"}}, "S", 2},
    {"Enter and the arrows are keystrokes", {{"+Enter", "Enter"}, {"+NumpadEnter", "Enter"}, {"+ArrowUp", "ArrowUp"}},
     "", 3},
    {"Ctrl+Up stands in for Ctrl+W", {{"+ControlLeft", "Control", C}, {"+ArrowUp", "ArrowUp", C}}, "^W", 1},
    {"Ctrl+Left, Down, Right for A, S, D",
     {{"+ControlLeft", "Control", C}, {"+ArrowLeft", "", C}, {"+ArrowDown", "", C}, {"+ArrowRight", "", C}},
     "^ADS", 3},
    {"a stand-in is let go as what it was pressed as",
     {{"+ControlLeft", "Control", C}, {"+ArrowUp", "ArrowUp", C}, {"-ControlLeft", "Control"}, {"-ArrowUp", "ArrowUp"}},
     "", 1},
    {"a stand-in repeats as itself after Ctrl is up",
     {{"+ControlLeft", "Control", C}, {"+ArrowUp", "ArrowUp", C}, {"-ControlLeft", "Control"}, {"*ArrowUp", "ArrowUp"}},
     "W", 2},
    {"an arrow without Ctrl is no letter", {{"+ArrowUp", "ArrowUp"}}, "", 1},
    {"focus lost lets go of everything", {{"+ControlLeft", "Control", C}, {"+KeyW", "w", C}, {"blur"}}, "", 1},
    {"a key pressed elsewhere and let go here", {{"-KeyW", "w"}}, "", 0},
    {"a virtual keyboard without physical keys", {{"+", "Q"}}, "Q", 1},
};

}  // namespace

TEST(DomKeys, GesturesHoldAndQueueAsInATerminalWithReleases) {
    for (const Gesture& g : GESTURES) {
        SCOPED_TRACE(g.name);
        // Keyboard and translator both carry state from event to event, so each gesture gets new
        // ones.
        keys::Keyboard kb(100);
        kb.set_protocol(true);
        dom::Translator tr;
        std::int64_t t = 0;
        for (const Dom& d : g.events) {
            // `e.code` below is a view into this string, so it has to outlive the translate call.
            std::string what = d.what;
            // Must come before the parsing: "blur" does not begin with '-' and would pass for a
            // keydown of "lur".
            if (what == "blur") {
                tr.reset();
                // Lets go of the keys but keeps the queue: the focus row still expects its one
                // keystroke.
                kb.forget_held();
                continue;
            }
            // '*' counts as down and as repeat: "*KeyW" gives true, "KeyW", "w", 0, true. Time
            // moves on 10 an event, starting at 10.
            dom::KeyEvent e{what[0] != '-', std::string_view(what).substr(1), d.key, d.mods, what[0] == '*', t += 10};
            if (auto ev = tr.translate(e)) kb.apply(*ev);
        }
        EXPECT_EQ(held_set(kb), g.held);
        EXPECT_EQ(kb.queued(), g.keystrokes);
    }
}

// Letters and digits go by the physical code: KeyZ typed as "y" is 'z', Digit9 typed as "(" is
// '9'. The listed punctuation goes by the typed character: Equal with "+" is '+'. With no code at
// all, `key` decides.
TEST(DomKeys, KeyCodesOfThePhysicalKeys) {
    struct Case {
        const char* code;
        const char* key;
        // 0 means the key has no code here, as for F5 or a malformed "KeyAA".
        std::uint32_t want;
    } cases[] = {
        {"KeyA", "a", 'a'},          {"KeyZ", "y", 'z'},        {"Digit0", "0", '0'},
        {"Digit9", "(", '9'},        {"Space", " ", keys::SPACE}, {"Escape", "Escape", keys::ESC},
        {"Backspace", "", keys::BACKSPACE}, {"ControlLeft", "Control", keys::LEFT_CTRL},
        {"ControlRight", "Control", keys::RIGHT_CTRL}, {"F5", "F5", 0}, {"Key", "", 0}, {"KeyAA", "", 0},
        {"", "7", '7'},              {"", "Unidentified", 0},
        // What a replay's controls take: Home, End, and punctuation as typed.
        {"Home", "Home", keys::HOME_KEY}, {"End", "End", keys::END_KEY}, {"BracketLeft", "[", '['},
        {"BracketRight", "]", ']'},  {"Comma", ",", ','},       {"Period", ".", '.'},
        {"Equal", "+", '+'},         {"Minus", "-", '-'},       {"Semicolon", ";", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(dom::key_code(c.code, c.key), c.want) << c.code;
}

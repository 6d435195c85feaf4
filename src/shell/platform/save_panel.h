// What the game tells a front end that shows the save code beside the
// console (the page's panel), and what such a front end may ask of it.
// The front end defines these; one without such a panel ignores them.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace plat {

// The account in play changed: its folder's name (UTF-8), empty when no
// one is logged in.
void account_changed(const std::string& name_utf8);

// How the game answers the panel. The front end calls these only between
// the game's own steps (while it waits for a key or sleeps), never inside
// one of the game's file calls.
struct SavePanel {
    struct State {
        std::optional<std::string> code;  // the latest save code's bytes
        std::string file;                 // the name of an account's code file
        bool ready = false;               // the code can go into the account in play
    };
    enum class Copied { ok, nothing, refused };
    std::function<State()> state;
    // The latest save code into the code file of `account` (UTF-8), whole
    // and durably: `nothing` when there is no code, or `account` is not the
    // one in play or has no folder for it; `refused` when the write failed.
    std::function<Copied(const std::string& account)> copy;
};
void serve_save_panel(SavePanel panel);

}  // namespace plat

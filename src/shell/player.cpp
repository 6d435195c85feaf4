#include "shell/player.h"

#include "shell/files.h"
#include "shell/layout.h"
#include "shell/seams.h"

namespace dd {

namespace {

std::string in_play;

using layout::Kind;

// The account's code can be written: its folder is there, and the game
// holds its folder (taken at the start; this asks for it again, which a
// holder is granted at once).
bool can_take(Files& f) {
    return !in_play.empty() && f.is_dir(layout::path(Kind::userdata_dir, in_play)) && f.lock_dir(".") == Locked::ok;
}

}  // namespace

void set_player(const std::string& name_fs) {
    static bool served = false;
    bool first = !served;
    if (first) {
        plat::serve_save_panel({save_panel_state, copy_save_code});
        served = true;
    }
    if (replaying()) return;
    if (name_fs == in_play && !first) return;
    in_play = name_fs;
    plat::account_changed(in_play);
}

const std::string& player() { return in_play; }

plat::SavePanel::State save_panel_state() {
    Files& f = system_files();
    plat::SavePanel::State s;
    s.code = f.read_file(layout::path(Kind::save_code), READ_CAP, nullptr);
    s.file = std::string(layout::rule(Kind::account_code).name);
    s.ready = s.code.has_value() && can_take(f);
    return s;
}

plat::SavePanel::Copied copy_save_code(const std::string& account) {
    if (account != in_play) return plat::SavePanel::Copied::nothing;
    Files& f = system_files();
    std::optional<std::string> code = f.read_file(layout::path(Kind::save_code), READ_CAP, nullptr);
    if (!code || !can_take(f)) return plat::SavePanel::Copied::nothing;
    bool ok = f.write_whole(layout::path(Kind::account_code, in_play), *code, layout::rule(Kind::account_code).access);
    return ok ? plat::SavePanel::Copied::ok : plat::SavePanel::Copied::refused;
}

}  // namespace dd

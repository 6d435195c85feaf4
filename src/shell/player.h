// Who plays: the account a login opened, and the save-code panel's calls
// for it (shell/platform/save_panel.h).
#pragma once

#include <string>

#include "shell/platform/save_panel.h"

namespace dd {

// The account in play, by its folder's name: set by a login, cleared at the
// start menu. The front end hears of each change, except in a replay: a
// recorded login opens no account of this folder.
void set_player(const std::string& name_fs);
const std::string& player();

// The panel's calls. They use the system's own files, not the ones a
// recording taps: to a recording the copy is the player's, done beside the
// game, and the next login's read records what it brought.
plat::SavePanel::State save_panel_state();
plat::SavePanel::Copied copy_save_code(const std::string& account);

}  // namespace dd

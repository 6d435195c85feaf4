// No panel beside this console: the player copies the save code by hand.
#include "shell/platform/save_panel.h"

namespace plat {

void account_changed(const std::string&) {}

void serve_save_panel(SavePanel) {}

}  // namespace plat

// Interim: deleted when the achievement list and notices land.
#include "shell/screens.h"

namespace dd {
void atimet(Handle) {}
void notice(Handle) {}
std::string notice_in(int) { return {}; }
}  // namespace dd

// Interim: deleted when chapter 2 lands.
#include "shell/screens.h"

namespace dd {
void ch_case2(Handle) {}
void case8(Handle) {}
void cmd(Handle) {}
}  // namespace dd

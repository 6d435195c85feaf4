// Interim: deleted when chapter 1's first half lands.
#include "shell/screens.h"

namespace dd {
void ch_case1(Handle) {}
void case1(Handle) {}
void case2(Handle) {}
void case3(Handle) {}
void ctrl(Handle, Window) {}
void qd(Window) {}
}  // namespace dd

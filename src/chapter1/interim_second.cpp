// Interim: deleted when chapter 1's second half lands.
#include "shell/screens.h"

namespace dd {
void case4(Handle) {}
void case5(Handle) {}
void case6(Handle) {}
void case7(Handle) {}
void shop_list(Handle) {}
}  // namespace dd

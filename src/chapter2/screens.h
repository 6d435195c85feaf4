// Chapter 2's screens: the level select and level 8.
#pragma once

#include "shell/state.h"

namespace dd {

void ch_case2(Handle h);
void case8(Handle h);

}  // namespace dd

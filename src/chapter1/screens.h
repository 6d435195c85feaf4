// Chapter 1's screens: the level select and levels 1 to 7.
#pragma once

#include "shell/state.h"

namespace dd {

void ch_case1(Handle h);
void case1(Handle h);
void case2(Handle h);
void case3(Handle h);
void case4(Handle h);
void case5(Handle h);
void case6(Handle h);
void case7(Handle h);

}  // namespace dd

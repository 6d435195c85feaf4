// The side screens: shop, achievements, settings console, command console
// and notices.
#pragma once

#include <string>

#include "shell/state.h"

namespace dd {

void shop_list(Handle h);
void atimet(Handle h);
void ctrl(Handle h);
void qd(Handle h);
void cmd(Handle h);
void notice(Handle h);
// The text of notice file 1, or of file 2 for any other page, read as
// text; "" when the file cannot be read.
std::string notice_in(int page);

}  // namespace dd

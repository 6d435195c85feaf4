// The screen between a level select and its level: the level's name, the
// difficulty in its colour, the rating and the three-second countdown.
#pragma once

#include <string_view>

#include "chapter1/grid.h"

namespace dd {

// `name` is drawn in its own colour, or the current one (attr -1).
void briefing(Handle h, Look name, std::string_view rating, std::string_view countdown);

}  // namespace dd

// What a recording holds, in plain words, so a player sees what they share
// before sending it (`douding --replay FILE --inspect`).
#pragma once

#include <string>

#include "shell/record/format.h"

namespace rec {

// Lines of UTF-8: the version, the date, the account names seen, the files
// read (name and size, never content), the typed lines (only the length of
// a hidden one), how many keys, how long. What comes from the recording is
// not yet made safe for a terminal: the caller does that.
std::string inspect(const Recording& r);

}  // namespace rec

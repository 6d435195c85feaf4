// A story that waits on a prompt: what the levels of both chapters end and
// begin with.
#pragma once

#include <string>
#include <string_view>

#include "shell/state.h"

namespace dd {

// Types `text`, then an end of line, the prompt and an end of line, and
// waits for a key.
void story(Handle h, const std::string& text, std::string_view prompt);

}  // namespace dd

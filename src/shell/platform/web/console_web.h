// The console in a web page: an xterm.js terminal, keys from the page's
// keydown and keyup events, time from the page's clock.
#pragma once

#include <memory>

#include "shell/platform/console.h"

namespace plat {

std::unique_ptr<Console> make_web_console();

}  // namespace plat

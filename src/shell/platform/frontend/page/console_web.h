// The page under the one interactive console: its JavaScript bridge
// (page.h) as the console's primitives. Apart from terminal.cpp so that the
// native conformance test builds it against a page of its own.
#pragma once

#include <memory>

#include "shell/platform/console.h"

namespace plat::web {

// The console in a page whose terminal is `cols` x `rows`.
std::unique_ptr<Console> make_page_console(int cols, int rows);

}  // namespace plat::web

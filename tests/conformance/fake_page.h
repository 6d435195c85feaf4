// A page for the web backend built natively: the JavaScript bridge
// (shell/platform/frontend/page/page.h) as a queue of timed events and a record of
// what reached the terminal, on a clock that moves only when the game
// waits.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/platform/frontend/page/page.h"

namespace test::page {

// Starts over: time 0, no events, nothing written.
void reset();
// An event the page sends at `e.t`.
void add(const plat::web::PageEvent& e);
// Everything written to the terminal so far.
const std::string& written();
std::int64_t now();

}  // namespace test::page

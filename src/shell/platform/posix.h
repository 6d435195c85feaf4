// The console on a real terminal (Linux, macOS).
#pragma once

#include <memory>

#include "shell/platform/console.h"

namespace plat {

// Takes over the terminal on standard input and output: raw mode, keyboard
// protocol detection, signal handlers. The terminal is given back when the
// console is destroyed, and by the signal handlers.
std::unique_ptr<Console> make_posix_console();

// Gives the terminal back now (idempotent); main calls it before printing a
// stop's message.
void posix_restore();

}  // namespace plat

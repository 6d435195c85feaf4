// A console that passes every call to another one: the base for consoles
// that watch or change a few calls (benchmarks, tests) and leave the rest.
#pragma once

#include "shell/platform/console.h"

namespace plat {

class ForwardConsole : public Console {
public:
    explicit ForwardConsole(Console& inner) : inner_(inner) {}

    PLAT_CONSOLE_GAME_CALLS(PLAT_FORWARD)
    PLAT_CONSOLE_TOOL_CALLS(PLAT_FORWARD)

protected:
    // Not owned: the wrapped console must outlive this object.
    Console& inner_;
};

}  // namespace plat

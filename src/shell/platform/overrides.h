// The two ways a class meets an interface given as one list of its members
// (PLAT_CONSOLE_GAME_CALLS in console.h, DD_FILES_CALLS in shell/files.h):
// each entry is X(result, name, parameters, arguments).
#pragma once

// Declares the member as an override, for a class that answers it itself.
#define PLAT_OVERRIDE(result, name, params, args) result name params override;
// Defines the member as passing the call on to `inner_`.
#define PLAT_FORWARD(result, name, params, args) \
    result name params override { return inner_.name args; }

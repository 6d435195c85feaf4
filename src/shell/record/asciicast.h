// A recording as an asciicast v2 file (the screen-recording format terminal
// players and web pages play): the bytes an 88 x 31 terminal would have
// received from the game, through the game's own output rule, at the
// session's own times.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "shell/record/format.h"
#include "shell/record/session.h"

namespace rec {

struct CastResult {
    Outcome end;
    std::uint64_t events = 0;  // output events written
    double seconds = 0;        // the last event's time
};

// Writes the cast of `r` replayed through `game` to `out`.
CastResult write_asciicast(const Recording& r, const Game& game, std::ostream& out);

// A JSON string literal of UTF-8 text (control characters escaped).
std::string json_string(std::string_view utf8);

}  // namespace rec

// Where a recording's session went: the markers the game passes (a level,
// a story, the shop...), each at the player input whose screen shows it,
// and the times of the inputs, for --index, --from and the seek keys.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/seams.h"

namespace rec {

struct MarkerAt {
    dd::Marker kind;
    int n = 0;                // the level or chapter; 0 none
    std::uint64_t input = 0;  // the first player input after it (1-based)
    std::int64_t ms = 0;      // of the session's own clock
};

// The markers in order, as a replay passes them. A level that is over
// becomes "cleared" when the game says so before the next level begins,
// else it stays "died".
class MarkerLog {
public:
    void add(dd::Marker kind, int n, std::uint64_t input, std::int64_t ms);
    const std::vector<MarkerAt>& list() const { return list_; }

private:
    std::vector<MarkerAt> list_;
    int level_ = 0;  // the level entered last
};

// "level 3", "story", "shop", "console", "end of chapter 1", "died in level
// 3", "cleared level 3".
std::string marker_name(const MarkerAt& m);

// "12:30" (minutes and seconds) or "1:02:30" past an hour.
std::string clock_text(std::int64_t ms);

// --from's argument: an input number ("120") or a time ("12:30", "1:02:30").
struct From {
    std::uint64_t input = 0;  // when not a time
    std::int64_t ms = -1;     // a time; -1 none
};
bool parse_from(const std::string& text, From& out);

// Whether an event is one of the player's inputs, the unit the seek keys,
// --index and --from count in (the script items of a transcript).
bool is_player_input(int tag);

}  // namespace rec

// Playing a recording on a terminal with the seek keys, for --replay and
// --watch: the game replays from the start without drawing to any input
// (a jump back replays again from the start), markers and input numbers
// say where it is, and a status line outside the game's grid tells.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "shell/platform/console.h"
#include "shell/record/format.h"
#include "shell/record/markers.h"
#include "shell/record/replay.h"
#include "shell/record/session.h"

namespace rec {

// The input number that stands for "the present" of a session still being
// recorded (--watch): the live edge.
inline constexpr std::uint64_t PRESENT = UINT64_MAX;

struct PlayerOptions {
    ReplayOptions replay;           // need_cols, small_message, longest_wait_ms
    std::uint64_t start_at = 0;     // the input to begin at (0: the start; PRESENT)
    bool pause_at_start = false;    // paused on arriving there
    // A session still being recorded: adds what was written since the last
    // look to the recording; true when it added something. Called about
    // every 50 ms while the replay is at the live edge.
    std::function<bool(Recording&)> follow;
    // The status line's text (UTF-8), or "" to take it away.
    std::function<void(const std::string&)> status;
    // The markers known beforehand (a whole recording's, from index()).
    MarkerLog markers;
    std::uint64_t marker_calls = 0;       // how many marker calls made them
    std::vector<std::int64_t> input_ms;  // their times: input n at [n - 1]
};

// A session being followed cannot be read on (damaged, replaced).
struct FollowFailed {
    std::string why;
};

// What a replay passes, counted without drawing: for --index, --from with a
// time, and the keys' markers.
struct Index {
    MarkerLog markers;
    std::uint64_t marker_calls = 0;
    std::vector<std::int64_t> input_ms;  // the session time at each player input
    Outcome end;
};
Index index(const Recording& r, const Game& game);

// Plays `r` through `game` on `term` until the player leaves or (not
// following) the recording ends. `r` grows while following.
class Player final : public Pacer {
public:
    Player(Recording& r, plat::Console& term, PlayerOptions o);
    Outcome run(const Game& game);

    void wait(Replay& rp, std::int64_t ms, bool input) override;

    // For tests and the bench: the player input reached.
    std::uint64_t input() const { return count_; }

private:
    struct Seek {
        std::uint64_t to;
    };
    bool more(Replay& rp);
    // Following: the player has answered since the point replayed.
    bool answer_ahead(const Replay& rp) const;
    void controls(Replay& rp);
    void key(Replay& rp, int c);
    void go_to(std::uint64_t to, bool pause);
    void arrive();
    void show_status(Replay& rp, bool force);
    std::uint64_t last_input() const;
    // Reads the events added since the last look: their inputs and answers.
    void scan();
    // Where a marker's input lies for the keys: the nearest before or after now.
    std::uint64_t marker_before() const;
    std::uint64_t marker_after() const;
    const MarkerAt* current_marker() const;

    Recording& r_;
    plat::Console& term_;
    PlayerOptions o_;
    class Gate;
    Gate* gate_ = nullptr;
    // Where the replay is.
    std::uint64_t count_ = 0;      // player inputs taken this run
    bool at_input_ = false;        // waiting at input count_ (its screen showing)
    std::uint64_t horizon_ = 0;    // the furthest input any run reached
    std::uint64_t target_ = 0;     // quiet (not drawing) until this input; 0 none
    bool pause_on_arrival_ = false;
    bool live_ = false;            // following, at the live edge
    bool ended_ = false;
    // Pace and controls.
    double speed_ = 1.0;
    bool paused_ = false;
    std::uint64_t step_to_ = 0;    // '.': on without pause to this input
    bool quit_ = false;
    double owed_ms_ = 0;
    std::string typed_;            // 'g' then digits
    bool typing_ = false;
    std::string shown_status_;
    std::string end_line_;
    std::uint64_t fired_ = 0;          // marker calls this run
    std::uint64_t marker_calls_ = 0;   // the most any run made
    std::int64_t status_at_ = 0;
    std::int64_t last_poll_ = 0;
    std::int64_t elapsed_ = 0;
    std::int64_t idle_ms_ = 50;
    EventReader scan_;
    std::uint64_t scanned_ = 0;       // events read by scan()
    std::uint64_t known_inputs_ = 0;  // player inputs among them
    std::uint64_t last_answer_ = 0;   // the index of the last answer among them
    std::uint64_t answers_ = 0;    // how long to sleep between looks at a file that does not grow
};

}  // namespace rec

// A whole recorded session and a whole replay, for main and the tests: the
// decorators installed at every seam for as long as they last.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "shell/files.h"
#include "shell/platform/console.h"
#include "shell/record/files_tap.h"
#include "shell/record/format.h"
#include "shell/record/recorder.h"
#include "shell/record/replay.h"

namespace rec {

// Records everything the game reads while it lives: the console (use
// console() in the game's place), files, and the other seams.
class RecordingSession {
public:
    // `secret` names files whose content is never kept.
    // `hidden` names the entries of shared folders that are not the game's.
    RecordingSession(plat::Console& con, Header h, Encoder::Sink sink,
                     std::function<bool(const std::string&)> secret, Recorder::Hidden hidden = {});
    ~RecordingSession();
    RecordingSession(const RecordingSession&) = delete;
    RecordingSession& operator=(const RecordingSession&) = delete;

    plat::Console& console() { return recorder_; }
    const Recorder& recorder() const { return recorder_; }
    // The run ended with `status`; the seams are the system's again.
    void finish(int status);

private:
    Recorder recorder_;
    RecordingFiles files_;
    std::unique_ptr<dd::FilesOverride> in_use_;
};

// Runs the game as a function of its console, turning its ends into a status
// (as main does).
using Game = std::function<void(plat::Console&)>;

struct Outcome {
    enum How { Ended, Differs, Cut } how = Ended;
    int status = 0;           // the game's exit status
    std::string message;      // a stop's message
    std::uint64_t input = 0;  // Differs: from which event on; Cut: where the recording stops
    std::string why;          // Differs: in a few words
    bool quit = false;        // the player ended a live replay
    std::int64_t elapsed_ms = 0;  // of the session's own clock, replayed
};

// Runs the game under `rp` as main would, its ends (a stop, the input's
// end, going out of step, a cut, a failure) turned into an outcome; any
// other exception (a live replay's jump) passes on.
Outcome run_replayed(Replay& rp, const Game& game);

// The end of a replay the player did not leave: cut where the recording
// stops short, else checked against the recorded end.
void judge(const Recording& r, Replay& rp, Outcome& out);

// Replays `r` through `game`, showing on `shown`. No file is read or
// written and nothing is fetched: the recording answers.
Outcome replay(const Recording& r, plat::Console& shown, const ReplayOptions& o, const Game& game);

// One line for an outcome that is not "identical", "" for one that is.
std::string describe(const Outcome& o);

}  // namespace rec

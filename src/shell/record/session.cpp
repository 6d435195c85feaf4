/*
 * Puts a recorder or a replay in place of the system's files and other seams while a game runs,
 * and takes it out again afterwards. RecordingSession does so for its lifetime or until finish().
 * A replay goes through run_replayed, which turns the way the game ended into an Outcome, then
 * judge, which compares that with the recorded end. The seam tap is one global pointer, so two
 * sessions or replays must not overlap.
 */
#include "shell/record/session.h"

#include <exception>

#include "shell/seams.h"

namespace rec {

RecordingSession::RecordingSession(plat::Console& con, Header h, Encoder::Sink sink,
                                   std::function<bool(const std::string&)> secret, Recorder::Hidden hidden)
    : recorder_(con, std::move(h), std::move(sink)), files_(dd::files(), recorder_) {
    recorder_.set_secret_paths(std::move(secret));
    recorder_.set_hidden_entries(std::move(hidden));
    // Installed after the secret paths and hidden entries are set, so nothing is recorded without
    // those rules.
    dd::install_seam_tap(&recorder_);
    in_use_ = std::make_unique<dd::FilesOverride>(files_);
}

RecordingSession::~RecordingSession() {
    in_use_.reset();
    dd::install_seam_tap(nullptr);
}

void RecordingSession::finish(int status) {
    recorder_.finish(status);
    in_use_.reset();
    dd::install_seam_tap(nullptr);
}

Outcome run_replayed(Replay& rp, const Game& game) {
    // Declared outside the block so that it outlives the override that refers to it.
    ReplayFiles files(rp);
    Outcome out;
    {
        dd::FilesOverride in_use(files);
        dd::install_seam_tap(&rp);
        try {
            game(rp);
        } catch (const plat::Stop& s) {
            out.status = s.status;
            out.message = s.message;
        } catch (const plat::InputEnded&) {
            out.status = 0;
        } catch (const Diverged& d) {
            out.how = Outcome::Differs;
            out.input = d.input;
            out.why = d.why;
            out.status = 1;
        } catch (const CutShort& c) {
            out.how = Outcome::Cut;
            out.input = c.input;
        } catch (const std::exception& e) {
            out.how = Outcome::Differs;
            out.input = rp.position();
            out.why = std::string("the game failed: ") + e.what();
            out.status = 70;
        } catch (...) {
            // A live replay's jump: the run is dropped and replayed again.
            dd::install_seam_tap(nullptr);
            // The tap has to be cleared by hand before this, while unwinding removes the file
            // override.
            throw;
        }
        dd::install_seam_tap(nullptr);
    }
    out.elapsed_ms = rp.elapsed_ms();
    return out;
}

void judge(const Recording& r, Replay& rp, Outcome& out) {
    if (out.how == Outcome::Ended && !r.complete) {
        // The game came to its end, the recording did not: it was cut there.
        out.how = Outcome::Cut;
        out.input = rp.position();
    } else if (out.how == Outcome::Ended) {
        // The replay gets the status before differences are read, so that the end is checked too.
        rp.finish(out.status);
        if (rp.first_difference()) {
            out.how = Outcome::Differs;
            out.input = *rp.first_difference();
            out.why = rp.difference();
        }
    }
}

Outcome replay(const Recording& r, plat::Console& shown, const ReplayOptions& o, const Game& game) {
    Replay rp(r, shown, o);
    Outcome out = run_replayed(rp, game);
    out.quit = rp.ended_by_player();
    // Leaving early is the player's choice, so the run is not held against the recorded end.
    if (!out.quit) judge(r, rp, out);
    return out;
}

std::string describe(const Outcome& o) {
    switch (o.how) {
    case Outcome::Differs:
        return "differs from input " + std::to_string(o.input) + " on (" + o.why + ")";
    case Outcome::Cut:
        return "the recording stops short at input " + std::to_string(o.input) +
               " (cut, or the game crashed); replayed up to there";
    case Outcome::Ended:
        break;
    }
    return {};
}

}  // namespace rec

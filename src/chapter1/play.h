// The loop every chapter-1 level runs on. A level is its state type S (the
// working grid, the player, its flags; S::End lists how a turn can end) and a
// block of functions: what it shows, and its turn, split at the leave test.
//
// S::End must hold `none` (play on), `again` (draw again without a key
// wait), `left` (Ctrl+Z) and the level's own endings.
#pragma once

#include "shell/toolkit.h"

namespace dd {

template <class S>
struct Level {
    using End = typename S::End;

    // After the entry clear: the opening story, and anything that keeps the
    // level shut. False: return at once.
    bool (*opening)(Handle h) = nullptr;
    // A fresh visit for the current difficulty.
    S (*start)() = nullptr;
    // The lines above the grid (may be null).
    void (*status)(Handle h, S& s) = nullptr;
    // The grid, and whatever the draw itself changes.
    void (*draw)(Handle h, S& s) = nullptr;
    // What the screen just drawn decides before the key wait (may be null).
    End (*shown)(Handle h, S& s) = nullptr;
    // The part of a turn before the leave test (may be null).
    End (*move)(Handle h, S& s) = nullptr;
    // The part of a turn after the leave test.
    End (*turn)(Handle h, S& s) = nullptr;
    // Every ending but `left`, from its clear on.
    void (*ending)(Handle h, S& s, End end) = nullptr;
};

// One turn after the key wait: the moves, the leave test, the rest.
template <class S>
typename S::End take_turn(const Level<S>& level, Handle h, S& s) {
    using End = typename S::End;
    End end = level.move ? level.move(h, s) : End::none;
    if (end != End::none) return end;
    if (exit(h)) return End::left;
    return level.turn(h, s);
}

// Plays a level from its entry to its return.
template <class S>
void play(const Level<S>& level, Handle h) {
    using End = typename S::End;
    cls(h);
    if (!level.opening(h)) return;
    S s = level.start();
    for (;;) {
        cls(h);
        if (level.status) level.status(h, s);
        level.draw(h, s);
        End end = level.shown ? level.shown(h, s) : End::none;
        if (end == End::again) continue;
        if (end == End::none) {
            pause(h);
            end = take_turn(level, h, s);
        }
        if (end == End::left) return;
        if (end != End::none) {
            marker(Marker::over);
            cls(h);
            level.ending(h, s, end);
            return;
        }
        endl(h);
    }
}

}  // namespace dd

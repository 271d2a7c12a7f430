// The shots of the film: a figure firing in its own window, the shot
// arriving in the opponent's, and the effect strips of hits. Pure functions
// of the local frame over the module's state; callers hold the lock.
#pragma once

// Draws figure `figure`'s shot at local frame t (negative: not yet) from its
// place (x, y) in depth row `row`; plays its firing cue once per figure.
void LiveClashFireStep(int t, int combatant, int x, int y, int row, int figure);
// Draws the opponent's shot of figure j arriving at (aimX, aimY) in the
// struck combatant's window; true once it has arrived (a miss never does).
// variant 1: the missile salvo's head-on path.
bool LiveClashHitStep(int t, int combatant, int aimX, int aimY, int row, int fires, int j, int variant);
// The effect strips, frames stacked vertically in the struck combatant's
// hit strips (index 0 or 1).
enum LiveClashStripKind { kStripBurst, kStripExplosionD, kStripExplosionE, kStripSmokeA, kStripSmokeB, kStripSmokeC };
// Draws frame of local time t (nothing before 0 or after the last frame)
// centred as the figure routines place it.
void LiveClashStrip(LiveClashStripKind kind, int index, int t, int combatant, int x, int y);
// The frame number of a strip at local time t, -1 when none shows.
int LiveClashStripFrame(LiveClashStripKind kind, int t);
// Ten bursts scattered around (x, y), each starting a little later.
void LiveClashScatteredBurst(int t, int combatant, int x, int y);
// Dust or water thrown up at (x, y) of the struck combatant.
void LiveClashSplash(int t, int combatant, int x, int y);
// The big bomber of animation kind 83 flying over the struck window.
void LiveClashBigBomber(int t, int combatant);

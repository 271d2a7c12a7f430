// How each figure kind stands and moves in its window, the captions over
// the picture, and the frame of both windows. Callers hold the module's
// lock.
#pragma once

struct LiveClashCombatantState;

enum LiveClashFigureFamily {
  kFamilyGroundA,
  kFamilyGroundB,
  kFamilyMarching,
  kFamilySingle,
  kFamilyAirA,
  kFamilyAirB,
  kFamilyAirC,
  kFamilyAirD,
  kFamilyShip,
  kFamilySubmarine,
  kFamilyFixed,
  kFamilySalvo,
  kFamilyCaptionsOnly,
};
LiveClashFigureFamily LiveClashFamilyOf(int figureKind);

// The combatant's figures at a frame of a phase, over its background.
void LiveClashDrawFigures(int combatant, int frame, int phase);
void LiveClashDrawCaptions(int combatant, int frame);
// The first registered hit of this combatant's fire, when its mark is armed.
void LiveClashMarkHit(int combatant, int frame);
// The vertical sway of figure i (270-frame cycle, amplitude 6) and the
// marching step's bob.
int LiveClashSway(const LiveClashCombatantState& s, int i, int frame);
int LiveClashMarchSway(const LiveClashCombatantState& s, int i, int frame);

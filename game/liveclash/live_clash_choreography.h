// The shots of the film: a figure firing in its own window, the shot
// arriving in the opponent's, and the effect strips of hits. What a shot
// shows at a local frame is worked out first as a list of pieces (a pure
// function of the frame and the two combatants' states), then drawn; the
// steps below do both over the module's state, and callers hold the lock.
#pragma once
#include <cstdint>

struct LiveClashCombatantState;

// Which picture of the firing side a piece of a shot is cut from.
enum LiveClashShotPicture : uint8_t {
  kShotWeapon,
  kShotExtra0,
  kShotExtra1,
  kShotExtra2,
  kShotExtra3,
  kShotUnit,  // the firing side's unit picture, depth row 0, frame 0
  kShotFill,  // a solid rectangle of `colour`
};

// One rectangle of a shot. level 16 draws the picture with its key; below 16
// it is blended at that level (a trail or a beam).
struct LiveClashShotPiece {
  LiveClashShotPicture picture;
  bool blended;
  int x, y, width, height, sourceX, sourceY;
  int level;
  uint16_t colour;
};

struct LiveClashShot {
  static constexpr int kMaxPieces = 192;
  LiveClashShotPiece pieces[kMaxPieces];
  int count = 0;
  bool arrived = false;      // the incoming shot has reached its target
  bool secondStage = false;  // the second stage has begun: its cue is due

  void Sprite(LiveClashShotPicture picture, int x, int y, int width, int height, int sourceX, int sourceY);
  void Blend(LiveClashShotPicture picture, int x, int y, int width, int height, int sourceX, int sourceY,
             int level);
  void Fill(int x, int y, int width, int height, uint16_t colour);
};

// The longest trail a shot leaves.
inline constexpr int kLiveClashMaxTrail = 800;

// What figure `figure`'s shot shows at local frame t from its place (x, y)
// in depth row `row`: s fires, o is its opponent, attackerKind the
// attacker's animation kind, wide whether s's window is the wide one.
LiveClashShot LiveClashPlanFire(int t, const LiveClashCombatantState& s, const LiveClashCombatantState& o,
                                int attackerKind, bool wide, int x, int y, int row);
// What the shooter's shot shows at local frame t coming in at (aimX, aimY)
// of the struck side's window, and whether it has arrived.
LiveClashShot LiveClashPlanHit(int t, const LiveClashCombatantState& shooter, const LiveClashCombatantState& struck,
                               int aimX, int aimY, int row, int fires, int variant);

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
// with its top-left corner at (x, y).
void LiveClashStrip(LiveClashStripKind kind, int index, int t, int combatant, int x, int y);
// The frame number of a strip at local time t, -1 when none shows.
int LiveClashStripFrame(LiveClashStripKind kind, int t);
// The size of one frame of a strip in hit strip `index`.
struct LiveClashStripSize {
  int width, height;
};
LiveClashStripSize LiveClashStripFrameSize(LiveClashStripKind kind, int index);
// Ten bursts scattered around (x, y), each starting a little later.
void LiveClashScatteredBurst(int t, int combatant, int x, int y);
// Dust or water thrown up at (x, y) of the struck combatant.
void LiveClashSplash(int t, int combatant, int x, int y);
// Which picture, cell and place a splash shows at local frame t; picture -1
// when nothing shows.
struct LiveClashSplashCell {
  int extra;  // the shooter's extra picture 0 or 1, -1 none
  int x, y, sourceX, sourceY;
};
LiveClashSplashCell LiveClashSplashAt(int t, const LiveClashCombatantState& struck, int x, int y);
// The big bomber of animation kind 83 flying over the struck window.
void LiveClashBigBomber(int t, int combatant);

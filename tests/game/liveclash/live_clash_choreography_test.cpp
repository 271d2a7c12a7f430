// Shots of the film as pure functions of the local frame: where each kind
// of shot is, which frame shows and when it is gone, when it arrives (a miss
// never does), its trails, the effect strips and splashes; each figure's
// cues play once; and a sheet of every family drawn on our pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/liveclash/live_clash_choreography.h"
#include "game/liveclash/live_clash_draw.h"
#include "game/liveclash/live_clash_module.h"
#include "game/support/settings_sandbox.h"
#include "testing.h"

using namespace liveclash;

namespace {

class FilmShots : public ::testing::Test {
 protected:
  void TearDown() override {
    for (auto& s : LiveClash().states) s = LiveClashCombatantState{};
  }
  // The first local frame at which the defender's shot (kind) arrives at
  // (200, 100) in the attacker's window; -1 within 300 frames.
  static int Arrival(int kind, int fires, int background) {
    LiveClashModule& m = LiveClash();
    m.states[0] = LiveClashCombatantState{};
    m.states[1] = LiveClashCombatantState{};
    m.states[0].background = background;
    m.states[0].layer = background == kBackgroundUnderWater ? 5 : 3;
    m.states[1].animationKind = kind;
    for (int t = 0; t < 300; ++t)
      if (LiveClashHitStep(t, 0, 200, 100, 0, fires, 0, 0)) return t;
    return -1;
  }
};

// A firing side with its muzzle at (8, 30) of a figure at (300, 150): the
// muzzle point is (308, 180) in depth row 0.
LiveClashCombatantState Firing(int kind, int background = 11, int figureKind = 0) {
  LiveClashCombatantState s;
  s.animationKind = kind;
  s.muzzleX = 8;
  s.muzzleY = 30;
  s.background = background;
  s.figureKind = figureKind;
  s.layer = background == kBackgroundUnderWater ? 5 : 3;
  return s;
}

// The first piece of a shot cut from `picture`; null when there is none.
const LiveClashShotPiece* FirstOf(const LiveClashShot& shot, LiveClashShotPicture picture) {
  for (int i = 0; i < shot.count; ++i)
    if (shot.pieces[i].picture == picture) return &shot.pieces[i];
  return nullptr;
}

struct Piece {
  int x, y, w, h, sx, sy;
};
constexpr Piece kNone{-1, -1, -1, -1, -1, -1};

std::string Describe(const LiveClashShotPiece* p) {
  if (!p) return "none";
  return "(" + std::to_string(p->x) + "," + std::to_string(p->y) + " " + std::to_string(p->width) + "x" +
         std::to_string(p->height) + " from " + std::to_string(p->sourceX) + "," + std::to_string(p->sourceY) +
         " level " + std::to_string(p->level) + ")";
}

void ExpectPiece(const LiveClashShot& shot, LiveClashShotPicture picture, Piece want, const std::string& what) {
  const LiveClashShotPiece* p = FirstOf(shot, picture);
  if (want.w < 0) {
    EXPECT_EQ(p, nullptr) << what << ": " << Describe(p);
    return;
  }
  ASSERT_NE(p, nullptr) << what;
  EXPECT_EQ((std::vector<int>{p->x, p->y, p->width, p->height, p->sourceX, p->sourceY}),
            (std::vector<int>{want.x, want.y, want.w, want.h, want.sx, want.sy}))
      << what << ": " << Describe(p);
}

}  // namespace

// Where a fired shot is, which frame of its picture shows and whether it
// shows, by kind and local frame: a figure at (300, 150), muzzle (8, 30).
TEST(FilmShotPlans, FiringByKindAndFrame) {
  struct Case {
    int kind, t, row;
    bool wide;
    int background, attackerKind;
    LiveClashShotPicture picture;
    Piece want;
  } cases[] = {
      // Accelerating shells: d = (k × 1.3 × t)², 1.5 times k in a wide window.
      {1, 0, 0, false, 11, 0, kShotWeapon, {308, 172, 60, 16, 0, 64}},
      {1, 5, 0, false, 11, 0, kShotWeapon, {237, 172, 60, 16, 0, 80}},
      {1, 5, 0, false, 11, 0, kShotExtra0, {279, 174, 142, 13, 658, 0}},
      {1, 5, 0, true, 11, 0, kShotWeapon, {148, 172, 60, 16, 0, 80}},
      {1, 0, 2, false, 11, 0, kShotWeapon, {306, 163, 60, 16, 120, 64}},
      {3, 4, 0, false, 11, 0, kShotWeapon, {308, 174, 60, 16, 0, 48}},
      {3, 10, 0, false, 11, 0, kShotWeapon, {297, 177, 60, 16, 0, 64}},
      // Rockets: launch frames while sinking, then k = 1.0.
      {6, 10, 0, false, 11, 0, kShotWeapon, {308, 157, 60, 56, 0, 168}},
      {6, 15, 0, false, 11, 0, kShotWeapon, {308, 159, 60, 56, 0, 224}},
      {6, 20, 0, false, 11, 0, kShotWeapon, {281, 160, 60, 56, 0, 224}},
      {6, 20, 0, false, 11, 0, kShotExtra0, {323, 180, 54, 13, 746, 0}},
      {7, 4, 0, false, 11, 0, kShotWeapon, {281, 171, 60, 16, 0, 32}},
      // Gun burst: 32 pixels a frame, its flash three local frames a frame.
      {9, 2, 0, false, 11, 0, kShotWeapon, {225, 172, 60, 16, 0, 16}},
      {9, 2, 0, false, 11, 0, kShotExtra0, {267, 174, 82, 13, 718, 0}},
      {9, 2, 0, false, 11, 0, kShotExtra1, {266, 170, 34, 29, 0, 0}},
      {9, 24, 0, false, 11, 0, kShotExtra1, kNone},
      // Bombs wait under the aircraft for 20 frames.
      {11, 20, 0, false, 11, 0, kShotWeapon, {308, 180, 60, 44, 0, 0}},
      {11, 25, 0, false, 11, 0, kShotWeapon, {313, 187, 60, 44, 0, 0}},
      {13, 4, 0, false, 11, 0, kShotWeapon, {308, 220, 40, 16, 0, 360}},
      // Muzzle flashes.
      {16, 5, 0, false, 11, 0, kShotWeapon, {302, 174, 12, 12, 0, 0}},
      {16, 6, 0, false, 11, 0, kShotWeapon, {302, 174, 12, 12, 0, 12}},
      {16, 16, 0, false, 11, 0, kShotWeapon, kNone},
      {17, 2, 3, false, 11, 0, kShotWeapon, {290, 153, 12, 12, 0, 12}},
      {26, 4, 0, false, 11, 0, kShotWeapon, {302, 174, 12, 12, 12, 12}},
      {26, 6, 0, false, 11, 0, kShotWeapon, kNone},
      // Cannon flashes: large in the front row, small behind (and against 63).
      {22, 3, 0, false, 11, 0, kShotWeapon, {244, 155, 64, 50, 0, 50}},
      {22, 3, 1, false, 11, 0, kShotWeapon, {252, 158, 54, 42, 64, 42}},
      {22, 3, 0, false, 11, 63, kShotWeapon, {254, 159, 54, 42, 64, 42}},
      {22, 16, 0, false, 11, 0, kShotWeapon, kNone},
      // Missiles.
      {31, 2, 0, false, 11, 0, kShotWeapon, {267, 172, 41, 16, 0, 32}},
      {31, 2, 0, false, 11, 0, kShotExtra0, {327, 174, 32, 13, 768, 0}},
      {32, 2, 0, false, 11, 0, kShotWeapon, {264, 134, 44, 26, 0, 0}},
      {32, 2, 1, false, 11, 0, kShotWeapon, {260, 128, 44, 26, 80, 0}},
      {36, 4, 0, false, 11, 0, kShotWeapon, {230, 102, 78, 52, 0, 160}},
      {37, 3, 0, false, 11, 0, kShotWeapon, {268, 102, 80, 78, 0, 80}},
      {37, 3, 0, false, 11, 0, kShotExtra0, {302, 144, 13, 78, 0, 0}},
      {51, 3, 0, false, 11, 0, kShotWeapon, {242, 125, 66, 35, 0, 40}},
      {51, 3, 0, false, 11, 0, kShotExtra2, {272, 137, 58, 60, 0, 60}},
      {52, 10, 0, false, 11, 0, kShotExtra2, {272, 137, 58, 60, 0, 180}},
      {57, 5, 0, false, 11, 0, kShotWeapon, {204, 134, 80, 80, 0, 400}},
      {57, 5, 0, false, 11, 0, kShotExtra0, {284, 142, 104, 13, 696, 0}},
      {62, 4, 0, false, 11, 0, kShotWeapon, {251, 123, 57, 44, 120, 0}},
      {72, 30, 0, false, 11, 0, kShotWeapon, kNone},
      {67, 2, 0, false, 11, 0, kShotWeapon, {278, 139, 60, 41, 0, 0}},
      // Torpedoes only under water; launches break out at frame 40.
      {76, 4, 0, false, 58, 0, kShotWeapon, {267, 172, 40, 16, 0, 0}},
      {76, 4, 0, false, 11, 0, kShotWeapon, kNone},
      {74, 5, 0, false, 58, 0, kShotWeapon, {196, 128, 52, 44, 480, 0}},
      {78, 45, 0, false, 58, 0, kShotExtra0, {159, 169, 60, 44, 180, 0}},
      {75, 30, 0, false, 58, 0, kShotWeapon, {118, 128, 60, 60, 120, 0}},
      {80, 10, 0, false, 11, 0, kShotWeapon, {217, 89, 60, 44, 0, 0}},
      {80, 41, 0, false, 11, 0, kShotExtra0, {180, 195, 100, 47, 0, 0}},
      // The beam from the window's edge to the muzzle.
      {82, 8, 0, false, 11, 0, kShotWeapon, {0, 179, 308, 3, 0, 0}},
      {82, 32, 0, false, 11, 0, kShotWeapon, kNone},
      // Kinds that show nothing of their own.
      {33, 4, 0, false, 11, 0, kShotWeapon, kNone},
      {64, 4, 0, false, 58, 0, kShotWeapon, kNone},
      {83, 4, 0, false, 11, 0, kShotWeapon, kNone},
  };
  for (const Case& c : cases) {
    const LiveClashCombatantState s = Firing(c.kind, c.background);
    LiveClashCombatantState o = Firing(0);
    o.background = 1;
    const std::string what = "kind " + std::to_string(c.kind) + " t " + std::to_string(c.t) + " row " +
                             std::to_string(c.row) + (c.wide ? " wide" : "");
    const LiveClashShot shot = LiveClashPlanFire(c.t, s, o, c.attackerKind, c.wide, 300, 150, c.row);
    ExpectPiece(shot, c.picture, c.want, what);
    // The same frame gives the same shot, whatever came before.
    const LiveClashShot again = LiveClashPlanFire(c.t, s, o, c.attackerKind, c.wide, 300, 150, c.row);
    EXPECT_EQ(again.count, shot.count) << what;
    EXPECT_TRUE(LiveClashPlanFire(-1, s, o, c.attackerKind, c.wide, 300, 150, c.row).count == 0) << what;
  }
  // Kind 23 takes the low halves of its muzzle offsets against the air.
  LiveClashCombatantState split = Firing(23);
  split.muzzleX = (20 << 16) | 4;
  split.muzzleY = (40 << 16) | 10;
  LiveClashCombatantState air = Firing(0, kBackgroundAir), ground = Firing(0, 11);
  ExpectPiece(LiveClashPlanFire(0, split, air, 0, false, 300, 150, 0), kShotWeapon, {298, 154, 12, 12, 12, 0},
              "kind 23 against the air");
  ExpectPiece(LiveClashPlanFire(0, split, ground, 0, false, 300, 150, 0), kShotWeapon, {314, 184, 12, 12, 0, 0},
              "kind 23 against the ground");
}

// Trails of every kind that leaves one stay within 800 pixels, read the
// trail picture from its right end, and fade from 16 frames after launch.
TEST(FilmShotPlans, TrailsAreAtMost800PixelsAndFade) {
  for (int kind : {1, 2, 3, 6, 7, 8, 9, 31, 32, 36, 37, 38, 40, 42, 44, 51, 52, 53, 54, 56, 57, 58, 59, 62, 66, 67,
                   68, 70, 72, 73}) {
    for (const bool wide : {false, true}) {
      for (int t = 0; t < 200; ++t) {
        const LiveClashShot shot = LiveClashPlanFire(t, Firing(kind), Firing(0), 0, wide, 300, 150, 0);
        for (int i = 0; i < shot.count; ++i) {
          const LiveClashShotPiece& p = shot.pieces[i];
          if (p.picture != kShotExtra0 || !p.blended) continue;
          ASSERT_LE(p.width, kLiveClashMaxTrail) << kind << " t " << t;
          ASSERT_LE(p.height, kLiveClashMaxTrail) << kind << " t " << t;
          ASSERT_LE(p.sourceX + p.width, kLiveClashMaxTrail) << kind << " t " << t;
          ASSERT_GE(p.sourceX, 0) << kind << " t " << t;
          if (p.height == 13) {
            EXPECT_EQ(p.sourceX + p.width, kLiveClashMaxTrail) << kind << " t " << t;
          }
        }
      }
    }
  }
  // The fading trail: 16 until 16 frames after launch, then lower; gone
  // long before the shot leaves its sheet.
  struct Level {
    int kind, t, level;
  } levels[] = {{1, 15, 16}, {1, 16, 12}, {1, 20, 9}, {1, 34, 0}, {6, 31, 16}, {6, 32, 12},
                {9, 16, 16}, {9, 17, 10}, {9, 26, 1},  {9, 27, 0}, {31, 15, 16}, {57, 16, 12}};
  for (const Level& l : levels) {
    const LiveClashShot shot = LiveClashPlanFire(l.t, Firing(l.kind), Firing(0), 0, false, 300, 150, 0);
    const LiveClashShotPiece* trail = FirstOf(shot, kShotExtra0);
    EXPECT_EQ(trail ? trail->level : 0, l.level) << l.kind << " t " << l.t;
  }
}

// Incoming shots at (200, 100) of the struck window, by the shooter's kind
// and the local frame: where they are, what frame shows and when they are
// gone.
TEST(FilmShotPlans, IncomingByKindAndFrame) {
  struct Case {
    int kind, t, fires, background;
    LiveClashShotPicture picture;
    Piece want;
  } cases[] = {
      {1, 4, 1, 11, kShotWeapon, {64, 108, 60, 16, 0, 64}},
      {1, 7, 1, 11, kShotWeapon, {158, 108, 60, 16, 0, 80}},
      {1, 9, 1, 11, kShotWeapon, kNone},  // its tail has passed the aim
      {1, 9, 0, 11, kShotWeapon, {220, 108, 60, 16, 0, 80}},
      {6, 5, 1, 11, kShotWeapon, {31, -41, 60, 56, 0, 392}},
      {7, 10, 1, 11, kShotWeapon, {122, 41, 60, 38, 0, 64}},
      {11, 4, 1, 11, kShotWeapon, {142, 30, 60, 44, 120, 132}},
      {11, 8, 1, 11, kShotWeapon, {158, 82, 60, 40, 120, 132}},
      {36, 5, 1, 11, kShotWeapon, {17, -8, 80, 80, 0, 240}},
      {44, 4, 1, 11, kShotWeapon, {13, -46, 80, 80, 0, 160}},
      {58, 4, 1, 11, kShotWeapon, {3, -96, 80, 80, 0, 160}},
      {31, 3, 1, 11, kShotWeapon, {18, 108, 60, 16, 0, 48}},
      {32, 3, 1, 11, kShotWeapon, {-14, -25, 80, 40, 0, 120}},
      {13, 5, 1, 58, kShotWeapon, {12, 108, 40, 16, 0, 360}},
      {72, 5, 1, 58, kShotExtra3, {12, 108, 40, 16, 0, 360}},
      {76, 5, 1, 11, kShotWeapon, kNone},
      {66, 5, 1, 11, kShotWeapon, {5, -95, 60, 44, 180, 0}},
      {80, 6, 1, 11, kShotWeapon, {18, -82, 60, 44, 240, 0}},
      {78, 6, 1, 11, kShotExtra0, {18, -82, 60, 44, 240, 0}},
      {51, 22, 1, 11, kShotExtra1, {120, 90, 138, 48, 0, 0}},
      {51, 0, 1, 11, kShotFill, {20, -300, 2, 2, 0, 0}},
      {62, 20, 1, 11, kShotExtra2, {160, 240, 28, 28, 0, 0}},
      {62, 10, 1, 58, kShotWeapon, {170, 34, 60, 44, 0, 0}},
      {62, 17, 1, 58, kShotExtra2, {132, 45, 136, 110, 0, 0}},
      {64, 10, 1, 58, kShotWeapon, {192, 36, 16, 16, 0, 0}},
      {64, 10, 1, 11, kShotWeapon, kNone},
      {53, 2, 1, 11, kShotWeapon, {160, -28, 80, 80, 160, 0}},
      {81, 5, 1, 11, kShotUnit, {-40, -20, 1, 1, 0, 0}},
      {82, 8, 1, 11, kShotWeapon, {0, 99, 480, 3, 0, 0}},
      {21, 3, 1, 11, kShotExtra0, {105, 102, 4, 4, 2, 2}},
      {22, 5, 1, 11, kShotWeapon, kNone},
  };
  for (const Case& c : cases) {
    const LiveClashCombatantState shooter = Firing(c.kind, c.background);
    LiveClashCombatantState struck = Firing(0, c.background);
    for (int i = 0; i < kFigures; ++i) struck.randA[i] = 10 * i + 3;
    const std::string what = "kind " + std::to_string(c.kind) + " t " + std::to_string(c.t) +
                             (c.fires ? " hit" : " miss") + " background " + std::to_string(c.background);
    ExpectPiece(LiveClashPlanHit(c.t, shooter, struck, 200, 100, 0, c.fires, 0), c.picture, c.want, what);
  }
}

TEST_F(FilmShots, ArrivalFrameOfEveryKind) {
  constexpr int kGround = 1;
  struct Case {
    int kind, background, arrives;
  } cases[] = {
      {1, kGround, 7},   {2, kGround, 7},   {3, kGround, 7},   {6, kGround, 11},  {9, kGround, 11},
      {11, kGround, 8},  {12, kGround, 8},  {36, kGround, 11}, {40, kGround, 10}, {38, kGround, 9},
      {44, kGround, 9},  {31, kGround, 8},  {32, kGround, 10}, {13, kGround, 10}, {76, kGround, 10},
      {13, 58, 20},      {76, 58, 20},      {72, 58, 20},      {66, kGround, 16}, {68, kGround, 16},
      {80, kGround, 16}, {51, kGround, 29}, {52, kGround, 29}, {53, kGround, 4},  {54, kGround, 4},
      {56, kGround, 8},  {58, kGround, 10}, {81, kGround, 9},  {82, kGround, 16}, {83, kGround, 30},
      {16, kGround, 10}, {17, kGround, 10}, {22, kGround, 10}, {19, kGround, 10}, {63, kGround, 10},
      {21, kGround, 6},  {33, kGround, 0},  {62, kGround, 30}, {62, 58, 32},      {64, 58, 37},
      {64, kGround, -1}, {0, kGround, -1},  {5, kGround, -1},  {65, kGround, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(Arrival(c.kind, 1, c.background), c.arrives) << "kind " << c.kind;
  // A miss flies on and never lands, whatever the kind.
  for (int kind : {1, 6, 11, 36, 31, 32, 16, 22, 82, 83, 51, 13, 33, 53, 62, 66, 81, 21})
    EXPECT_EQ(Arrival(kind, 0, kGround), -1) << "kind " << kind;
  EXPECT_EQ(Arrival(76, 0, 58), -1);
  EXPECT_EQ(Arrival(64, 0, 58), -1);
}

// The firing cue once per figure, when its delayed local frame reaches 0
// (kind 33 from 15); the second stage's cue once; the impact cue once per
// shooting figure.
TEST_F(FilmShots, CuesOncePerFigure) {
  LiveClashModule& m = LiveClash();
  for (int kind : {1, 22, 33}) {
    m.states[0] = LiveClashCombatantState{};
    m.states[1] = LiveClashCombatantState{};
    m.states[0].animationKind = kind;
    LiveClashFireStep(-1, 0, 100, 100, 0, 3);
    EXPECT_EQ(m.states[0].figureFlags[3] & 1, 0) << kind;
    LiveClashFireStep(0, 0, 100, 100, 0, 3);
    EXPECT_EQ(m.states[0].figureFlags[3] & 1, kind == 33 ? 0 : 1) << kind;
    LiveClashFireStep(15, 0, 100, 100, 0, 3);
    EXPECT_EQ(m.states[0].figureFlags[3] & 1, 1) << kind;
    EXPECT_EQ(m.states[0].figureFlags[2], 0);
  }
  for (int kind : {74, 75, 78, 80}) {
    m.states[1] = LiveClashCombatantState{};
    m.states[1].animationKind = kind;
    m.states[1].background = kBackgroundUnderWater;
    for (int t = 0; t < 22; ++t) LiveClashFireStep(t, 1, 100, 100, 0, 6);
    EXPECT_EQ(m.states[1].figureFlags[6], 1) << kind;
    for (int t = 22; t < 60; ++t) LiveClashFireStep(t, 1, 100, 100, 0, 6);
    EXPECT_EQ(m.states[1].figureFlags[6], 3) << kind;
    EXPECT_EQ(m.states[1].figureFlags[5], 0) << kind;
  }
  m.states[0] = LiveClashCombatantState{};
  m.states[1] = LiveClashCombatantState{};
  m.states[1].animationKind = 1;
  LiveClashHitStep(-3, 0, 200, 100, 0, 1, 4, 0);
  EXPECT_EQ(m.states[1].figureFlags[4] & 4, 0);
  LiveClashHitStep(0, 0, 200, 100, 0, 1, 4, 0);
  EXPECT_EQ(m.states[1].figureFlags[4] & 4, 4);
  EXPECT_EQ(m.states[1].figureFlags[5], 0);
}

TEST(FilmStrips, FramesOverTime) {
  struct Case {
    LiveClashStripKind kind;
    int t, frame;
  } cases[] = {{kStripBurst, -1, -1},     {kStripBurst, 0, 0},       {kStripBurst, 31, 7},
               {kStripBurst, 32, -1},     {kStripExplosionD, 3, 0},  {kStripExplosionD, 4, 1},
               {kStripExplosionD, 20, 4}, {kStripExplosionD, 35, 7}, {kStripExplosionD, 36, -1},
               {kStripExplosionE, 23, 7}, {kStripExplosionE, 24, -1}, {kStripSmokeA, 5, 1},
               {kStripSmokeB, 0, 0},      {kStripSmokeC, 24, -1}};
  for (const Case& c : cases) EXPECT_EQ(LiveClashStripFrame(c.kind, c.t), c.frame) << c.kind << " " << c.t;
  struct Size {
    LiveClashStripKind kind;
    int index, w, h;
  } sizes[] = {{kStripBurst, 0, 136, 110}, {kStripExplosionD, 1, 76, 105}, {kStripExplosionE, 0, 156, 88},
               {kStripSmokeA, 0, 140, 160}, {kStripSmokeA, 1, 110, 120}, {kStripSmokeB, 1, 70, 70},
               {kStripSmokeC, 0, 200, 120}, {kStripSmokeC, 1, 152, 95}};
  for (const Size& s : sizes) {
    const LiveClashStripSize got = LiveClashStripFrameSize(s.kind, s.index);
    EXPECT_EQ(got.width, s.w) << s.kind << " " << s.index;
    EXPECT_EQ(got.height, s.h) << s.kind << " " << s.index;
  }
}

// Splashes: water on the water backgrounds for 16 double frames, dust on
// the ground for 15, nothing in the air or under water.
TEST(FilmStrips, Splashes) {
  struct Case {
    int layer, background, t;
    int extra, x, y, sx, sy;
  } cases[] = {
      {3, 11, 0, 0, 130, 70, 0, 0},     {3, 11, 8, 0, 130, 70, 140, 80},  {3, 11, 29, 0, 130, 70, 280, 320},
      {3, 11, 30, -1, 0, 0, 0, 0},      {4, 55, 30, 1, 130, 80, 0, 400},   {4, 55, 32, -1, 0, 0, 0, 0},
      {3, 13, 4, 1, 130, 70, 280, 0},   {5, 58, 4, -1, 0, 0, 0, 0},        {1, 60, 4, -1, 0, 0, 0, 0},
      {3, 11, -1, -1, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    LiveClashCombatantState struck;
    struck.layer = c.layer;
    struck.background = c.background;
    const LiveClashSplashCell cell = LiveClashSplashAt(c.t, struck, 200, 100);
    const std::string what = "layer " + std::to_string(c.layer) + " background " + std::to_string(c.background) +
                             " t " + std::to_string(c.t);
    EXPECT_EQ(cell.extra, c.extra) << what;
    if (c.extra < 0) continue;
    EXPECT_EQ((std::vector<int>{cell.x, cell.y, cell.sourceX, cell.sourceY}),
              (std::vector<int>{c.x, c.y, c.sx, c.sy}))
        << what;
  }
}

namespace {

// Our data set's weapon pictures loaded for one kind at a time, drawn into
// the module's buffers as a show would.
class FilmShotPictures : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(LiveClash().initialised.load());
    LiveClashModule& m = LiveClash();
    m.cache = std::make_unique<LiveClashSpriteCache>();
    ASSERT_TRUE(m.buffers[0].Create(kWindowWidth, kWindowHeight, nullptr));
    ASSERT_TRUE(m.buffers[1].Create(kWindowWidth, kWindowHeight, nullptr));
  }
  void TearDown() override {
    LiveClashModule& m = LiveClash();
    for (auto& b : m.buffers) b.Free();
    m.cache.reset();
    for (auto& s : m.states) s = LiveClashCombatantState{};
  }
  // The defender fires `kind`; the attacker is struck by it.
  void Arm(int kind, int background) {
    LiveClashModule& m = LiveClash();
    m.cache->Clear();
    for (auto& s : m.states) s = LiveClashCombatantState{};
    LiveClashCombatantState& shooter = m.states[1];
    shooter.animationKind = kind;
    shooter.muzzleX = 8;
    shooter.muzzleY = 30;
    shooter.background = background;
    shooter.layer = background == kBackgroundUnderWater ? 5 : 3;
    m.states[0].background = background;
    m.states[0].layer = shooter.layer;
    LiveClashLoadWeaponSprites(*m.cache, shooter, 1, m.states[0]);
    // Kind 81 flies in as the firing aircraft itself (our jet 9003).
    if (kind == 81) shooter.unitSprite = m.cache->GetOrLoad(kSpriteUnit, 9003, false, 1, 0);
  }
  static void Clear(int c) {
    LiveClashBuffer& b = LiveClash().buffers[c];
    std::fill_n(b.pixels, size_t(b.Stride()) * b.height, LiveClashRgb555(8, 12, 9));
  }
  static int Changed(int c) {
    const LiveClashBuffer& b = LiveClash().buffers[c];
    return int(b.width * b.height -
               std::count(b.pixels, b.pixels + size_t(b.Stride()) * b.height, LiveClashRgb555(8, 12, 9)));
  }

  ProgramSandbox box{WG_PROGRAM_DIR};
};

// A cell of the sheet: a buffer halved, with its kind and moment written.
void PutCell(HDC sheet, const LiveClashBuffer& b, int x, int y, const std::string& label) {
  SetStretchBltMode(sheet, COLORONCOLOR);
  StretchBlt(sheet, x, y, b.width / 2, b.height / 2, b.dc, 0, 0, b.width, b.height, SRCCOPY);
  SetBkMode(sheet, TRANSPARENT);
  SetTextColor(sheet, RGB(255, 255, 0));
  TextOutA(sheet, x + 4, y + 2, label.c_str(), int(label.size()));
}

}  // namespace

// Every family of shots fires and comes in: the shot is on the picture at
// its moments, for the sheet a person looks at.
TEST_F(FilmShotPictures, EveryFamilyFiresAndArrives) {
  struct Kind {
    int kind, background, fireT, inT;
    bool firesPicture, arrivesPicture;
  } kinds[] = {
      {1, 11, 6, 6, true, true},     {3, 11, 12, 6, true, true},    {6, 11, 20, 10, true, true},
      {7, 11, 6, 10, true, true},    {9, 11, 3, 10, true, true},    {11, 11, 26, 8, true, true},
      {13, 58, 4, 12, true, true},   {16, 11, 3, 8, true, true},    {17, 11, 3, 8, true, true},
      {23, 11, 3, 8, true, false},   {26, 11, 3, 8, true, false},   {19, 11, 4, 8, true, false},
      {21, 11, 4, 4, true, true},    {22, 11, 4, 8, true, false},   {31, 11, 4, 6, true, true},
      {32, 11, 4, 6, true, true},    {36, 11, 4, 6, true, true},    {40, 11, 4, 6, true, true},
      {38, 11, 4, 6, true, true},    {44, 11, 4, 6, true, true},    {53, 11, 4, 3, true, true},
      {56, 11, 4, 6, true, true},    {51, 11, 6, 24, true, true},   {52, 11, 18, 24, true, true},
      {62, 11, 4, 22, true, true},   {37, 11, 3, 6, true, true},    {54, 11, 3, 3, true, true},
      {67, 11, 3, 18, true, true},   {57, 11, 4, 6, true, true},    {59, 11, 4, 6, true, true},
      {72, 58, 4, 12, true, true},   {73, 58, 4, 12, true, true},   {76, 58, 4, 12, true, true},
      {74, 58, 10, 18, true, true},  {78, 58, 50, 18, true, true},  {75, 58, 30, 12, true, true},
      {80, 11, 10, 18, true, true},  {82, 11, 8, 8, true, true},    {33, 11, 4, 4, false, false},
      {64, 58, 4, 8, false, true},   {83, 11, 4, 20, false, true},  {81, 11, 4, 5, false, true},
      {2, 11, 6, 6, true, true},     {8, 11, 20, 10, true, true},   {12, 11, 26, 8, true, true},
      {18, 11, 3, 8, true, true},    {24, 11, 3, 8, true, false},   {25, 11, 3, 8, true, false},
      {27, 11, 4, 8, true, false},   {61, 11, 4, 8, true, false},   {63, 11, 4, 8, true, false},
      {42, 11, 4, 6, true, true},    {58, 11, 4, 6, true, true},    {66, 11, 4, 18, true, true},
      {68, 11, 4, 18, true, true},   {70, 11, 4, 18, true, true},   {69, 11, 3, 18, true, true},
      {71, 11, 3, 18, true, true},   {77, 58, 4, 12, true, true},   {79, 58, 50, 18, true, true},
      {62, 58, 4, 20, true, true},
  };
  const int perRow = 2, cellW = kWindowWidth / 2, cellH = kWindowHeight / 2;
  const int rows = int(std::size(kinds) + perRow - 1) / perRow;
  uint16_t* sheetPixels = nullptr;
  HBITMAP sheet = LiveClashCreateDib16(perRow * 2 * cellW, rows * cellH, &sheetPixels);
  ASSERT_NE(sheet, nullptr);
  HDC sheetDc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(sheetDc, sheet);
  int n = 0;
  for (const Kind& k : kinds) {
    Arm(k.kind, k.background);
    Clear(1);
    LiveClashFireStep(k.fireT, 1, 300, 150, 0, 0);
    if (k.firesPicture)
      EXPECT_GT(Changed(1), 5) << "kind " << k.kind << " fires nothing at " << k.fireT;
    else
      EXPECT_EQ(Changed(1), 0) << "kind " << k.kind;
    Clear(0);
    LiveClashHitStep(k.inT, 0, 250, 150, 0, 1, 0, 0);
    if (k.kind == 83) LiveClashBigBomber(k.inT, 0);
    if (k.arrivesPicture)
      EXPECT_GT(Changed(0), 3) << "kind " << k.kind << " comes in unseen at " << k.inT;
    else
      EXPECT_EQ(Changed(0), 0) << "kind " << k.kind;
    const int x = (n % perRow) * 2 * cellW, y = (n / perRow) * cellH;
    PutCell(sheetDc, LiveClash().buffers[1], x, y, std::to_string(k.kind) + " fires t" + std::to_string(k.fireT));
    PutCell(sheetDc, LiveClash().buffers[0], x + cellW, y, std::to_string(k.kind) + " in t" + std::to_string(k.inT));
    ++n;
  }
  GdiFlush();
  plat::testing::SaveBitmapPng(sheet, std::string(WG_BINARY_DIR) + "/film_shot_sheet.png");
  SelectObject(sheetDc, old);
  DeleteDC(sheetDc);
  DeleteObject(sheet);
}

namespace {

// Where a picture landed: the box of pixels that are not the backdrop;
// empty (left = right) when none.
RECT Drawn(int c) {
  const LiveClashBuffer& b = LiveClash().buffers[c];
  RECT r{b.width, b.height, 0, 0};
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x)
      if (b.Row(y)[x] != LiveClashRgb555(8, 12, 9)) {
        r.left = std::min<LONG>(r.left, x);
        r.top = std::min<LONG>(r.top, y);
        r.right = std::max<LONG>(r.right, x + 1);
        r.bottom = std::max<LONG>(r.bottom, y + 1);
      }
  if (r.right == 0) r = RECT{0, 0, 0, 0};
  return r;
}

}  // namespace

// Shots as functions of their local frame: a figure at (300, 150) with its
// muzzle at (8, 30) fires in the defender's window; shots aimed at (250, 150)
// come into the attacker's window, which is mirrored. The picture must lie
// inside the place the motion gives, and be there (or not) as stated.
TEST_F(FilmShotPictures, PlacesOverTime) {
  struct Case {
    int kind, background;
    bool incoming;
    int t, fires;
    RECT within;  // empty: nothing drawn
  } cases[] = {
      {1, 11, true, 4, 1, {376, 158, 436, 174}},    // F = 124: [F - 60, F) mirrored
      {1, 11, true, 7, 1, {282, 158, 342, 174}},    // F = 218, not yet past the aim
      {1, 11, true, 12, 1, {0, 0, 0, 0}},           // arrived and its tail is past: gone
      {1, 11, true, 12, 0, {126, 158, 186, 174}},   // a miss flies on
      {53, 11, true, 3, 1, {210, 0, 290, 78}},      // falling from the top onto aim x - 40
      {82, 11, true, 8, 1, {20, 149, 500, 152}},    // the beam across the window
      {37, 11, false, 3, 1, {268, 102, 348, 222}},  // climbing 26 a frame, its trail below
      {13, 11, false, 4, 1, {308, 220, 348, 236}},  // the charge falls 10 a frame
      {11, 11, false, 26, 1, {314, 190, 374, 234}}, // the bomb leaves at frame 20
      {11, 11, false, 10, 1, {308, 180, 368, 224}}, // still under the aircraft
      {76, 11, false, 4, 1, {0, 0, 0, 0}},          // a torpedo off the water is not drawn
      {76, 58, false, 4, 1, {267, 172, 308, 188}},  // under water: 10.4 a frame from M
  };
  for (const Case& c : cases) {
    Arm(c.kind, c.background);
    const int window = c.incoming ? 0 : 1;
    Clear(window);
    if (c.incoming)
      LiveClashHitStep(c.t, 0, 250, 150, 0, c.fires, 0, 0);
    else
      LiveClashFireStep(c.t, 1, 300, 150, 0, 0);
    const RECT r = Drawn(window);
    const bool none = c.within.right == c.within.left;
    if (none) {
      EXPECT_EQ(r.right, r.left) << "kind " << c.kind << " t " << c.t;
      continue;
    }
    EXPECT_LT(r.left, r.right) << "kind " << c.kind << " t " << c.t << " drew nothing";
    EXPECT_GE(r.left, c.within.left) << "kind " << c.kind << " t " << c.t;
    EXPECT_GE(r.top, c.within.top) << "kind " << c.kind << " t " << c.t;
    EXPECT_LE(r.right, c.within.right) << "kind " << c.kind << " t " << c.t;
    EXPECT_LE(r.bottom, c.within.bottom) << "kind " << c.kind << " t " << c.t;
  }
}

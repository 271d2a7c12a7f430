// When the opponent's shot arrives at its target, by the shooter's
// animation kind, as a pure function of the local frame; a miss never
// arrives; each figure's firing and impact cues play once.
#include <gtest/gtest.h>

#include "game/liveclash/live_clash_choreography.h"
#include "game/liveclash/live_clash_module.h"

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

}  // namespace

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
      {21, kGround, 6},  {33, kGround, 0},  {62, kGround, 30}, {62, 58, 35},      {64, 58, 36},
      {64, kGround, -1}, {0, kGround, -1},  {5, kGround, -1},  {65, kGround, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(Arrival(c.kind, 1, c.background), c.arrives) << "kind " << c.kind;
  // A miss flies on and never lands, whatever the kind.
  for (int kind : {1, 6, 11, 36, 31, 16, 22, 82, 83, 51, 13})
    EXPECT_EQ(Arrival(kind, 0, kGround), -1) << "kind " << kind;
}

// The firing cue once per figure, when its delayed local frame reaches 0
// (kind 33 from 15); the impact cue once per shooting figure.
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
}

// How the mouse turns a ground vehicle: the facings, the rules that keep it
// seen from above, and drags, as tables.
#include "weaponbook/ground_attitude.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Runs GroundFacing, RolledOver, ApplyGroundAttitude and DragGroundAttitude on fixed angles in
// radians and compares the results with expected values. The two functions that change an attitude
// do so in place, so each row is copied, passed in and then compared angle by angle. The tables
// try dragging and the frame rules separately. Only the loop at the end chains them, a drag first
// and then the rules, with one attitude carried from step to step.
constexpr float kPi = 3.14159265f;
constexpr float kHalf = 1.5707964f;
constexpr float kThreeHalves = 4.712389f;
constexpr float kTurn = 6.2831855f;

// Gives the facings as text, so a failed comparison prints two words instead of enum values.
const char* Name(NRXWBCFacing f) {
  switch (f) {
    case NRXWBCFacing::Front: return "front";
    case NRXWBCFacing::Back: return "back";
    case NRXWBCFacing::Left: return "left";
    case NRXWBCFacing::Right: return "right";
  }
  return "?";
}

TEST(GroundAttitude, Facings) {
  // The side views reach about 0.4748 either side of a quarter and of three quarters: 1.5708 +
  // 0.4748 = 2.0456. The rows at 2.0455928, 4.2375927 and 5.1871853 sit on those edges, which
  // belong to the front or back, not to the side.
  struct Case {
    float yaw;
    NRXWBCFacing facing;
  } cases[] = {
      {0, NRXWBCFacing::Back},          {1.096f, NRXWBCFacing::Back},       {1.1f, NRXWBCFacing::Right},
      {kHalf, NRXWBCFacing::Right},     {2.0455928f, NRXWBCFacing::Front},  {kPi, NRXWBCFacing::Front},
      {4.2375927f, NRXWBCFacing::Front}, {4.24f, NRXWBCFacing::Left},       {kThreeHalves, NRXWBCFacing::Left},
      {5.1871853f, NRXWBCFacing::Back}, {6.0f, NRXWBCFacing::Back},
  };
  for (const Case& c : cases) EXPECT_STREQ(Name(GroundFacing(c.yaw)), Name(c.facing)) << c.yaw;
  // Both ends of the rolled-over range count as rolled over.
  EXPECT_FALSE(RolledOver(1.5f));
  EXPECT_TRUE(RolledOver(kHalf));
  EXPECT_TRUE(RolledOver(kThreeHalves));
  EXPECT_FALSE(RolledOver(4.8f));
}

// One frame's rules: (pitch, yaw, roll) before and after.
TEST(GroundAttitude, RulesOfAFrame) {
  // A row changes one angle at most, and the other two must come through untouched. With the pitch
  // at 0.5 a yaw of 1.2 is pulled up to a quarter, while with the pitch at 5.0 a yaw of 1.9 is
  // pulled down to it.
  struct Case {
    const char* what;
    NRXWBCAttitude in, out;
  } cases[] = {
      {"the start view stays", {0, kThreeHalves, 0}, {0, kThreeHalves, 0}},
      {"rolled to 1 with yaw 1: yaw 0, then seen from behind", {0, 1.0f, 1.0f}, {0, 0, 1.0f}},
      {"rolled to 1 with yaw 2: yaw pi, a small tilt stays", {0.2f, 2.0f, 1.0f}, {0.2f, kPi, 1.0f}},
      {"rolled the other way, yaw 4: yaw pi", {0, 4.0f, 4.0f}, {0, kPi, 4.0f}},
      {"rolled the other way, yaw 5: yaw 0", {0, 5.0f, 4.0f}, {0, 0, 4.0f}},
      {"rolled the other way, yaw 5.5: yaw 0", {0, 5.5f, 4.0f}, {0, 0, 4.0f}},
      {"front, tilted past a quarter stops there", {2.0f, kPi, 0}, {kHalf, kPi, 0}},
      {"front, tilted back past 3/2 pi snaps to 0", {6.27f, kPi, 0}, {0, kPi, 0}},
      {"front, rolled over: small tilts to 0", {1.0f, kPi, kPi}, {0, kPi, kPi}},
      {"front, rolled over: middle tilts to 3/2 pi", {3.0f, kPi, kPi}, {kThreeHalves, kPi, kPi}},
      {"back: small tilts to 0", {1.0f, 0.5f, 0}, {0, 0.5f, 0}},
      {"back: middle tilts to 3/2 pi", {3.0f, 0.5f, 0}, {kThreeHalves, 0.5f, 0}},
      {"left: roll past 3/2 pi to 0", {0, kThreeHalves, 5.8f}, {0, kThreeHalves, 0}},
      {"left: roll past a quarter to a quarter", {0, kThreeHalves, 2.6f}, {0, kThreeHalves, kHalf}},
      {"right: small roll to 0", {0, 1.6f, 0.3f}, {0, 1.6f, 0}},
      {"right: middle roll to 3/2 pi", {0, 1.6f, 3.0f}, {0, 1.6f, kThreeHalves}},
      {"tilted, facing right below a quarter: yaw a quarter", {0.5f, 1.2f, 0}, {0.5f, kHalf, 0}},
      {"tilted, facing left above 3/2 pi: yaw 3/2 pi", {0.5f, 5.0f, 0}, {0.5f, kThreeHalves, 0}},
      {"tilted back, facing right above a quarter: yaw a quarter", {5.0f, 1.9f, 0}, {5.0f, kHalf, 0}},
      {"tilted back, facing left below 3/2 pi: yaw 3/2 pi", {5.0f, 4.3f, 0}, {5.0f, kThreeHalves, 0}},
  };
  for (const Case& c : cases) {
    NRXWBCAttitude a = c.in;
    ApplyGroundAttitude(a);
    EXPECT_NEAR(a.pitch, c.out.pitch, 1e-6f) << c.what;
    EXPECT_NEAR(a.yaw, c.out.yaw, 1e-6f) << c.what;
    EXPECT_NEAR(a.roll, c.out.roll, 1e-6f) << c.what;
  }
}

// Drags: dx turns the yaw, dy the pitch seen from the front or back and the
// roll seen from a side; angles stay within a turn however far the pointer
// went.
TEST(GroundAttitude, DragsStayWithinATurn) {
  struct Case {
    const char* what;
    NRXWBCAttitude in;
    // A pixel is 0.01 radians, and dragging right lowers the yaw. The two ends differ: 0.5 + 300
    // passes a full turn and becomes 0, while 0.5 - 300 = -299.5 wraps to about 2.093.
    int dx, dy;
    NRXWBCAttitude out;
  } cases[] = {
      {"ten pixels right", {0, kThreeHalves, 0}, 10, 0, {0, kThreeHalves - 0.1f, 0}},
      {"seen from the front, down tilts", {0, kPi, 0}, 0, 30, {0.3f, kPi, 0}},
      {"seen from the left, down rolls", {0, kThreeHalves, 1.0f}, 0, 30, {0, kThreeHalves, 0.7f}},
      {"up from level wraps below a turn", {0, kPi, 0}, 0, -5, {kTurn - 0.05f, kPi, 0}},
      {"far left of the window", {0, 0.5f, 0}, -30000, 0, {0, 0, 0}},
      {"far right of the window", {0, 0.5f, 0}, 30000, 0, {0, std::fmod(0.5f - 300.0f, kTurn) + kTurn, 0}},
  };
  for (const Case& c : cases) {
    NRXWBCAttitude a = c.in;
    DragGroundAttitude(a, c.dx, c.dy);
    for (float angle : {a.pitch, a.yaw, a.roll}) {
      EXPECT_GE(angle, 0.0f) << c.what;
      // The bound includes kTurn itself, since a tiny negative angle plus kTurn rounds to kTurn in
      // float.
      EXPECT_LE(angle, kTurn) << c.what;
    }
    EXPECT_NEAR(a.pitch, c.out.pitch, 1e-4f) << c.what;
    EXPECT_NEAR(a.yaw, c.out.yaw, 1e-3f) << c.what;
    EXPECT_NEAR(a.roll, c.out.roll, 1e-4f) << c.what;
  }
  // Dragging down while facing the front tilts to a quarter and no further.
  NRXWBCAttitude a{0, kPi, 0};
  // Forty drags of 0.1 would add up to 4.0; the sixteenth, at 1.6, is the first to pass a quarter.
  for (int i = 0; i < 40; ++i) {
    DragGroundAttitude(a, 0, 10);
    ApplyGroundAttitude(a);
    EXPECT_LE(a.pitch, kHalf);
  }
  // The bound in the loop would also hold if the pitch never moved, so the final value is checked
  // too.
  EXPECT_FLOAT_EQ(a.pitch, kHalf);
}

}  // namespace

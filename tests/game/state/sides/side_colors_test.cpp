/*
 * Checks the side colour table and the two in-place colour changes, hue rotation and tint. The
 * table is indexed one above the side number, and an index beyond it falls back on entry 0. Hue
 * and Tint take a colour by value and return the changed copy, so a case reads as one expression.
 */
#include "game/state/sides/side_colors.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct Rgb3 {
  int r, g, b;
  bool operator==(const Rgb3&) const = default;
};

Rgb3 Hue(int degrees, Rgb3 c) {
  HueShiftColor(degrees, &c.r, &c.g, &c.b);
  return c;
}
Rgb3 Tint(int amount, Rgb3 c) {
  TintColor(amount, &c.r, &c.g, &c.b);
  return c;
}

}  // namespace

TEST(SideColors, NamesAndTable) {
  EXPECT_STREQ(SideColorName(0), "BLUE");
  EXPECT_STREQ(SideColorName(7), "MAGENTA");
  EXPECT_STREQ(SideColorName(8), "民間人");
  EXPECT_EQ(SideColorName(9), nullptr);
  EXPECT_EQ(SideColorName(-1), nullptr);
  EXPECT_EQ(*SideColor(0), 0x02C6C6C6u);
  EXPECT_EQ(*SideColor(2), 0x020000E0u);  // side 1: red 224
  EXPECT_EQ(*SideColor(7), 0x020090F0u);  // side 6: orange
  EXPECT_EQ(*SideColor(9), *SideColor(0));
  EXPECT_EQ(SideColor(42), SideColor(0));
}

TEST(SideColors, HueRotation) {
  const struct {
    int degrees;
    Rgb3 in, out;
  } cases[] = {
      {120, {255, 0, 0}, {0, 255, 0}},
      {240, {255, 0, 0}, {0, 0, 255}},
      {0, {255, 0, 0}, {255, 0, 0}},
      {180, {128, 128, 128}, {128, 128, 128}},  // greys never change
      {90, {0, 0, 0}, {0, 0, 0}},
      // A darker, less saturated colour keeps its value and saturation.
      {120, {200, 100, 100}, {100, 200, 100}},
  };
  for (const auto& c : cases) EXPECT_EQ(Hue(c.degrees, c.in), c.out) << c.degrees;
}

TEST(SideColors, Tint) {
  // 125 is 200 * 160 / 255 and 62 is 100 * 160 / 255, both cut down; 160 is the grey that amount 0
  // gives for the same colour.
  EXPECT_EQ(Tint(255, {200, 100, 0}), (Rgb3{125, 62, 0}));
  EXPECT_EQ(Tint(0, {200, 100, 0}), (Rgb3{160, 160, 160}));
  EXPECT_EQ(Tint(0, {90, 90, 90}), (Rgb3{90, 90, 90}));
  EXPECT_EQ(Tint(128, {255, 255, 255}), (Rgb3{255, 255, 255}));
}

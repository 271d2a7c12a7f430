// When the opponent's shot arrives at its target, by the shooter's
// animation kind, as a pure function of the local frame; a miss never
// arrives; each figure's firing and impact cues play once.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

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
      {64, 58, 4, 8, false, true},   {83, 11, 4, 4, false, false},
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
      {1, 11, true, 4, 1, {376, 150, 436, 166}},    // F = 124: [F - 60, F) mirrored
      {1, 11, true, 7, 1, {282, 150, 342, 166}},    // F = 218, not yet past the aim
      {1, 11, true, 12, 1, {0, 0, 0, 0}},           // arrived and its tail is past: gone
      {1, 11, true, 12, 0, {126, 150, 186, 166}},   // a miss flies on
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

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "classlib/bmp_builder.h"
#include "game/liveclash/live_clash_combatant_state.h"
#include "game/liveclash/live_clash_sprite_cache.h"
#include "game/liveclash/live_clash_tables.h"
#include "game/liveclash/live_clash_unit_data.h"
#include "game/support/settings_sandbox.h"

using namespace liveclash;

namespace {

constexpr uint32_t kRed = 0xFF0000, kBlue = 0x0000FF, kMagenta = 0xFF00FF;
constexpr uint16_t kRed555 = 0x7C00, kBlue555 = 0x001F;

// w × h, left half red, right half blue, the top-left pixel the key.
std::string TwoTone(int w, int h) {
  bmp_test::Picture p;
  p.width = w;
  p.height = h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p.pixels.push_back(x == 0 && y == 0 ? kMagenta : x < w / 2 ? kRed : kBlue);
  return bmp_test::Build(p);
}

class SpriteCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(box.Dir() / "qpunit");
    std::filesystem::create_directories(box.Dir() / "qplc");
  }
  void Put(const std::string& folder, const std::string& name, const std::string& bytes) {
    std::ofstream(box.Dir() / folder / name, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
  }
  void PutFilm(const std::string& name, int w = 40, int h = 20) { Put("qplc", name, TwoTone(w, h)); }

  SettingsSandbox box;
};

}  // namespace

// Suffixes h, p, a, s, then none; a faced file before an unfaced one of the
// same suffix; R faces the attacker, L the defender.
TEST_F(SpriteCacheTest, UnitPictureProbingOrder) {
  struct Case {
    std::vector<std::string> files;
    int combatant;
    const char* found;  // null: nothing found
    bool mirrored;
    int frames;
  } cases[] = {
      {{"0007_L.bmp"}, 1, "0007_L.bmp", false, 1},
      {{"0007_L.bmp"}, 0, nullptr, false, 1},
      {{"0007.bmp"}, 0, "0007.bmp", true, 1},
      {{"0007.bmp"}, 1, "0007.bmp", false, 1},
      {{"0007_R.bmp", "0007.bmp"}, 0, "0007_R.bmp", false, 1},
      {{"0007_R.bmp", "0007.bmp"}, 1, "0007.bmp", false, 1},
      {{"0007h.bmp", "0007p_L.bmp"}, 1, "0007h.bmp", false, 4},
      {{"0007p_L.bmp", "0007a.bmp"}, 1, "0007p_L.bmp", false, 2},
      {{"0007a.bmp", "0007s_R.bmp"}, 0, "0007a.bmp", true, 2},
      {{"0007s_R.bmp", "0007.bmp"}, 0, "0007s_R.bmp", false, 3},
      {{"0007s.bmp", "0007_L.bmp"}, 1, "0007s.bmp", false, 3},
      {{"0070.bmp"}, 1, nullptr, false, 1},
  };
  int n = 0;
  for (const Case& c : cases) {
    std::filesystem::remove_all(box.Dir() / "qpunit");
    std::filesystem::create_directories(box.Dir() / "qpunit");
    for (const std::string& f : c.files) Put("qpunit", f, TwoTone(40, 24));
    LiveClashSprite sprite(kSpriteUnit, 7, c.combatant, 0);
    const bool loaded = sprite.Load(false);
    SCOPED_TRACE(n++);
    EXPECT_EQ(loaded, c.found != nullptr);
    if (!c.found) continue;
    EXPECT_EQ(sprite.path.substr(sprite.path.find_last_of("\\/") + 1), c.found);
    EXPECT_EQ(sprite.mirrored, c.mirrored);
    EXPECT_EQ(sprite.frames, c.frames);
    EXPECT_EQ(sprite.frameHeight, 24 / c.frames);
  }
}

// The attacker's pictures are mirrored (variant 1 the other way), unit
// pictures carry four depth rows, and at night only unit pictures and
// backgrounds are darkened to 60 per cent.
TEST_F(SpriteCacheTest, MirroredScaledAndNightCopies) {
  Put("qpunit", "0005.bmp", TwoTone(40, 20));
  PutFilm("wp22.bmp");
  PutFilm("bg00.bmp");
  const uint16_t darkRed = uint16_t((31 * 60 / 100) << 10);
  struct Case {
    int type, number, combatant, variant;
    bool night;
    uint16_t leftPixel;  // at (2, 2)
    bool keyAtRight;     // the key pixel moved to the top right
  } cases[] = {
      {kSpriteUnit, 5, 1, 0, false, kRed555, false},
      {kSpriteUnit, 5, 0, 0, false, kBlue555, true},
      {kSpriteUnit, 5, 1, 0, true, darkRed, false},
      {kSpriteWeapon, 16, 0, 0, true, kBlue555, true},
      {kSpriteWeapon, 16, 0, 1, false, kRed555, false},
      {kSpriteWeapon, 16, 1, 1, false, kBlue555, true},
      {kSpriteEffect, 0, 1, 0, false, kRed555, false},  // "ef02a.bmp" is missing
      {kSpriteBackground, 0, 0, 0, false, kRed555, false},
      {kSpriteBackground, 0, 0, 0, true, darkRed, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n++);
    LiveClashSprite s(c.type, c.number, c.combatant, c.variant);
    const bool loaded = s.Load(c.night);
    if (c.type == kSpriteEffect) {
      EXPECT_FALSE(loaded);
      EXPECT_EQ(s.PixelAt(2, 2), kColourKey);
      continue;
    }
    ASSERT_TRUE(loaded);
    EXPECT_EQ(s.PixelAt(2, 2), c.leftPixel);
    EXPECT_EQ(s.PixelAt(c.keyAtRight ? s.pictureWidth - 1 : 0, 0), kColourKey);
  }

  // Depth rows of a 40 × 20 unit picture: 40 + 34 wide, 20 + 11 high; row 1
  // at (40, 0), row 2 at (40, 17), row 3 at (0, 20); the rest is the key.
  LiveClashSprite unit(kSpriteUnit, 5, 1, 0);
  ASSERT_TRUE(unit.Load(false));
  EXPECT_EQ(unit.width, 74);
  EXPECT_EQ(unit.height, 31);
  struct Row {
    int row;
    RECT source;
  } rows[] = {{0, {0, 0, 40, 20}}, {1, {40, 0, 74, 17}}, {2, {40, 17, 68, 31}}, {3, {0, 20, 22, 31}}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.row);
    const RECT f = unit.FrameSource(r.row, 0);
    EXPECT_EQ(f.left, r.source.left);
    EXPECT_EQ(f.top, r.source.top);
    EXPECT_EQ(f.right, r.source.right);
    EXPECT_EQ(f.bottom, r.source.bottom);
    EXPECT_EQ(unit.PixelAt(f.left + 2, f.top + 2), kRed555);
    EXPECT_EQ(unit.PixelAt(f.right - 2, f.bottom - 2), kBlue555);
  }
  EXPECT_EQ(unit.PixelAt(30, 25), kColourKey);  // right of row 3
  EXPECT_EQ(unit.PixelAt(72, 29), kColourKey);  // right of row 2
}

TEST_F(SpriteCacheTest, FramesStackDownwardsAndClamp) {
  Put("qpunit", "0009h.bmp", TwoTone(40, 80));  // four frames of 40 × 20
  LiveClashSprite s(kSpriteUnit, 9, 1, 0);
  ASSERT_TRUE(s.Load(false));
  EXPECT_EQ(s.frames, 4);
  const RECT f0 = s.FrameSource(0, 0), f3 = s.FrameSource(0, 3), f9 = s.FrameSource(0, 9);
  EXPECT_EQ(f0.top, 0);
  EXPECT_EQ(f0.bottom, 20);
  EXPECT_EQ(f3.top, 60);
  EXPECT_EQ(f9.top, 60);
  const RECT r2 = s.FrameSource(2, 1);  // row 2: 28 × 14 frames from (40, 68)
  EXPECT_EQ(r2.left, 40);
  EXPECT_EQ(r2.top, 68 + 14);
  EXPECT_EQ(r2.right - r2.left, 28);
}

// Slots are keyed by type, number and combatant; the fifteenth picture
// finds no slot, a missing file still takes one.
TEST_F(SpriteCacheTest, FourteenSlotsAndSharing) {
  PutFilm("bg00.bmp");
  LiveClashSpriteCache cache;
  EXPECT_EQ(cache.GetOrLoad(kSpriteBackground, 0, false, 0, 0), 0);
  EXPECT_EQ(cache.GetOrLoad(kSpriteBackground, 0, true, 0, 1), 0);  // night and variant are no part of the key
  EXPECT_EQ(cache.GetOrLoad(kSpriteBackground, 0, false, 1, 0), 1);
  EXPECT_EQ(cache.GetOrLoad(kSpriteEffect, 0, false, 1, 0), 2);     // missing: empty but kept
  EXPECT_FALSE(cache.Get(2)->Loaded());
  EXPECT_EQ(cache.GetOrLoad(kSpriteEffect, 0, false, 1, 0), 2);
  for (int n = 1; n <= 11; ++n) EXPECT_EQ(cache.GetOrLoad(kSpriteEffect, n, false, 0, 0), 2 + n);
  EXPECT_EQ(cache.SlotsInUse(), 14);
  EXPECT_EQ(cache.GetOrLoad(kSpriteEffect, 12, false, 0, 0), -1);
  EXPECT_EQ(cache.GetOrLoad(kSpriteBackground, 0, false, 1, 0), 1);  // a kept one is still found
  EXPECT_EQ(cache.Get(14), nullptr);
  EXPECT_EQ(cache.Get(-1), nullptr);
  cache.Clear();
  EXPECT_EQ(cache.SlotsInUse(), 0);
  EXPECT_EQ(cache.GetOrLoad(kSpriteEffect, 12, false, 0, 0), 0);
}

// Damaged, oversized or foreign files count as missing.
TEST_F(SpriteCacheTest, BadPicturesCountAsMissing) {
  bmp_test::Picture huge;
  huge.bits = 1;
  huge.width = 5000;
  huge.height = 2;
  huge.colors = {0, 0xFFFFFF};
  bmp_test::Picture tall = huge;
  tall.width = 2;
  tall.height = -4097;
  std::string truncated = TwoTone(40, 20);
  truncated.resize(truncated.size() / 2);
  const std::pair<const char*, std::string> files[] = {
      {"bg00.bmp", bmp_test::Build(huge)},
      {"bg01.bmp", bmp_test::Build(tall)},
      {"bg02.bmp", truncated},
      {"bg03.bmp", "RIFF this is no picture"},
      {"bg04.bmp", ""},
  };
  for (const auto& [name, bytes] : files) Put("qplc", name, bytes);
  for (int n : {0, 2, 3, 1, 7}) {  // the backgrounds of those files
    SCOPED_TRACE(n);
    LiveClashSprite s(kSpriteBackground, n, 1, 0);
    EXPECT_FALSE(s.Load(false));
    EXPECT_FALSE(s.Loaded());
  }
}

// A show's pictures: the absent side's frame picture, the low sky for a
// marching figure, the hit strips and the weapon's extra pictures.
TEST_F(SpriteCacheTest, PreloadOfAShow) {
  for (const char* f : {"frame2.bmp", "bg49.bmp", "bg55.bmp", "bg57.bmp", "wp21.bmp", "ef02c.bmp", "ef03e.bmp",
                        "ef11.bmp", "wp16.bmp"})
    PutFilm(f);
  Put("qpunit", "0201.bmp", TwoTone(40, 20));
  Put("qpunit", "0301h.bmp", TwoTone(40, 80));
  NRXCLiveClashUnitRecord ship{}, infantry{};
  ship.pictureNumber = 201;
  infantry.pictureNumber = 301;
  LiveClashCombatantState states[2];
  states[0].side = 0;
  states[0].figureKind = 20;  // ship
  states[0].animationKind = 72;
  states[0].background = 53;
  states[0].unitRecord = &ship;
  states[1].side = 9;  // absent
  states[1].figureKind = 5;
  states[1].background = kBackgroundAir;
  states[1].unitRecord = &infantry;
  const bool wide[2] = {false, false};
  int frame = -1;
  LiveClashSpriteCache cache;
  const bool all = LiveClashPreloadSprites(cache, states, wide, false, &frame);
  EXPECT_FALSE(all);  // the hit strips "ef05a", "ef04b" and "ef04c" are missing
  const LiveClashCombatantState& a = states[0];
  const LiveClashCombatantState& d = states[1];
  EXPECT_EQ(cache.Get(a.backgroundSprite)->number, 53);
  EXPECT_EQ(cache.Get(a.unitSprite)->number, 201);
  EXPECT_EQ(cache.Get(a.weaponSprite)->number, 72);
  const int extras[4] = {2, 11, 25, 26};
  for (int i = 0; i < 4; ++i) {
    ASSERT_GE(a.extraSprite[i], 0);
    EXPECT_EQ(cache.Get(a.extraSprite[i])->number, extras[i]);
    EXPECT_TRUE(cache.Get(a.extraSprite[i])->Loaded());
  }
  EXPECT_EQ(cache.Get(a.extraBackground[0])->number, 61);
  EXPECT_EQ(a.extraBackground[1], -1);
  // The ship's strips against a defender that fires nothing.
  EXPECT_EQ(cache.Get(a.hitStrip[0])->number, 16);
  ASSERT_GE(frame, 0);
  EXPECT_EQ(cache.Get(frame)->type, kSpriteFrame);
  EXPECT_TRUE(cache.Get(frame)->Loaded());
  EXPECT_EQ(cache.Get(d.backgroundSprite)->number, kBackgroundAirLow);
  EXPECT_TRUE(cache.Get(d.backgroundSprite)->Loaded());
  EXPECT_EQ(cache.Get(d.unitSprite)->frames, 4);
  EXPECT_EQ(cache.Get(d.hitStrip[0])->number, 14);
  EXPECT_EQ(cache.Get(d.hitStrip[1])->number, 15);
  EXPECT_EQ(d.weaponSprite, -1);
}

// Strip and extra-picture tables by kind.
TEST(LiveClashTables, StripsAndExtras) {
  struct Strip {
    int figure, opponent, a, b;
  } strips[] = {{0, 0, 13, 14}, {31, 0, 13, 14}, {8, 0, 13, 13}, {39, 0, 14, 15}, {16, 0, 20, 21},
                {20, 13, 18, 18}, {25, 77, 18, 18}, {25, 1, 16, 16}, {22, 13, 16, 16}, {28, 0, 19, 19},
                {33, 0, -1, -1}, {40, 0, -1, -1}};
  for (const Strip& s : strips) {
    int out[2];
    EXPECT_EQ(LiveClashHitStrips(s.figure, s.opponent, out), s.a >= 0) << s.figure;
    EXPECT_EQ(out[0], s.a) << s.figure;
    EXPECT_EQ(out[1], s.b) << s.figure;
  }
  EXPECT_EQ(LiveClashWeaponExtrasOf(62, kBackgroundUnderWater).pictureNumber[2], 19);
  EXPECT_EQ(LiveClashWeaponExtrasOf(62, 53).pictureNumber[2], 25);
  const LiveClashWeaponExtras x75 = LiveClashWeaponExtrasOf(75, 0);
  EXPECT_EQ(x75.pictureCount, 4);
  EXPECT_EQ(x75.pictureType[0], kSpriteWeapon);
  EXPECT_EQ(x75.backgroundCount, 2);
  EXPECT_EQ(x75.background[1], 61);
  EXPECT_EQ(LiveClashWeaponExtrasOf(0, 0).pictureCount, 0);
  EXPECT_EQ(LiveClashWeaponExtrasOf(999, 0).pictureCount, 0);
  EXPECT_STREQ(LiveClashWeaponPictureFile(23), "wp22.bmp");
  EXPECT_EQ(LiveClashWeaponPictureFile(81), nullptr);
  EXPECT_EQ(LiveClashWeaponPictureFile(-4), nullptr);
  EXPECT_EQ(LiveClashBackgroundFile(4), "bg59.bmp");
  EXPECT_EQ(LiveClashBackgroundFile(63), "bg62.bmp");
  EXPECT_EQ(LiveClashBackgroundFile(64), "");
  EXPECT_EQ(LiveClashEffectFile(30), nullptr);
}

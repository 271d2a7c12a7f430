// The battle film's data set as the build writes it into the program
// folder: every weapon has its own record, and every picture and sound a
// record can call for is there and loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <tuple>
#include <vector>

#include "classlib/error.h"
#include "game/liveclash/live_clash_combatant_state.h"
#include "game/liveclash/live_clash_sound.h"
#include "game/liveclash/live_clash_sprite_cache.h"
#include "game/liveclash/live_clash_tables.h"
#include "game/liveclash/live_clash_unit_data.h"
#include "game/state/game.h"
#include "game/state/master/data_path.h"
#include "game/support/settings_sandbox.h"
#include "tests/support/expect_error.h"

using namespace liveclash;

namespace {

class FilmDataSet : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(wgtest::ExpectNoError([&] { game.Init(); })) << "the game's master data did not load";
    data.Load(game);
  }
  ProgramSandbox box{WG_PROGRAM_DIR};
  NRXCGame game;
  NRXCLiveClashUnitData data;
};

// Armaments that never fire in a battle (supplies, engineering kit).
bool FiresInBattle(const NRXCGame& game, const NRXCWeapon& w, int slot) {
  const int kind = w.SlotArmamentKind(game, slot);
  return kind != 6 && kind != 11;
}

std::set<int> UsedAnimationKinds(const NRXCLiveClashUnitData& data, const NRXCGame& game) {
  std::set<int> kinds;
  for (const NRXCWeapon& w : game.Master().weapons)
    if (const NRXCLiveClashUnitRecord* r = data.Find(w.id))
      for (const auto& a : r->arms) kinds.insert(a.kind);
  return kinds;
}

}  // namespace

TEST_F(FilmDataSet, EveryWeaponHasItsOwnRecord) {
  ASSERT_FALSE(game.Master().weapons.empty());
  for (const NRXCWeapon& w : game.Master().weapons) {
    if (w.id >= kWeaponSavedIdBase) continue;
    const NRXCLiveClashUnitRecord* r = data.Find(w.id);
    ASSERT_NE(r, nullptr) << w.id;
    // The zero record the game makes for a weapon the file lacks keeps
    // picture number 0; ours all name a figure of their own.
    EXPECT_NE(r->pictureNumber, 0) << w.id;
    EXPECT_NE(r->pictureNumber, w.id) << w.id;
    for (int s = 0; s < kArmamentSlots; ++s) {
      if (!w.HasArmamentSlot(s)) {
        EXPECT_EQ(r->arms[s].kind, 0) << w.id << " slot " << s;
      } else if (FiresInBattle(game, w, s)) {
        EXPECT_NE(r->arms[s].kind, 0) << w.id << " slot " << s;
      }
    }
  }
}

// Every routine family of the figures and every family of shots is seen in
// some battle of our data set.
TEST_F(FilmDataSet, EveryFamilyAppears) {
  std::set<int> figures;
  for (const NRXCWeapon& w : game.Master().weapons)
    if (const NRXCLiveClashUnitRecord* r = data.Find(w.id)) figures.insert(r->figureKind);
  const std::vector<std::vector<int>> figureFamilies = {
      {0, 4, 6}, {3}, {5}, {1, 2, 7, 8, 9, 36, 37}, {10, 12, 13}, {11}, {14, 15}, {16},
      {20, 22, 23, 24, 25, 26}, {21, 27, 28, 29}, {30, 32}, {31}, {17, 18, 19, 33, 34, 35}};
  for (const auto& family : figureFamilies) {
    bool seen = false;
    for (int k : family) seen = seen || figures.count(k);
    EXPECT_TRUE(seen) << "figure family of kind " << family[0];
  }
  const std::set<int> kinds = UsedAnimationKinds(data, game);
  const std::vector<std::vector<int>> shotFamilies = {
      {1, 2}, {3}, {6, 8}, {7}, {9}, {11, 12}, {13}, {16, 18, 24}, {17, 25}, {23}, {26}, {19, 21},
      {22, 27, 61, 63}, {31}, {32}, {36, 40, 38, 42, 44}, {53, 58, 56}, {51}, {52}, {62, 66, 68, 70},
      {37, 39, 41, 43, 45, 54}, {67, 69, 71}, {57, 59}, {72, 73}, {76, 77}, {74}, {78, 79}, {75}, {80},
      {82}, {33, 64, 81, 83}};
  for (const auto& family : shotFamilies) {
    bool seen = false;
    for (int k : family) seen = seen || kinds.count(k);
    EXPECT_TRUE(seen) << "shot family of kind " << family[0];
  }
}

// Every picture a record can call for, for either side, by day and night.
TEST_F(FilmDataSet, EveryPictureLoads) {
  struct Request {
    int type, number, variant;
    bool operator<(const Request& o) const {
      return std::tie(type, number, variant) < std::tie(o.type, o.number, o.variant);
    }
  };
  std::set<Request> wanted = {{kSpriteFrame, 0, 0}};
  for (int b = 0; b < kBackgroundCount; ++b) wanted.insert({kSpriteBackground, b, 0});
  std::set<int> figures, pictures;
  for (const NRXCWeapon& w : game.Master().weapons)
    if (const NRXCLiveClashUnitRecord* r = data.Find(w.id)) {
      figures.insert(r->figureKind);
      pictures.insert(r->pictureNumber);
    }
  for (int p : pictures) wanted.insert({kSpriteUnit, p, 0});
  const std::set<int> kinds = UsedAnimationKinds(data, game);
  for (int k : kinds) {
    // The whiteout (33) and the shooter's own figure flying in (81) have
    // no weapon picture.
    if (k != 0 && LiveClashWeaponPictureFile(k)) wanted.insert({kSpriteWeapon, k, k == 17 || k == 25});
    for (int opponentBackground : {0, kBackgroundUnderWater}) {
      const LiveClashWeaponExtras x = LiveClashWeaponExtrasOf(k, opponentBackground);
      for (int i = 0; i < x.pictureCount; ++i) wanted.insert({x.pictureType[i], x.pictureNumber[i], 0});
      for (int i = 0; i < x.backgroundCount; ++i) wanted.insert({kSpriteBackground, x.background[i], 0});
    }
  }
  for (int f : figures)
    for (int opponent : kinds) {
      int strips[2];
      if (LiveClashHitStrips(f, opponent, strips))
        for (int s : strips) wanted.insert({kSpriteEffect, s, 0});
    }
  for (const Request& q : wanted)
    for (int c = 0; c < kCombatants; ++c) {
      LiveClashSprite s(q.type, q.number, c, q.variant);
      EXPECT_TRUE(s.Load(c == 1)) << "type " << q.type << " number " << q.number << " side " << c;
      if (q.type == kSpriteBackground && s.Loaded()) {
        const int want = LiveClashIsAnimatedSea(q.number) ? kWindowWidth * kSeaFrames : kBackgroundWidth;
        EXPECT_EQ(s.pictureWidth, want) << "background " << q.number;
        EXPECT_EQ(s.pictureHeight, kWindowHeight) << "background " << q.number;
      }
    }
  // The unit pictures are drawn for the film, not the weapon pages: their
  // numbers never meet a weapon's own picture number.
  for (const NRXCWeapon& w : game.Master().weapons) EXPECT_EQ(pictures.count(w.pictureId), 0u) << w.id;
}

// Every cue sound a pair of our records can call for loads, sounds and is
// of a film's length.
TEST_F(FilmDataSet, EverySoundLoads) {
  std::set<int> figures;
  for (const NRXCWeapon& w : game.Master().weapons)
    if (const NRXCLiveClashUnitRecord* r = data.Find(w.id)) figures.insert(r->figureKind);
  const std::set<int> kinds = UsedAnimationKinds(data, game);
  std::set<int> sounds;
  for (int f : figures)
    for (int k : kinds)
      for (int o : kinds)
        for (int bg : {0, kBackgroundUnderWater})
          for (int slot = 0; slot < kCueSlots; ++slot)
            if (const int n = LiveClashCueSound(slot, f, k, o, bg); n >= 0) sounds.insert(n);
  EXPECT_GE(sounds.size(), 15u);
  ASSERT_TRUE(LiveClashSoundInit(nullptr));
  LiveClashCombatantState none[2];
  for (int n : sounds)
    for (int c = 0; c < kCombatants; ++c) {
      const std::string name = LiveClashCueFileName(n, c);
      std::ifstream in(box.Dir() / "qplc" / name, std::ios::binary);
      const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      LiveClashWave wave;
      ASSERT_TRUE(LiveClashParseWave(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &wave)) << name;
      const double seconds = double(wave.dataSize) / wave.format.nAvgBytesPerSec;
      EXPECT_GT(seconds, 0.3) << name;
      EXPECT_LT(seconds, 5.0) << name;
      int peak = 0;
      for (size_t i = wave.dataOffset; i + 1 < wave.dataOffset + wave.dataSize; i += 2)
        peak = std::max(peak, std::abs(int(int16_t(uint8_t(bytes[i]) | uint8_t(bytes[i + 1]) << 8))));
      EXPECT_GT(peak, 16000) << name;
      std::string path;
      BuildDataPath(path, name.c_str(), kDataFolderLiveClash);
      EXPECT_GE(LiveClashLoadWave(path, 1), 0) << name;
      LiveClashSoundClear(none);
    }
  LiveClashSoundTerm();
}

// The window shapes: rectangles inside the window that cover nearly all of
// it, with rounded corners.
TEST_F(FilmDataSet, WindowShapes) {
  for (int mask : {kMaskNormal, kMaskWide}) {
    const int width = mask == kMaskNormal ? kWindowWidth : kWideWidth;
    std::ifstream in(box.Dir() / "qplc" / ("bg_mask" + std::to_string(mask) + ".dat"), std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty());
    ASSERT_EQ(bytes.size() % kMaskRectBytes, 0u);
    auto i32 = [&bytes](size_t at) {
      return int32_t(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8 | uint8_t(bytes[at + 2]) << 16 |
                     uint32_t(uint8_t(bytes[at + 3])) << 24);
    };
    std::vector<char> covered(size_t(width) * kWindowHeight, 0);
    for (size_t at = 0; at < bytes.size(); at += kMaskRectBytes) {
      const int l = i32(at), t = i32(at + 4), r = i32(at + 8), b = i32(at + 12);
      ASSERT_TRUE(0 <= l && l < r && r <= width && 0 <= t && t < b && b <= kWindowHeight) << mask;
      for (int y = t; y < b; ++y)
        for (int x = l; x < r; ++x) covered[size_t(y) * width + x] = 1;
    }
    size_t n = 0;
    for (char c : covered) n += c;
    EXPECT_GT(n, covered.size() * 98 / 100);
    EXPECT_FALSE(covered[0]);                  // the corner is cut
    EXPECT_TRUE(covered[size_t(150) * width]);  // the sides are not
  }
}

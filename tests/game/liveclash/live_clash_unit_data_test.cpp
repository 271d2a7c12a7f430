/*
 * Checks how a binary unit file becomes records looked up by weapon number. The tests build the
 * bytes by hand at fixed offsets, write them into the sandbox folder and then call Load, so the
 * file and the game's weapon list must be ready before that call. Two layouts are covered: 58-byte
 * records behind a 16-byte header, and 72-byte records with no header.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "game/liveclash/live_clash_unit_data.h"
#include "game/state/game.h"
#include "game/support/settings_sandbox.h"

namespace {

void PutU16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
// Low byte first; the cast to unsigned keeps the shifts well defined for negatives, so -5 is
// stored as FB FF FF FF.
void PutI32(std::vector<uint8_t>& b, size_t at, int32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}

// One record of the current layout: five 10-byte arm slots start at offset 4, each a 16-bit kind
// and two 32-bit muzzle coordinates, which puts the picture number at 4 + 5 * 10 = 54.
std::vector<uint8_t> Record(uint16_t weapon, uint8_t figure, int32_t picture) {
  std::vector<uint8_t> r(58, 0);
  PutU16(r, 0, weapon);
  r[2] = figure;
  PutU16(r, 4 + 10 * 2, 17);  // slot 2 fires animation 17
  PutI32(r, 4 + 10 * 2 + 2, -5);
  PutI32(r, 4 + 10 * 2 + 6, 40);
  PutI32(r, 54, picture);
  return r;
}

class UnitDataTest : public ::testing::Test {
 protected:
  // An ofstream creates no folders, so without this the write would fail silently.
  void SetUp() override { std::filesystem::create_directories(box.Dir() / "qplc"); }

  void WriteFile(const std::vector<uint8_t>& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are on disk before a
    // test calls Load.
    std::ofstream(box.Dir() / "qplc" / "unitdata.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }

  void AddWeapon(int id) {
    NRXCWeapon w{};
    w.id = static_cast<uint16_t>(id);
    game.Master().weapons.push_back(w);
  }

  SettingsSandbox box;
  NRXCGame game;
};

}  // namespace

TEST_F(UnitDataTest, CurrentLayout) {
  std::vector<uint8_t> file = {'L', 'I', 'V', 'E', 'C', 'L', 'A', 'S', 'H', 'D', 'A', 'T', 'A', '2', ' ', ' '};
  for (auto r : {Record(10, 3, 0), Record(11, 4, 900), Record(10, 7, 0)}) file.insert(file.end(), r.begin(), r.end());
  file.insert(file.end(), 30, 0xEE);  // trailing bytes that fill no record
  WriteFile(file);
  AddWeapon(10);
  AddWeapon(12);
  AddWeapon(6000);  // from saved data: no default

  NRXCLiveClashUnitData data;
  data.Load(game);
  // Both records of weapon 10 count, although Find reaches just one of them.
  EXPECT_EQ(data.Count(), 4);  // three read, one default
  const NRXCLiveClashUnitRecord* r = data.Find(10);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->figureKind, 7);  // the later record of a weapon wins
  // A picture number of 0 in the file reads as the weapon's own number; the default record of
  // weapon 12 below keeps its 0.
  EXPECT_EQ(r->pictureNumber, 10);
  EXPECT_EQ(r->arms[2].kind, 17);
  EXPECT_EQ(r->arms[2].muzzleX, -5);
  EXPECT_EQ(r->arms[2].muzzleY, 40);
  EXPECT_EQ(data.Find(11)->pictureNumber, 900);
  const NRXCLiveClashUnitRecord* zero = data.Find(12);
  ASSERT_NE(zero, nullptr);
  EXPECT_EQ(zero->figureKind, 0);
  EXPECT_EQ(zero->pictureNumber, 0);
  EXPECT_EQ(data.Find(6000), nullptr);
  EXPECT_EQ(data.Find(15000), nullptr);
  EXPECT_EQ(data.Find(-1), nullptr);
}

TEST_F(UnitDataTest, OldLayoutFromOffsetZero) {
  std::vector<uint8_t> old(72 * 2, 0);
  old[4] = 9;
  // Old arm slots take 12 bytes from offset 8, with the coordinates at +4 and +8.
  PutU16(old, 8 + 12 * 4, 33);
  PutI32(old, 8 + 12 * 4 + 4, 12);
  PutI32(old, 8 + 12 * 4 + 8, -3);
  // The low 16 bits give the weapon, 0x0015 = 21, while the whole value stays the picture number.
  PutI32(old, 68, 0x00020015);  // weapon 21, picture 0x20015
  PutI32(old, 72 + 68, 20000);  // a weapon number beyond the index is dropped
  WriteFile(old);
  NRXCLiveClashUnitData data;
  data.Load(game);
  EXPECT_EQ(data.Count(), 1);
  const NRXCLiveClashUnitRecord* r = data.Find(21);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->figureKind, 9);
  EXPECT_EQ(r->arms[4].kind, 33);
  EXPECT_EQ(r->arms[4].muzzleX, 12);
  EXPECT_EQ(r->arms[4].muzzleY, -3);
  EXPECT_EQ(r->pictureNumber, 0x00020015);
}

TEST_F(UnitDataTest, MissingOrTinyFile) {
  AddWeapon(3);
  NRXCLiveClashUnitData none;
  none.Load(game);
  EXPECT_EQ(none.Count(), 0);
  EXPECT_EQ(none.Find(3), nullptr);
  // Sixteen bytes hold no full record, yet the file exists, so weapon 3 gets its default, unlike
  // with no file.
  WriteFile(std::vector<uint8_t>(16, 'x'));
  NRXCLiveClashUnitData tiny;
  tiny.Load(game);
  EXPECT_EQ(tiny.Count(), 1);
  EXPECT_NE(tiny.Find(3), nullptr);
}

// Kinds beyond the film's tables would index past them: they read as none.
TEST_F(UnitDataTest, KindsBeyondTheTablesReadAsNone) {
  struct Case {
    uint8_t figure;
    uint16_t animation;
    int wantFigure;
    // 39 and 83 are the highest kinds kept; figure and animation are checked separately.
    int wantAnimation;
  } cases[] = {{39, 83, 39, 83}, {40, 84, 0, 0}, {255, 0xFFFF, 0, 0}, {0, 1, 0, 1}};
  std::vector<uint8_t> file = {'L', 'I', 'V', 'E', 'C', 'L', 'A', 'S', 'H', 'D', 'A', 'T', 'A', '2', ' ', ' '};
  std::vector<uint8_t> old;
  uint16_t weapon = 100;
  for (const Case& c : cases) {
    auto r = Record(weapon++, c.figure, 0);
    PutU16(r, 4, c.animation);
    file.insert(file.end(), r.begin(), r.end());
  }
  WriteFile(file);
  NRXCLiveClashUnitData data;
  data.Load(game);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const NRXCLiveClashUnitRecord* r = data.Find(100 + static_cast<int>(i));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->figureKind, cases[i].wantFigure) << i;
    EXPECT_EQ(r->arms[0].kind, cases[i].wantAnimation) << i;
  }
  std::vector<uint8_t> o(72, 0);
  o[4] = 41;
  PutU16(o, 8, 90);
  PutI32(o, 68, 7);
  // The converter applies the same limits: figure 41 and animation 90 both become 0.
  const NRXCLiveClashUnitRecord converted = NRXCLiveClashUnitData::ConvertOldRecord(o.data());
  EXPECT_EQ(converted.figureKind, 0);
  EXPECT_EQ(converted.arms[0].kind, 0);
}

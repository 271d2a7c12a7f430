/*
 * Checks the fixed byte layout of the game's records and the rules of the tables built from them.
 * Random images go through FromBytes and ToBytes and must come back unchanged; single fields are
 * compared with the bytes at their offsets, and short, overlong and out-of-range input is tried as
 * well. The later tests work on a game's troop tables, destroyed troop lists, goal counts and hex
 * lists. Most of those call InitTables() first and RecountTroops() after filling slots directly,
 * since the counts do not follow by themselves.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <vector>

#include "game/state/game.h"
#include "game/state/query_fixture.h"

using namespace nrxc;

namespace {

// A fixed seed gives the same bytes on every run, because the sequence of mt19937 is set by the
// standard. A failure can therefore be repeated.
std::vector<uint8_t> RandomBytes(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> v(n);
  for (auto& b : v) b = static_cast<uint8_t>(rng());
  return v;
}

// Reads width bytes, up to eight, low byte first. It works without the record classes, so a
// mistake in their reading cannot hide itself.
uint64_t LeAt(const std::vector<uint8_t>& b, size_t at, size_t width) {
  uint64_t v = 0;
  for (size_t i = 0; i < width; ++i) v |= static_cast<uint64_t>(b[at + i]) << (8 * i);
  return v;
}

// Every byte of an arbitrary image, reserved ones included, comes back as it
// was read.
template <class Record>
void ExpectRoundTrip(std::vector<uint8_t> image) {
  Record r;
  r.FromBytes(image.data(), image.size());
  // Filled with 0xCC so that a byte ToBytes() forgets to write shows up as a difference. An image
  // may hold 0xCC in that very place, which is one reason to run many seeds.
  std::vector<uint8_t> out(image.size(), 0xCC);
  r.ToBytes(out.data());
  EXPECT_EQ(out, image);
}

}  // namespace

TEST(Records, RoundTripIsByteExact) {
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    ExpectRoundTrip<NRXCTroop>(RandomBytes(kTroopRecordSize, seed));
    ExpectRoundTrip<NRXCDestroyedTroop>(RandomBytes(kDestroyedTroopRecordSize, seed));
    ExpectRoundTrip<NRXCBuilding>(RandomBytes(kBuildingRecordSize, seed));
    ExpectRoundTrip<NRXCGameProgress>(RandomBytes(kProgressRecordSize, seed));
    ExpectRoundTrip<NRXCMapCell>(RandomBytes(kMapCellSize, seed));
    auto side = RandomBytes(kSideRecordSize, seed);
    // Reading clamps the troop limit to 1000, so a larger random value would not come back
    // unchanged. With a high byte of at most 2, the limit stays at or below 767.
    side[48] = static_cast<uint8_t>(seed * 37);  // a troop limit within the table
    side[49] = static_cast<uint8_t>(seed % 3);
    ExpectRoundTrip<NRXCSide>(side);
  }
}

TEST(Records, FieldsSitAtTheirOffsets) {
  const auto t = RandomBytes(kTroopRecordSize, 7);
  NRXCTroop troop;
  troop.FromBytes(t.data(), t.size());
  EXPECT_EQ(troop.weaponId, LeAt(t, 36, 2));
  EXPECT_EQ(troop.col, t[39]);
  EXPECT_EQ(troop.fuel, LeAt(t, 48, 2));
  EXPECT_EQ(troop.cargo[7], LeAt(t, 70, 2));
  EXPECT_EQ(troop.carrierTable, t[93]);
  EXPECT_EQ(troop.units[9], t[104]);
  // Signed fields are cast to unsigned so that the comparison is of bits; a random value with its
  // top bit set would otherwise differ from LeAt().
  EXPECT_EQ(static_cast<uint16_t>(troop.autoMoveTargetRow), LeAt(t, 140, 2));
  EXPECT_EQ(troop.troopNumber, LeAt(t, 152, 2));
  EXPECT_EQ(static_cast<uint64_t>(troop.distinction), LeAt(t, 154, 8));
  EXPECT_EQ(0, std::memcmp(troop.name, &t[1], 34));

  const auto s = RandomBytes(kSideRecordSize, 8);
  NRXCSide side;
  side.FromBytes(s.data(), s.size());
  EXPECT_EQ(side.funds, LeAt(s, 50, 4));
  EXPECT_EQ(side.thinkOpponent, LeAt(s, 76, 2));
  EXPECT_EQ(side.buildingsCaptured, LeAt(s, 102, 4));
  EXPECT_EQ(side.fundsAtStart, LeAt(s, 124, 8));
  EXPECT_EQ(side.fundsMax, LeAt(s, 154, 4));
  EXPECT_EQ(side.seaShare, s[161]);

  const auto b = RandomBytes(kBuildingRecordSize, 9);
  NRXCBuilding building;
  building.FromBytes(b.data(), b.size());
  EXPECT_EQ(static_cast<uint32_t>(building.col), LeAt(b, 2, 4));
  EXPECT_EQ(static_cast<uint32_t>(building.row), LeAt(b, 6, 4));
  EXPECT_EQ(building.garrison[5].index, LeAt(b, 34, 2));
  EXPECT_EQ(building.weaponRef, LeAt(b, 38, 2));
  EXPECT_EQ(building.linkFlags, LeAt(b, 46, 2));

  const auto p = RandomBytes(kProgressRecordSize, 10);
  NRXCGameProgress progress;
  progress.FromBytes(p.data(), p.size());
  EXPECT_EQ(progress.gameKind, LeAt(p, 22, 2));
  EXPECT_EQ(progress.transportUnitsLost[8], LeAt(p, 106, 2));
  // Eight names of 260 bytes start at byte 124: the last begins at 1944 and ends at 2204, where
  // the turn order follows.
  EXPECT_EQ(0, std::memcmp(progress.anthemNames[7], &p[124 + 7 * 260], 260));
  EXPECT_EQ(progress.nextTurnOrder[0], p[2204]);
  EXPECT_EQ(progress.campaignMapIndex, LeAt(p, 2600, 2));

  const auto c = RandomBytes(kMapCellSize, 11);
  NRXCMapCell cell;
  cell.FromBytes(c.data(), c.size());
  EXPECT_EQ(cell.overlay, LeAt(c, 4, 2));
  EXPECT_EQ(cell.layerMarks2, c[15]);
}

TEST(Records, ShorterOlderRecordLeavesMissingFieldsZero) {
  // A troop record of an older size that ended before the troop number.
  auto t = RandomBytes(kTroopRecordSize, 3);
  NRXCTroop troop;
  // Only bytes 0 to 151 are given. The troop number begins at 152 and must be 0, while byte 151 is
  // the last one taken.
  troop.FromBytes(t.data(), 152);
  EXPECT_EQ(troop.troopNumber, 0);
  EXPECT_EQ(troop.distinction, 0);
  EXPECT_EQ(troop.reserved151, t[151]);

  // The previous content never leaks into the missing fields.
  NRXCSide side;
  side.fundsMax = 12345;
  auto s = RandomBytes(kSideRecordSize, 4);
  // fundsMax begins at byte 154, the first one missing. The 12345 set above has to be cleared, not
  // kept.
  side.FromBytes(s.data(), 154);
  EXPECT_EQ(side.fundsMax, 0u);
  EXPECT_EQ(side.seaShare, 0);

  NRXCGameProgress progress;
  progress.turn = 9;
  progress.campaignMapIndex = 3;
  auto p = RandomBytes(kProgressRecordSize, 5);
  progress.FromBytes(p.data(), 2340);
  EXPECT_EQ(progress.turn, LeAt(p, 0, 2));
  EXPECT_EQ(progress.campaignPath[0], 0);
  EXPECT_EQ(progress.campaignMapIndex, 0);

  NRXCBuilding building;
  auto b = RandomBytes(kBuildingRecordSize, 6);
  // A length of 0 is allowed here and gives a record of zeros, whereas a size word of 0 in a file
  // is refused.
  building.FromBytes(b.data(), 0);
  EXPECT_EQ(building.col, 0);
  EXPECT_EQ(building.owner, 0);
}

TEST(Records, OverlongImageIsCutToTheRecord) {
  auto p = RandomBytes(kProgressRecordSize + 100, 12);
  NRXCGameProgress progress;
  // FromBytes() ignores the 100 surplus bytes. The campaign map index is checked because it is the
  // last word of the record and lies next to the cut.
  progress.FromBytes(p.data(), p.size());
  EXPECT_EQ(progress.campaignMapIndex, LeAt(p, 2600, 2));
}

TEST(Records, TroopLimitFromAFileIsClampedToTheTable) {
  struct Case {
    uint16_t stored;
    uint16_t expected;
  } cases[] = {{0, 0}, {200, 200}, {1000, 1000}, {1001, 1000}, {0xFFFF, 1000}};
  // 1000 is the highest limit kept: 1001 and 0xFFFF both become 1000, and smaller values pass as
  // they are.
  for (const Case& c : cases) {
    std::vector<uint8_t> image(kSideRecordSize, 0);
    image[48] = static_cast<uint8_t>(c.stored);
    image[49] = static_cast<uint8_t>(c.stored >> 8);
    NRXCSide side;
    side.FromBytes(image.data(), image.size());
    EXPECT_EQ(side.troopLimit, c.expected) << c.stored;
  }
}

TEST(Records, SideTroopLimitStaysWithinTheTable) {
  NRXCGame game;
  game.GetSide(2)->troopLimit = 300;
  game.GetSide(3)->troopLimit = 5000;  // set in memory past the reader
  EXPECT_EQ(game.SideTroopLimit(2), 300);
  // The clamp is applied again on this path, because a limit set in memory has not gone through
  // FromBytes(). Numbers that are not one of the eight sides get 200.
  EXPECT_EQ(game.SideTroopLimit(3), kTroopSlots);
  EXPECT_EQ(game.SideTroopLimit(8), 200);
  EXPECT_EQ(game.SideTroopLimit(-1), 200);
  EXPECT_EQ(game.SideTroopLimit(9), 200);
}

TEST(Records, AppearanceWord) {
  NRXCTroop troop;
  EXPECT_FALSE(troop.IsUsed());
  troop.appearLow = 0xE8;
  troop.appearHigh = 3;
  // 0x03E8 is 1000, the carry-over value. A troop with it is used but not on the map, so the two
  // questions must not be mixed up.
  EXPECT_EQ(troop.Appearance(), kAppearCarryOver);
  EXPECT_TRUE(troop.IsUsed());
  EXPECT_FALSE(troop.IsOnMap());
  troop.SetAppearance(1);
  EXPECT_TRUE(troop.IsOnMap());
  // Setting 1 must clear the high byte as well; a leftover 3 would make it 769.
  EXPECT_EQ(troop.appearHigh, 0);
  troop.SetAppearance(999);
  EXPECT_EQ(troop.Appearance(), 999);
}

TEST(Records, ProgressResetIsAFreshMap) {
  NRXCGameProgress progress;
  progress.turn = 7;
  progress.currentSide = 4;
  progress.gameResult = 2;
  progress.viewSide = 1;
  progress.Reset();
  EXPECT_EQ(progress.turn, 0);
  EXPECT_EQ(progress.phase, 1);
  EXPECT_EQ(progress.currentSide, 0);
  // The view side starts at 8, outside the sides 0 to 7, while the current side starts at 0.
  EXPECT_EQ(progress.viewSide, 8);
  EXPECT_EQ(progress.gameResult, 0);

  NRXCScenarioOrigin::Set(progress, 3, 14);
  EXPECT_EQ(progress.fromScenarioMap, 1);
  EXPECT_EQ(progress.originRoot, 3);
  EXPECT_EQ(progress.originNode, 14);
}

TEST(Records, DestroyedTroopListDropsItsOldestWhenFull) {
  NRXCGame game;
  game.InitTables();
  // One entry more than the list holds. The first is dropped and the others move down, so entry 0
  // has number 2 and entry 99 has number 101.
  for (int i = 1; i <= 101; ++i) {
    NRXCDestroyedTroop e;
    e.turn = static_cast<uint8_t>(i);
    e.troopNumber = static_cast<uint8_t>(i);
    game.AppendDestroyedTroop(2, e);
  }
  EXPECT_EQ(game.GetTroopExtra(2, 0)->troopNumber, 2);
  EXPECT_EQ(game.GetTroopExtra(2, 98)->troopNumber, 100);
  EXPECT_EQ(game.GetTroopExtra(2, 99)->troopNumber, 101);
  EXPECT_TRUE(game.GetTroopExtra(3, 0)->IsFree());

  // A freed entry is filled before the list shifts.
  game.GetTroopExtra(2, 40)->turn = 0;
  NRXCDestroyedTroop e;
  e.turn = 9;
  e.troopNumber = 200;
  // Turn 0 is what marks an entry as free, so entry 40 takes the new troop and entry 0 keeps
  // number 2. Every listed entry therefore needs a turn other than 0.
  game.AppendDestroyedTroop(2, e);
  EXPECT_EQ(game.GetTroopExtra(2, 40)->troopNumber, 200);
  EXPECT_EQ(game.GetTroopExtra(2, 0)->troopNumber, 2);

  game.AppendDestroyedTroop(8, e);  // the civilians keep no list
}

TEST(Records, TroopTablesAndCounts) {
  NRXCGame game;
  game.InitTables();
  EXPECT_EQ(game.Troops().GetTroopCount(0), 0);
  game.Troops().GetTroop(3, 10)->SetAppearance(1);
  game.Troops().GetTroop(103, 4)->SetAppearance(1);
  game.Troops().RecountTroops(3);
  game.Troops().RecountTroops(103);
  // The count is the highest used slot plus one: slot 10 gives 11 and slot 4 gives 5. Tables 3 and
  // 103 are separate, each with its own count.
  EXPECT_EQ(game.Troops().GetTroopCount(3), 11);
  EXPECT_EQ(game.Troops().GetTroopCount(103), 5);
  EXPECT_NE(game.Troops().GetTroop(3, 4), game.Troops().GetTroop(103, 4));
  // Numbers without a table give 0, and a count set too high is cut to the number of slots.
  EXPECT_EQ(game.Troops().GetTroopCount(9), 0);
  EXPECT_EQ(game.Troops().GetTroopCount(108), 0);
  game.Troops().SetTroopCount(2, 5000);
  EXPECT_EQ(game.Troops().GetTroopCount(2), kTroopSlots);
}

TEST(Records, CountStartGoals) {
  NRXCGame game;
  game.InitTables();
  NRXCTroop* goal = game.Troops().GetTroop(1, 0);
  goal->SetAppearance(1);
  goal->goalMarks = 0x04;
  NRXCTroop* transport = game.Troops().GetTroop(1, 2);
  transport->SetAppearance(1);
  transport->goalMarks = 0x02;
  transport->units[0] = 5;
  transport->units[3] = 1;
  NRXCTroop* freeSlot = game.Troops().GetTroop(1, 1);  // marks on a free slot do not count
  freeSlot->goalMarks = 0x07;
  // Makes the count 3, so the marked but free slot 1 lies inside the range that is searched. It
  // must be skipped for being free, not for being out of reach.
  game.Troops().RecountTroops(1);

  NRXCGameProgress& progress = game.Progress();
  progress.transportUnitsDelivered[1] = 9;
  progress.transportUnitsLost[1] = 9;
  progress.CountStartGoals(game);
  EXPECT_EQ(progress.goalTroopsAtStart[1], 1);
  // Counts units that are not empty, not their strength: the values 5 and 1 make 2, not 6. The
  // delivered and lost counts set above start again from 0.
  EXPECT_EQ(progress.transportUnitsAtStart[1], 2);
  EXPECT_EQ(progress.transportUnitsDelivered[1], 0);
  EXPECT_EQ(progress.transportUnitsLost[1], 0);
  EXPECT_EQ(progress.goalTroopsAtStart[0], 0);
}

TEST(Records, HexListsRemoveOnlyTheFirstMatch) {
  NRXCGame game;
  game.Kind7Hexes() = {{1, 1, 5, {}}, {2, 3, 6, {}}, {2, 3, 7, {}}, {4, 4, 8, {}}};
  game.RemoveKind7Hex(2, 3);
  ASSERT_EQ(game.Kind7Hexes().size(), 3u);
  // The first entry at (2,3), with durability 6, is gone and the later ones have moved down in
  // order. An index kept from before a removal may therefore point at another hex.
  EXPECT_EQ(game.GetKind7Hex(1)->durability, 7);
  EXPECT_EQ(game.GetKind7Hex(2)->durability, 8);
  game.RemoveKind7Hex(9, 9);
  EXPECT_EQ(game.Kind7Hexes().size(), 3u);
  game.Kind10Hexes() = {{0, 0, 1, {}}};
  game.RemoveKind10Hex(0, 0);
  EXPECT_TRUE(game.Kind10Hexes().empty());
}

TEST(Records, VictoryFlagsAreFiveBytesASide) {
  NRXCGame game;
  std::array<uint8_t, 40> in{};
  for (int i = 0; i < 40; ++i) in[i] = static_cast<uint8_t>(i + 1);
  game.SetVictoryFlags(in.data());
  // Side 1 owns bytes 5 to 9 of the 40, which hold 6 to 10: the first is its capture goal and the
  // last its turn limit outcome.
  EXPECT_EQ(game.GetSide(1)->goalCapture, 6);
  EXPECT_EQ(game.GetSide(1)->turnLimitOutcome, 10);
  std::array<uint8_t, 40> out{};
  game.GetVictoryFlags(out.data());
  EXPECT_EQ(out, in);
}

TEST(Records, TransportTargetOfATable) {
  NRXCGame game;
  game.InitTables();
  game.Troops().GetTroop(4, 3)->SetAppearance(1);
  game.Troops().RecountTroops(4);
  EXPECT_FALSE(game.SideHasTransportTarget(4));
  // The mark 0x02 makes a troop a transport target; being on the map is not enough, as the check
  // above shows.
  game.Troops().GetTroop(4, 3)->goalMarks = 0x02;
  EXPECT_TRUE(game.SideHasTransportTarget(4));
  EXPECT_FALSE(game.SideHasTransportTarget(5));
}

// The destroyed troop's entry: the low bytes of the turn and of its number,
// its name, weapon and hex, and the sides that could see it.
TEST(Records, RecordDestroyedTroopFillsTheEntry) {
  qtest::QueryGame q;
  q.AddWeapon(7);
  for (int s : {0, 1, 2}) q.PlaySide(s);
  q->SetRuleOption(kRuleSearch, 1);
  NRXCTroop& t = q.AddTroop(1, 4, 7, 3, 5);
  // Number 0x1234 and turn 0x0102 have different high and low bytes, so the checks for 0x34 and
  // 0x02 prove which byte the entry keeps.
  t.troopNumber = 0x1234;
  std::strcpy(t.name, "第三中隊");
  q->Progress().turn = 0x0102;
  q->GetSightGrid()->Mark(2, 3, 5, 0);  // side 2 sees the hex; side 0 does not
  q->RecordDestroyedTroop(1, 4);
  const NRXCDestroyedTroop& e = *q->GetTroopExtra(1, 0);
  EXPECT_EQ(e.turn, 0x02);
  EXPECT_EQ(e.troopNumber, 0x34);
  EXPECT_STREQ(e.name, "第三中隊");
  EXPECT_EQ(e.weaponId, 7);
  EXPECT_EQ(e.col, 3);
  EXPECT_EQ(e.row, 5);
  EXPECT_EQ(e.seenBy, 0x06);  // its own side and side 2
  EXPECT_TRUE(q->GetTroopExtra(1, 1)->IsFree());
  q->RecordDestroyedTroop(8, 0);  // the civilians keep no list
  // Table 101 must add nothing either; entry 1 of side 1's list is looked at again to make sure
  // that nothing landed there.
  q->RecordDestroyedTroop(101, 0);
  EXPECT_TRUE(q->GetTroopExtra(1, 1)->IsFree());
}

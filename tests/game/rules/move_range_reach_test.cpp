// Reach questions of the move range: a flood ended at its answer agrees
// with the whole flood, and a flood taken from a record made earlier is the
// one a range floods anew, taken only while what it was made from stays.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "game/rules/move_range.h"
#include "game/rules/rules_constants.h"
#include "game/state/game.h"
#include "game/state/query_fixture.h"
#include "game/state/troops/building_index.h"

using namespace nrxc;

namespace {

constexpr int kTankId = 1;     // ground, movement type 3
constexpr int kUnarmedId = 6;  // ground, no armament

// Terrains 1 to 3 costing their number, terrain 4 a wall, terrain 5 a dam.
void AddRoughLandsAndMovers(qtest::QueryGame& q) {
  for (int cost = 1; cost <= 4; ++cost) {
    NRXCLandType& land = q.AddLand(kTerrainBasic, "地");
    for (auto& c : land.moveCost) c = static_cast<uint8_t>(cost == 4 ? 0 : cost);
  }
  NRXCLandType& dam = q.AddLand(kTerrainDam, "ダム");
  for (auto& c : dam.moveCost) c = 1;
  q.AddWeapon(kTankId);
  q.AddWeapon(kUnarmedId);
  q.PlaySide(0);
  q.PlaySide(1);
}

::testing::AssertionResult SameCosts(const NRXCMoveRange& a, const NRXCMoveRange& b) {
  const NRXCGame& game = a.Game();
  for (int r = 0; r < game.Map().height; ++r)
    for (int c = 0; c < game.Map().width; ++c)
      if (a.GetPlainCost(c, r) != b.GetPlainCost(c, r))
        return ::testing::AssertionFailure() << "costs differ at " << c << "," << r << ": " << a.GetPlainCost(c, r)
                                             << " and " << b.GetPlainCost(c, r);
  return ::testing::AssertionSuccess();
}

// Random maps of rough terrain, walls, enemies and zones; a few places, each
// answering within a cost of its own. The flood ends exactly when some place
// is expanded within its cost (one below the limit, not in a hard zone), at
// that place's whole-flood cost; otherwise it runs whole.
TEST(MoveRangeReachTest, AFloodEndedAtItsAnswerAgreesWithTheWholeFlood) {
  std::mt19937 rng(45);
  int cut = 0, whole = 0;
  for (int round = 0; round < 80; ++round) {
    const int w = 6 + static_cast<int>(rng() % 12), h = 6 + static_cast<int>(rng() % 12);
    qtest::QueryGame q(w, h);
    AddRoughLandsAndMovers(q);
    q->SetRuleOption(kRuleZoc, static_cast<uint8_t>(round % 2));
    q->SetRuleOption(kRuleStacking, static_cast<uint8_t>((round / 2) % 2));
    for (int r = 0; r < h; ++r)
      for (int c = 0; c < w; ++c) q->Map().MapCell(c, r)->terrain = static_cast<uint8_t>(rng() % 5);
    q.AddTroop(0, 0, kTankId, static_cast<int>(rng() % w), static_cast<int>(rng() % h));
    for (int e = 0; e < 3; ++e) q.AddTroop(1, e, kUnarmedId, static_cast<int>(rng() % w), static_cast<int>(rng() % h));
    q->RebuildOccupancy(true);
    const int points = 3 + static_cast<int>(rng() % 25);
    const uint8_t marks = static_cast<uint8_t>(round % 3 != 0);
    auto setUp = [&](NRXCMoveRange& range) {
      range.movePoints = points;
      range.useMarks = marks;
    };
    NRXCMoveRange full(*q, 0, 0);
    setUp(full);
    full.Compute();
    std::vector<std::pair<int32_t, int>> places;
    for (int k = static_cast<int>(rng() % 5); k-- > 0;)
      places.push_back({static_cast<int32_t>(rng() % static_cast<uint32_t>(w * h)), static_cast<int>(rng() % 30)});
    bool expected = false;
    for (const auto& [at, within] : places) {
      const int c = at % w, r = at / w, cost = full.GetPlainCost(c, r);
      const bool start = c == full.col && r == full.row;
      if (cost >= 0 && cost <= within && (start || (cost < points && !(full.Marks(c, r) & NRXCMoveRange::kHardZoc))))
        expected = true;
    }
    int32_t stoppedAt = -1;
    int stoppedCost = -1;
    const std::function<bool(int32_t, int)> settled = [&](int32_t at, int cost) {
      for (const auto& [p, within] : places)
        if (p == at && cost <= within) {
          stoppedAt = at;
          stoppedCost = cost;
          return true;
        }
      return false;
    };
    NRXCMoveRange ended(*q, 0, 0);
    setUp(ended);
    const bool wasCut = ended.ComputeUntil(settled);
    ASSERT_EQ(wasCut, expected) << "round " << round;
    if (wasCut) {
      ++cut;
      EXPECT_EQ(stoppedCost, full.GetPlainCost(stoppedAt % w, stoppedAt / w)) << "round " << round;
      EXPECT_EQ(ended.GetPlainCost(stoppedAt % w, stoppedAt / w), stoppedCost) << "round " << round;
    } else {
      ++whole;
      EXPECT_TRUE(SameCosts(ended, full)) << "round " << round;
    }
  }
  EXPECT_GT(cut, 10);
  EXPECT_GT(whole, 10);
}

// A plain flood recorded, the game changed (or not), the range made again
// from the record: it takes the record exactly when nothing the flood reads
// changed, and its costs are always those of a range flooded anew.
TEST(MoveRangeReachTest, ARecordedFloodIsTakenOnlyWhereItsInputsStayTheSame) {
  struct Case {
    const char* change;
    bool taken;
  };
  const Case cases[] = {
      {"nothing", true},
      {"an enemy moves", true},  // a plain range reads no troops
      {"the dam is ruined", false},
      {"the terrain changes", false},
      {"the start moves", false},
      {"the points change", false},
  };
  for (const Case& cs : cases) {
    std::mt19937 rng(7);
    const int w = 12, h = 10;
    qtest::QueryGame q(w, h);
    AddRoughLandsAndMovers(q);
    for (int r = 0; r < h; ++r)
      for (int c = 0; c < w; ++c) q->Map().MapCell(c, r)->terrain = static_cast<uint8_t>(rng() % 4);
    q->Map().MapCell(5, 5)->terrain = 5;
    q.AddBuilding(5, 0, 5, 5);
    q.AddTroop(0, 0, kTankId, 4, 5);
    q.AddTroop(1, 0, kUnarmedId, 9, 2);
    q->RebuildOccupancy(true);
    int col = 4, row = 5, points = 20;
    auto make = [&](const NRXCFloodRecord* record) {
      auto range = std::make_unique<NRXCMoveRange>(*q, 0, 0);
      range->col = col;
      range->row = row;
      range->movePoints = points;
      range->floodOf = record;
      range->Compute();
      return range;
    };
    const auto first = make(nullptr);
    const std::shared_ptr<const NRXCFloodRecord> record = first->RecordFlood();
    ASSERT_TRUE(record) << cs.change;
    const std::string change = cs.change;
    if (change == "an enemy moves") {
      q.AddTroop(1, 0, kUnarmedId, 5, 6);
      q->RebuildOccupancy(true);
    } else if (change == "the dam is ruined") {
      q->GetBuilding(0)->ruined = 1;
    } else if (change == "the terrain changes") {
      q->Map().MapCell(3, 5)->terrain = 4;
      q->Map().TerrainChanged();
    } else if (change == "the start moves") {
      col = 3;
    } else if (change == "the points change") {
      points = 5;
    }
    const auto again = make(record.get());
    const auto fresh = make(nullptr);
    EXPECT_EQ(again->FloodFromRecord(), cs.taken) << cs.change;
    EXPECT_FALSE(fresh->FloodFromRecord());
    EXPECT_TRUE(SameCosts(*again, *fresh)) << cs.change;
    if (!cs.taken) {
      EXPECT_FALSE(SameCosts(*first, *fresh)) << cs.change << ": the change must tell in the costs";
    }
  }
}

// Ranges that read marks, the safe map or mines are made of more than the
// tables: they take no record of a plain range, and record their own whole,
// which a twin takes while the troops stay and not when an enemy comes near
// a range that reads troops.
TEST(MoveRangeReachTest, RangesThatReadMarksKeepRecordsOfTheirOwn) {
  struct Case {
    const char* options;
    bool marks, safe, mines;
  };
  const Case cases[] = {{"troop marks", true, false, false},
                        {"troop marks and the safe map", true, true, false},
                        {"mines avoided", false, false, true}};
  for (const Case& cs : cases) {
    qtest::QueryGame q(8, 8);
    AddRoughLandsAndMovers(q);
    q.AddTroop(0, 0, kTankId, 3, 3);
    q.AddTroop(1, 0, kUnarmedId, 7, 7);
    q->RebuildOccupancy(true);
    auto make = [&](bool plain, const NRXCFloodRecord* record) {
      auto range = std::make_unique<NRXCMoveRange>(*q, 0, 0);
      range->movePoints = 10;
      range->useMarks = static_cast<uint8_t>(!plain && cs.marks);
      range->safe = static_cast<uint8_t>(!plain && cs.safe);
      range->avoidMines = static_cast<uint8_t>(!plain && cs.mines);
      range->floodOf = record;
      range->Compute();
      return range;
    };
    const auto plainRecord = make(true, nullptr)->RecordFlood();
    ASSERT_TRUE(plainRecord) << cs.options;
    const auto own = make(false, plainRecord.get());
    EXPECT_FALSE(own->FloodFromRecord()) << cs.options;
    const auto record = own->RecordFlood();
    ASSERT_TRUE(record) << cs.options;
    const auto twin = make(false, record.get());
    EXPECT_TRUE(twin->FloodFromRecord()) << cs.options;
    EXPECT_TRUE(SameCosts(*twin, *own)) << cs.options;
    q->SetHexTroop(7, 7, kLayerGround, 0, 0);
    q.AddTroop(1, 0, kUnarmedId, 4, 3);
    q->RebuildOccupancy(true);
    const auto after = make(false, record.get());
    const auto fresh = make(false, nullptr);
    EXPECT_EQ(after->FloodFromRecord(), !cs.marks) << cs.options;
    EXPECT_TRUE(SameCosts(*after, *fresh)) << cs.options;
    if (cs.marks) {
      EXPECT_FALSE(SameCosts(*fresh, *own)) << cs.options << ": the enemy must tell in the costs";
    }
  }
}

}  // namespace

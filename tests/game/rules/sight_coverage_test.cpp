#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/rules/sight_visitors.h"
#include "game/state/game.h"
#include "game/state/query_fixture.h"

using namespace nrxc;

namespace {

constexpr int kScoutId = 1;     // sight 3 in every layer
constexpr int kTankId = 2;      // ground, no sight
constexpr int kPlaneId = 3;     // layer 1
constexpr int kStealthId = 4;   // detection distance 2
constexpr int kHiderId = 5;     // concealed detection 1
constexpr int kLauncherId = 6;  // covers layer 1 from 2 to 3 hexes
constexpr int kRadarId = 7;     // coverage radius 2
constexpr int kLookoutId = 8;   // ground sight 5

class SightCoverageTest : public ::testing::Test {
 protected:
  SightCoverageTest() : q(12, 12) {
    NRXCWeapon& scout = q.AddWeapon(kScoutId);
    for (auto& s : scout.sight) s = 3;
    scout.sight[1] = 0;
    q.AddWeapon(kTankId);
    q.AddWeapon(kPlaneId, 1, 1);
    q.AddWeapon(kStealthId).detection = 2;
    q.AddWeapon(kHiderId).concealedDetection = 1;
    NRXCArmament& sam = q.AddArmament(10);
    sam.range = 3;
    sam.hit[1] = 50;
    sam.attributes = kArmamentBeyondAdjacent;
    NRXCWeapon& launcher = q.AddWeapon(kLauncherId);
    launcher.slots[0].armamentId = 10;
    launcher.packs[0].ammo[0] = 4;
    launcher.interception[1] = 5;
    q.AddWeapon(kRadarId).coverageRadius = 2;
    q.AddWeapon(kLookoutId).sight[kLayerGround] = 5;
    q.PlaySide(0);
    q.PlaySide(1);
  }

  qtest::QueryGame q;
};

TEST_F(SightCoverageTest, RuleThreeOffSeesEverything) {
  q.AddTroop(1, 0, kTankId, 9, 9);
  q->UpdateSearch();
  for (int l = 0; l < 6; ++l) EXPECT_TRUE(q->GetSightGrid()->IsSeenBy(5, 0, 0, l));
  q->SetRuleOption(kRuleLayeredSearch, 1);
  q->UpdateSearch();
  for (int l = 0; l < 6; ++l) EXPECT_TRUE(q->GetSightGrid()->TestBit(5, 11, 11, l));
  EXPECT_TRUE(q->IsTroopSeenBy(0, 1, 0));
}

TEST_F(SightCoverageTest, SightByLayerWithAndWithoutRuleFour) {
  q->SetRuleOption(kRuleSearch, 1);
  q.AddTroop(0, 0, kScoutId, 1, 1);
  q.AddTroop(1, 0, kTankId, 3, 1);   // 2 away, ground
  q.AddTroop(1, 1, kPlaneId, 4, 1);  // 3 away, layer 1
  q.AddTroop(1, 2, kTankId, 6, 1);   // 5 away
  q->RebuildOccupancy(true);
  struct Case {
    int rule4;
    bool ground, plane, far;
  } cases[] = {{0, true, true, false}, {1, true, false, false}};
  for (const Case& c : cases) {
    q->SetRuleOption(kRuleLayeredSearch, static_cast<uint8_t>(c.rule4));
    q->UpdateSearch();
    EXPECT_EQ(q->IsTroopSeenBy(0, 1, 0), c.ground) << c.rule4;
    EXPECT_EQ(q->IsTroopSeenBy(0, 1, 1), c.plane) << c.rule4;
    EXPECT_EQ(q->IsTroopSeenBy(0, 1, 2), c.far) << c.rule4;
    EXPECT_TRUE(q->IsTroopSeenBy(1, 1, 2));  // own troops always
  }
  // Without layered sight every mark lands in layer 0.
  q->SetRuleOption(kRuleLayeredSearch, 0);
  q->ResetSideGrids();
  q->UpdateSearch();
  EXPECT_TRUE(q->GetSightGrid()->TestBit(0, 3, 1, 0));
  EXPECT_FALSE(q->GetSightGrid()->TestBit(0, 3, 1, kLayerGround));
}

TEST_F(SightCoverageTest, DetectionDistanceNeedsADetectorClose) {
  q->SetRuleOption(kRuleSearch, 1);
  q.AddTroop(0, 0, kLookoutId, 1, 1);
  q.AddTroop(1, 0, kStealthId, 6, 1);  // 5 away: in sight, beyond detection
  q->RebuildOccupancy(true);
  q->UpdateSearch();
  EXPECT_FALSE(q->IsTroopSeenBy(0, 1, 0));
  q.AddTroop(0, 1, kScoutId, 4, 1);  // 2 away with sight 3 in the ground layer
  q->RebuildOccupancy(true);
  q->UpdateSearch();
  EXPECT_TRUE(q->IsTroopSeenBy(0, 1, 0));
  NRXCDetectorVisitor v(*q, 0, 1, kLayerGround);
  v.Run(6, 1, 2);
  EXPECT_EQ(v.found, 1);
}

TEST_F(SightCoverageTest, ConcealmentWithRuleTen) {
  q->SetRuleOption(kRuleSearch, 1);
  q->Master().landTypes[0].flags = kTerrainFlagConceal;
  q.AddTroop(0, 0, kScoutId, 1, 1);
  q.AddTroop(1, 0, kHiderId, 3, 1);
  q->RebuildOccupancy(true);
  q->UpdateSearch();
  EXPECT_TRUE(q->IsTroopSeenBy(0, 1, 0));
  q->SetRuleOption(kRuleConcealment, 1);
  EXPECT_FALSE(q->IsTroopSeenBy(0, 1, 0));
  q.AddTroop(0, 0, kScoutId, 2, 1);
  q->RebuildOccupancy(true);
  q->UpdateSearch();
  EXPECT_TRUE(q->IsTroopSeenBy(0, 1, 0));
}

TEST_F(SightCoverageTest, TroopInsideACarrierIsNeverSeenByAHostileSide) {
  q->SetRuleOption(kRuleSearch, 1);
  q.AddTroop(0, 0, kScoutId, 1, 1);
  NRXCTroop& cargo = q.AddTroop(1, 0, kTankId, 2, 1);
  cargo.flags |= kTroopCarried;
  q->UpdateSearch();
  EXPECT_FALSE(q->IsTroopSeenBy(0, 1, 0));
  EXPECT_TRUE(q->IsTroopSeenBy(1, 1, 0));
}

TEST_F(SightCoverageTest, CurrentSideKeepsWhatItHasSeen) {
  q->SetRuleOption(kRuleSearch, 1);
  q.AddTroop(0, 0, kScoutId, 1, 1);
  q.AddTroop(1, 0, kScoutId, 9, 9);
  q->UpdateSearch();
  q->Troops().GetTroop(0, 0)->col = 5;  // moved without marking
  q->Progress().currentSide = 0;
  q->RefreshCurrentSideSearch();
  EXPECT_TRUE(q->GetSightGrid()->TestBit(0, 1, 1, 0));  // kept
  EXPECT_TRUE(q->GetSightGrid()->TestBit(1, 9, 9, 0));
  q->Progress().currentSide = 1;
  q->RefreshHostileSight();
  EXPECT_TRUE(q->GetSightGrid()->TestBit(0, 5, 1, 0));  // side 0 marked anew
  EXPECT_TRUE(q->GetSightGrid()->TestBit(1, 9, 9, 0));
}

TEST_F(SightCoverageTest, LauncherWithoutAdjacentFireCoversARing) {
  q.AddTroop(0, 0, kLauncherId, 5, 5);
  q->Progress().viewSide = 0;
  q->RebuildOccupancy(true);
  q->RebuildInterceptMaps();
  const NRXCSideFlagGrids& g = *q->GetInterceptGrids();
  EXPECT_EQ(g.LayerBits(5, 5, 1), 0);
  EXPECT_EQ(g.LayerBits(4, 5, 1), 0);  // ring 1: the hole
  EXPECT_EQ(g.LayerBits(3, 5, 1), 1);  // ring 2
  EXPECT_EQ(g.LayerBits(2, 5, 1), 1);  // ring 3
  EXPECT_EQ(g.LayerBits(1, 5, 1), 0);  // beyond the armament's range
  EXPECT_EQ(g.LayerBits(3, 5, 0), 0);
  // Ring 2 from its start south-west of the centre: the first step of the
  // north-west side and its last step; ring 3 likewise.
  EXPECT_EQ(g.WordAt(4, 6, 0), 1u << 3);
  EXPECT_EQ(g.WordAt(3, 5, 0), 1u << 7);
  EXPECT_EQ(g.WordAt(3, 7, 0), 1u << 6);
  EXPECT_EQ(g.WordAt(2, 5, 0), 1u << 18);
  EXPECT_EQ(g.WordAt(3, 5, 1), 0u);
  EXPECT_EQ(g.AnyLayerBits(3, 5), 1);
}

TEST_F(SightCoverageTest, UnseenCoverIsMarkedButNotShown) {
  q->SetRuleOption(kRuleSearch, 1);
  q.AddTroop(0, 0, kLauncherId, 5, 5);
  q->Progress().viewSide = 1;
  q->RebuildOccupancy(true);
  q->UpdateSearch();
  q->RebuildInterceptMaps();
  const NRXCSideFlagGrids& g = *q->GetInterceptGrids();
  EXPECT_EQ(g.LayerBits(3, 5, 1), 1);
  EXPECT_EQ(g.AnyLayerBits(3, 5), 0);
  EXPECT_EQ(g.WordAt(3, 5, 2), 0u);
  // A troop of side 1 there is under side 0's cover.
  NRXCTroop& plane = q.AddTroop(1, 0, kPlaneId, 3, 5);
  (void)plane;
  EXPECT_TRUE(q->TestInterceptGrid(1, 0, 3, 5));
  EXPECT_FALSE(q->TestInterceptGrid(1, 0, 5, 5));
}

TEST_F(SightCoverageTest, CoverageRadiusOutline) {
  q.AddTroop(0, 0, kRadarId, 5, 5);
  q->Progress().viewSide = 1;  // hostile viewer with rule option 3 off sees it
  q->RebuildOccupancy(true);
  q->RebuildInterceptMaps();
  const NRXCSideFlagGrid& g = *q->GetCoverageGrid();
  EXPECT_TRUE(g.HasSide(0, 5, 5));
  EXPECT_EQ(g.WordAt(5, 5, 2), 1u);
  EXPECT_EQ(g.WordAt(4, 6, 2), 1u << 6);          // ring 2, north-west side, first step
  EXPECT_EQ(g.WordAt(3, 5, 2), 1u << (6 + 12));   // and its last step
  EXPECT_FALSE(g.HasSide(0, 2, 5));
}

// A rebuild clears the transport marks of the rebuild before and of a
// troop's cover added since, also after the map has changed its size.
TEST_F(SightCoverageTest, TransportMarksMoveWithTheirTroops) {
  NRXCTroop& a = q.AddTroop(1, 0, kTankId, 2, 2);
  NRXCTroop& b = q.AddTroop(0, 0, kTankId, 4, 4);
  a.goalMarks = 2;
  a.transportCol = 7;
  a.transportRow = 8;
  q->RebuildInterceptMaps();
  EXPECT_EQ(q->Map().HexOccupancy(7, 8)->transportTargets, 1u << 1);
  a.transportCol = 3;
  a.transportRow = 3;
  b.goalMarks = 2;
  b.transportCol = 3;
  b.transportRow = 3;
  q->RebuildInterceptMaps();
  EXPECT_EQ(q->Map().HexOccupancy(7, 8)->transportTargets, 0u);
  EXPECT_EQ(q->Map().HexOccupancy(3, 3)->transportTargets, 0x03u);
  // A troop's cover added alone, then the troop no longer a transport.
  b.transportCol = 9;
  b.transportRow = 1;
  q->AddTroopCoverage(0, 0);
  EXPECT_EQ(q->Map().HexOccupancy(9, 1)->transportTargets, 1u);
  b.goalMarks = 0;
  a.goalMarks = 0;
  q->RebuildInterceptMaps();
  EXPECT_EQ(q->Map().HexOccupancy(9, 1)->transportTargets, 0u);
  EXPECT_EQ(q->Map().HexOccupancy(3, 3)->transportTargets, 0u);
  // The same hexes on a narrower map: every hex is cleared.
  a.goalMarks = 2;
  a.transportCol = 5;
  a.transportRow = 5;
  q->RebuildInterceptMaps();
  ASSERT_TRUE(q->Map().SetMapSize(10, 12));
  q->Map().HexOccupancy(6, 6)->transportTargets = 0x80;  // what the wider map left there
  a.goalMarks = 0;
  q->RebuildInterceptMaps();
  for (int r = 0; r < 12; ++r)
    for (int c = 0; c < 10; ++c) EXPECT_EQ(q->Map().HexOccupancy(c, r)->transportTargets, 0u) << c << "," << r;
}

TEST_F(SightCoverageTest, TransportDestinationsAndTurnMarks) {
  NRXCTroop& t = q.AddTroop(1, 0, kTankId, 2, 2);
  t.goalMarks = 2;
  t.transportCol = 7;
  t.transportRow = 8;
  q->Map().MapCell(3, 3)->layerMarks1 = 1;
  q->Map().MapCell(3, 3)->layerMarks2 = 8;
  q->RebuildInterceptMaps();
  EXPECT_EQ(q->Map().HexOccupancy(7, 8)->transportTargets, 1u << 1);
  q->ClearHexTurnMarks();
  EXPECT_EQ(q->Map().MapCell(3, 3)->layerMarks1, 0);
  EXPECT_EQ(q->Map().MapCell(3, 3)->layerMarks2, 0);
  t.jammedBy = 0x06;
  q->ClearJammedBy(1);
  EXPECT_EQ(t.jammedBy, 0x04);
}

// Every byte of the interception grids and the coverage grid, read through
// the grids' own queries over an area larger than either grid.
std::vector<uint32_t> GridBytes(NRXCGame& game) {
  std::vector<uint32_t> out;
  const int w = 20, h = 20;
  if (NRXCSideFlagGrids* g = game.GetInterceptGrids()) {
    out.push_back(static_cast<uint32_t>(g->Width()));
    out.push_back(static_cast<uint32_t>(g->Height()));
    const size_t hexes = static_cast<size_t>(g->Width()) * g->Height();
    for (int k = 0; k < NRXCSideFlagGrids::kCoverLayers; ++k) {
      out.insert(out.end(), g->CoverCells(k), g->CoverCells(k) + hexes);
      out.insert(out.end(), g->ShowCells(k), g->ShowCells(k) + hexes);
    }
    for (int m = 0; m < NRXCSideFlagGrids::kOutlineLayers; ++m)
      out.insert(out.end(), g->OutlineCells(m), g->OutlineCells(m) + hexes);
  }
  if (const NRXCSideFlagGrid* g = game.GetCoverageGrid())
    for (int r = -1; r < h; ++r)
      for (int c = -1; c < w; ++c) {
        uint32_t sides = 0;
        for (int s = 0; s < 8; ++s) sides |= g->HasSide(s, c, r) ? 1u << s : 0u;
        out.push_back(sides);
        out.push_back(g->BitsAt(c, r));
        for (int m = 0; m < 3; ++m) out.push_back(g->WordAt(c, r, m));
      }
  return out;
}

// The visitor-free marking of a troop's cover writes what the visitors
// write: seen and unseen, with and without adjacent fire, every relation,
// a side the grids do not keep, centres by the edges and corners, rings
// past the map, and maps made larger or smaller than their grids.
TEST(CoverMarkingTest, DirectMarksMatchTheVisitors) {
  struct Case {
    int side, layer, relation, col, row, radius, mapWidth, mapHeight;
    bool visible, adjacent;
  };
  const Case cases[] = {
      {0, 1, 0, 5, 5, 3, 12, 12, true, false},   {1, 0, 2, 5, 5, 3, 12, 12, false, false},
      {2, 6, 1, 0, 0, 4, 12, 12, true, true},    {7, 7, 2, 11, 11, 5, 12, 12, true, false},
      {3, 5, 0, 11, 0, 2, 12, 12, true, true},   {4, 2, 1, 0, 11, 1, 12, 12, true, false},
      {5, 3, 2, 6, 1, 20, 12, 12, true, true},   {8, 1, 0, 5, 5, 3, 12, 12, true, true},
      {6, 4, 1, 4, 4, 2, 12, 12, true, false},   {0, 1, 0, 10, 10, 4, 16, 14, true, true},
      {1, 1, 2, 3, 9, 4, 8, 10, true, false},    {2, 0, 0, 7, 7, 6, 8, 8, false, true},
      {0, 2, 2, 5, 6, 2, 12, 12, true, true},    {3, 6, 1, 6, 6, 7, 12, 12, true, false},
      // Ring 2 as the outer ring, a ring 1 that fires only beyond it, the
      // largest disks taken by rows and larger ones walked ring by ring.
      {1, 3, 0, 5, 5, 2, 12, 12, true, false},   {2, 4, 1, 6, 5, 1, 12, 12, true, false},
      {4, 1, 2, 3, 4, 48, 12, 12, true, false},  {5, 0, 0, 9, 2, 48, 12, 12, true, true},
      {6, 5, 1, 2, 7, 49, 12, 12, true, false},  {7, 2, 2, 8, 9, 60, 12, 12, false, true},
      {0, 1, 1, 1, 10, 6, 12, 12, true, true},   {1, 7, 0, 10, 1, 9, 12, 12, true, false},
  };
  for (const Case& k : cases) {
    std::vector<uint32_t> bytes[2];
    for (int fast = 0; fast < 2; ++fast) {
      qtest::QueryGame q(12, 12);
      if (k.mapWidth != 12 || k.mapHeight != 12) q->Map().SetMapSize(k.mapWidth, k.mapHeight);
      // Marks already there stay.
      q->GetInterceptGrids()->Mark(k.side == 8 ? 0 : k.side, 5, 5, k.layer, 1, 0x40, k.relation);
      q->GetCoverageGrid()->Mark(2, 1, 1, 1, 0x80, 1);
      if (fast) {
        NRXCCoverageOutlineVisitor::MarkCover(*q, k.side, k.layer, k.visible, k.adjacent, k.relation, k.col, k.row,
                                              k.radius);
        NRXCCoverageVisitor::MarkCoverage(*q, k.side, k.visible, k.relation, k.col, k.row, k.radius);
      } else {
        NRXCCoverageOutlineVisitor v(*q, k.side, k.layer, k.visible, k.adjacent, k.relation);
        v.RunCover(k.col, k.row, k.radius);
        NRXCCoverageVisitor c(*q, k.side, k.visible, k.relation);
        c.Run(k.col, k.row, k.radius);
      }
      bytes[fast] = GridBytes(*q);
    }
    EXPECT_TRUE(bytes[0] == bytes[1]) << "side " << k.side << " layer " << k.layer << " at " << k.col << "," << k.row
                                      << " radius " << k.radius << " map " << k.mapWidth << "x" << k.mapHeight;
    EXPECT_GT(std::count_if(bytes[1].begin() + 2, bytes[1].end(), [](uint32_t b) { return b != 0; }), 3)
        << "the case should mark something";
  }
}

}  // namespace

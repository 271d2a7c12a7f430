#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

#include "game/state/game.h"
#include "game/state/troops/building_index.h"

namespace {

// Terrain indexes of the fixture's table.
enum : int {
  kPlain = 0,     // kind 0: cost 2 for type 3, impassable for type 17
  kRiver = 1,     // kind 1: impassable for type 3
  kDeepRiver = 2, // kind 2
  kFrozen = 3,    // kind 3
  kRoad = 4,      // kind 9: cost 1 for type 3, 0 for type 17
  kCapital = 5,   // kind 12: cost 3 for type 3
  kSea = 6,       // kind 6: sea mines
  kPillbox = 7,   // kind 7
  kHeliPad = 8,   // kind 16: helicopter landing
  kBridgeBuilding = 49,
  kBridgeHex = 53,
  kSetA = 28,
};

class MapTerrainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game.InitTables();
    ASSERT_TRUE(game.Map().SetMapSize(8, 8));
    game.Master().landTypes.assign(56, NRXCLandType{});
    Land(kPlain, kTerrainBasic, 2, 0).mineFlags = kTerrainMineLand;
    Land(kRiver, kTerrainRiver, 0, 5).mineFlags = kTerrainMineLand;
    Land(kDeepRiver, kTerrainDeepRiver, 0, 0);
    Land(kFrozen, kTerrainFrozenRiver, 4, 0);
    Land(kRoad, kTerrainRoad, 1, 0).flags = kTerrainFlagAirborne;
    Land(kCapital, kTerrainCapital, 3, 0);
    Land(kSea, kTerrainSea, 0, 1).mineFlags = kTerrainMineSea;
    Land(kPillbox, kTerrainPillbox, 2, 0).flags = kTerrainFlagHeliLanding;
    Land(kHeliPad, kTerrainAirport, 1, 0).flags = kTerrainFlagHeliLanding | kTerrainFlagVtolLanding;
    Land(kBridgeBuilding, kTerrainBridge, 1, 0);
    game.Master().riverTerrain = kRiver;
    game.Master().deepRiverTerrain = kDeepRiver;
    game.Master().frozenRiverTerrain = kFrozen;
    game.Master().roadTerrain = kRoad;
    game.Master().pillboxTerrain = kPillbox;
    game.Master().bridgeTileBase = 100;
  }

  NRXCLandType& Land(int index, int kind, int costType3, int costType17) {
    NRXCLandType& l = game.Master().landTypes[index];
    l.kind = static_cast<uint8_t>(kind);
    l.moveCost[3] = static_cast<uint8_t>(costType3);
    l.moveCost[17] = static_cast<uint8_t>(costType17);
    return l;
  }

  NRXCMapCell& Cell(int col, int row) { return *game.Map().MapCell(col, row); }

  NRXCBuilding& AddBuilding(int col, int row, int terrain, int owner) {
    NRXCBuilding b;
    b.col = col;
    b.row = row;
    b.terrainType = static_cast<uint8_t>(terrain);
    b.owner = static_cast<uint8_t>(owner);
    return game.Buildings()[static_cast<size_t>(::AddBuilding(game, b))];
  }

  NRXCGame game;
};

}  // namespace

TEST_F(MapTerrainTest, RiverOverlayGivesTheRiverTerrainOfItsForm) {
  Cell(1, 1).terrain = kPlain;
  EXPECT_EQ(game.EffectiveTerrain(1, 1), kPlain);
  struct Case {
    uint16_t overlay;
    int terrain;
  } cases[] = {{0x0001, kRiver}, {(1 << 6) | 3, kDeepRiver}, {(2 << 6) | 1, kFrozen},
               {(7 << 6) | 1, kRiver}, {1 << 6, kPlain}};
  for (const Case& c : cases) {
    Cell(1, 1).overlay = c.overlay;
    EXPECT_EQ(game.EffectiveTerrain(1, 1), c.terrain) << c.overlay;
  }
}

TEST_F(MapTerrainTest, MoveCost) {
  struct Case {
    int terrain;
    uint16_t overlay;
    uint8_t roads;
    int moveType;
    int cost;
  } cases[] = {
      {kPlain, 0, 0, 3, 2},
      {kPlain, 0, 0x09, 3, 1},      // a road lowers the cost
      {kPlain, 1, 0, 3, 0},         // the river is impassable
      {kPlain, 1, 0x09, 3, 1},      // a road makes it passable at the road's cost
      {kPlain, 1, 0x09, 17, 5},     // the road has no cost for ships: the river's
      {kCapital, 0, 0x09, 3, 3},    // buildings keep their own cost
      {kSea, 0, 0, 3, 0},
      {kPlain, 0, 0, 24, 0},        // no such movement type
      {40, 0, 0, 3, 0},             // an empty terrain record
  };
  for (const Case& c : cases) {
    Cell(2, 2) = NRXCMapCell{};
    Cell(2, 2).terrain = static_cast<uint8_t>(c.terrain);
    Cell(2, 2).overlay = c.overlay;
    Cell(2, 2).roadMask = c.roads;
    EXPECT_EQ(game.MoveCost(2, 2, c.moveType), c.cost)
        << "terrain " << c.terrain << " overlay " << c.overlay << " roads " << int(c.roads) << " type " << c.moveType;
  }
  // A terrain index beyond the table is impassable.
  Cell(2, 2) = NRXCMapCell{};
  Cell(2, 2).terrain = 200;
  EXPECT_EQ(game.MoveCost(2, 2, 3), 0);
}

TEST_F(MapTerrainTest, TerrainSets) {
  Cell(3, 3).terrain = kSetA;
  EXPECT_TRUE(game.IsHexTerrainSetA(3, 3));
  EXPECT_TRUE(game.IsHexTerrainSetB(3, 3));
  Cell(3, 3).terrain = 29;  // in A, not in B
  EXPECT_TRUE(game.IsHexTerrainSetA(3, 3));
  EXPECT_FALSE(game.IsHexTerrainSetB(3, 3));
  Cell(3, 3).terrain = 56;  // beyond the sets
  EXPECT_FALSE(game.IsHexTerrainSetA(3, 3));
  EXPECT_FALSE(game.IsHexTerrainSetB(3, 3));
  Cell(3, 3).terrain = 0;
  EXPECT_FALSE(game.HasNeighbourTerrainSetB(3, 3));  // every hex is terrain 0
  Cell(3, 2).terrain = 1;  // north-east of (3, 3)? (3, 3) is odd: NE is (4, 2), NW is (3, 2)
  EXPECT_TRUE(game.HasNeighbourTerrainSetB(3, 3));
  EXPECT_FALSE(game.IsHexTerrainSetB(3, 3));
  EXPECT_FALSE(game.HasNeighbourTerrainSetB(6, 6));
}

TEST_F(MapTerrainTest, AirborneLandingFromTerrainPillboxOrRoad) {
  Cell(1, 1).terrain = kPlain;
  EXPECT_FALSE(game.HexHasTerrainFlag10(1, 1));
  Cell(1, 1).roadMask = 0x01;  // the road terrain has the flag
  EXPECT_TRUE(game.HexHasTerrainFlag10(1, 1));
  Cell(1, 1).terrain = kRoad;
  Cell(1, 1).roadMask = 0;
  EXPECT_TRUE(game.HexHasTerrainFlag10(1, 1));
}

TEST_F(MapTerrainTest, BaseHexes) {
  Cell(2, 2).terrain = kPlain;
  EXPECT_FALSE(game.IsBaseHexClass2(2, 2, -1));
  game.Kind7Hexes().push_back({2, 2, 10, {}});  // a pillbox lends its terrain's flag
  EXPECT_TRUE(game.IsBaseHexClass2(2, 2, 3));
  EXPECT_FALSE(game.IsBaseHexClass1(2, 2, 3));

  Cell(4, 4).terrain = kHeliPad;
  EXPECT_TRUE(game.IsBaseHexClass1(4, 4, 3));  // no building
  NRXCBuilding& b = AddBuilding(4, 4, kHeliPad, 0);
  EXPECT_TRUE(game.IsBaseHexClass2(4, 4, -1));
  EXPECT_FALSE(game.IsBaseHexClass2(4, 4, 3));  // nobody's building
  game.ruleBlock[27] = 1;                       // rule option 26
  EXPECT_TRUE(game.IsBaseHexClass2(4, 4, 3));
  game.ruleBlock[27] = 0;
  game.Buildings()[0].owner = 4;  // side 3's own
  EXPECT_TRUE(game.IsBaseHexClass2(4, 4, 3));
  game.Buildings()[0].owner = 6;  // side 5: not allied
  EXPECT_FALSE(game.IsBaseHexClass2(4, 4, 3));
  game.GetSide(5)->allianceMask = 1 << 3;
  EXPECT_TRUE(game.IsBaseHexClass2(4, 4, 3));
  (void)b;
}

TEST_F(MapTerrainTest, Relations) {
  EXPECT_TRUE(game.IsAllied(3, 3));  // even without its own alliance bit
  EXPECT_FALSE(game.IsAllied(2, 8));
  game.CivilianBlock()[0] = 1 << 2;
  EXPECT_TRUE(game.IsAllied(2, 8));
  EXPECT_TRUE(game.IsAllied(8, 2));
  EXPECT_FALSE(game.IsAllied(8, 9));
  game.GetSide(1)->treatyMask = 0xFF;
  EXPECT_TRUE(game.HasTreaty(1, 4));
  EXPECT_FALSE(game.HasTreaty(1, 8));
  EXPECT_FALSE(game.HasTreaty(8, 1));
}

TEST_F(MapTerrainTest, Mines) {
  struct Case {
    int terrain;
    uint8_t roads;
    uint16_t overlay;
    bool land, sea;
  } cases[] = {
      {kPlain, 0, 0, true, false},  {kPlain, 0, 1, false, false}, {kSea, 0, 0, false, true},
      {kSea, 0x01, 0, true, false}, {kRiver, 0, 0, true, false},  {kDeepRiver, 0, 0, false, false},
  };
  for (const Case& c : cases) {
    NRXCMapCell cell;
    cell.terrain = static_cast<uint8_t>(c.terrain);
    cell.roadMask = c.roads;
    cell.overlay = c.overlay;
    EXPECT_EQ(cell.CanLayLandMines(game), c.land) << c.terrain;
    EXPECT_EQ(cell.CanLaySeaMines(game), c.sea) << c.terrain;
  }
}

TEST_F(MapTerrainTest, BordersAndClosedEdges) {
  // Columns 0-3 belong to side 0, columns 4-7 to side 1; (7, 7) has no owner.
  for (int row = 0; row < 8; ++row)
    for (int col = 0; col < 8; ++col) Cell(col, row).territory = col < 4 ? 1 : 2;
  Cell(7, 7).territory = 0;
  game.RefreshBorders();
  EXPECT_EQ(game.Map().HexBorderByte(1, 2), 0);
  EXPECT_EQ(game.Map().HexBorderByte(3, 2), 1 << 3);                      // east only, even row
  EXPECT_EQ(game.Map().HexBorderByte(3, 3), (1 << 2) | (1 << 3) | (1 << 4));  // odd row leans east
  EXPECT_EQ(game.Map().HexBorderByte(0, 0), 0);                            // off-map neighbours do not count
  EXPECT_EQ(game.Map().HexBorderByte(7, 7), 0);                            // no owner
  EXPECT_EQ(game.Map().HexBorderByte(6, 7) >> 3 & 1, 1);

  // A closed border blocks only where the territory changes.
  Cell(1, 2).SetDirectionValue(3, 3);
  EXPECT_TRUE(game.CanCrossHexEdge(1, 2, 3));
  Cell(3, 2).SetDirectionValue(3, 3);
  EXPECT_FALSE(game.CanCrossHexEdge(3, 2, 3));
  EXPECT_FALSE(game.CanCrossHexEdge(4, 2, 0));  // from the other side too
  EXPECT_TRUE(game.CanCrossHexEdge(3, 2, 6));
  Cell(3, 2).SetDirectionValue(3, 2);
  EXPECT_TRUE(game.CanCrossHexEdge(3, 2, 3));

  // Entering a treaty partner's territory over a treaty border.
  Cell(4, 2).SetDirectionValue(3, 2);
  EXPECT_FALSE(game.CheckTerritoryEntry(4, 2, 3, 2, 0));  // no treaty yet
  game.GetSide(0)->treatyMask = 1 << 1;
  EXPECT_TRUE(game.CheckTerritoryEntry(4, 2, 3, 2, 0));
  EXPECT_FALSE(game.CheckTerritoryEntry(5, 2, 3, 2, 0));  // not neighbours
  EXPECT_FALSE(game.CheckTerritoryEntry(2, 2, 3, 2, 0));  // same owner
  Cell(4, 2).SetDirectionValue(3, 3);
  EXPECT_FALSE(game.CheckTerritoryEntry(4, 2, 3, 2, 0));
}

// The whole-map pass gives every hex, rim and inner, odd and even rows, the
// border byte its own refresh gives it, on maps of odd and even sizes.
TEST(MapBordersTest, TheWholeMapPassGivesEachHexItsOwnRefresh) {
  std::mt19937 rng(45);
  for (const auto& [w, h] : {std::pair{13, 9}, std::pair{8, 8}, std::pair{1, 5}, std::pair{2, 2}, std::pair{40, 31}}) {
    NRXCGame game;
    game.InitTables();
    game.Map().SetMapSize(w, h);
    for (int row = 0; row < h; ++row)
      for (int col = 0; col < w; ++col) game.Map().MapCell(col, row)->territory = static_cast<uint8_t>(rng() % 4);
    game.RefreshBorders();
    const std::vector<uint8_t> whole(game.Map().borderBytes.begin(), game.Map().borderBytes.begin() + w * h);
    int bordered = 0;
    for (int row = 0; row < h; ++row)
      for (int col = 0; col < w; ++col) {
        game.RefreshHexBorder(col, row);
        ASSERT_EQ(whole[static_cast<size_t>(col + row * w)], game.Map().HexBorderByte(col, row))
            << w << "x" << h << ": " << col << "," << row;
        bordered += whole[static_cast<size_t>(col + row * w)] != 0;
      }
    if (w * h > 4) {
      EXPECT_GT(bordered, 0) << w << "x" << h;
    }
  }
}

TEST_F(MapTerrainTest, Bridges) {
  EXPECT_EQ(NRXCGame::BridgePieceMask(2), 9);
  EXPECT_EQ(NRXCGame::BridgePieceMask(8), 5);
  EXPECT_EQ(NRXCGame::BridgePieceMask(9), 0);
  EXPECT_EQ(NRXCGame::BridgePieceMask(-1), 0);

  // A west-east bridge hex between two plain hexes.
  Cell(3, 2).terrain = kBridgeHex;
  Cell(3, 2).tile = 2;
  EXPECT_EQ(game.GetHexBridgeMask(3, 2, 0), 9);
  EXPECT_TRUE(game.IsBridgeCrossable(3, 2, 3, 0));
  EXPECT_TRUE(game.IsBridgeCrossable(3, 2, 0, 0));
  EXPECT_FALSE(game.IsBridgeCrossable(3, 2, 1, 0));
  EXPECT_TRUE(game.IsBridgeCrossable(2, 2, 3, 0));  // from the west into the bridge
  EXPECT_FALSE(game.IsBridgeCrossable(7, 2, 3, 0)); // off the map

  // A bridge building: its piece from the reload byte, or from its tile.
  Cell(5, 5).terrain = kPlain;
  Cell(5, 5).tile = 101;
  NRXCBuilding& b = AddBuilding(5, 5, kBridgeBuilding, 3);
  EXPECT_EQ(game.GetBuildingBridgeMask(b), 36);
  game.Buildings()[0].reload = 3;  // piece 2
  EXPECT_EQ(game.GetHexBridgeMask(5, 5, 2), 9);
  EXPECT_EQ(game.GetHexBridgeMask(5, 5, 4), 0);  // side 2's bridge, side 4 not allied
  EXPECT_EQ(game.GetHexBridgeMask(5, 5, 8), 9);  // the civilians pass
  game.GetSide(2)->allianceMask = 1 << 4;
  EXPECT_EQ(game.GetHexBridgeMask(5, 5, 4), 9);
  EXPECT_EQ(game.GetHexBridgeMask(1, 1, 4), 0xFF);  // no building: open
}

TEST_F(MapTerrainTest, StartMasks) {
  NRXCWeapon hq{};
  hq.id = 7;
  hq.weaponType = 39;
  game.Master().weapons.push_back(hq);
  game.Master().weaponIndex[7] = 1;
  NRXCTroop* t = game.Troops().GetTroop(2, 5);
  t->SetAppearance(1);
  t->weaponId = 7;
  game.Troops().RecountTroops(2);

  Cell(1, 1).terrain = kCapital;
  Cell(2, 1).terrain = kCapital;
  Cell(3, 1).terrain = kPlain;
  AddBuilding(1, 1, kCapital, 4);   // side 3's capital
  AddBuilding(2, 1, kCapital, 0);   // a capital without owner
  AddBuilding(3, 1, kPlain, 6);     // not a capital
  AddBuilding(300, 1, kCapital, 7); // off the map

  NRXCGameProgress& p = game.Progress();
  p.RecordStartMasks(game);
  EXPECT_EQ(p.headquartersMask, 1 << 2);
  EXPECT_EQ(p.capitalMask, 1 << 3);
}

namespace {

// A row of five hexes: plain, airfield, port, shallows, sea.
class StayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game.InitTables();
    ASSERT_TRUE(game.Map().SetMapSize(5, 1));
    const struct {
      uint8_t kind, flags, infantryCost;
    } terrains[] = {{kTerrainBasic, kTerrainFlagHeliLanding, 2},
                    {kTerrainAirport, kTerrainFlagAircraftBase | kTerrainFlagVtolLanding | kTerrainFlagHeliLanding, 1},
                    {kTerrainPort, 0, 1},
                    {kTerrainShallows, 0, 0},
                    {kTerrainSea, 0, 0}};
    for (int i = 0; i < 5; ++i) {
      NRXCLandType t{};
      t.kind = terrains[i].kind;
      t.flags = terrains[i].flags;
      t.moveCost[14] = terrains[i].infantryCost;
      game.Master().landTypes.push_back(t);
      game.Map().MapCell(i, 0)->terrain = uint8_t(i);
    }
    game.ruleBlock[1 + 6] = 1;  // storage rule on: owners count
  }
  void AddBuilding(int col, int owner) {
    NRXCBuilding b{};
    b.col = col;
    b.owner = uint8_t(owner);
    ::AddBuilding(game, b);
  }
  NRXCGame game;
};

TEST_F(StayTest, PlacesByPlatformClass) {
  struct {
    int cls, col;
    bool ok;
  } cases[] = {{0, 0, false}, {0, 1, true}, {1, 0, false}, {1, 1, true}, {2, 0, true}, {3, 4, true},
               {4, 2, true},  {4, 3, false}, {5, 3, true}, {5, 0, true}, {5, 4, false}, {6, 0, false}};
  for (const auto& c : cases) EXPECT_EQ(game.CanMoveClassEnterHex(c.cls, c.col, 0, 0), c.ok) << c.cls << "@" << c.col;
  EXPECT_FALSE(game.CanMoveClassEnterHex(3, 5, 0, 0));  // off the map

  NRXCWeapon landing{};
  landing.layer = 4;
  landing.moveType = 18;
  EXPECT_FALSE(game.CanMoveClassEnter(landing, 3, 0, 0));
  landing.attributes = kWeaponLandingShip;
  EXPECT_TRUE(game.CanMoveClassEnter(landing, 3, 0, 0));
  NRXCWeapon heli{};
  heli.layer = 2;
  heli.weaponType = 14;
  EXPECT_EQ(WeaponPlatformClass(heli), 2);
  EXPECT_TRUE(game.CanMoveClassEnter(heli, 0, 0, 0));
}

TEST_F(StayTest, BuildingsAdmitTheirOwnersAndAllies) {
  AddBuilding(1, 0);  // no owner
  AddBuilding(2, 3);  // side 2
  EXPECT_FALSE(game.CanMoveClassEnterHex(0, 1, 0, 0));
  EXPECT_TRUE(game.CanMoveClassEnterHex(4, 2, 0, 2));
  EXPECT_FALSE(game.CanMoveClassEnterHex(4, 2, 0, 1));
  game.GetSide(2)->allianceMask = 1 << 1;
  EXPECT_TRUE(game.CanMoveClassEnterHex(4, 2, 0, 1));
  // Storage off and rule 26 on: any building will do.
  game.ruleBlock[1 + 6] = 0;
  game.ruleBlock[1 + 26] = 1;
  EXPECT_TRUE(game.CanMoveClassEnterHex(0, 1, 0, 5));
}

}  // namespace

// Each of the 25 command codes once, on a small fixture: the command is
// available where it is given, it is carried out through the route walk
// (or on the spot) and its effect shows in the troop tables, buildings, map
// cells, funds and history.
#include <gtest/gtest.h>

#include <memory>

#include "game/rules/auto_moves.h"
#include "game/rules/combat_pair.h"
#include "game/rules/command_fixture.h"
#include "game/rules/move_range.h"
#include "game/rules/route_execution.h"
#include "game/rules/rules_constants.h"
#include "game/rules/troop_command_bridge.h"

using namespace nrxc;
using namespace rtest;

namespace {

// Ids here start above the 1 to 7 of the common fixture, so its weapons stay as they are unless
// changed on purpose.
constexpr int kAltTankId = 8;   // the tank's other form
constexpr int kInfantryId = 9;  // airborne infantry
constexpr int kShipId = 14;     // minesweeper
constexpr int kBomberId = 15;   // self-destruct charge
constexpr int kArmEcm = 20;
constexpr int kArmCharge = 21;
constexpr int kArmSupply = 22;

// The test parameter is a command code. The constructor widens the common fixture until one set of
// terrains and weapons serves all the codes; a case then normally goes through Select, Available
// and Run before it looks at the effect.
class CommandTable : public CommandGame, public ::testing::WithParamInterface<int> {
 protected:
  CommandTable() {
    q->Progress().currentSide = 0;
    q->Progress().phase = kPhaseAction;
    q->AppendTurnStats(NRXCTurnStats{});
    // Terrain up to the bridge piece: 1-52 plain, 53 the bridge piece.
    while (q.LastLand() < kBridgeHexTerrain) q.AddLand(kTerrainBasic, "平地");
    // A bridge built in the bridge case takes its durability of 20 from here.
    q->Master().landTypes[kBridgeHexTerrain].destructionDurability = 20;
    NRXCLandType& city = q.AddLand(kTerrainSmallCity, "都市");
    city.captureDurability = 10;
    city.destructionDurability = 30;
    // Higher than the destruction durability of 30, so that repair, which stops at 30, and
    // reinforcement, which stops at 40, can be told apart.
    city.maxDurability = 40;
    city.storage = 2;
    city.fuelClasses = 1u << 3;
    city.ammoClasses = 1u << 3;
    cityTerrain = q.LastLand();
    NRXCLandType& river = q.AddLand(kTerrainRiver, "川");
    river.flags = kTerrainFlagBridging;
    riverTerrain = q.LastLand();
    NRXCLandType& field = q.AddLand(kTerrainBasic, "野原");
    // One terrain allows pillboxes, road work and airborne landings, and land mines too, so
    // several cases share it.
    field.flags = kTerrainFlagPillbox | kTerrainFlagRoadWork | kTerrainFlagAirborne;
    field.mineFlags = kTerrainMineLand;
    fieldTerrain = q.LastLand();
    NRXCLandType& pillbox = q.AddLand(kTerrainPillbox, "トーチカ");
    pillbox.destructionDurability = 25;
    pillbox.tilePicture = 77;
    q->Master().pillboxTerrain = q.LastLand();
    NRXCLandType& sea = q.AddLand(kTerrainSea, "海");
    // A cost of 0 means the hex cannot be entered. Only move type 17, the ship's, is let in
    // afterwards.
    for (auto& c : sea.moveCost) c = 0;
    sea.moveCost[17] = 1;
    sea.mineFlags = kTerrainMineSea;
    seaTerrain = q.LastLand();

    // Range 3 reaches the enemy in the jam case, two hexes away.
    q.AddArmament(kArmEcm, kArmamentEcm).range = 3;
    NRXCArmament& charge = q.AddArmament(kArmCharge, kArmamentSelfDestruct);
    charge.damage = 10;
    charge.attributes = kArmamentAdjacent | kArmamentOnAttack;
    // Every entry at 100, so a miss cannot decide whether the self-destruct case passes; the shell
    // below gets the same.
    for (auto& h : charge.hit) h = 100;
    q.AddArmament(kArmSupply, kArmamentSupply);
    NRXCArmament& shell = *q->Master().ArmamentById(kArmShell);
    shell.range = 1;
    shell.damage = 10;
    shell.attributes = kArmamentAdjacent | kArmamentOnAttack | kArmamentOnDefence | kArmamentSpecial;
    for (auto& h : shell.hit) h = 100;

    NRXCWeapon& tank = *q->Master().WeaponById(kTankId);
    // baseWeapon holds a weapon id plus one. The tank names 8 as 9, and the other form names the
    // tank, 1, as 2, so each leads to the other.
    tank.baseWeapon = kAltTankId + 1;
    // Copied first and then changed, so pack 1 keeps the tank's movement and fuel and differs in
    // its 2 rounds, the number the exchange case looks for.
    tank.packs[1] = tank.packs[0];
    tank.packs[1].ammo[0] = 2;
    tank.slots[1].armamentId = kArmSupply;
    tank.packs[0].ammo[1] = 0;
    NRXCWeapon& alt = q.AddWeapon(kAltTankId, 20, kLayerGround, 3, 10);
    alt.baseWeapon = kTankId + 1;
    alt.packs[0].movePoints = 6;
    NRXCWeapon& eng = *q->Master().WeaponById(kEngineerId);
    // Added to the attributes from the common fixture; a plain assignment would drop the
    // engineering and structure work that other cases need.
    eng.attributes |= kWeaponCaptures | kWeaponClearsLandMines;
    eng.slots[1].armamentId = kArmEcm;
    // A single jamming shot, so one use leaves 0.
    eng.packs[0].ammo[1] = 1;
    NRXCWeapon& inf = q.AddWeapon(kInfantryId, 30, kLayerGround, 2, 10);
    inf.attributes = kWeaponAirborne;
    inf.carryClass = kCarryInfantry;
    inf.packs[0].movePoints = 2;
    inf.packs[0].fuel = 10;
    NRXCWeapon& heli = *q->Master().WeaponById(kHeliId);
    // The same carry class as the infantry above, which lets the helicopter bring it to the
    // airborne case.
    heli.carryAccept[0] = kCarryInfantry;
    heli.carryCapacity[0] = 10;
    NRXCWeapon& ship = q.AddWeapon(kShipId, 50, kLayerSea, 1, 10);
    // Matches the one move type that the sea terrain admits.
    ship.moveType = 17;
    ship.attributes = kWeaponSweepsSeaMines;
    ship.packs[0].movePoints = 4;
    ship.packs[0].fuel = 40;
    NRXCWeapon& bomber = q.AddWeapon(kBomberId, 20, kLayerGround, 2, 10);
    bomber.slots[0].armamentId = kArmCharge;
    bomber.slots[0].shots = 1;
    bomber.packs[0].ammo[0] = 1;
    bomber.packs[0].movePoints = 4;
    bomber.packs[0].fuel = 20;
    SetKnownDraws(*q, {});
  }

  // The troop becomes the selected and acting one, with its range.
  void Select(int table, int index) {
    // The table and index must be set before anything asks for the acting troop.
    Act(table, index);
    auto range = std::make_shared<NRXCMoveRange>(q.game(), table, index);
    // Compute works from the move points, so they are filled in before it runs.
    range->movePoints = q->Troops().GetTroop(table, index)->GetMovePoints(*q);
    range->Compute();
    // Both pointers share one range object, so the selected and the acting range cannot differ.
    q->selectedRange = range;
    q->actingRange = range;
  }

  // Owner is side + 1: 1 is the acting side, 2 the enemy and 0 nobody. As the map cell carries the
  // terrain separately, it is set here too.
  NRXCBuilding& City(int owner, int col, int row) {
    NRXCBuilding& b = q.AddBuilding(cityTerrain, owner, col, row);
    b.durability = 30;
    b.captureDurability = 10;
    q->Map().MapCell(col, row)->terrain = static_cast<uint8_t>(cityTerrain);
    return b;
  }

  // Asks for the acting troop as if it stood on the given hex. moved is 1 when it would walk there
  // first and 0 when it acts on the spot.
  bool Available(int code, int col, int row, int moved) {
    return q->CanDoCommand(q->ActingSide(), q->ActingTroop(), col, row, code, moved);
  }

  // The route lists the hexes entered, without the one the troop starts from; an empty route means
  // it acts in place. What p1 and p2 hold depends on the code: a packed hex, a troop reference, an
  // index or a count.
  void Run(const std::vector<NRXCHexPoint>& route, int col, int row, int code, int32_t p1, int32_t p2) {
    ExecuteTroopCommand(*q, route, col, row, code, p1, p2, 0);
  }

  int cityTerrain = 0, riverTerrain = 0, fieldTerrain = 0, seaTerrain = 0;
};

TEST_P(CommandTable, FromAvailabilityToEffect) {
  const int code = GetParam();
  // Taken before the command, so the checks measure only what the command itself adds.
  const uint32_t historyBefore = q->GetHistoryCount();
  switch (code) {
    case kCommandAttack: {
      Place(0, 0, kTankId, 3, 3);
      NRXCTroop& enemy = Place(1, 0, kTankId, 5, 3);
      enemy.ammo[0] = 0;  // no counter-fire
      Select(0, 0);
      ASSERT_TRUE(Available(code, 4, 3, 1));
      NRXCCombatPair& pair = q->CombatPair();
      pair = NRXCCombatPair(&q.game());
      // The attacker is entered on (4, 3), where it will fight after its walk, not on (3, 3) where
      // it still stands; only from there is the enemy on (5, 3) adjacent.
      pair.SetAttacker(0, 0, 4, 3, 1);
      pair.SetDefender(1, 0);
      pair.Prepare();
      // Comes after Prepare and before the run, because the command is given the slot held in
      // entry 0.
      pair.Forecast();
      pair.entry[1].known = 1;
      Run({{4, 3}}, 4, 3, code, static_cast<int32_t>(MakeTroopRef(1, 0)), pair.entry[0].slot);
      EXPECT_TRUE(OnHex(0, 0, 4, 3));
      // Three units of 10 before the attack, so anything under 30 means it was hit.
      EXPECT_LT(enemy.TotalStrength(), 30);
      EXPECT_GT(q->GetHistoryCount(), historyBefore);
      break;
    }
    case kCommandFire: {
      NRXCBuilding& b = City(2, 8, 3);
      NRXCTroop& launcher = Place(0, 0, kLauncherId, 3, 3);
      q->SetRuleOption(kRuleBombing, 1);
      Select(0, 0);
      EXPECT_TRUE(Available(code, 3, 3, 0));
      Run({}, 3, 3, code, static_cast<int32_t>(PackCommandHex(8, 3)), kMissileId);
      // The launcher started with 2 missiles.
      EXPECT_EQ(launcher.ammo[0], 1);
      EXPECT_LT(b.durability, 30);
      // A missile in flight is a troop in a table of its own; after the strike its place is free
      // again.
      EXPECT_FALSE(q->Troops().GetTroop(kMissileTableBase, 0)->IsUsed());
      break;
    }
    case kCommandCapture: {
      // Nobody's city: unlike the capital in the operations tests, which had an owner, it counts
      // in buildingsCaptured.
      NRXCBuilding& b = City(0, 4, 3);
      Place(0, 0, kEngineerId, 3, 3);
      Select(0, 0);
      ASSERT_TRUE(Available(code, 4, 3, 1));
      // The capture durability rule is not set, so four units take the city at once in spite of
      // its 10 points.
      Run({{4, 3}}, 4, 3, code, 0, 0);
      EXPECT_EQ(b.owner, 1);
      EXPECT_EQ(q->GetSide(0)->buildingsCaptured, 1u);
      EXPECT_TRUE(OnHex(0, 0, 4, 3));
      break;
    }
    case kCommandTransform: {
      NRXCTroop& t = Place(0, 0, kTankId, 3, 3);
      Select(0, 0);
      ASSERT_TRUE(Available(code, 3, 3, 0));
      Run({}, 3, 3, code, 0, 0);
      EXPECT_EQ(t.weaponId, kAltTankId);
      // OnHex looks up the layer of the new weapon, so the map entry has to hold for the changed
      // troop.
      EXPECT_TRUE(OnHex(0, 0, 3, 3));
      EXPECT_TRUE(t.flags & kTroopActed);
      break;
    }
    case kCommandDestroy: {
      q->SetRuleOption(kRuleBombing, 1);
      // Bits 0 and 3, a road running from west to east; the demolition must clear both.
      q->Map().MapCell(3, 3)->roadMask = 0x09;
      Place(0, 0, kEngineerId, 3, 3);
      Select(0, 0);
      ASSERT_TRUE(Available(code, 3, 3, 0));
      Run({}, 3, 3, code, static_cast<int32_t>(PackCommandHex(3, 3)), -1);
      EXPECT_EQ(q->Map().MapCell(3, 3)->roadMask, 0);
      EXPECT_EQ(q->Troops().GetTroop(0, 0)->ammo[0], 5);  // a demolition uses no shot
      break;
    }
    case kCommandJam: {
      q->SetRuleOption(kRuleSearch, 1);
      Place(0, 0, kEngineerId, 3, 3);
      // Two hexes from the engineers, inside the jamming range of 3.
      NRXCTroop& enemy = Place(1, 0, kTankId, 5, 3);
      Select(0, 0);
      ASSERT_TRUE(Available(code, 3, 3, 0));
      Run({}, 3, 3, code, 0, 0);
      EXPECT_EQ(enemy.jammedBy, 1);
      EXPECT_EQ(q->Troops().GetTroop(0, 0)->ammo[1], 0);
      break;
    }
    case kCommandRepair: {
      NRXCBuilding& b = City(1, 3, 3);
      b.durability = 12;
      Place(0, 0, kEngineerId, 3, 3);
      Select(0, 0);
      ASSERT_TRUE(Available(code, 3, 3, 0));
      Run({}, 3, 3, code, static_cast<int32_t>(PackCommandHex(3, 3)), 0);
      EXPECT_EQ(b.durability, 30);  // 12 + 40, held to the destruction durability
      break;
    }
    case kCommandReinforce: {
      q->SetRuleOption(kRuleReinforce, 1);
      NRXCBuilding& b = City(1, 3, 3);
      Place(0, 0, kEngineerId, 3, 3);
      Select(0, 0);
      ASSERT_TRUE(Available(code, 3, 3, 0));
      Run({}, 3, 3, code, static_cast<int32_t>(PackCommandHex(3, 3)), 0);
      EXPECT_EQ(b.durability, 40);  // 30 + 4 × 5, held to the maximum durability
      // One unit of engineering stock pays for the whole reinforcement, 5 to 4, even though part
      // of the gain is cut off at the maximum.
      EXPECT_EQ(q->Troops().GetTroop(0, 0)->ammo[0], 4);
      break;
    }
    case kCommandMerge: {
      q->SetRuleOption(kRuleMerge, 1);
      NRXCTroop& a = Place(0, 0, kTankId, 3, 3, 2);
      NRXCTroop& t = Place(0, 1, kTankId, 4, 3, 1);
      Select(0, 0);
      ASSERT_TRUE(Available(code, 3, 3, 0));
      // 2 + 1 units fill the tank's 3 exactly, so nothing stays behind.
      Run({}, 3, 3, code, static_cast<int32_t>(MakeTroopRef(0, 1)), 3);
      EXPECT_EQ(t.LivingUnits(), 3);
      // Given as a command, the merge also clears the emptied troop out of its table and off the
      // map.
      EXPECT_FALSE(a.IsUsed());
      EXPECT_FALSE(q->IsHexLayerTroop(3, 3, kLayerGround, 0, 0));
      break;
    }
    case kCommandSplit: {
      q->SetRuleOption(kRuleDispersion, 1);
      NRXCTroop& a = Place(0, 0, kTankId, 3, 3);
      Select(0, 0);
      ASSERT_TRUE(Available(code, 3, 3, 0));
      Run({}, 3, 3, code, static_cast<int32_t>(PackCommandHex(4, 3)), 1);
      EXPECT_EQ(a.LivingUnits(), 2);
      // Index 0 is the acting troop, so the new one takes the first free index, 1.
      EXPECT_TRUE(OnHex(0, 1, 4, 3));
      EXPECT_EQ(q->Troops().GetTroopCount(0), 2);
      break;
    }
    case kCommandStore: {
      q->SetRuleOption(kRuleStorage, 1);
      NRXCBuilding& b = City(1, 4, 3);
      NRXCTroop& t = Place(0, 0, kTankId, 3, 3);
      Select(0, 0);
      ASSERT_TRUE(Available(code, 4, 3, 1));
      Run({{4, 3}}, 4, 3, code, 0, 0);
      EXPECT_TRUE(t.flags & kTroopInBuilding);
      // Storing moves the tank from the map into the garrison: the flag, the garrison count and
      // the empty hex must all agree.
      EXPECT_EQ(b.GarrisonCount(), 1);
      EXPECT_FALSE(q->IsHexLayerOccupied(4, 3, kLayerGround));
      break;
    }
    case kCommandLoad: {
      NRXCTroop& truck = Place(0, 1, kTruckId, 4, 3);
      NRXCTroop& inf = Place(0, 0, kInfantryId, 3, 3);
      Select(0, 0);
      ASSERT_TRUE(Available(code, 4, 3, 1));
      // The route ends on the truck's own hex, and the last value is the truck's index in the
      // table.
      Run({{4, 3}}, 4, 3, code, 0, 1);
      EXPECT_TRUE(inf.flags & kTroopCarried);
      // Stored as index + 1, so the truck at index 1 appears as 2.
      EXPECT_EQ(inf.carrierIndex, 2);
      EXPECT_TRUE(truck.flags & kTroopCarriesCargo);
      // The truck keeps the map entry; the infantry aboard has none.
      EXPECT_TRUE(OnHex(0, 1, 4, 3));
      break;
    }
    case kCommandAirborne: {
      q->Map().MapCell(4, 3)->terrain = static_cast<uint8_t>(fieldTerrain);
      NRXCTroop& heli = Place(0, 1, kHeliId, 3, 3);
      // AddTroop leaves the hex alone, as it must for a troop that is carried.
      NRXCTroop& inf = q.AddTroop(0, 0, kInfantryId, 3, 3);
      // The link runs both ways: the helicopter lists the infantry and has the cargo flag, while
      // the infantry names its carrier as table + 1 and index + 1, here 1 and 2. The landing has
      // to undo both ends.
      heli.SetCarried(0, 0);
      heli.flags |= kTroopCarriesCargo;
      inf.flags |= kTroopCarried;
      inf.carrierTable = 1;
      inf.carrierIndex = 2;
      Select(0, 0);
      ASSERT_TRUE(Available(code, 4, 3, 1));
      Run({{4, 3}}, 4, 3, code, 0, 0);
      EXPECT_FALSE(inf.flags & kTroopCarried);
      EXPECT_TRUE(OnHex(0, 0, 4, 3));
      EXPECT_FALSE(heli.flags & kTroopCarriesCargo);
      break;
    }
    case kCommandExchangeArms: {
      City(1, 3, 3);
      NRXCTroop& t = Place(0, 0, kTankId, 3, 3);
      Select(0, 0);
      ASSERT_TRUE(Available(code, 3, 3, 0));
      Run({}, 3, 3, code, 1, static_cast<int32_t>(MakeTroopRef(250, 0)));
      EXPECT_EQ(t.pack, 1);
      // The rounds of pack 1; the tank held 6 before.
      EXPECT_EQ(t.ammo[0], 2);
      EXPECT_TRUE(t.flags & kTroopActed);
      EXPECT_EQ(q->GetSide(0)->funds, 10000u);  // free without supply costs
      break;
    }
    case kCommandBridge: {
      q->Map().MapCell(4, 3)->terrain = static_cast<uint8_t>(riverTerrain);
      Place(0, 0, kEngineerId, 3, 3);
      Select(0, 0);
      ASSERT_TRUE(Available(code, 3, 3, 0));
      // The first hex is the one bridged and the second the one beyond it, which fixes the
      // direction the piece runs.
      Run({}, 3, 3, code, static_cast<int32_t>(PackCommandHex(4, 3)), static_cast<int32_t>(PackCommandHex(5, 3)));
      EXPECT_EQ(q->Map().MapCell(4, 3)->terrain, kBridgeHexTerrain);
      ASSERT_EQ(q->Kind10Hexes().size(), 1u);
      EXPECT_EQ(q->Kind10Hexes()[0].durability, 20);
      // The terrain under the bridge is kept with it.
      EXPECT_EQ(q->Kind10Hexes()[0].extra[0], riverTerrain);
      // Towards the troop is west (0), on to the east (3): straight across.
      EXPECT_EQ(q->Map().MapCell(4, 3)->tile, BridgePieceFor(0, 3));
      // A bridge costs 3 of the 5 units of engineering stock.
      EXPECT_EQ(q->Troops().GetTroop(0, 0)->ammo[0], 2);
      break;
    }
    case kCommandPillbox: {
      q->Map().MapCell(3, 3)->terrain = static_cast<uint8_t>(fieldTerrain);
      Place(0, 0, kEngineerId, 3, 3);
      Select(0, 0);
      ASSERT_TRUE(Available(code, 3, 3, 0));
      Run({}, 3, 3, code, 0, 0);
      EXPECT_EQ(q->Map().MapCell(3, 3)->terrain, q->Master().pillboxTerrain);
      EXPECT_EQ(q->Map().MapCell(3, 3)->tile, 77);
      ASSERT_EQ(q->Kind7Hexes().size(), 1u);
      // Taken from the destruction durability of the pillbox terrain.
      EXPECT_EQ(q->Kind7Hexes()[0].durability, 25);
      // A pillbox costs 2 of the stock of 5.
      EXPECT_EQ(q->Troops().GetTroop(0, 0)->ammo[0], 3);
      break;
    }
    case kCommandRoad: {
      for (int c = 3; c <= 5; ++c) q->Map().MapCell(c, 3)->terrain = static_cast<uint8_t>(fieldTerrain);
      Place(0, 0, kEngineerId, 3, 3);
      Select(0, 0);
      ASSERT_TRUE(Available(code, 5, 3, 1));
      Run({{4, 3}, {5, 3}}, 5, 3, code, 0, 0);
      EXPECT_TRUE(OnHex(0, 0, 5, 3));
      // The road starts on the hex the troop leaves, although that hex is not in the route. End
      // pieces have one direction bit and the middle one has two, so neighbouring pieces meet.
      EXPECT_EQ(q->Map().MapCell(3, 3)->roadMask, 1u << kDirEast);
      EXPECT_EQ(q->Map().MapCell(4, 3)->roadMask, (1u << kDirEast) | (1u << kDirWest));
      EXPECT_EQ(q->Map().MapCell(5, 3)->roadMask, 1u << kDirWest);
      // One unit of stock covers the whole walk of two steps.
      EXPECT_EQ(q->Troops().GetTroop(0, 0)->ammo[0], 4);
      break;
    }
    case kCommandSupply: {
      City(1, 3, 3);
      NRXCTroop& t = Place(0, 0, kTankId, 3, 3);
      t.fuel = 5;
      Select(0, 0);
      ASSERT_TRUE(Available(code, 3, 3, 0));
      // No supplier hex is passed; the side's own city under the tank gives the fuel.
      Run({}, 3, 3, code, 0, 0);
      EXPECT_EQ(t.fuel, 60);
      break;
    }
    case kCommandDisband: {
      Place(0, 0, kTankId, 3, 3);
      Select(0, 0);
      ASSERT_TRUE(Available(code, 3, 3, 0));
      Run({}, 3, 3, code, 0, 0);
      EXPECT_FALSE(q->Troops().GetTroop(0, 0)->IsUsed());
      // Freeing the table entry is not enough: a hex still naming the troop would point at
      // nothing.
      EXPECT_FALSE(q->IsHexLayerOccupied(3, 3, kLayerGround));
      break;
    }
    case kCommandCivilianPickup: {
      // As in the operations test, this makes side 0 an ally of the civilians before the pickup is
      // tried.
      q->CivilianBlock()[0] = 1;
      NRXCTroop& truck = Place(0, 0, kTruckId, 3, 3);
      NRXCTroop& civ = Place(kCivilianSide, 0, kCivilianId, 4, 3);
      Select(0, 0);
      ASSERT_TRUE(Available(code, 3, 3, 0));
      Run({}, 3, 3, code, static_cast<int32_t>(PackCommandHex(4, 3)), 0);
      EXPECT_TRUE(truck.CarriesCivilians());
      EXPECT_TRUE(civ.flags & kTroopCarried);
      EXPECT_FALSE(q->IsHexLayerOccupied(4, 3, kLayerGround));
      break;
    }
    case kCommandCivilianRelease: {
      NRXCTroop& truck = Place(0, 0, kTruckId, 3, 3);
      // Aboard, so not entered in the hex. The carrier is named plus one in both fields, table 0
      // and index 0 becoming 1 and 1.
      NRXCTroop& civ = q.AddTroop(kCivilianSide, 0, kCivilianId, 3, 3);
      truck.SetCarriedCivilian(0, 0);
      truck.flags |= kTroopCarriesCargo;
      civ.flags |= kTroopCarried;
      civ.carrierTable = 1;
      civ.carrierIndex = 1;
      Select(0, 0);
      ASSERT_TRUE(Available(code, 3, 3, 0));
      Run({}, 3, 3, code, static_cast<int32_t>(PackCommandHex(4, 3)), 0);
      EXPECT_FALSE(truck.CarriesCivilians());
      // Set down on an ordinary hex, the civilians stay in the game and regain their map entry.
      EXPECT_TRUE(OnHex(kCivilianSide, 0, 4, 3));
      break;
    }
    case kCommandSelfDestruct: {
      Place(0, 0, kBomberId, 3, 3);
      NRXCTroop& enemy = Place(1, 0, kTankId, 4, 3);
      Select(0, 0);
      ASSERT_TRUE(Available(code, 3, 3, 0));
      Run({}, 3, 3, code, static_cast<int32_t>(MakeTroopRef(1, 0)), 0);
      // The charge does 10 damage with every hit entry at 100, so the adjacent tank must lose some
      // of its 30.
      EXPECT_LT(enemy.TotalStrength(), 30);
      EXPECT_GT(q->GetHistoryCount(), historyBefore);
      break;
    }
    case kCommandClearLandMines: {
      q->Map().MapCell(4, 3)->terrain = static_cast<uint8_t>(fieldTerrain);
      LandMines(4, 3, 3);
      q->SetRuleOption(kRuleFatigue, 1);
      Place(0, 0, kEngineerId, 3, 3);
      Select(0, 0);
      ASSERT_TRUE(Available(code, 3, 3, 0));
      Run({}, 3, 3, code, static_cast<int32_t>(PackCommandHex(4, 3)), 0);
      // One command clears all three mines, not one at a time.
      EXPECT_EQ(q->Map().MapCell(4, 3)->mineCount, 0);
      // Fatigue is added only because the rule was switched on above.
      EXPECT_EQ(q->Troops().GetTroop(0, 0)->fatigue, 5);
      EXPECT_EQ(q->GetHistoryCount(), historyBefore + 1);
      break;
    }
    case kCommandSweepSeaMines: {
      // The ship's own hex has to be sea as well as the mined one.
      for (int c = 3; c <= 4; ++c) q->Map().MapCell(c, 3)->terrain = static_cast<uint8_t>(seaTerrain);
      // Kind 2 is the sea mine; LandMines always lays kind 1, so the cell is filled by hand.
      q->Map().MapCell(4, 3)->mineKind = 2;
      q->Map().MapCell(4, 3)->mineCount = 2;
      Place(0, 0, kShipId, 3, 3);
      Select(0, 0);
      ASSERT_TRUE(Available(code, 3, 3, 0));
      Run({}, 3, 3, code, static_cast<int32_t>(PackCommandHex(4, 3)), 0);
      EXPECT_EQ(q->Map().MapCell(4, 3)->mineCount, 0);
      EXPECT_EQ(q->GetHistoryCount(), historyBefore + 1);
      break;
    }
    case kCommandEndAction: {
      // Ends the action where the troop stands: a plain move to the hex.
      Place(0, 0, kTankId, 3, 3);
      Select(0, 0);
      ASSERT_TRUE(Available(code, 5, 3, 1));
      // The action ends through a plain move without a command, and only the destination is given,
      // not a list of hexes.
      ExecuteCommandAlongRoute(*q, 5, 3, kCommandNone, 0, 0, 0, 0);
      EXPECT_TRUE(OnHex(0, 0, 5, 3));
      EXPECT_TRUE(q->Troops().GetTroop(0, 0)->flags & kTroopActed);
      break;
    }
    default:
      // A code in the range without a case of its own fails here instead of passing unnoticed.
      FAIL() << "code " << code;
  }
}

// The upper end is excluded, so this gives the codes 1 to 25. It covers every TEST_P of the suite,
// the one further down included.
INSTANTIATE_TEST_SUITE_P(AllCodes, CommandTable, ::testing::Range(1, 26));

}  // namespace

namespace {

// Parameters from outside (a damaged saved order, a stray click) never reach
// past the map or the tables, whatever the code.
TEST_P(CommandTable, NonsenseParametersAreHarmless) {
  const int code = GetParam();
  // Negative values, numbers far beyond the map, and a troop reference with table 200 and index
  // 999, neither of which the fixture has.
  const int32_t nonsense[][2] = {{-1, -1}, {0x7FFF7FFF, 9999}, {static_cast<int32_t>(MakeTroopRef(200, 999)), 1 << 20}};
  for (const auto& p : nonsense) {
    // Placed anew each round, since a command such as disbanding may have removed a troop in the
    // round before.
    Place(0, 0, kTankId, 3, 3);
    Place(0, 1, kEngineerId, 4, 3);
    Select(0, 0);
    // The tank walks to the engineers' hex first; the engineers' run below has no walk, so each
    // code meets the odd values both ways.
    Run({{4, 3}}, 4, 3, code, p[0], p[1]);
    Select(0, 1);
    Run({}, 4, 3, code, p[0], p[1]);
  }
  // No state is compared: the test passes if every call returns.
  SUCCEED();
}

}  // namespace

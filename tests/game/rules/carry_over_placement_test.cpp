// The placement of the troops carried over into the second map of the
// shipped campaign: the deployment's layers and room, the automatic
// placement, taking troops back, a carrier whose passengers do not all fit,
// and the other form of a placed troop.
#include <algorithm>
#include <filesystem>

#include "game/rules/carry_over_placement.h"
#include "game/state/files/scenario_file.h"
#include "game/state/loaded_game_fixture.h"

namespace {

using namespace nrxc;

// Takes the campaign through its first map and opens the deployment on the second. Tests then work
// on two linked sets: the carried-over records, reached through C, and the troops of side 0 that
// placing creates from them. CarryOverPlacedSlot leads from a record to its troop.
class CarryOverPlacement : public LoadedGameTest {
 protected:
  void SetUp() override {
    LoadedGameTest::SetUp();
    game_ = NewGame();
    // The campaign is opened from a temporary copy, not from the shipped file.
    std::filesystem::copy_file(Shipped("qpVmap/Tairiku.n5c"), Temp("Tairiku.n5c"));
    ASSERT_TRUE(game_->OpenCampaign(Temp("Tairiku.n5c").c_str()));
    // The result has to be set before the map is ended and the next one loaded.
    game_->GetSide(0)->result = 1;
    ASSERT_EQ(game_->EndCampaignMap(), 3);
    ASSERT_TRUE(game_->LoadCampaignMap());
    // The carrier test needs at least four records, one carrier and three passengers.
    ASSERT_GT(game_->GetCarryOverCount(), 3);
    // Counted before the deployment is prepared, as the base for the room and for the later troop
    // counts.
    troopsBefore_ = game_->CountTroops(0);
    game_->CarryOverPlacement().PrepareCarryOverDeployment();
    game_->CollectDeployHexes(area_);
    // An empty area would let the loops over it pass without checking anything.
    ASSERT_FALSE(area_.empty());
  }

  // Returns the record itself, not a copy, so tests can change weapon, flags and cargo through it.
  NRXCTroop& C(int i) { return *game_->GetCarryOverTroop(i); }
  bool InArea(int col, int row) const {
    for (const NRXCHexPoint& p : area_)
      if (p.col == col && p.row == row) return true;
    return false;
  }
  // A hex of the deploy area where record p may stand, without a building.
  NRXCHexPoint StandingHex(int p) const {
    // Hexes with a building are passed over because a troop may go into the garrison there, while
    // the tests look for it in the hex layer. The result is {-1, -1} when no hex fits.
    for (const NRXCHexPoint& h : area_)
      if (!game_->BuildingAt(h.col, h.row) && game_->CanDeployCarryOverAt(p, h.col, h.row)) return h;
    return NRXCHexPoint{-1, -1};
  }
  // A waiting record has kAppearCarryOver, a placed one kAppearOnMap. Passengers placed with their
  // carrier count as well.
  int PlacedRecords() {
    int n = 0;
    for (int i = 0; i < game_->GetCarryOverCount(); ++i) n += C(i).Appearance() == kAppearOnMap;
    return n;
  }

  std::unique_ptr<NRXCGame> game_;
  std::vector<NRXCHexPoint> area_;
  int troopsBefore_ = 0;
};

// Side-0 entries of the hex occupancy, all layers.
int OccupancyOfSide(const NRXCGame& g, int side) {
  // The whole condition adds 0 or 1, and r is read only after GetHexTroop has reported an entry.
  int n = 0;
  NRXCHexTroopRef r;
  for (int row = 0; row < g.Map().height; ++row)
    for (int col = 0; col < g.Map().width; ++col)
      for (int l = 0; l < 6; ++l) n += g.GetHexTroop(col, row, l, &r) && r.side == side;
  return n;
}

TEST_F(CarryOverPlacement, TheDeploymentOpensItsLayersAndTheRoomUnderTheLimit) {
  // The mask has one bit for each of the six layers: 0x08 is open from the start, an airport adds
  // 0x07 and a port 0x30, so all three give 0x3F.
  int open = 0x08;
  for (const NRXCBuilding& b : game_->Buildings()) {
    // Owners count from 1. Only buildings of sides not allied with side 0 are left out; one with
    // owner 0 also opens its layers.
    if (b.owner != 0 && !game_->IsAllied(0, b.owner - 1)) continue;
    const int kind = game_->Master().LandType(b.terrainType)->kind;
    if (kind == kTerrainAirport) open |= 0x07;
    if (kind == kTerrainPort) open |= 0x30;
  }
  EXPECT_EQ(game_->CarryOverPlacement().carryOverDeploy.layerMask, open);
  EXPECT_EQ(game_->CarryOverPlacement().carryOverDeploy.room, game_->SideTroopLimit(0) - troopsBefore_);
  EXPECT_EQ(game_->CarryOverPlacement().carryOverDeploy.roomAtStart, game_->CarryOverPlacement().carryOverDeploy.room);
  // GetTroopCount is the length of the side's table, now opened up to the limit, while CountTroops
  // gives the troops in use. Loops over the table therefore have to check IsUsed.
  EXPECT_EQ(game_->Troops().GetTroopCount(0), game_->SideTroopLimit(0));
  EXPECT_EQ(game_->Progress().viewSide, 0);
  for (const NRXCHexPoint& h : area_)
    for (int l = 0; l < 6; ++l) EXPECT_TRUE(game_->GetSightGrid()->IsSeenBy(0, h.col, h.row, l)) << h.col << "," << h.row;
}

TEST_F(CarryOverPlacement, AutomaticPlacementFillsTheAreaAndTakingAllBackUndoesIt) {
  const int start = game_->CarryOverPlacement().carryOverDeploy.room;
  // Taken before placing, to be compared after everything has been taken back.
  const int occupied = OccupancyOfSide(*game_, 0);
  game_->CarryOverPlacement().CarryOverTroops();
  const int placed = PlacedRecords();
  ASSERT_GT(placed, 0);
  EXPECT_EQ(game_->CarryOverPlacement().carryOverDeploy.room, start - placed);
  EXPECT_EQ(game_->CountTroops(0), troopsBefore_ + placed);
  std::vector<int> slots;
  std::vector<NRXCHexPoint> where;
  for (int i = 0; i < game_->GetCarryOverCount(); ++i) {
    if (C(i).Appearance() != kAppearOnMap) continue;
    const int slot = game_->CarryOverPlacement().CarryOverPlacedSlot(i);
    ASSERT_GE(slot, 0);
    // Two records must not lead to the same troop.
    EXPECT_EQ(std::count(slots.begin(), slots.end(), slot), 0) << slot;
    slots.push_back(slot);
    const NRXCTroop& t = *game_->Troops().GetTroop(0, slot);
    ASSERT_TRUE(t.IsOnMap()) << i;
    EXPECT_EQ(t.weaponId, C(i).weaponId);
    EXPECT_EQ(t.col, C(i).col);
    EXPECT_EQ(t.row, C(i).row);
    EXPECT_TRUE(InArea(t.col, t.row)) << int(t.col) << "," << int(t.row);
    where.push_back(NRXCHexPoint{t.col, t.row});
    // A carried troop is in neither a hex layer nor a garrison, so the two checks below do not
    // apply to it.
    if (t.flags & kTroopCarried) continue;
    if (t.flags & kTroopInBuilding) {
      bool held = false;
      // A garrison entry stores the side counted from 1 but the troop's index counted from 0.
      for (const NRXCGarrisonSlot& g : game_->BuildingAt(t.col, t.row)->garrison) held |= g.side == 1 && g.index == slot;
      EXPECT_TRUE(held) << i;
    } else {
      EXPECT_TRUE(game_->IsHexLayerTroop(t.col, t.row, game_->Master().WeaponById(t.weaponId)->Layer(), 0, slot)) << i;
    }
  }
  // Every troop of the side keeps a number of its own.
  std::vector<int> numbers;
  for (int i = 0; i < game_->Troops().GetTroopCount(0); ++i)
    if (game_->Troops().GetTroop(0, i)->IsUsed()) numbers.push_back(game_->Troops().GetTroop(0, i)->troopNumber);
  // Sorting puts equal numbers side by side, so adjacent_find reaches the end exactly when there
  // are no duplicates.
  std::sort(numbers.begin(), numbers.end());
  EXPECT_EQ(std::adjacent_find(numbers.begin(), numbers.end()), numbers.end());

  game_->CarryOverPlacement().UnplaceAllCarryOverTroops();
  EXPECT_EQ(PlacedRecords(), 0);
  EXPECT_EQ(game_->CarryOverPlacement().carryOverDeploy.room, start);
  EXPECT_EQ(game_->CountTroops(0), troopsBefore_);
  EXPECT_EQ(OccupancyOfSide(*game_, 0), occupied);
  // The same troops go to the same hexes again.
  game_->CarryOverPlacement().CarryOverTroops();
  std::vector<NRXCHexPoint> again;
  for (int i = 0; i < game_->GetCarryOverCount(); ++i)
    if (C(i).Appearance() == kAppearOnMap) again.push_back(NRXCHexPoint{C(i).col, C(i).row});
  // Both lists were filled in record order, so equal positions belong together. The sizes are
  // checked first because the loop indexes both lists.
  ASSERT_EQ(again.size(), where.size());
  for (size_t k = 0; k < where.size(); ++k) {
    EXPECT_EQ(again[k].col, where[k].col);
    EXPECT_EQ(again[k].row, where[k].row);
  }
}

// A carrier placed with three passengers and room for one more troop keeps
// the first passenger; the others stay behind, waiting and unplaceable by
// hand. Taking the carrier back frees a place for it and for its passenger.
TEST_F(CarryOverPlacement, ACarrierTakesOnlyThePassengersThatFit) {
  std::vector<int> plain;
  for (int i = 0; i < game_->GetCarryOverCount() && plain.size() < 4; ++i)
    if (!(C(i).flags & (kTroopCarried | kTroopCarriesCargo)) && game_->CarryOverPlacement().IsCarryOverTroopFree(i)) plain.push_back(i);
  ASSERT_EQ(plain.size(), 4u);
  const int a = plain[0];
  for (int k = 1; k <= 3; ++k) {
    // Links count from 1, with 0 for an empty cargo place. Both ends must be set: the carrier
    // lists its passengers, and the passengers name their carrier and have kTroopCarried.
    C(a).cargo[k - 1] = static_cast<uint16_t>(plain[k] + 1);
    NRXCTroop& p = C(plain[k]);
    p.flags |= kTroopCarried;
    p.carrierTable = 1;
    p.carrierIndex = static_cast<uint16_t>(a + 1);
  }
  C(a).flags |= kTroopCarriesCargo;
  const NRXCHexPoint h = StandingHex(a);
  ASSERT_GE(h.col, 0);
  // A carried record cannot be placed by itself, only together with its carrier.
  EXPECT_FALSE(game_->CarryOverPlacement().IsCarryOverTroopFree(plain[2]));

  // Room for two troops is used up by the carrier and its first passenger.
  game_->CarryOverPlacement().carryOverDeploy.room = 2;
  ASSERT_TRUE(game_->CarryOverPlacement().PlaceCarryOverTroop(0, a, h.col, h.row, 0));
  EXPECT_EQ(game_->CarryOverPlacement().carryOverDeploy.room, 0);
  const int slotA = game_->CarryOverPlacement().CarryOverPlacedSlot(a), slotB = game_->CarryOverPlacement().CarryOverPlacedSlot(plain[1]);
  ASSERT_GE(slotA, 0);
  ASSERT_GE(slotB, 0);
  const NRXCTroop& carrier = *game_->Troops().GetTroop(0, slotA);
  // Placing translates the links from record numbers to troop slots, again counted from 1. The
  // cargo places of the passengers left behind are emptied in the placed troop, but not in the
  // record.
  EXPECT_EQ(carrier.cargo[0], slotB + 1);
  EXPECT_EQ(carrier.cargo[1], 0);
  EXPECT_EQ(carrier.cargo[2], 0);
  EXPECT_TRUE(carrier.flags & kTroopCarriesCargo);
  const NRXCTroop& passenger = *game_->Troops().GetTroop(0, slotB);
  EXPECT_TRUE(passenger.flags & kTroopCarried);
  EXPECT_EQ(passenger.carrierTable, 1);
  EXPECT_EQ(passenger.carrierIndex, slotA + 1);
  EXPECT_EQ(passenger.col, h.col);
  EXPECT_EQ(passenger.row, h.row);
  for (int k : {2, 3}) {
    EXPECT_EQ(C(plain[k]).Appearance(), kAppearCarryOver) << k;
    EXPECT_FALSE(game_->CarryOverPlacement().IsCarryOverTroopFree(plain[k])) << k;
  }
  // No room left: nothing more is placed.
  const NRXCHexPoint other = StandingHex(plain[2]);
  EXPECT_FALSE(game_->CarryOverPlacement().PlaceCarryOverTroop(0, plain[2], other.col, other.row, 0));
  // A placed record is not placed twice.
  game_->CarryOverPlacement().carryOverDeploy.room = 5;
  EXPECT_FALSE(game_->CarryOverPlacement().PlaceCarryOverTroop(0, a, h.col, h.row, 0));

  // Starting from 0, the room must come back as exactly 2: the carrier and the one passenger that
  // was placed.
  game_->CarryOverPlacement().carryOverDeploy.room = 0;
  EXPECT_TRUE(game_->CarryOverPlacement().UnplaceCarryOverTroop(a));
  EXPECT_EQ(game_->CarryOverPlacement().carryOverDeploy.room, 2);
  EXPECT_EQ(C(a).Appearance(), kAppearCarryOver);
  EXPECT_EQ(C(plain[1]).Appearance(), kAppearCarryOver);
  EXPECT_FALSE(game_->Troops().GetTroop(0, slotA)->IsUsed());
  EXPECT_FALSE(game_->Troops().GetTroop(0, slotB)->IsUsed());
  EXPECT_FALSE(game_->IsHexLayerTroop(h.col, h.row, game_->Master().WeaponById(C(a).weaponId)->Layer(), 0, slotA));
  EXPECT_FALSE(game_->CarryOverPlacement().UnplaceCarryOverTroop(a));  // waiting already
  // The carrier still names all three: with room they all come along.
  game_->CarryOverPlacement().carryOverDeploy.room = 4;
  // Four places are just enough for the carrier and its three passengers.
  ASSERT_TRUE(game_->CarryOverPlacement().PlaceCarryOverTroop(0, a, h.col, h.row, 0));
  EXPECT_EQ(game_->CarryOverPlacement().carryOverDeploy.room, 0);
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(C(plain[k]).Appearance(), kAppearOnMap) << k;
}

// A placed troop switches to its other form, and its record with it; a form
// of another layer needs that layer free on the hex.
TEST_F(CarryOverPlacement, TheOtherFormOfAPlacedTroop) {
  // Looks for the first weapon whose other form shares its layer and the first whose form lies in
  // another one. baseWeapon counts from 1 with 0 for none, and unknown ids give null. Layers above
  // kLayerGround are left out on both sides.
  int sameLayer = -1, otherLayer = -1;
  for (int id = 0; id < 5000; ++id) {
    const NRXCWeapon* w = game_->Master().WeaponById(id);
    const NRXCWeapon* o = w && w->baseWeapon ? game_->Master().WeaponById(w->baseWeapon - 1) : nullptr;
    if (!o || w->Layer() > kLayerGround) continue;
    if (o->Layer() == w->Layer() && sameLayer < 0) sameLayer = id;
    if (o->Layer() != w->Layer() && o->Layer() <= kLayerGround && otherLayer < 0) otherLayer = id;
  }
  ASSERT_GE(sameLayer, 0);
  int p = -1;
  for (int i = 0; i < game_->GetCarryOverCount() && p < 0; ++i)
    if (!(C(i).flags & (kTroopCarried | kTroopCarriesCargo))) p = i;
  ASSERT_GE(p, 0);
  for (int id : {sameLayer, otherLayer}) {
    // The master data must have a pair on the same layer, but a pair on different layers is
    // optional.
    if (id < 0) continue;
    // Takes the troop of the first round back, so that the record is waiting again and its hex is
    // free.
    game_->CarryOverPlacement().UnplaceAllCarryOverTroops();
    // Set before the hex is looked for, since the record's weapon can decide where it may stand.
    C(p).weaponId = static_cast<uint16_t>(id);
    const NRXCWeapon* w = game_->Master().WeaponById(id);
    const int form = w->baseWeapon - 1;
    const int formLayer = game_->Master().WeaponById(form)->Layer();
    const NRXCHexPoint h = StandingHex(p);
    ASSERT_GE(h.col, 0) << id;
    ASSERT_TRUE(game_->CarryOverPlacement().PlaceCarryOverTroop(0, p, h.col, h.row, 0)) << id;
    const int slot = game_->CarryOverPlacement().CarryOverPlacedSlot(p);
    ASSERT_TRUE(game_->CarryOverPlacement().TransformCarryOverTroop(p)) << id;
    EXPECT_EQ(game_->Troops().GetTroop(0, slot)->weaponId, form);
    EXPECT_EQ(C(p).weaponId, form);
    EXPECT_TRUE(game_->IsHexLayerTroop(h.col, h.row, formLayer, 0, slot)) << id;
    if (formLayer != w->Layer()) {
      // Changing layers must release the old one as well as take the new one.
      EXPECT_FALSE(game_->IsHexLayerOccupied(h.col, h.row, w->Layer())) << id;
      // Back: the first layer is taken meanwhile, so the troop keeps this form.
      game_->SetHexTroop(h.col, h.row, w->Layer(), 2, 0);
      // The way back is tested only if the form names a further form on the first layer; a form
      // without one gives -1 here.
      const int back = game_->Master().WeaponById(form)->baseWeapon - 1;
      if (back >= 0 && game_->Master().WeaponById(back) && game_->Master().WeaponById(back)->Layer() == w->Layer()) {
        EXPECT_FALSE(game_->CarryOverPlacement().TransformCarryOverTroop(p));
        // A refused change leaves the record in the form it had.
        EXPECT_EQ(C(p).weaponId, form);
      }
      // Removes the made-up occupant, which has no troop behind it.
      game_->SetHexTroop(h.col, h.row, w->Layer(), 0, 0);
    }
  }
}

}  // namespace

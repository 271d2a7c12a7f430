// Where a side may place new troops, its capital, the creation of produced
// troops and the arrival of reinforcements.
#include <algorithm>

#include "classlib/event.h"
#include "game/rules/action_notices.h"
#include "game/rules/action_state.h"
#include "game/rules/area_visitors.h"
#include "game/rules/course_state.h"
#include "game/rules/game_view.h"
#include "game/rules/move_range.h"
#include "game/state/game.h"
#include "game/state/master/land_type.h"
#include "game/state/master/weapon.h"
#include "game/state/troops/supply_order.h"

using namespace nrxc;

namespace {

// The movement value of the hex's own (effective) terrain type, roads aside.
int TerrainMoveValue(const NRXCGame& game, int col, int row, int moveType) {
  // A move type outside the table reads as 0, the same value as terrain the type cannot enter, so
  // ProduceTroop refuses to build there instead of reading past moveCost.
  if (moveType < 0 || moveType >= kMoveTypeCount) return 0;
  const NRXCLandType* land = game.Master().LandType(game.EffectiveTerrain(col, row));
  return land ? land->moveCost[moveType] : 0;
}

// Compared with a weapon's weaponType. kPortTerrain below has the same number but is compared with
// a building's terrainType, so the two must not be merged.
constexpr int kHeadquartersType = 39;
constexpr int kAirfieldTerrain = 35;
constexpr int kPortTerrain = 39;
constexpr int kRuinedBridgeTerrain = 49;
// Distance in hexes used twice: how near a capital or headquarters must be for deployment, and how
// far around each supply source the carry-over area is marked.
constexpr int kDeployRadius = 8;
constexpr int kReinforceRadius = 10;

// Both occupancy sets must be empty. The second one holds places for troops still in production,
// so a hex that looks empty on the first set alone may already be taken.
bool LayerFree(const NRXCGame& game, int col, int row, int layer) {
  return !game.GetHexTroop(col, row, layer, nullptr) && !game.GetHexTroop2(col, row, layer, nullptr);
}

bool IsHeadquarters(const NRXCGame& game, const NRXCTroop& t) {
  const NRXCWeapon* w = game.Master().WeaponById(t.weaponId);
  return w && w->weaponType == kHeadquartersType;
}

// Searches the hex layers only, so a headquarters sitting in a building's garrison is not found
// here. The table number in the reference counts from 0, like side.
bool HasSideHeadquartersAt(const NRXCGame& game, int side, int col, int row) {
  NRXCHexTroopRef r;
  for (int l = 0; l < NRXCHexOccupancy::kLayers; ++l) {
    if (!game.GetHexTroop(col, row, l, &r) || r.table != side) continue;
    const NRXCTroop* t = game.Troops().GetTroop(r.table, r.index);
    if (t && IsHeadquarters(game, *t)) return true;
  }
  return false;
}

}  // namespace

// ---- Deployment ----

uint16_t NRXCGame::GetDeployCapability(int col, int row, int side, int adjacentCheck, int skipOccupancy) const {
  // The result is a bit mask in which bit n stands for layer n, from 1 for layer 0 to 32 for layer
  // 5. A result of 0 means nothing can be placed, which is also the answer for a hex off the map
  // or an invalid side.
  if (!map_.IsOnMap(col, row) || side < 0 || side >= kSideCount) return 0;
  // With this rule off, a capital or headquarters must be found within kDeployRadius of the hex;
  // with it on, the distance does not matter.
  if (!RuleOption(kRuleCapitalDistance)) {
    // The search only reads the game.
    NRXCCapitalOrHqVisitor near(const_cast<NRXCGame&>(*this), side);
    near.Run(col, row, kDeployRadius);
    if (!near.found) return 0;
  }
  uint16_t bits = 0;
  const NRXCLandType* land = EffectiveLandType(col, row);
  const int m = land ? land->productionClasses : 0;
  const NRXCBuilding* b = BuildingAt(col, row);
  // Owners are stored as side + 1 with 0 for nobody. The test for 0 must come before IsAllied,
  // which would otherwise be asked about side -1.
  const bool owned = b && (b->owner == side + 1 ||
                           (RuleOption(kRuleAlliedProduction) && b->owner != 0 && IsAllied(side, b->owner - 1)));
  if (m != 0 && b && (b->linkFlags & 1) && b->IsIntact() && owned) {
    const bool storage = RuleOption(kRuleStorage) != 0;
    // Under the storage rule, or when the caller passes skipOccupancy 1, a layer counts as free
    // whatever stands on it.
    auto free = [&](int layer) { return storage || skipOccupancy == 1 || LayerFree(*this, col, row, layer); };
    // The class bits do not match the layer bits one to one: 0x01 or 0x02 opens layers 0 and 1,
    // 0x04 layer 2, 0x08 layer 3, and 0x10 layers 4 and 5. For example, classes 0x18 with layer 4
    // occupied give 8 + 32 = 40.
    if (m & 0x03) {
      if (free(0)) bits |= 1;
      if (free(1)) bits |= 2;
    }
    if ((m & 0x04) && free(2)) bits |= 4;
    if ((m & 0x08) && free(3)) bits |= 8;
    if (m & 0x10) {
      if (free(4)) bits |= 16;
      if (free(5)) bits |= 32;
    }
    // The building's own mask narrows the result only if it names a layer that fits the place: 0
    // to 2 on an airfield, 4 or 5 in a port. A port with mask 0x10 turns 48 into 16, while an
    // airfield with mask 0x08 leaves the bits as they are.
    const uint8_t mask = b->layerMask;
    if (mask != 0 && ((b->terrainType == kAirfieldTerrain && (mask & 0x07)) ||
                      (b->terrainType == kPortTerrain && (mask & 0x30))))
      bits &= mask;
  }
  // A second way to get layer 3 only: the hex lies next to the side's own capital or headquarters.
  // It needs no production building on the hex itself.
  if (adjacentCheck == 1 && !RuleOption(kRuleStorage) && RuleOption(kRuleCapitalAdjacent)) {
    // A ruined bridge gets nothing from the neighbour rule, so the bits found so far are final.
    if (b && !b->IsIntact() && b->terrainType == kRuinedBridgeTerrain) return bits;
    bool found = false;
    for (int d = 0; d < 6 && !found; ++d) {
      NRXCHexPoint n;
      map_.HexNeighbor(&n, col, row, d);
      if (!map_.IsOnMap(n.col, n.row)) continue;
      const NRXCLandType* nl = EffectiveLandType(n.col, n.row);
      const NRXCBuilding* nb = BuildingAt(n.col, n.row);
      // Only the side's own capital counts here; the allied production rule has no effect on
      // neighbours.
      found = (nl && nl->kind == kTerrainCapital && nb && nb->owner == side + 1) ||
              HasSideHeadquartersAt(*this, side, n.col, n.row);
    }
    // Occupancy is tested here even when skipOccupancy is 1, because that switch only reaches the
    // building branch above.
    if (found && LayerFree(*this, col, row, 3)) bits |= 8;
  }
  return bits;
}

// Tries four sources in turn and stops at the first that answers: a capital building, a
// headquarters troop on the map, the best scored building, and finally the middle of the map. Both
// outputs are therefore set on every path. It may draw a random number, so a call can change the
// random sequence.
void NRXCGame::FindSideCapital(int side, int* col, int* row) {
  // Rows are scanned from the top and columns from the left, so with several capitals the first in
  // that order is taken. Whether it is intact is not asked, unlike in HoldsCapital.
  for (int r = 0; r < map_.height; ++r)
    for (int c = 0; c < map_.width; ++c) {
      const NRXCLandType* land = EffectiveLandType(c, r);
      const NRXCBuilding* b = BuildingAt(c, r);
      if (land && land->kind == kTerrainCapital && b && b->owner == side + 1) {
        *col = c;
        *row = r;
        return;
      }
    }
  for (int i = 0; i < troops_.GetTroopCount(side); ++i) {
    const NRXCTroop* t = troops_.GetTroop(side, i);
    // A headquarters still in production does not serve as a capital yet.
    if (t && t->IsOnMap() && !(t->flags & kTroopInProduction) && IsHeadquarters(*this, *t)) {
      *col = t->col;
      *row = t->row;
      return;
    }
  }
  struct Scored {
    int64_t score;
    int col;
    int row;
  };
  std::vector<Scored> list;
  for (const NRXCBuilding& b : Buildings()) {
    if (b.owner != side + 1) continue;
    const NRXCLandType* land = master_.LandType(b.terrainType);
    // Ten points per unit of income plus one per garrisoned troop; a goal hex adds 100000 to
    // outrank ordinary buildings. With income 50 and a garrison of 3 the score is 503, or 100503
    // on a goal.
    int64_t score = b.GarrisonCount() + 10 * static_cast<int64_t>(land ? land->income : 0);
    const int label = hexLabels.FindAt(b.col, b.row);
    if (label >= 0 && hexLabels.GetEntry(label)->IsGoal()) score += 100000;
    list.push_back(Scored{score, b.col, b.row});
  }
  if (!list.empty()) {
    // A selection sort that keeps the first of equal scores in front.
    for (size_t i = 0; i + 1 < list.size(); ++i) {
      size_t best = i;
      for (size_t j = i + 1; j < list.size(); ++j)
        if (list[j].score > list[best].score) best = j;
      if (best != i) std::swap(list[i], list[best]);
    }
    size_t top = 1;
    while (top < list.size() && list[top].score == list[0].score) ++top;
    // If the present capital is among the best, it stays. Without this step a tie could move the
    // capital at random from one call to the next.
    const NRXCSide* s = GetSide(side);
    for (size_t i = 0; i < top; ++i)
      if (list[i].col == s->capitalCol && list[i].row == s->capitalRow) {
        *col = list[i].col;
        *row = list[i].row;
        return;
      }
    // With a single best building the range is 0 to 0, so the draw only decides real ties.
    const Scored& pick = list[Random(0, static_cast<int>(top) - 1)];
    *col = pick.col;
    *row = pick.row;
    return;
  }
  *col = map_.width / 2;
  *row = map_.height / 2;
}

void NRXCGame::UpdateSideCapital(int side) {
  if (side < 0 || side >= kSideCount) return;
  int col = 0, row = 0;
  FindSideCapital(side, &col, &row);
  NRXCSide* s = GetSide(side);
  // The comparison has to come before the new position is stored, or a move would go unnoticed and
  // the capital distances would not be marked stale.
  if (s->capitalCol != col || s->capitalRow != row) MarkCapitalDistancesStale(side);
  s->capitalCol = static_cast<uint16_t>(col);
  s->capitalRow = static_cast<uint16_t>(row);
}

// ---- Production ----

int NRXCGame::ProduceTroop(int col, int row, int side, int weaponId, int units, int intoBuilding, int slot) {
  // Returns the index of the new troop in the side's table, or -1. The checks down to the slot
  // range run before anything is changed, so a refusal there costs the side nothing.
  if (side < 0 || side >= kSideCount || !map_.IsOnMap(col, row)) return -1;
  const NRXCWeapon* w = master_.WeaponById(weaponId);
  NRXCSide* s = GetSide(side);
  if (!w || units <= 0 || units > 10) return -1;
  if (CountTroops(side) >= s->troopLimit) return -1;
  if (RuleOption(kRuleProductionLimit) && s->troopsProduced >= s->productionLimit) return -1;
  const int price = TroopRefillCost(*w, *s, units, w->unitsPerTroop);
  if (price < 0 || static_cast<uint32_t>(price) > s->funds) return -1;
  // The terrain itself must carry the weapon: a road does not make water or
  // rock a place to build a tank on.
  if (intoBuilding != 1 && TerrainMoveValue(*this, col, row, w->moveType) == 0) return -1;
  if (slot < -1 || slot >= kTroopSlots) return -1;

  // The troop is built in a local record and copied into the table once a slot is known.
  NRXCTroop t;
  t.SetAppearance(kAppearOnMap);
  std::copy(std::begin(w->name), std::end(w->name), std::begin(t.name));
  t.weaponId = static_cast<uint16_t>(weaponId);
  for (int u = 0; u < units; ++u) t.units[u] = w->strengthPerUnit;
  t.maxUnits = static_cast<uint8_t>(units);
  t.col = static_cast<uint8_t>(col);
  t.row = static_cast<uint8_t>(row);
  // A new troop starts as having acted, so it gets no action from being produced.
  t.flags = intoBuilding == 1 ? static_cast<uint16_t>(kTroopActed | kTroopInBuilding) : kTroopActed;
  const bool counted = RuleOption(kRuleProductionCount) != 0;
  // Under the counting rule the troop stays in production for a number of turns. In turn 1 the
  // initial production rule shortens this to 1 whatever the weapon asks.
  if (counted) {
    t.flags = static_cast<uint16_t>(t.flags | kTroopInProduction);
    t.productionTurns = RuleOption(kRuleInitialProduction) && Progress().turn == 1 ? 1 : w->productionTurns;
  }
  // Free numbers start at 1, so 0 can stand for a troop without a number when none is left.
  const int number = FindFreeTroopNumber(side);
  t.troopNumber = static_cast<uint16_t>(number < 0 ? 0 : number);

  int index = slot;
  // An unused record is filled first; otherwise the index equals the current count and the table
  // grows by one below.
  if (index == -1) {
    index = FindFreeTroopSlot(side);
    if (index < 0) index = troops_.GetTroopCount(side);
    if (index >= kTroopSlots) return -1;
  } else if (const NRXCTroop* old = troops_.GetTroop(side, index); old && old->IsOnMap()) {
    if (const NRXCWeapon* ow = master_.WeaponById(old->weaponId)) SetHexTroop(col, row, ow->layer, 0, 0);
  }
  NRXCTroop* dest = troops_.GetTroop(side, index);
  if (!dest) return -1;
  *dest = t;
  dest->SelectPack(*this, w->defaultPack < kWeaponPackCount ? w->defaultPack : 0);
  if (index >= troops_.GetTroopCount(side)) troops_.SetTroopCount(side, index + 1);
  // A troop still in production is neither logged nor given sight here; both happen at once only
  // when production is not counted.
  if (!counted) History().LogProduced(side, index);

  // CheckVictory passes over a side whose unitsAtStart is 0, so units produced later must be added
  // for the side to be able to lose by having no troops.
  s->unitsAtStart += static_cast<uint32_t>(units);
  PayFunds(side, price);
  s->productionSpent += static_cast<uint32_t>(price);
  if (RuleOption(kRuleProductionLimit)) ++s->troopsProduced;

  if (intoBuilding != 1) {
    SetHexTroopAny(col, row, w->layer, side + 1, index);
    if (!counted) AddTroopSight(col, row, side, index, 1);
  } else if (const int bi = FindBuildingAt(col, row); bi >= 0) {
    for (NRXCGarrisonSlot& g : Buildings()[bi].garrison)
      if (g.side == 0) {
        // Garrison entries store side + 1, because 0 marks an empty entry; the index is stored
        // unchanged.
        g.side = static_cast<uint16_t>(side + 1);
        g.index = static_cast<uint16_t>(index);
        break;
      }
  }
  return index;
}

int NRXCGame::FindFreeTroopNumberInList(const NRXCTroop* troops, int count) const {
  // Index 0 is never handed out, so the numbers run from 1 to 999. Numbers of 1000 or more are
  // ignored, as they would fall outside the table.
  std::vector<uint8_t> used(1000, 0);
  for (int i = 0; i < count; ++i)
    if (troops[i].IsUsed() && troops[i].troopNumber < 1000) used[troops[i].troopNumber] = 1;
  for (int n = 1; n < 1000; ++n)
    if (!used[n]) return n;
  return -1;
}

void NRXCGame::ListFreeTroopNumbers(int side, std::vector<int>& out) const {
  if (side < 0 || side >= kTroopTableCount) return;
  const int limit = SideTroopLimit(side);
  // One entry more than the limit, so that the limit itself is a valid index. With limit 5 and
  // numbers 1 and 3 in use, the list receives 2, 4 and 5; what it already held is kept.
  std::vector<uint8_t> used(static_cast<size_t>(limit) + 1, 0);
  for (int i = 0; i < troops_.GetTroopCount(side); ++i) {
    const NRXCTroop* t = troops_.GetTroop(side, i);
    if (t->IsUsed() && t->troopNumber >= 1 && t->troopNumber <= limit) used[t->troopNumber] = 1;
  }
  for (int n = 1; n <= limit; ++n)
    if (!used[n]) out.push_back(n);
}

// ---- Reinforcements ----

namespace {

struct Arrival {
  int side;
  int troop;
};

// Puts a carrier's cargo on its hex, recursively, each counted and logged.
void PlaceArrivingCargo(NRXCGame& game, int side, int troop, std::vector<Arrival>& arrivals, int depth) {
  const NRXCTroop* carrier = game.Troops().GetTroop(side, troop);
  // The depth limit ends the recursion even if cargo entries were to refer back to their carrier.
  if (!carrier || !(carrier->flags & kTroopCarriesCargo) || depth > 8) return;
  for (uint16_t ref : carrier->cargo) {
    if (ref == 0) continue;
    // A cargo entry is the troop index + 1, with the top bit set for the civilian table and 0 for
    // empty. So 3 is troop 2 of the carrier's side and 0x8003 is troop 2 of the civilians.
    const int cs = (ref & 0x8000) ? kCivilianSide : side;
    const int ci = (ref & 0x7FFF) - 1;
    NRXCTroop* c = game.Troops().GetTroop(cs, ci);
    if (!c || !c->IsUsed()) continue;
    c->SetAppearance(kAppearOnMap);
    // The carrier's position is copied, so the carrier must already stand on its final hex when
    // this runs.
    c->col = carrier->col;
    c->row = carrier->row;
    // Civilians have no side record, so their units are not counted.
    if (cs < kSideCount) game.GetSide(cs)->unitsAtStart += static_cast<uint32_t>(c->LivingUnits());
    arrivals.push_back(Arrival{cs, ci});
    game.History().LogReinforcement(cs, ci);
    PlaceArrivingCargo(game, cs, ci, arrivals, depth + 1);
  }
}

}  // namespace

void NRXCGame::ArriveReinforcements(int side) {
  if (side < 0 || side >= kSideCount) return;
  const int turn = Progress().turn;
  std::vector<Arrival> arrivals;
  NRXCGameView& view = View();
  for (int i = 0; i < troops_.GetTroopCount(side); ++i) {
    NRXCTroop* t = troops_.GetTroop(side, i);
    const int appear = t->Appearance();
    // An appearance turn already past still passes, which gives late troops another try. Carried
    // troops are left out because PlaceArrivingCargo brings them in with their carrier.
    if (appear == kAppearFree || appear == kAppearOnMap || appear > turn || (t->flags & kTroopCarried)) continue;
    // Needed besides the turn test, which would let these special values through once the turn
    // number had grown as high.
    if (appear >= kAppearCarryOver) continue;
    NRXCReinforcementHexVisitor where(*this, side, i);
    where.allowBuilding = (t->flags & kTroopInBuilding) ? 1 : 0;
    where.Run(t->col, t->row, kReinforceRadius);
    // With no place within reach the troop keeps its appearance turn, so a later call tries again.
    if (where.Count() == 0) continue;
    const NRXCHexVisitResult& r = where.Results()[0];
    const NRXCWeapon* w = master_.WeaponById(t->weaponId);
    t->SetAppearance(kAppearOnMap);
    t->col = static_cast<uint8_t>(r.col);
    t->row = static_cast<uint8_t>(r.row);
    GetSide(side)->unitsAtStart += static_cast<uint32_t>(t->LivingUnits());
    // The visitor's value2 is 0 for an open hex and otherwise the building index + 1. The building
    // flag is set anew either way, since the place found may differ from the one planned.
    if (r.value2 == 0) {
      t->flags = static_cast<uint16_t>(t->flags & ~kTroopInBuilding);
      if (!(t->flags & 0x4002) && w) SetHexTroop(r.col, r.row, w->layer, side + 1, i);
    } else {
      t->flags = static_cast<uint16_t>(t->flags | kTroopInBuilding);
      const int bi = r.value2 - 1;
      if (bi >= 0 && bi < static_cast<int>(Buildings().size()))
        for (NRXCGarrisonSlot& g : Buildings()[bi].garrison)
          if (g.side == 0) {
            g.side = static_cast<uint16_t>(side + 1);
            g.index = static_cast<uint16_t>(i);
            break;
          }
    }
    // Must be worked out before the troop adds its own sight. A computer side's troop that the
    // viewing side cannot see arrives without being shown.
    const bool hidden = !IsHumanSide(side) && !IsTroopSeenBy(Progress().viewSide, side, i);
    const size_t firstArrival = arrivals.size();
    arrivals.push_back(Arrival{side, i});
    History().LogReinforcement(side, i);
    const bool onMap = !(t->flags & kTroopOffMapMask);
    if (onMap) AddTroopSight(t->col, t->row, side, i, 1);
    // Cargo is placed before the jump below, so it arrives even when the carrier is hidden or has
    // no place on the map.
    PlaceArrivingCargo(*this, side, i, arrivals, 0);
    if (hidden || !onMap) continue;
    if (w && (w->CanAttackSomeClass(*this) || w->HasCoverageRadius())) {
      AddTroopCoverage(side, i);
      view.Refresh();
    }
    if (gameRunning) {
      if (!RequestReinforcementView(t->col, t->row)) return;
      ktCEvent* redrawn = TakeRequestEvent();
      if (view.RequestRedraw(redrawn)) {
        if (!WaitRequestEvent(redrawn)) return;
      } else {
        // The view did not take the request, so waiting for the event is pointless and it is
        // handed back at once.
        Action().events.Give(redrawn);
      }
      // One notice per arrived troop, paging through it and its cargo.
      std::vector<NRXCArrivedTroop> notice;
      // Starts at this troop's own entry, so the notice leaves out troops that arrived earlier in
      // the same call.
      for (size_t k = firstArrival; k < arrivals.size(); ++k) notice.push_back({arrivals[k].side, arrivals[k].troop});
      view.ShowReinforcementNotice(notice);
    }
  }
  if (arrivals.empty()) return;
  RebuildInterceptMaps();
  view.RefreshInfoPanel();
  view.Refresh();
}

// ---- The campaign's deploy area ----

void NRXCGame::CollectSideSources(std::vector<NRXCHexPoint>& out) const {
  ListSupplySources(CampaignSide() % kSideCount, out);
}

void NRXCGame::MarkCarryOverDeployArea() {
  if (mapHeader.DeployAreaFlag() != 1) return;
  std::vector<NRXCHexPoint> sources;
  CollectSideSources(sources);
  const int side = CampaignSide() % kSideCount;
  for (const NRXCHexPoint& p : sources) {
    NRXCMoveRange range(*this, side, p.col, p.row, 0, 0);
    // With so many points the radius of the marking visitor, rather than movement cost, is meant
    // to bound the area around each source.
    range.movePoints = 1000;
    range.Compute();
    NRXCReachMarkVisitor mark(*this, range);
    mark.Run(p.col, p.row, kDeployRadius);
  }
}

void NRXCGame::CollectDeployHexes(std::vector<NRXCHexPoint>& out) const {
  for (int row = 0; row < map_.height; ++row)
    for (int col = 0; col < map_.width; ++col)
      if (map_.MapCell(col, row)->layerMarks1 & 1) out.push_back(NRXCHexPoint{col, row});
}

bool NRXCGame::CanDeployCarryOverAt(int entry, int col, int row) const {
  if (entry < 0 || entry >= GetCarryOverCount() || !map_.IsOnMap(col, row)) return false;
  const NRXCWeapon* w = master_.WeaponById(GetCarryOverTroop(entry)->weaponId);
  bool ok = w && MoveCost(col, row, w->moveType) > 0 && LayerFree(*this, col, row, w->layer);
  // Layer 5 and the sea layer are refused on a ruined bridge even when the move cost allows the
  // hex; a building there may still take the troop through the check below.
  if (ok && (w->layer == kLayerSea || w->layer == 5) && EffectiveTerrain(col, row) == kRuinedBridgeTerrain) ok = false;
  return ok || CanDeployCarriedTroopInBuilding(entry, col, row);
}

bool NRXCGame::CanDeployCarriedTroopInBuilding(int entry, int col, int row) const {
  if (entry < 0 || entry >= GetCarryOverCount()) return false;
  const NRXCWeapon* w = master_.WeaponById(GetCarryOverTroop(entry)->weaponId);
  const NRXCBuilding* b = BuildingAt(col, row);
  const int side = CampaignSide() % kSideCount;
  // The building must belong to the campaign side itself, an ally's is not enough, and its
  // garrison must accept the weapon's platform class.
  return w && b && b->owner == side + 1 && b->CanGarrison(*this, side, WeaponPlatformClass(*w));
}

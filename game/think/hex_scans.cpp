/*
 * Searches the map for hexes a side's troop could use: the walk hands hexes to Visit, which drops
 * unsuitable ones and then either adds a scored candidate or keeps one best hex in resultCol and
 * resultRow. A negative Cost marks a hex the troop's move range does not reach, and many scans
 * test it first. Scans that collect candidates mostly order or shuffle them in End, so the list
 * should be read after the walk. Some scans also weigh a second troop's range, the regions of the
 * area map, or a threat map that their constructor fills.
 */
#include "game/think/hex_scans.h"

#include <algorithm>

#include "game/rules/move_range.h"
#include "game/rules/troop_command.h"
#include "game/state/game.h"
#include "game/state/master/weapon.h"
#include "game/think/think_area_map.h"

using namespace nrxc;

namespace {

constexpr int kBuiltBridgeTerrain = 49;
constexpr int kBridgePieceTerrain = 53;
constexpr int kRepairTerrain = 41;
constexpr int kEngineerType = 38;
constexpr int kNearCapitalMoveType = 1;
constexpr int kFollowMoveType = 14;
constexpr int kAirLayerLast = 2;
constexpr int kThreatLayer = 1;
constexpr int kThreatTypeFirst = 6;
constexpr int kThreatTypeLast = 9;
constexpr int kMinTroopValue = 800;
constexpr uint16_t kBlockingAttributes = 0x11;

// Puts the row above bit 16 and the column below it, so column 5, row 3 gives 196613. A map hex
// never packs to a negative number, which leaves -1 free to mean no target.
int PackHex16(int col, int row) { return col + (row << 16); }

bool IsCrossingKind(int kind) {
  return kind == kTerrainBridge || kind == kTerrainDam || kind == kTerrainTunnel;
}

const NRXCLandType* BuildingLand(const NRXCGame& game, const NRXCBuilding& b) { return game.Master().LandType(b.terrainType); }

// Rounds up to whole turns: cost 7 at 3 points a turn takes 3 turns, and cost 0 takes none.
// Without movement the answer is 999, so such a troop loses the comparison with one that can move.
int TurnsFor(int cost, int move) { return move > 0 ? (cost + move - 1) / move : 999; }

// Reads the move points of the pack the troop is carrying now. A missing troop or weapon, or a
// pack number out of range, gives 0, which TurnsFor turns into 999 turns.
int PackMove(const NRXCGame& game, const NRXCTroop* t) {
  const NRXCWeapon* w = t ? game.Master().WeaponById(t->weaponId) : nullptr;
  if (!w || t->pack >= kWeaponPackCount) return 0;
  return w->packs[t->pack].movePoints;
}

// Sets marks and never clears them, so the circles of several troops merge in one map. The map
// must already have a cell for each hex, because Visit writes by index without growing it.
class ThreatMarker : public NRXCHexVisitor {
 public:
  ThreatMarker(NRXCGame& game, std::vector<uint8_t>& map) : NRXCHexVisitor(game), map_(map) {}
  void Visit(int col, int row) override { map_[col + row * game_.Map().width] = 1; }

 private:
  std::vector<uint8_t>& map_;
};

}  // namespace

// Marks the hexes that troops of sides not allied with this one could strike, counting only troops
// this side can see. Resizing zeroes new cells alone, so the result is a fresh map only when the
// vector comes in empty.
void BuildAirThreatMap(NRXCGame& game, int side, std::vector<uint8_t>& map) {
  map.resize(static_cast<size_t>(game.Map().width) * game.Map().height);
  for (int s = 0; s < kSideCount; ++s) {
    if (s == side || !game.IsSideInPlay(s) || game.IsAllied(side, s)) continue;
    for (int i = 0; i < game.Troops().GetTroopCount(s); ++i) {
      const NRXCTroop& t = *game.Troops().GetTroop(s, i);
      if (!t.IsOnMap() || (t.flags & (kTroopInProduction | kTroopOffMapMask))) continue;
      if (!t.CanUseArms(game) || !game.IsTroopSeenBy(side, s, i)) continue;
      const NRXCWeapon* w = game.Master().WeaponById(t.weaponId);
      if (!w) continue;
      int radius = 0;
      for (int slot = 0; slot < kWeaponSlotCount; ++slot) {
        if (t.ammo[slot] == 0) continue;
        // A slot counts when it has ammunition and a positive hit value for argument 1 or 2; the
        // longest range among such slots becomes the radius.
        if (t.GetSlotHitValue(game, slot, 1) <= 0 && t.GetSlotHitValue(game, slot, 2) <= 0) continue;
        radius = std::max(radius, w->SlotRange(game, slot));
      }
      if (radius == 0) continue;
      // A troop with range 1 has to move next to its target, so its move points serve as the
      // radius instead. This is a plain circle and takes no account of terrain on the way.
      if (radius == 1) radius = t.GetMovePoints(game);
      ThreatMarker marker(game, map);
      marker.Run(t.col, t.row, radius);
    }
  }
}

// ---- Building value ----

NRXCBuildingValueScan::NRXCBuildingValueScan(NRXCGame& game, int side_, int troop_, int reach_, NRXCMoveRange* r)
    : NRXCThinkHexScan(game, side_, troop_, reach_, r) {
  // Sets how far away a labelled goal still earns its bonus in Visit, which allows five times this
  // number: 6 move points reach to cost 30, while a troop able to drop from the air gets cost 5.
  labelLimit = game.CanAirborneDrop(side_, troop_) ? 1 : troopRecord ? troopRecord->GetMovePoints(game) : 0;
}

void NRXCBuildingValueScan::Visit(int col, int row) {
  const int cost = Cost(col, row);
  if (cost < 0) return;
  const int index = game_.FindBuildingAt(col, row);
  if (index < 0) return;
  const NRXCBuilding& b = *game_.GetBuilding(index);
  // Owners are stored as side + 1, with 0 for nobody. Unowned and hostile buildings pass; own and
  // allied ones, and those of sides not at war, do not.
  if (b.owner != 0 && !game_.IsHostile(side, b.owner - 1)) return;
  const NRXCLandType* land = BuildingLand(game_, b);
  if (!land) return;
  // Income 50, some production, storage 2 and sight 3 score 50 + 400 + 500 = 950, so a goal label
  // within range, worth 1000, can outweigh the building itself.
  int score = land->income + (land->productionClasses != 0 ? 400 : 0) + 100 * (land->storage + land->sight[0]);
  const int label = game_.GetHexLabelRef(col, row);
  // Labels count from 1 and entries from 0. The range check has to come before GetEntry so that an
  // unlabelled hex does not ask for entry -1.
  if (cost <= 5 * labelLimit && label > 0 && label <= NRXCHexLabelTable::kCapacity &&
      game_.hexLabels.GetEntry(label - 1)->IsGoal())
    score += 1000;
  // The second value is the building index plus 1, which keeps 0 free for no building.
  Add(col, row, score, index + 1);
}

int NRXCBuildingValueScan::End() {
  SortByScoreDescending();
  return 0;
}

// Sorts the owner into one of four groups and returns the flag for that group. The order matters:
// own is settled before alliance is asked, and a side that is neither own nor allied counts as
// other even when it is not at war.
bool AcceptsBuildingOwner(const NRXCGame& game, int side, int owner, bool unowned, bool own, bool allied, bool other) {
  if (owner == 0) return unowned;
  if (owner - 1 == side) return own;
  if (game.IsAllied(side, owner - 1)) return allied;
  return other;
}

// ---- Building relation ----

void NRXCBuildingRelationScan::Visit(int col, int row) {
  if (Cost(col, row) < 0) return;
  const int d = CapitalDistance(col, row);
  if (d < 0) return;
  const int index = game_.FindBuildingAt(col, row);
  if (index < 0) return;
  const NRXCBuilding& b = *game_.GetBuilding(index);
  // The score is the distance to the capital, and End sorts downwards, so the building farthest
  // from the capital comes first.
  if (AcceptsBuildingOwner(game_, side, b.owner, acceptUnowned, acceptOwn, acceptAllied, acceptHostile))
    Add(col, row, d, index + 1);
}

int NRXCBuildingRelationScan::End() {
  SortByScoreDescending();
  return 0;
}

// ---- Building target ----

void NRXCBuildingTargetScan::Visit(int col, int row) {
  const int cost = Cost(col, row);
  if (cost < 0 || CapitalDistance(col, row) < 0) return;
  const NRXCBuilding* b = game_.BuildingAt(col, row);
  if (!b) return;
  // Mode 1 looks for buildings of hostile sides; with any other mode, unowned buildings are the
  // targets.
  const bool hit = mode == 1 ? b->owner != 0 && game_.IsHostile(side, b->owner - 1) : b->owner == 0;
  if (hit) Add(col, row, cost, 0);
}

int NRXCBuildingTargetScan::End() {
  SortAndSwapSome();
  return 0;
}

// ---- Retreat ----

NRXCRetreatHexScan::NRXCRetreatHexScan(NRXCGame& game, int side_, int troop_, NRXCMoveRange* r)
    : NRXCThinkHexScan(game, side_, troop_, r) {
  // The threat map is built for weapon types 6 to 9 on layer 1 only. For other weapons it stays
  // empty, and Visit takes the empty map as a sign to leave out the threat test.
  if (weaponRecord && weaponRecord->layer == kThreatLayer && weaponRecord->weaponType >= kThreatTypeFirst &&
      weaponRecord->weaponType <= kThreatTypeLast)
    BuildAirThreatMap(game, side_, threat);
}

void NRXCRetreatHexScan::Visit(int col, int row) {
  if (Cost(col, row) < 0) return;
  const int d = CapitalDistance(col, row);
  if (d < 0 || (col == centreCol && row == centreRow)) return;
  // Hexes as near to the capital as the best so far are still let in, so End has ties to shuffle.
  // Distances 8, 9, 8, 6 add 8, 8 and 6; the older entries stay in the list, which is why End must
  // sort.
  if (static_cast<uint32_t>(d) > best) return;
  if (range->IsInZoc(col, row)) return;
  if (!threat.empty() && threat[col + row * game_.Map().width]) return;
  // Lowered only after the zone and threat tests, since a rejected hex would otherwise shut out
  // usable ones farther away.
  best = static_cast<uint32_t>(d);
  Add(col, row, d, 0);
}

int NRXCRetreatHexScan::End() {
  SortAndShuffleTies(false);
  return 0;
}

// ---- Safe destination ----

NRXCSafeDestinationScan::NRXCSafeDestinationScan(NRXCGame& game, int side_, int troop_, NRXCMoveRange* r)
    : NRXCThinkHexScan(game, side_, troop_, r) {
  minRadius = 1;
}

void NRXCSafeDestinationScan::Visit(int col, int row) {
  const int cost = Cost(col, row);
  // The hex must be a place to stop, outside enemy zones, known mines and threatened hexes, and
  // also reachable by a path that has a safe cost.
  if (cost < 0 || !range->IsDestination(col, row) || range->IsInZoc(col, row) || range->IsKnownMine(col, row) ||
      range->IsThreatened(col, row) || range->GetSafeCost(col, row) < 0)
    return;
  const int d = CapitalDistance(col, row, kNearCapitalMoveType);
  if (Count() > 0) {
    const NRXCHexVisitResult& first = Item(0);
    // Cost decides first and distance to the capital breaks ties: against cost 4, distance 7, a
    // hex with cost 4, distance 6 gets in, but one with cost 5, distance 1 does not.
    if (!(cost < first.value || (cost == first.value && d < first.value2))) return;
  }
  Add(col, row, cost, d);
}

// ---- Building strike ----

void NRXCBuildingStrikeScan::Visit(int col, int row) {
  // Hexes inside nearRings stay in play even if the range gives them no cost. The comparison is
  // strict, so nearRings 3 covers distances 0 to 2.
  const bool near = HexDistance({centreCol, centreRow}, {col, row}) < nearRings;
  const int cost = Cost(col, row);
  if (!near && cost < 0) return;
  std::vector<NRXCHexTroopRef> troops;
  game_.ListHexTroops(col, row, &troops);
  for (const NRXCHexTroopRef& t : troops)
    if (t.side != side && !game_.IsHostile(side, t.side)) return;
  const bool ground = weaponRecord && weaponRecord->layer == kLayerGround;
  int target = -1;
  if (const NRXCBuilding* b = game_.BuildingAt(col, row)) {
    const NRXCLandType* land = BuildingLand(game_, *b);
    // The building on the hex itself is the target if it still has durability and a wanted owner.
    // Capitals need the destruction rule, and a ground weapon does not take a crossing from on top
    // of it; the neighbour search below handles that case.
    if (land && b->durability > 0 && OwnerInMask(b->owner) &&
        (land->kind != kTerrainCapital || game_.RuleOption(kRuleCapitalDestruction)) &&
        !(ground && IsCrossingKind(land->kind)))
      target = PackHex16(col, row);
  }
  if (target < 0 && ground) {
    // The candidate hex is where the ground troop stands, and the crossing next to it is the
    // target. The loop does not stop at a match, so with several crossings the last direction
    // wins.
    for (int d = 0; d < 6; ++d) {
      NRXCHexPoint n;
      game_.Map().HexNeighbor(&n, col, row, d);
      if (n.col < 0) continue;
      const NRXCBuilding* b = game_.BuildingAt(n.col, n.row);
      const NRXCLandType* land = b ? BuildingLand(game_, *b) : nullptr;
      if (!land || !IsCrossingKind(land->kind) || b->durability == 0 || !OwnerInMask(b->owner)) continue;
      // A crossing with a friendly ground troop on it is spared.
      if (game_.HexLayerHasFriend(n.col, n.row, kLayerGround, side)) continue;
      target = PackHex16(n.col, n.row);
    }
  }
  if (target < 0) return;
  // With nearRings 10, a near hex adds 1 to 9 to its cost and a far one adds 100, so near strikes
  // sort ahead at similar cost while their order among themselves varies.
  const int score = near ? cost + game_.Random(1, 9) * nearRings / 10 : cost + 10 * nearRings;
  Add(col, row, score, target);
}

int NRXCBuildingStrikeScan::End() {
  SortByScore();
  return 0;
}

// ---- Bridge cut ----

NRXCBridgeCutScan::NRXCBridgeCutScan(NRXCGame& game, int side_, int troop_, NRXCMoveRange* r, int limit)
    : NRXCThinkHexScan(game, side_, troop_, r), costLimit(limit), area(game.GetAreaMap()) {}

// Looks for an enemy bridge hex and the cheapest hex beside it to work from. The candidate added
// is that neighbouring hex, with the bridge packed into the second value.
void NRXCBridgeCutScan::Visit(int col, int row) {
  if (!area) return;
  const int territory = game_.Map().MapCell(col, row)->territory;
  if (territory == 0) return;
  const int owner = territory - 1;
  if (owner == side || game_.IsAllied(side, owner)) return;
  // Until the area map reports own territory as seen, the land must belong to a hostile side;
  // after that, any side that is not allied will do.
  if (!area->OwnTerritorySeen() && !game_.IsHostile(side, owner)) return;
  const int terrain = game_.EffectiveTerrain(col, row);
  if (terrain == kBuiltBridgeTerrain) {
    const NRXCBuilding* b = game_.BuildingAt(col, row);
    if (!b || !b->IsIntact() || (b->owner != 0 && !game_.IsHostile(side, b->owner - 1))) return;
  } else if (terrain != kBridgePieceTerrain) {
    return;
  }
  // Starting one above the limit lets a neighbour at exactly costLimit qualify. The strict
  // comparison below keeps the first direction when costs are equal.
  int bestCol = -1, bestRow = -1, bestCost = costLimit + 1;
  for (int d = 0; d < 6; ++d) {
    NRXCHexPoint n;
    game_.Map().HexNeighbor(&n, col, row, d);
    if (n.col < 0) continue;
    const int c = Cost(n.col, n.row);
    if (c >= 0 && c < bestCost) {
      bestCost = c;
      bestCol = n.col;
      bestRow = n.row;
    }
  }
  if (bestCol < 0) return;
  NRXCThinkRegionMap& regions = area->Regions();
  const int label = regions.RegionAt(col, row);
  // Floods from the approach hex, with the bridge hex passed along, to learn whether the bridge's
  // other neighbours can be reached from there. One neighbour with the bridge's own region label
  // left unreached is enough to drop the candidate.
  regions.FloodFrom(game_, bestCol, bestRow, col, row);
  bool whole = true;
  for (int d = 0; d < 6 && whole; ++d) {
    NRXCHexPoint n;
    game_.Map().HexNeighbor(&n, col, row, d);
    if (n.col >= 0 && regions.RegionAt(n.col, n.row) == label && !regions.Reached(n.col, n.row)) whole = false;
  }
  // Must come after the last Reached query, and runs for both outcomes so the next visit can flood
  // again.
  regions.FreeScratch();
  if (whole) Add(bestCol, bestRow, bestCost, PackHex16(col, row));
}

int NRXCBridgeCutScan::End() {
  SortByScore();
  return 0;
}

// ---- Bridge target ----

void NRXCBridgeTargetScan::Visit(int col, int row) {
  if (game_.EffectiveTerrain(col, row) != kBridgePieceTerrain) return;
  const int record = game_.FindKind10Hex(col, row);
  // A bridge piece with more durability than the limit is left alone in both modes.
  if (record < 0 || game_.GetKind10Hex(record)->durability > durabilityLimit) return;
  if (mode == 1) {
    // Each set bit is an arm of the piece. An arm is loose if it points off the map or at another
    // bridge hex with no arm pointing back; one that meets ordinary terrain is not. A piece with
    // two loose arms is added twice.
    const int mask = game_.GetBridgePieceMask(col, row);
    for (int d = 0; d < 6; ++d) {
      if (!((mask >> d) & 1)) continue;
      NRXCHexPoint n;
      game_.Map().HexNeighbor(&n, col, row, d);
      bool loose = n.col < 0;
      if (!loose) {
        const int t = game_.EffectiveTerrain(n.col, n.row);
        if (t == kBridgePieceTerrain || t == kBuiltBridgeTerrain)
          loose = !((game_.GetHexBridgeMask(n.col, n.row, side) >> OppositeDirection(d)) & 1);
      }
      if (loose) Add(col, row, 0, 0);
    }
    return;
  }
  NRXCHexTroopRef ref;
  if (!game_.GetHexTroop(col, row, kLayerGround, &ref) || ref.table >= kSideCount) return;
  if (!game_.IsHostile(side, ref.side)) return;
  const NRXCTroop* t = game_.Troops().GetTroop(ref.table, ref.index);
  const NRXCWeapon* w = t ? game_.Master().WeaponById(t->weaponId) : nullptr;
  if (!w || w->layer != kLayerGround) return;
  // Living units times price, in 64 bits because the product may exceed an int; the score is then
  // capped. At price 100, a troop needs 8 living units to reach the minimum of 800.
  const int64_t value = static_cast<int64_t>(t->LivingUnits()) * w->price;
  if (value >= kMinTroopValue) Add(col, row, static_cast<int>(std::min<int64_t>(value, INT32_MAX)),
                                   (ref.index << 16) + ref.table);
}

int NRXCBridgeTargetScan::End() {
  SortByScoreDescending();
  return 0;
}

// ---- Friendly building ----

bool NRXCFriendlyBuildingScan::CheapestNeighbour(int col, int row, bool bridgeRule, int* outCol, int* outRow,
                                                 int* outCost) const {
  // Costs of 10000 and more count as unreachable. When nothing is found, the column and row are
  // left untouched and the cost comes back as 10000, so callers have to check the result first.
  int best = 10000;
  bool found = false;
  for (int d = 0; d < 6; ++d) {
    NRXCHexPoint n;
    game_.Map().HexNeighbor(&n, col, row, d);
    if (n.col < 0) continue;
    const int c = Cost(n.col, n.row);
    if (c < 0 || c >= best) continue;
    // With the bridge rule, a neighbour held by another troop of this side is passed over if that
    // troop's weapon has either blocking attribute bit. The searching troop itself does not block,
    // so its present hex remains a choice.
    if (bridgeRule) {
      NRXCHexTroopRef ref;
      if (game_.GetHexTroop(n.col, n.row, kLayerGround, &ref) && ref.side == side &&
          !(ref.table == side && ref.index == troop)) {
        const NRXCTroop* t = game_.Troops().GetTroop(ref.table, ref.index);
        const NRXCWeapon* w = t ? game_.Master().WeaponById(t->weaponId) : nullptr;
        if (w && (w->attributes & kBlockingAttributes)) continue;
      }
    }
    best = c;
    *outCol = n.col;
    *outRow = n.row;
    found = true;
  }
  *outCost = best;
  return found;
}

void NRXCFriendlyBuildingScan::Visit(int col, int row) {
  const int index = game_.FindBuildingAt(col, row);
  if (index < 0) return;
  const NRXCBuilding& b = *game_.GetBuilding(index);
  if (!b.IsDamaged(game_)) return;
  const int owner = b.owner - 1;
  const bool own = b.owner != 0 && owner == side;
  const bool alliedOrNone = b.owner == 0 || game_.IsAllied(side, owner);
  // Mode 1 takes own damaged buildings anywhere, but allied or unowned ones only inside own
  // territory. Other modes accept unowned buildings and those IsAllied approves, wherever they
  // lie.
  if (mode == 1 ? !(own || (alliedOrNone && game_.IsOwnTerritory(side, col, row))) : !alliedOrNone) return;
  const NRXCLandType* land = BuildingLand(game_, b);
  int cost = Cost(col, row);
  int id = 0;
  int ac = 0, ar = 0, acost = 0;
  if (land && IsCrossingKind(land->kind)) {
    if (!CheapestNeighbour(col, row, true, &ac, &ar, &acost)) return;
    cost = acost;
    // Packs the hex to work from, plus 1: column 5, row 3 becomes 774. An id of 0 means the
    // building's own hex.
    id = (ar << 8) + ac + 1;
  } else {
    const bool engineer = weaponRecord && weaponRecord->weaponType == kEngineerType;
    // An engineer falls back to a neighbouring hex when the building is out of reach or its ground
    // layer is taken. If no neighbour will do, the cost of the building's own hex still stands,
    // and a negative one ends the visit.
    if (engineer && (cost < 0 || game_.IsHexLayerOccupied(col, row, kLayerGround)) &&
        CheapestNeighbour(col, row, false, &ac, &ar, &acost)) {
      cost = acost;
      id = (ar << 8) + ac + 1;
    }
    if (cost < 0) return;
  }
  const int move = troopRecord ? troopRecord->GetMovePoints(game_) : 0;
  int score = cost;
  // Work beyond one move is pushed behind nearer work: cost 20 with 6 move points and a roll of 80
  // scores 16 + 6 + 300 = 322. An unowned building at cost 5 scores 205 and still goes first.
  if (cost > move) score = cost * game_.Random(70, 100) / 100 + move + 300;
  if (b.owner == 0)
    score += 200;
  else if (owner != side)
    score += 100;
  Add(col, row, score, id);
}

int NRXCFriendlyBuildingScan::End() {
  SortByScore();
  return 0;
}

// ---- Enterable ----

void NRXCEnterableHexScan::Visit(int col, int row) {
  const int cost = Cost(col, row);
  // Tests entry for the weapon given to the scan, which is kept apart from the troop's own
  // weaponRecord.
  if (cost >= 0 && weapon && game_.CanMoveClassEnter(*weapon, col, row, side)) Add(col, row, cost, 0);
}

int NRXCEnterableHexScan::End() {
  SortByScore();
  return 0;
}

// ---- Meeting and pick-up ----

NRXCMeetingHexScan::NRXCMeetingHexScan(NRXCGame& game, int side_, int troopA, int sideB_, int troopB_,
                                       NRXCMoveRange* rangeA, NRXCMoveRange* rangeB_)
    : NRXCThinkHexScan(game, side_, troopA, rangeA), sideB(sideB_), troopB(troopB_), rangeB(rangeB_) {}

// Finds where two troops can meet in the fewest turns taken together. Both must reach the hex, and
// the first troop's weapon must be able to enter it.
void NRXCMeetingHexScan::Visit(int col, int row) {
  const int costA = Cost(col, row);
  const int costB0 = rangeB ? rangeB->GetReachCost(col, row, -1) : -1;
  if (costA < 0 || costB0 < 0 || !weaponRecord || !game_.CanMoveClassEnter(*weaponRecord, col, row, side)) return;
  const int turnsA = TurnsFor(costA, PackMove(game_, troopRecord));
  int turnsB = TurnsFor(costB0, PackMove(game_, game_.Troops().GetTroop(sideB, troopB)));
  // The second troop's last turn is not counted, so 2 turns for the first and 3 for the second
  // make 4. A troop already there stays at 0.
  if (turnsB > 0) --turnsB;
  // A hex where the first troop cannot stop has the second troop's cost multiplied by 1000. This
  // affects ties only, because turns are compared first.
  const int costB = range->IsDestination(col, row) ? costB0 : costB0 * 1000;
  const int turns = turnsA + turnsB;
  if (turns < bestTurns || (turns == bestTurns && costB < bestCost)) {
    bestTurns = turns;
    bestCost = costB;
    resultCol = col;
    resultRow = row;
  }
}

void NRXCPickUpHexScan::Visit(int col, int row) {
  // Unlike the meeting search, both troops must be able to stop on the hex.
  if (!rangeB || !range->IsDestination(col, row) || !rangeB->IsDestination(col, row)) return;
  const int costA = Cost(col, row);
  const int costB = rangeB->GetReachCost(col, row, -1);
  if (costA < 0 || costB < 0 || !weaponRecord || !game_.CanMoveClassEnter(*weaponRecord, col, row, side)) return;
  int turns = TurnsFor(costA, PackMove(game_, troopRecord)) + TurnsFor(costB, PackMove(game_, game_.Troops().GetTroop(sideB, troopB)));
  const bool acted = troopRecord && (troopRecord->flags & kTroopActed);
  // A troop that has already acted must wait a turn before it can move, so any distance costs it
  // one more. One that has not acted and is already on the hex gains a turn.
  if (acted && costA > 0) ++turns;
  if (!acted && costA == 0) --turns;
  if (turns < bestTurns || (turns == bestTurns && costB < bestCost)) {
    bestTurns = turns;
    bestCost = costB;
    resultCol = col;
    resultRow = row;
  }
}

// ---- Merge partner ----

void NRXCMergePartnerScan::Visit(int col, int row) {
  if (Cost(col, row) < 0 || !weaponRecord || !troopRecord) return;
  NRXCHexTroopRef ref;
  // Table numbers up to and including kSideCount are let through here, one more than the plain
  // side tables.
  if (!game_.GetHexTroop(col, row, weaponRecord->layer, &ref) || ref.table >= kSideCount + 1) return;
  if (ref.table == side && ref.index == troop) return;
  const NRXCTroop* partner = game_.Troops().GetTroop(ref.table, ref.index);
  // The partner must have acted already and still be on the map.
  if (!partner || !(partner->flags & kTroopActed) || (partner->flags & kTroopOffMapMask)) return;
  if (!game_.CanMergeWith(side, troop, ref.table, ref.index)) return;
  const int sum = troopRecord->LivingUnits() + partner->LivingUnits();
  // With 10 units to a troop, 6 and 4 may merge but 6 and 5 may not. End then puts the fullest
  // result first.
  if (sum <= 0 || sum > weaponRecord->unitsPerTroop) return;
  Add(col, row, sum, (ref.index << 16) + ref.table);
}

int NRXCMergePartnerScan::End() {
  SortByScoreDescending();
  return 0;
}

// ---- Repair building ----

void NRXCRepairBuildingScan::Visit(int col, int row) {
  const int cost = Cost(col, row);
  if (cost < 0) return;
  const int index = game_.FindBuildingAt(col, row);
  if (index < 0) return;
  const NRXCBuilding& b = *game_.GetBuilding(index);
  // Terrain 41 is accepted without asking CanRepairForSide; other buildings have to pass it for
  // this side and platform class.
  if (b.terrainType == kRepairTerrain || b.CanRepairForSide(game_, side, platformClass)) Add(col, row, cost, index + 1);
}

int NRXCRepairBuildingScan::End() {
  SortByScore();
  return 0;
}

// ---- Near the capital ----

NRXCNearCapitalHexScan::NRXCNearCapitalHexScan(NRXCGame& game, int side_, int troop_, int moveClass_,
                                               int minimumRadius, NRXCMoveRange* r)
    : NRXCThinkHexScan(game, side_, troop_, r), moveClass(moveClass_) {
  minRadius = minimumRadius;
  // A column of -1 after the walk means no hex was found.
  resultCol = -1;
  resultRow = 0;
}

void NRXCNearCapitalHexScan::Visit(int col, int row) {
  if (Cost(col, row) < 0 || game_.FindBuildingAt(col, row) >= 0) return;
  const int d = CapitalDistance(col, row, moveClass >= 0 ? moveClass : kNearCapitalMoveType);
  if (d < 0) return;
  // The random 0 to 10 varies the choice among similar hexes: distance 20 with a roll of 9 loses
  // to 25 with a roll of 2. A hex more than 10 farther than another can never beat it.
  const int noisy = d + game_.Random(0, 10);
  if (noisy < best) {
    best = noisy;
    resultCol = col;
    resultRow = row;
  }
}

// ---- Closest to the capital ----

void NRXCClosestToCapitalScan::Visit(int col, int row) {
  if (Cost(col, row) < 0) return;
  // As an unsigned number, a distance of -1 becomes the largest value there is, so a hex without a
  // distance loses to one that has it.
  const uint32_t d = static_cast<uint32_t>(CapitalDistance(col, row, moveClass));
  if (d < best) {
    // A nearer hex makes the earlier ties worthless. The list therefore holds only hexes at the
    // best distance, and End can draw one at random.
    ClearItems();
    best = d;
    Add(col, row, 0, 0);
  } else if (d == best) {
    Add(col, row, 0, 0);
  }
}

int NRXCClosestToCapitalScan::End() {
  PickRandom();
  return 0;
}

// ---- Random reachable ----

void NRXCRandomReachableHexScan::Visit(int col, int row) {
  // The score is 0 throughout because End draws at random and needs no order.
  if (Cost(col, row) >= 0 && !range->IsKnownMine(col, row)) Add(col, row, 0, 0);
}

int NRXCRandomReachableHexScan::End() {
  PickRandom();
  return 0;
}

// ---- Known enterable ----

NRXCKnownEnterableHexScan::NRXCKnownEnterableHexScan(NRXCGame& game, int side_, int troop_, const NRXCWeapon* w,
                                                     NRXCMoveRange* r)
    : NRXCThinkHexScan(game, side_, troop_, r), weapon(w), area(game.GetAreaMap()) {
  stopAfterEmptyRing = 1;
}

void NRXCKnownEnterableHexScan::Visit(int col, int row) {
  const int cost = Cost(col, row);
  if (cost < 0) return;
  // Set before the knowledge and entry tests, so a ring with reachable but unusable hexes does not
  // count as empty and end the walk early.
  ringHit = 1;
  if (area && !area->IsHexKnown(col, row)) return;
  if (weapon && game_.CanMoveClassEnter(*weapon, col, row, side)) Add(col, row, cost, 0);
}

// ---- Flagged hexes of a region ----

NRXCFlaggedHexScan::NRXCFlaggedHexScan(NRXCGame& game, int side_, int troop_, NRXCMoveRange* r, int limit,
                                       int label)
    : NRXCThinkHexScan(game, side_, troop_, r), costLimit(limit), regionLabel(label), area(game.GetAreaMap()) {}

void NRXCFlaggedHexScan::Visit(int col, int row) {
  const int cost = Cost(col, row);
  // The limit itself is excluded here, whereas the reachable scans further down include it.
  if (cost < 0 || cost >= costLimit || !game_.HexHasTerrainFlag10(col, row)) return;
  if (!area || area->Regions().RegionAt(col, row) != regionLabel) return;
  Add(col, row, cost, 0);
}

int NRXCFlaggedHexScan::End() {
  ShuffleAll();
  return 0;
}

// ---- Mine targets ----

void NRXCMineTargetScan::Visit(int col, int row) {
  if (!game_.CanPlaceOnHex(side, col, row, 1, troop)) return;
  int count = 0;
  const int last = areaFlag ? 6 : 0;
  // Direction -1 stands for the hex itself, so with areaFlag set the loop covers seven hexes.
  for (int d = -1; d < last; ++d) {
    NRXCHexPoint p{col, row};
    if (d >= 0) game_.Map().HexNeighbor(&p, col, row, d);
    if (p.col < 0) continue;
    if (!includeTreaty && game_.IsSideTerritoryAllied(side, p.col, p.row)) continue;
    const NRXCMapCell& cell = *game_.Map().MapCell(p.col, p.row);
    // Counts mines of kind 1 that this side knows about. The side is checked before the shift
    // because its number selects the bit.
    if (cell.mineKind == 1 && side >= 0 && side < 8 && ((cell.minesKnown >> side) & 1)) ++count;
  }
  // A single known mine is not worth a candidate; two or more are, with the count as the score.
  if (count >= 2) Add(col, row, count, 0);
}

int NRXCMineTargetScan::End() {
  SortAndShuffleTies(true);
  return 0;
}

// ---- Reachable destinations ----

void NRXCReachableDestinationScan::Visit(int col, int row) {
  const int cost = Cost(col, row);
  if (cost >= 0 && cost <= costLimit && range->IsDestination(col, row)) Add(col, row, cost, 0);
}

int NRXCReachableDestinationScan::End() {
  SortByScore();
  return 0;
}

// ---- Follow ----

void NRXCFollowHexScan::Visit(int col, int row) {
  if (!rangeB || !rangeB->IsDestination(col, row)) return;
  const int costA = Cost(col, row);
  if (costA < 0) return;
  const int costB = rangeB->GetReachCost(col, row, -1);
  const int d = CapitalDistance(col, row, kFollowMoveType);
  bool better;
  // The first troop's cost decides, then the distance to the capital if both hexes have one, then
  // the second troop's cost. At equal cost, distance 5 beats 7 whatever the second troop pays; if
  // either distance is -1, that step is skipped.
  if (costA != bestCostA) {
    better = costA < bestCostA;
  } else if (d != -1 && bestDistance != -1 && d != bestDistance) {
    better = d < bestDistance;
  } else {
    better = costB < bestCostB;
  }
  if (!better) return;
  bestCostA = costA;
  bestDistance = d;
  bestCostB = costB;
  resultCol = col;
  resultRow = row;
}

// ---- First reachable, reachable, own building in reach ----

void NRXCFirstReachableHexScan::Visit(int col, int row) {
  if (Cost(col, row) < 0) return;
  resultCol = col;
  resultRow = row;
  // Ends the walk, so the result is the first reachable hex in walk order and not necessarily the
  // cheapest.
  stop = 1;
}

void NRXCReachableHexScan::Visit(int col, int row) {
  const int cost = Cost(col, row);
  // The cost goes into the second value and the score stays 0, the reverse of the reachable
  // destination scan.
  if (cost >= 0 && cost <= costLimit) Add(col, row, 0, cost);
}

void NRXCOwnBuildingInReachScan::Visit(int col, int row) {
  const int cost = Cost(col, row);
  if (cost < 0 || cost > costLimit || !range->IsDestination(col, row)) return;
  const int index = game_.FindBuildingAt(col, row);
  if (index >= 0 && game_.GetBuilding(index)->owner == side + 1) Add(col, row, 0, index + 1);
}

// ---- Bridge sites ----

namespace {

constexpr int kNoBridgeTerrain = 47;
constexpr int kLandingImpassableType = 9;

}  // namespace

NRXCBridgeSiteScan::NRXCBridgeSiteScan(NRXCGame& game, NRXCMoveRange* rangeA, NRXCMoveRange* rangeB_, int label,
                                       int side_, int troop_)
    : NRXCThinkHexScan(game, side_, troop_, rangeA), rangeB(rangeB_), regionLabel(label), area(game.GetAreaMap()) {
  stopAfterEmptyRing = 1;
}

// Prepares the chain depths, where 255 means not yet visited, and tallies for each region its size
// and whether ground troops can enter any hex of it. Region labels start at 1, so slot 0 goes
// unused.
void NRXCBridgeSiteScan::Begin() {
  depth_.assign(static_cast<size_t>(game_.Map().width) * game_.Map().height, 255);
  if (!area) return;
  const NRXCThinkRegionMap& regions = area->Regions();
  regionSize_.assign(regions.RegionCount() + 1, 0);
  regionLand_.assign(regions.RegionCount() + 1, 0);
  for (int r = 0; r < game_.Map().height; ++r)
    for (int c = 0; c < game_.Map().width; ++c) {
      const int label = regions.RegionAt(c, r);
      if (label <= 0 || label > regions.RegionCount()) continue;
      ++regionSize_[label];
      if (game_.MoveCost(c, r, kLayerGround) > 0) regionLand_[label] = 1;
    }
}

bool NRXCBridgeSiteScan::Bridgeable(int col, int row) const {
  NRXCTroopCommand command(game_, side, troop);
  return command.IsBridgeableHex(col, row);
}

// Returns the directions in which a bridge may join this hex, one bit each. Existing bridges allow
// only their own arms, and ordinary terrain allows all six (0x3F). The skip flag rules the hex out
// altogether, which a mask of 0 alone would not tell the caller.
int NRXCBridgeSiteScan::BridgeMaskOf(int col, int row, bool* skip) const {
  *skip = false;
  const int terrain = game_.EffectiveTerrain(col, row);
  if (terrain == kBridgePieceTerrain) return game_.GetBridgePieceMask(col, row);
  if (terrain == kBuiltBridgeTerrain) {
    const NRXCBuilding* b = game_.BuildingAt(col, row);
    if (!b) {
      *skip = true;
      return 0;
    }
    return game_.GetBuildingBridgeMask(*b);
  }
  if (terrain == kNoBridgeTerrain) {
    *skip = true;
    return 0;
  }
  return 0x3F;
}

bool NRXCBridgeSiteScan::AcceptsFrom(int col, int row, int direction) const {
  bool skip;
  const int mask = BridgeMaskOf(col, row, &skip);
  if (skip) return false;
  return (mask >> direction) & 1;
}

void NRXCBridgeSiteScan::AddStart(int hCol, int hRow, int mCol, int mRow, int nCol, int nRow, int id) {
  // Packs two hexes, one byte per coordinate: m at column 5, row 3 and n at column 4, row 2 give
  // 50659844. A column above 255 would spill into its row.
  const int score = (((mRow << 8) + mCol) << 16) + (nRow << 8) + nCol;
  Add(hCol, hRow, score, id);
}

// Checks whether a bridge on n, coming from h, would lead to ground worth reaching. It also
// reports through landingSeen_ whether there was labelled land at all; callers clear that flag
// before the call and read it straight after, as the next call overwrites it.
bool NRXCBridgeSiteScan::Landing(int nCol, int nRow, int hCol, int hRow, bool first, int limit, int startCol,
                                 int startRow) {
  bool found = false;
  for (int d = 0; d < 6; ++d) {
    NRXCHexPoint m;
    game_.Map().HexNeighbor(&m, nCol, nRow, d);
    if (m.col < 0 || !game_.CanCrossHexEdge(nCol, nRow, d)) continue;
    // Hexes touching the one the bridge comes from are on the near bank and would gain nothing.
    if (HexDistance({m.col, m.row}, {hCol, hRow}) <= 1) continue;
    const int label = area->Regions().RegionAt(m.col, m.row);
    if (label <= 0) continue;
    if (first && !AcceptsFrom(m.col, m.row, OppositeDirection(d))) continue;
    landingSeen_ = true;
    // A region of one hex that ground troops cannot enter is no landing, though it has already
    // counted as land seen.
    if (label >= static_cast<int>(regionSize_.size()) || (!regionLand_[label] && regionSize_[label] <= 1)) continue;
    if (label == regionLabel) {
      const int c = Cost(m.col, m.row);
      // Within the same region, a landing already reachable at low cost makes the bridge
      // pointless. With a limit of 20, a hex at cost 18 is dropped, while one at 25 or out of
      // reach is kept.
      if (c >= 0 && c <= limit) continue;
    }
    found = true;
    if (first) {
      AddStart(startCol, startRow, m.col, m.row, nCol, nRow,
               game_.MoveCost(m.col, m.row, kLandingImpassableType) == 0 ? 1 : 0);
      best = std::min(best, Cost(startCol, startRow));
    }
  }
  return found;
}

// Extends a bridge hex by hex from n until it lands and returns the shortest length in hexes, or 0
// if none succeeds. The depth d is the length including the hex now being tried, so the first call
// passes 2.
int NRXCBridgeSiteScan::Chains(int nCol, int nRow, int d, int limit, int startCol, int startRow, int firstCol,
                               int firstRow) {
  int shortest = 0;
  if (d > kMaxChainDepth) return 0;
  for (int dir = 0; dir < 6; ++dir) {
    NRXCHexPoint m;
    game_.Map().HexNeighbor(&m, nCol, nRow, dir);
    if (m.col < 0 || !game_.CanCrossHexEdge(nCol, nRow, dir) || !Bridgeable(m.col, m.row)) continue;
    uint8_t& depth = depth_[static_cast<size_t>(m.col) + static_cast<size_t>(m.row) * game_.Map().width];
    // A chain of the same length or shorter has already come through this hex. The check stops
    // loops and repeated work.
    if (depth <= d) continue;
    depth = static_cast<uint8_t>(d);
    landingSeen_ = false;
    int length = 0;
    if (Landing(m.col, m.row, nCol, nRow, false, limit, startCol, startRow)) {
      length = d;
    } else if (!landingSeen_) {
      length = Chains(m.col, m.row, d + 1, limit + 1, startCol, startRow, firstCol, firstRow);
    }
    if (length > 0) {
      // Only the outermost level adds candidates, naming the first two bridge hexes and the total
      // length; deeper levels just pass their length back.
      if (d == 2) AddStart(startCol, startRow, m.col, m.row, firstCol, firstRow, length);
      if (shortest == 0 || length < shortest) shortest = length;
    }
  }
  return shortest;
}

void NRXCBridgeSiteScan::Visit(int col, int row) {
  if (!area || !rangeB) return;
  const int c = Cost(col, row);
  if (c >= 0) ringHit = 1;
  // Starts up to 10 dearer than the cheapest one that found a direct landing are still examined:
  // with best at 12, the limit is 22.
  if (c < 0 || c > best + 10) return;
  bool skip;
  const int mask = BridgeMaskOf(col, row, &skip);
  if (skip) return;
  const int costB = rangeB->GetReachCost(col, row, -1);
  for (int d = 0; d < 6; ++d) {
    if (!((mask >> d) & 1)) continue;
    NRXCHexPoint n;
    game_.Map().HexNeighbor(&n, col, row, d);
    if (n.col < 0 || !Bridgeable(n.col, n.row) || !game_.CanCrossHexEdge(col, row, d)) continue;
    bool joined = false;
    for (int e = 0; e < 6 && !joined; ++e) {
      NRXCHexPoint k;
      game_.Map().HexNeighbor(&k, n.col, n.row, e);
      if (k.col < 0 || game_.EffectiveTerrain(k.col, k.row) != kBuiltBridgeTerrain) continue;
      const NRXCBuilding* b = game_.BuildingAt(k.col, k.row);
      // The neighbouring bridge has an arm pointing back at this hex, so the hex is already served
      // and needs no new bridge.
      joined = b && ((game_.GetBuildingBridgeMask(*b) >> OppositeDirection(e)) & 1);
    }
    if (joined) continue;
    landingSeen_ = false;
    // A single-hex bridge is tried first. Longer chains are worth searching only when that hex
    // touches no land beyond the near bank.
    if (!Landing(n.col, n.row, col, row, true, costB + 12, col, row) && !landingSeen_) {
      // Depths belong to one starting bridge hex; left over from the last search, they would cut
      // off valid chains.
      std::fill(depth_.begin(), depth_.end(), 255);
      Chains(n.col, n.row, 2, costB + 13, col, row, n.col, n.row);
    }
  }
}

int NRXCBridgeSiteScan::End() {
  // The second value is 0 or 1 for a bridge of one hex and the length, 2 or more, for a chain, so
  // this order goes by bridge length.
  SortBySecondValue();
  return 0;
}

// ---- Mine fields ----

bool NRXCMineFieldScan::SplitsPassage(int col, int row, int kind) const {
  const int moveType = kind == 1 ? 3 : 17;
  bool blocked[6];
  for (int d = 0; d < 6; ++d) {
    NRXCHexPoint n;
    game_.Map().HexNeighbor(&n, col, row, d);
    blocked[d] = n.col < 0 || game_.MoveCost(n.col, n.row, moveType) == 0 || game_.Map().MapCell(n.col, n.row)->mineKind == kind;
  }
  // Runs of blocked neighbours around the ring.
  int runs = 0;
  // Counts the places where a blocked neighbour follows an open one, wrapping from 0 back to 5.
  // Blocked directions 0, 1 and 3 make two runs, so the mine fills a gap between obstacles; a full
  // ring makes none.
  for (int d = 0; d < 6; ++d)
    if (blocked[d] && !blocked[(d + 5) % 6]) ++runs;
  return runs >= 2;
}

void NRXCMineFieldScan::Visit(int col, int row) {
  const NRXCMapCell& cell = *game_.Map().MapCell(col, row);
  if (cell.mineKind != 1 && cell.mineKind != 2) return;
  if (side < 0 || side >= kSideCount || !((cell.minesKnown >> side) & 1)) return;
  // A mine this side knows from the map is worth listing only where it closes a passage; other
  // known mines skip that test.
  if ((cell.mapMinesKnown >> side) & 1) {
    if (!SplitsPassage(col, row, cell.mineKind)) return;
  }
  if ((cell.mineKind == 1 && !acceptLand) || (cell.mineKind == 2 && !acceptSea)) return;
  int best = costLimit + 1;
  for (int d = 0; d < 6; ++d) {
    NRXCHexPoint n;
    game_.Map().HexNeighbor(&n, col, row, d);
    if (n.col < 0) continue;
    // The cost comes from the cheapest neighbour with a safe path, because the troop works on the
    // mine from beside it.
    const int c = range->GetSafeCost(n.col, n.row);
    if (c >= 0 && c < best) best = c;
  }
  if (best < costLimit + 1) Add(col, row, best, 0);
}

int NRXCMineFieldScan::End() {
  SortByScore();
  return 0;
}

// ---- Guard hexes of a building ----

namespace {

class HostileBuildingFinder : public NRXCHexVisitor {
 public:
  HostileBuildingFinder(NRXCGame& game, int side) : NRXCHexVisitor(game), side_(side) {}
  void Visit(int col, int row) override {
    const NRXCBuilding* b = game_.BuildingAt(col, row);
    if (b && b->owner != 0 && game_.IsHostile(side_, b->owner - 1)) {
      found = true;
      stop = 1;
    }
  }
  bool found = false;

 private:
  int side_;
};

}  // namespace

NRXCBuildingGuardHexScan::NRXCBuildingGuardHexScan(NRXCGame& game, int side_, int troop_, int building_, int bc,
                                                   int br, int reach_, NRXCMoveRange* r)
    : NRXCThinkHexScan(game, side_, troop_, reach_, r), building(building_), buildingCol(bc), buildingRow(br) {
  // The capital hex is kept free only when both rules are off.
  if (!game.RuleOption(kRuleStorage) && !game.RuleOption(kRuleCapitalAdjacent))
    game.GetSideCentre(side_, &capitalCol, &capitalRow);
  if (weaponRecord && weaponRecord->layer <= kAirLayerLast && troopRecord) {
    BuildAirThreatMap(game, side_, threat);
    // Learns whether a hostile building lies within reach of the troop's present hex; if so, Visit
    // accepts only hexes this side can see on the weapon's layer.
    HostileBuildingFinder finder(game, side_);
    finder.Run(troopRecord->col, troopRecord->row, reach);
    hostileInReach = finder.found ? 1 : 0;
  }
}

void NRXCBuildingGuardHexScan::Visit(int col, int row) {
  if (!weaponRecord || !range->IsDestination(col, row) || Cost(col, row) < 0) return;
  const int d = CapitalDistance(col, row);
  if (d < 0) return;
  if ((col == buildingCol && row == buildingRow) || (col == capitalCol && row == capitalRow) ||
      (col == centreCol && row == centreRow))
    return;
  const int layer = weaponRecord->layer;
  if (game_.IsHexLayerOtherTroop(col, row, layer, side, troop) || range->IsInZoc(col, row)) return;
  if (!threat.empty() && threat[col + row * game_.Map().width]) return;
  if (hostileInReach) {
    const NRXCLayerMaskGrid* sight = game_.GetSightGrid();
    if (!sight || !sight->IsSeenBy(side, col, row, layer)) return;
  }
  // Nearer to the capital scores higher, with distance 30 giving 9970.
  int score = 10000 - d;
  if (layer == kLayerGround) {
    const int centreDistance = CapitalDistance(centreCol, centreRow);
    const NRXCLandType* land = game_.EffectiveLandType(col, row);
    // Cover counts only for hexes nearer the capital than the centre. It then outweighs distance:
    // evasion 2 adds 131072.
    if (land && centreDistance >= 0 && d < centreDistance && weaponRecord->moveType < kMoveTypeCount)
      score += land->evasion[weaponRecord->moveType] * 65536;
  }
  if (keepBest) {
    // With keepBest, a hex must beat the best score to be added. Earlier entries stay, and the
    // sort in End puts the best first.
    if (score <= bestScore) return;
    bestScore = score;
  }
  Add(col, row, score, 0);
}

int NRXCBuildingGuardHexScan::End() {
  SortByScoreDescending();
  return 0;
}

int NRXCBuildingGuardHexScan::RunAroundBuilding() {
  const NRXCBuilding* b = building >= 0 && building < game_.GetBuildingCount() ? game_.GetBuilding(building) : nullptr;
  // Searches 5 rings around an owned building and 3 around an unowned one. A bad index also gives
  // 3, as the centre comes from the stored coordinates.
  return Run(buildingCol, buildingRow, b && b->owner != 0 ? 5 : 3);
}

// ---- Deployment buildings ----

void NRXCDeployBuildingScan::Visit(int col, int row) {
  const int cost = Cost(col, row);
  if (cost < 0 || !weaponRecord) return;
  const int index = game_.FindBuildingAt(col, row);
  if (index < 0) return;
  // The building accepts the weapon when the hex lets the side deploy into
  // the weapon's layer.
  const uint16_t layers = game_.GetDeployCapability(col, row, side, 0, 1);
  if (!((layers >> weaponRecord->layer) & 1)) return;
  // A negative best means nothing has been kept yet.
  if (keepBest && best >= 0 && cost >= best) return;
  if (checkOccupancy) {
    // Under the storage rule the building must have room for the troop; otherwise the hex's layer
    // must be free of other troops.
    if (game_.RuleOption(kRuleStorage)) {
      if (!game_.GetBuilding(index)->CanGarrison(game_, side, platformClass)) return;
    } else if (game_.IsHexLayerOtherTroop(col, row, weaponRecord->layer, side, troop)) {
      return;
    }
  }
  if (keepBest) {
    // Updated after the occupancy test, so a full building cannot displace a usable one that costs
    // more.
    best = cost;
    ClearItems();
  }
  Add(col, row, cost, index + 1);
}

int NRXCDeployBuildingScan::End() {
  SortByScore();
  return 0;
}

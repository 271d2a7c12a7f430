/*
 * Fills hit lists with buildings, hexes or blocks that pass each scan's tests. The walkers call
 * Visit for the candidates and End puts the hits in order, so results should be read after the
 * run. Hexes and buildings are ranked by value, blocks mostly by ring. The distance fill is the
 * exception: it writes to the caller's map and leaves the hit list empty.
 */
#include "game/think/block_scans.h"

#include "game/rules/hex_visitor.h"
#include "game/rules/move_range.h"
#include "game/state/game.h"
#include "game/think/hex_scans.h"
#include "game/think/think_area_map.h"

using namespace nrxc;

namespace {

constexpr int kFormTestType = 35;
constexpr int kShareRequired = 10;

// Any troop of the side with the weapon type near a hex.
class NearbyTypeFinder : public NRXCHexVisitor {
 public:
  NearbyTypeFinder(NRXCGame& game, int side, int type) : NRXCHexVisitor(game), side_(side), type_(type) {}
  void Visit(int col, int row) override {
    std::vector<NRXCHexTroopRef> list;
    game_.ListHexTroops(col, row, &list);
    for (const NRXCHexTroopRef& ref : list) {
      if (ref.table != side_) continue;
      const NRXCTroop* t = game_.Troops().GetTroop(ref.table, ref.index);
      const NRXCWeapon* w = t ? game_.Master().WeaponById(t->weaponId) : nullptr;
      if (!w || w->weaponType != type_) continue;
      // For this type a troop counts only if its form level is above that of its base weapon, or
      // if it has no base.
      if (type_ == kFormTestType) {
        const NRXCWeapon* base = w->BaseWeapon(game_);
        if (base && base->FormLevel() >= w->FormLevel()) continue;
      }
      found = true;
      stop = 1;
      return;
    }
  }
  bool found = false;

 private:
  int side_;
  int type_;
};

}  // namespace

void NRXCBlockBuildingScan::Visit(int col, int row) {
  const int index = game_.FindBuildingAt(col, row);
  if (index < 0) return;
  const NRXCBuilding& b = *game_.GetBuilding(index);
  if (AcceptsBuildingOwner(game_, side, b.owner, acceptUnowned, acceptOwn, acceptAllied, acceptOther))
    hits.Add(col, row, weight, index + 1);
}

bool NRXCBlockReachScan::HasNearbyTroop(int col, int row) const {
  NearbyTypeFinder finder(game_, side, nearbyType);
  finder.Run(col, row, nearbyRadius);
  return finder.found;
}

void NRXCBlockReachScan::Visit(int col, int row) {
  // This relies on hexes arriving with rising weight: after a hit at weight 3, the first hex of
  // weight 4 ends the walk.
  if (lastHitWeight < weight) {
    stop = 1;
    return;
  }
  const int cost = range.GetReachCost(col, row, -1);
  if (cost < 0 || weight < minWeight) return;
  // When both flags are set, only set A is tested.
  if (requireSetA) {
    if (!game_.IsHexTerrainSetA(col, row)) return;
  } else if (requireSetB && !game_.IsHexTerrainSetB(col, row)) {
    return;
  }
  // This check starts a walk of its own around the hex, so it comes after the cheaper tests.
  if (nearbyType != kNoNearbyCheck && HasNearbyTroop(col, row)) return;
  // Cost 12 at weight 3 gives 3012, so weight decides first as long as costs stay below 1000.
  hits.Add(col, row, cost + 1000 * weight, 0);
  lastHitWeight = weight;
}

void NRXCBlockDensityScan::Visit(int bc, int br) {
  const int d = area.SightDensity(bc, br, layer);
  if (d < minimum || d > maximum) return;
  if (requireShareB && area.TerrainShareB(bc, br) < kShareRequired) return;
  if (requireShareA && area.TerrainShareA(bc, br) < kShareRequired) return;
  // Adding 100 puts blocks outside the centre area behind nearer ones: ring 3 becomes 103.
  hits.Add(bc, br, d, ring + (area.CentreDistance(bc, br) >= kCentreOutside ? 100 : 0));
}

void NRXCBlockDensityScan::End() {
  // Sorting must come first, because the shuffle mixes only adjacent equal ids.
  hits.SortById();
  hits.ShuffleTies(game_);
}

void NRXCBlockOwnershipScan::Visit(int bc, int br) {
  const int o = area.OwnershipShare(bc, br);
  // Rings are visited outwards, so the ids are already grouped for the shuffle without a sort.
  if (o >= minimum && o <= maximum) hits.Add(bc, br, o, ring);
}

void NRXCBlockThreatScan::Visit(int bc, int br) {
  const int h = area.LayerStrength(kRelationHostile, bc, br, k);
  if (h <= 0) return;
  const int g = area.GroupStrength(kRelationOwnAllied, bc, br, k);
  // A hostile strength of 5 admits up to 10 of our own. The value is our surplus and may be
  // negative.
  if (g <= 2 * h) hits.Add(bc, br, g - h, ring);
}

void NRXCBlockDistanceFill::Visit(int bc, int br) {
  // Blocks the walk doesn't reach keep their old bytes, so the caller must prepare the map. Rings
  // above 255 would wrap.
  if (bc >= 0 && br >= 0 && bc < bw && br < bh) map[br * bw + bc] = static_cast<uint8_t>(ring);
}

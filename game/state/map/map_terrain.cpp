// Terrain, movement and bases of a hex.
#include <cassert>

#include "game/state/game.h"
#include "game/state/troops/building_index.h"

using namespace nrxc;

namespace {

constexpr bool InSetA(int terrain) {
  return terrain == 28 || terrain == 29 || terrain == 30 || terrain == 39 || terrain == 40;
}

constexpr bool InSetB(int terrain) {
  // Tested first, as the default below would otherwise take in numbers outside the table.
  if (terrain < 0 || terrain >= kTerrainSetSize) return false;
  // The cases list the exceptions: any other number in range belongs to the set.
  switch (terrain) {
    case 0: case 5: case 11: case 12: case 14: case 15: case 16: case 23:
    case 24: case 26: case 27: case 29: case 30: case 54: case 55:
      return false;
    default:
      return true;
  }
}

}  // namespace

// A river piece on the hex replaces the cell's own terrain for whoever asks here, such as the
// costs and terrain flags below. An overlay of 0x45 has piece 5 and form 1, so it gives the deep
// river. The hex must be on the map, as MapCell has no range test.
int NRXCGame::EffectiveTerrain(int col, int row) const {
  const NRXCMapCell* cell = map_.MapCell(col, row);
  if (!cell->HasRiver()) return cell->terrain;
  switch (cell->RiverForm()) {
    case 1:
      return master_.deepRiverTerrain;
    case 2:
      return master_.frozenRiverTerrain;
    default:
      return master_.riverTerrain;
  }
}

int NRXCGame::MoveCost(int col, int row, int moveType) const {
  return TerrainMoveCost(EffectiveTerrain(col, row), map_.MapCell(col, row)->HasRoad(), moveType);
}

// Takes the cheaper of terrain and road. A cost of 0 means none is given, not a free move, so it
// never wins over a positive one: 3 and 1 give 1, 0 and 2 give 2. The result is 0 only when
// neither has a positive cost, assuming no negative costs.
int NRXCGame::TerrainMoveCost(int terrain, bool hasRoad, int moveType) const {
  if (moveType < 0 || moveType >= kMoveTypeCount) return 0;
  const NRXCLandType* land = master_.LandType(terrain);
  const int c = land ? land->moveCost[moveType] : 0;
  int r = 0;
  // A road counts only on terrain kinds up to the last natural one; on later kinds the terrain's
  // own cost stands.
  if (hasRoad && land && land->kind <= kTerrainKindLastNatural) {
    const NRXCLandType* road = master_.LandType(master_.roadTerrain);
    r = road ? road->moveCost[moveType] : 0;
  }
  if (c > 0 && r > 0) return c < r ? c : r;
  return c > 0 ? c : r;
}

bool NRXCGame::IsHexTerrainSetA(int col, int row) const { return InSetA(EffectiveTerrain(col, row)); }

bool NRXCGame::IsHexTerrainSetB(int col, int row) const { return InSetB(EffectiveTerrain(col, row)); }

bool NRXCGame::HasNeighbourTerrainSetB(int col, int row) const {
  for (int d = 0; d < kDirectionCount; ++d) {
    NRXCHexPoint n;
    map_.HexNeighbor(&n, col, row, d);
    // Neighbours off the map come back as -1 and must be skipped before their cell is read.
    if (n.col >= 0 && IsHexTerrainSetB(n.col, n.row)) return true;
  }
  return false;
}

namespace {

// The flag of the hex's own terrain; failing that, of the pillbox terrain on a
// pillbox hex; failing that, of the road terrain on a road hex.
bool HexTerrainFlag(const NRXCGame& game, int col, int row, uint8_t flag) {
  // Starts from the effective terrain, so a river hides the flags of the ground under it. The
  // pillbox and road tests can only add a yes, never take one away.
  const NRXCLandType* land = game.Master().LandType(game.EffectiveTerrain(col, row));
  if (land && land->HasFlag(flag)) return true;
  if (game.FindKind7Hex(col, row) >= 0) {
    const NRXCLandType* pillbox = game.Master().LandType(game.Master().pillboxTerrain);
    if (pillbox && pillbox->HasFlag(flag)) return true;
  }
  if (game.Map().MapCell(col, row)->HasRoad()) {
    const NRXCLandType* road = game.Master().LandType(game.Master().roadTerrain);
    if (road && road->HasFlag(flag)) return true;
  }
  return false;
}

}  // namespace

bool NRXCGame::HexHasTerrainFlag10(int col, int row) const {
  return HexTerrainFlag(*this, col, row, kTerrainFlagAirborne);
}

namespace {

bool IsBaseHex(const NRXCGame& game, int col, int row, int side, uint8_t flag) {
  if (!HexTerrainFlag(game, col, row, flag)) return false;
  // Side -1 asks about the place alone and leaves ownership out.
  if (side == -1) return true;
  if (game.RuleOption(26)) return true;
  const int b = game.FindBuildingAt(col, row);
  // A flagged hex without a building is open to any side, while an unowned building, below, is
  // open to none.
  if (b < 0) return true;
  const int owner = game.GetBuilding(b)->owner;
  if (owner == 0) return false;
  return game.IsAllied(owner - 1, side);
}

}  // namespace

bool NRXCGame::IsBaseHexClass1(int col, int row, int side) const {
  return IsBaseHex(*this, col, row, side, kTerrainFlagVtolLanding);
}

bool NRXCGame::IsBaseHexClass2(int col, int row, int side) const {
  return IsBaseHex(*this, col, row, side, kTerrainFlagHeliLanding);
}

// Returns the index in the pillbox list, the first match if a hex is listed twice, or -1.
int NRXCGame::FindKind7Hex(int col, int row) const {
  if (!map_.IsOnMap(col, row)) return -1;
  for (size_t i = 0; i < map_.kind7Hexes.size(); ++i)
    if (map_.kind7Hexes[i].col == col && map_.kind7Hexes[i].row == row) return static_cast<int>(i);
  return -1;
}

int NRXCGame::FindBuildingAt(int col, int row) const {
  // The hex's occupancy indexes its building (building_index.h). An entry
  // that does not name a building on the hex is stale (the list was emptied
  // behind the index's back): the list itself answers.
  const NRXCHexOccupancy* o = map_.HexOccupancy(col, row);
  int found = -1;
  if (!o) {
    // Off-map positions have no occupancy entry, so only the list can answer for them.
    found = FindBuildingByScan(*this, col, row);
  } else if (o->building != 0) {
    // The entry holds the building's index + 1, so that 0 can mean no building.
    const size_t i = o->building - 1u;
    // The bounds test must come before the position test, as a stale entry may point past the end
    // of the list.
    found = i < buildings_.size() && buildings_[i].col == col && buildings_[i].row == row
                ? static_cast<int>(i)
                : FindBuildingByScan(*this, col, row);
  }
  // With asserts on, each call also scans the list. Without them, an occupancy entry of 0 is taken
  // as no building, so code that adds a building must index its hex.
  assert(found == FindBuildingByScan(*this, col, row) && "a building was added without indexing its hex");
  return found;
}

// Reads the cell's own terrain, not the effective one. The whole overlay must be 0, form bits
// included, which is stricter than HasRiver. A road settles it before terrain or overlay matter.
bool NRXCMapCell::CanLayLandMines(const NRXCGame& game) const {
  if (HasRoad()) return true;
  const NRXCLandType* land = game.Master().LandType(terrain);
  return land && (land->mineFlags & kTerrainMineLand) && overlay == 0;
}

// Here a road rules the hex out, where for land mines it is enough by itself.
bool NRXCMapCell::CanLaySeaMines(const NRXCGame& game) const {
  const NRXCLandType* land = game.Master().LandType(terrain);
  return land && (land->mineFlags & kTerrainMineSea) && !HasRoad() && overlay == 0;
}

namespace {

// Step 1 of the stay test: the hex is a place for the class.
bool IsPlaceForClass(const NRXCGame& game, int platformClass, int col, int row, bool landingShip) {
  const NRXCLandType* land = game.Master().LandType(game.EffectiveTerrain(col, row));
  if (!land) return false;
  switch (platformClass) {
    case 0: return land->HasFlag(kTerrainFlagAircraftBase);
    // Passes -1 to leave the owner to MayStayByOwner, which the callers ask next. Otherwise two
    // owner rules with different options would both apply.
    case 1: return game.IsBaseHexClass1(col, row, -1);
    case 2: return game.IsBaseHexClass2(col, row, -1);
    case 3: return true;
    case 4: return land->kind == kTerrainPort || (landingShip && land->kind == kTerrainShallows);
    case 5:
      // Besides port and shallows, class 5 accepts a hex that has a positive cost for movement
      // type 14.
      return land->kind == kTerrainPort || land->kind == kTerrainShallows || game.MoveCost(col, row, 14) > 0;
    default: return false;
  }
}

bool MayStayByOwner(const NRXCGame& game, int col, int row, int side) {
  // The owner test is lifted only when option 6 is off and option 26 is on; either one alone does
  // not do it.
  if (game.RuleOption(6) == 0 && game.RuleOption(26) != 0) return true;
  const int b = game.FindBuildingAt(col, row);
  if (b < 0) return true;
  const int owner = game.GetBuilding(b)->owner;
  if (owner == 0) return false;
  // The side's own building is tested directly before asking about allies. Owner 3 stands for side
  // 2.
  return owner - 1 == side || game.IsAllied(owner - 1, side);
}

}  // namespace

// With no weapon to ask, the class is treated as no landing ship, so class 4 needs a port here.
bool NRXCGame::CanMoveClassEnterHex(int platformClass, int col, int row, int side) const {
  if (!map_.IsOnMap(col, row)) return false;
  return IsPlaceForClass(*this, platformClass, col, row, false) && MayStayByOwner(*this, col, row, side);
}

// Differs from the test by class in that the weapon can show itself a landing ship, which lets
// class 4 into shallows too. The map test comes first because the steps after it read the cell
// without one.
bool NRXCGame::CanMoveClassEnter(const NRXCWeapon& weapon, int col, int row, int side) const {
  if (!map_.IsOnMap(col, row)) return false;
  return IsPlaceForClass(*this, WeaponPlatformClass(weapon), col, row, weapon.HasAttribute(kWeaponLandingShip)) &&
         MayStayByOwner(*this, col, row, side);
}

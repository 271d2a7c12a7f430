// Territory borders, bridges and the crossing of hex edges.
#include <vector>

#include "game/state/game.h"
#include "game/state/map/neighbour_masks.h"

using namespace nrxc;

namespace {

// Direction masks of the nine bridge pieces.
constexpr int kBridgePieceMasks[kBridgePieceCount] = {18, 36, 9, 34, 17, 40, 20, 10, 5};

}  // namespace

// Rebuilds the byte of this one hex only. The neighbours' bytes compare against this hex's
// territory too, so after a change of territory they need a refresh of their own.
void NRXCGame::RefreshHexBorder(int col, int row) {
  map_.TerrainChanged();
  uint8_t& border = map_.borderBytes[col + row * map_.width];
  border = 0;
  const uint8_t territory = map_.MapCell(col, row)->territory;
  // The byte was zeroed above, so a hex without an owner keeps no border bits, even beside owned
  // land.
  if (territory == 0) return;
  for (int d = 0; d < kDirectionCount; ++d) {
    NRXCHexPoint n;
    map_.HexNeighbor(&n, col, row, d);
    if (n.col >= 0 && map_.MapCell(n.col, n.row)->territory != territory) border = static_cast<uint8_t>(border | (1 << d));
  }
}

// Gives each hex the byte that RefreshHexBorder would, but in one pass over a packed copy of the
// territory bytes. The mask marks neighbours with another territory, and hexes without an owner
// are then forced to 0.
void NRXCGame::RefreshBorders() {
  map_.TerrainChanged();
  const int w = map_.width, h = map_.height;
  // The territory bytes side by side: the neighbour tests read a byte a hex.
  std::vector<uint8_t> territory(static_cast<size_t>(w) * h);
  const NRXCMapCell* const cells = map_.cells.data();
  for (size_t i = 0; i < territory.size(); ++i) territory[i] = cells[i].territory;
  uint8_t* const borders = map_.borderBytes.data();
  const uint8_t* const owners = territory.data();
  ForEachNeighbourMask(
      owners, w, h, [](uint8_t next, uint8_t own) { return next != own; },
      [&](size_t at, uint8_t mask) { borders[at] = owners[at] != 0 ? mask : 0; });
}

// Bit d of the mask means the piece can be crossed in direction d: piece 0 has 18, directions 1
// and 4. A number that is no piece gives 0, which opens no edge.
int NRXCGame::BridgePieceMask(int piece) {
  return piece >= 0 && piece < kBridgePieceCount ? kBridgePieceMasks[piece] : 0;
}

int NRXCGame::GetBridgePieceMask(int col, int row) const { return BridgePieceMask(map_.MapCell(col, row)->tile); }

int NRXCGame::GetBuildingBridgeMask(const NRXCBuilding& building) const {
  // A bridge building may carry its piece in reload as piece + 1, and 0 means it is not set there.
  // Reload 3 is piece 2 with mask 9, directions 0 and 3. Otherwise the piece follows from the
  // hex's tile, counted from the first bridge tile.
  if (building.reload != 0) return BridgePieceMask(building.reload - 1);
  if (!map_.IsOnMap(building.col, building.row)) return 0;
  return BridgePieceMask(map_.MapCell(building.col, building.row)->tile - master_.bridgeTileBase);
}

// Answers 0xFF, every direction open, where no bridge limits the hex, and 0 where a bridge
// building belongs to a side not allied with the asker. Bridge terrain is looked at first, so a
// building on such a hex plays no part.
int NRXCGame::GetHexBridgeMask(int col, int row, int side) const {
  if (map_.MapCell(col, row)->terrain == kBridgeHexTerrain) return GetBridgePieceMask(col, row);
  const int b = FindBuildingAt(col, row);
  if (b < 0) return 0xFF;
  const NRXCBuilding& building = buildings_[b];
  if (building.terrainType != kBridgeBuildingTerrain) return 0xFF;
  // Owner holds side + 1, with 0 for nobody. Unowned bridges and civilian askers skip the alliance
  // test.
  if (building.owner != 0 && side != kCivilianSide && building.owner - 1 != side && !IsAllied(building.owner - 1, side))
    return 0;
  return GetBuildingBridgeMask(building);
}

bool NRXCGame::IsBridgeCrossable(int col, int row, int d, int side) const {
  if (d < 0 || d >= kDirectionCount) return false;
  NRXCHexPoint n;
  map_.HexNeighbor(&n, col, row, d);
  if (n.col < 0) return false;
  // Both hexes must open the shared edge, each from its own direction. A hex without a bridge has
  // all bits set, so there the other end decides alone.
  return ((GetHexBridgeMask(col, row, side) >> d) & 1) &&
         ((GetHexBridgeMask(n.col, n.row, side) >> OppositeDirection(d)) & 1);
}

bool NRXCGame::CanCrossHexEdge(int col, int row, int d) const {
  if (d == kDirSelf) return true;
  // A number that is no direction blocks nothing here, while IsBridgeCrossable answers false for
  // it.
  if (d < 0 || d >= kDirectionCount) return true;
  NRXCHexPoint n;
  map_.HexNeighbor(&n, col, row, d);
  if (n.col >= 0) return map_.CanCrossHexEdgeTo(col, row, d, n.col, n.row);
  return !(map_.MapCell(col, row)->DirectionValue(d) == 3 && ((map_.HexBorderByte(col, row) >> d) & 1));
}

bool NRXCGame::CheckTerritoryEntry(int toCol, int toRow, int fromCol, int fromRow, int side) const {
  if (!map_.IsOnMap(toCol, toRow) || !map_.IsOnMap(fromCol, fromRow)) return false;
  for (int d = 0; d < kDirectionCount; ++d) {
    NRXCHexPoint n;
    map_.HexNeighbor(&n, fromCol, fromRow, d);
    if (n.col != toCol || n.row != toRow) continue;
    const int to = map_.MapCell(toCol, toRow)->territory;
    const int from = map_.MapCell(fromCol, fromRow)->territory;
    // Both hexes need an owner among sides 0 to 7, stored as 1 to 8, and the owners must differ: a
    // step within one territory is not an entry.
    if (to < 1 || to > 8 || from < 1 || from > 8 || to == from) return false;
    if (!HasTreaty(side, to - 1)) return false;
    return map_.MapCell(toCol, toRow)->DirectionValue(d) == 2;
  }
  // Reached when the two hexes are not neighbours.
  return false;
}

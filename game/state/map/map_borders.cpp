// Territory borders, bridges and the crossing of hex edges.
#include "game/state/game.h"

using namespace nrxc;

namespace {

// Direction masks of the nine bridge pieces.
constexpr int kBridgePieceMasks[kBridgePieceCount] = {18, 36, 9, 34, 17, 40, 20, 10, 5};

}  // namespace

void NRXCGame::RefreshHexBorder(int col, int row) {
  uint8_t& border = borderBytes_[col + row * mapWidth_];
  border = 0;
  const uint8_t territory = MapCell(col, row)->territory;
  if (territory == 0) return;
  for (int d = 0; d < kDirectionCount; ++d) {
    NRXCHexPoint n;
    HexNeighbor(&n, col, row, d);
    if (n.col >= 0 && MapCell(n.col, n.row)->territory != territory) border = static_cast<uint8_t>(border | (1 << d));
  }
}

void NRXCGame::RefreshBorders() {
  for (int row = 0; row < mapHeight_; ++row)
    for (int col = 0; col < mapWidth_; ++col) RefreshHexBorder(col, row);
}

int NRXCGame::BridgePieceMask(int piece) {
  return piece >= 0 && piece < kBridgePieceCount ? kBridgePieceMasks[piece] : 0;
}

int NRXCGame::GetBridgePieceMask(int col, int row) const { return BridgePieceMask(MapCell(col, row)->tile); }

int NRXCGame::GetBuildingBridgeMask(const NRXCBuilding& building) const {
  if (building.reload != 0) return BridgePieceMask(building.reload - 1);
  if (!IsOnMap(building.col, building.row)) return 0;
  return BridgePieceMask(MapCell(building.col, building.row)->tile - bridgeTileBase);
}

int NRXCGame::GetHexBridgeMask(int col, int row, int side) const {
  if (MapCell(col, row)->terrain == kBridgeHexTerrain) return GetBridgePieceMask(col, row);
  const int b = FindBuildingAt(col, row);
  if (b < 0) return 0xFF;
  const NRXCBuilding& building = buildings_[b];
  if (building.terrainType != kBridgeBuildingTerrain) return 0xFF;
  if (building.owner != 0 && side != kCivilianSide && building.owner - 1 != side && !IsAllied(building.owner - 1, side))
    return 0;
  return GetBuildingBridgeMask(building);
}

bool NRXCGame::IsBridgeCrossable(int col, int row, int d, int side) const {
  if (d < 0 || d >= kDirectionCount) return false;
  NRXCHexPoint n;
  HexNeighbor(&n, col, row, d);
  if (n.col < 0) return false;
  return ((GetHexBridgeMask(col, row, side) >> d) & 1) &&
         ((GetHexBridgeMask(n.col, n.row, side) >> OppositeDirection(d)) & 1);
}

bool NRXCGame::CanCrossHexEdge(int col, int row, int d) const {
  if (d == kDirSelf) return true;
  if (d < 0 || d >= kDirectionCount) return true;
  NRXCHexPoint n;
  HexNeighbor(&n, col, row, d);
  if (n.col >= 0) return CanCrossHexEdgeTo(col, row, d, n.col, n.row);
  return !(MapCell(col, row)->DirectionValue(d) == 3 && ((HexBorderByte(col, row) >> d) & 1));
}

bool NRXCGame::CheckTerritoryEntry(int toCol, int toRow, int fromCol, int fromRow, int side) const {
  if (!IsOnMap(toCol, toRow) || !IsOnMap(fromCol, fromRow)) return false;
  for (int d = 0; d < kDirectionCount; ++d) {
    NRXCHexPoint n;
    HexNeighbor(&n, fromCol, fromRow, d);
    if (n.col != toCol || n.row != toRow) continue;
    const int to = MapCell(toCol, toRow)->territory;
    const int from = MapCell(fromCol, fromRow)->territory;
    if (to < 1 || to > 8 || from < 1 || from > 8 || to == from) return false;
    if (!HasTreaty(side, to - 1)) return false;
    return MapCell(toCol, toRow)->DirectionValue(d) == 2;
  }
  return false;
}

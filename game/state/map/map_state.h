// The map of a game: its size, cells, display words, border bytes, hex
// occupancy, the pillbox and temporary-bridge hex lists, the redraw set and
// the sight and coverage grids. The game object owns one and offers its
// operations under their established names.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "game/state/map/coverage_grid.h"
#include "game/state/map/hex.h"
#include "game/state/map/hex_occupancy.h"
#include "game/state/map/interception_grid.h"
#include "game/state/map/layer_mask_grid.h"
#include "game/state/map/map_cell.h"
#include "game/state/map/map_cell_bits.h"
#include "game/state/state_constants.h"
#include "game/state/zeroed_allocator.h"

// A hex of the pillbox list (terrain kind 7) or of the temporary-bridge list
// (kind 10): position, durability and the bytes that follow it in files.
struct NRXCHexRecord {
  int32_t col = 0;
  int32_t row = 0;
  uint8_t durability = 0;
  uint8_t extra[3] = {};
};

// What the move ranges read of the terrain alone, made on demand and kept
// until the terrain changes: each hex's entry cost by movement type (the
// last slot for sea-only searches), and the edges a flood may cross past
// the map's rim and the closed borders. Each table holds the terrain
// version, the map size and the cost key it was made for.
struct NRXCTerrainPassTable {
  uint32_t version = 0;
  int width = 0;
  int height = 0;
  std::vector<int32_t> key;
  std::shared_ptr<const std::vector<uint8_t>> cells;
};
// The hexes a range marks from the cells alone for one layer's threats and
// one side's known mines of a kind: index and mark bits, made for a version
// of the cells' marks.
struct NRXCCellMarkList {
  uint32_t version = 0;
  int width = 0;
  int height = 0;
  int threatBit = 0;
  int mineKind = 0;
  int side = 0;
  std::shared_ptr<const std::vector<std::pair<int32_t, uint32_t>>> cells;
};
struct NRXCTerrainPassCache {
  static constexpr int kEntrySlots = 25;  // movement types, then sea-only
  std::mutex lock;
  std::array<NRXCTerrainPassTable, kEntrySlots> entryCosts;
  NRXCTerrainPassTable crossable;
  std::array<NRXCCellMarkList, 16> markLists;
  size_t nextMarkList = 0;
};

class NRXCMapState {
 public:
  // Cells, display words and border bytes of the largest map, cleared.
  void ClearBuffers();

  // The hexes of the tables (cells, occupancy, display words, border bytes)
  // that any map has used since they were last cleared: every entry past
  // them is zero. SetMapSize widens it.
  size_t UsedHexes() const { return usedHexes_; }
  // Zeroes the occupancy, display words and border bytes of the used hexes,
  // and their cells from `firstCell` on (the caller writes the ones before);
  // the tables then hold nothing of an earlier map, and only the first
  // `firstCell` hexes count as used.
  void ClearUsedHexes(size_t firstCell = 0);

  // Maps wider or taller than 255 hexes are refused (several packings keep a
  // column or row in 8 bits): false, nothing changed.
  static bool IsValidMapSize(int width, int height);
  bool SetMapSize(int width, int height);
  bool IsOnMap(int col, int row) const { return col >= 0 && row >= 0 && col < width && row < height; }
  // The cell at col + row × width; no range test.
  NRXCMapCell* MapCell(int col, int row) { return &cells[col + row * width]; }
  const NRXCMapCell* MapCell(int col, int row) const { return &cells[col + row * width]; }

  // Neighbour on this map; off the map gives (-1, -1).
  void HexNeighbor(NRXCHexPoint* out, int col, int row, int d) const {
    ::HexNeighbor(out, col, row, d, width, height);
  }

  // Hex occupancy: one entry per hex in row order; null off the map. Inline,
  // as nearly every hex question starts here.
  NRXCHexOccupancy* HexOccupancy(int col, int row) {
    if (!IsOnMap(col, row)) return nullptr;
    return &occupancy[static_cast<size_t>(col) + static_cast<size_t>(row) * width];
  }
  const NRXCHexOccupancy* HexOccupancy(int col, int row) const {
    if (!IsOnMap(col, row)) return nullptr;
    return &occupancy[static_cast<size_t>(col) + static_cast<size_t>(row) * width];
  }

  // Border byte of a hex: bit d when the hex has a territory owner and its
  // neighbour in direction d is on the map with another territory byte.
  uint8_t HexBorderByte(int col, int row) const { return borderBytes[col + row * width]; }
  // Whether a closed border (value 3) blocks edge d (0-5) of an on-map hex
  // whose neighbour there, (ncol, nrow), the caller already knows and is on
  // the map.
  bool CanCrossHexEdgeTo(int col, int row, int d, int ncol, int nrow) const {
    const int back = OppositeDirection(d);
    if (((HexBorderByte(col, row) >> d) & 1) && MapCell(col, row)->DirectionValue(d) == 3) return false;
    return !(((HexBorderByte(ncol, nrow) >> back) & 1) && MapCell(ncol, nrow)->DirectionValue(back) == 3);
  }

  // Whatever changes the terrain, roads, rivers, territory or border values
  // of hexes calls this: it drops what the move ranges keep of them.
  void TerrainChanged() { ++terrainVersion_; }
  uint32_t TerrainVersion() const { return terrainVersion_; }
  // The same for the cells' per-turn layer marks and their mines (kind and
  // which sides know of them).
  void CellMarksChanged() { ++cellMarksVersion_; }
  uint32_t CellMarksVersion() const { return cellMarksVersion_; }
  NRXCTerrainPassCache& PassCache() const { return *passCache_; }

  int width = 0;
  int height = 0;
  nrxc::ZeroedVector<NRXCMapCell> cells;
  std::vector<uint16_t> displayFlags;
  std::vector<uint8_t> borderBytes;
  nrxc::ZeroedVector<NRXCHexOccupancy> occupancy = nrxc::ZeroedVector<NRXCHexOccupancy>(nrxc::kMapHexBuffer);
  std::vector<NRXCHexRecord> kind7Hexes;
  std::vector<NRXCHexRecord> kind10Hexes;
  std::unique_ptr<NRXCMapCellBits> cellBits;
  std::unique_ptr<NRXCLayerMaskGrid> sightGrid;
  std::unique_ptr<NRXCSideFlagGrids> interceptGrids;
  std::unique_ptr<NRXCSideFlagGrid> coverageGrid;

 private:
  size_t usedHexes_ = 0;
  uint32_t terrainVersion_ = 1;
  uint32_t cellMarksVersion_ = 1;
  std::unique_ptr<NRXCTerrainPassCache> passCache_ = std::make_unique<NRXCTerrainPassCache>();
};

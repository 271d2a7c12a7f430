// The computer player's coarse picture of the map for one side: 8 × 8-hex
// blocks with sight, ownership, strengths, centre distance and terrain
// shares, the connected regions, the hexes the side may take into account,
// and the buildings to aim at. The game object owns one for the whole run.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "game/state/map/known_hexes.h"
#include "game/think/think_constants.h"
#include "game/think/think_region_map.h"
#include "game/think/think_target_list.h"

class NRXCGame;

class NRXCThinkAreaMap : public NRXCKnownHexes {
 public:
  NRXCThinkAreaMap();

  // Recomputes every map for side: densities, ownership, strengths, centre
  // distances, terrain shares, regions, known hexes, own territory seen.
  void Update(NRXCGame& game, int side);
  // Rebuilds the target list toward the side's target side.
  void SideStep(NRXCGame& game, int side);
  int Side() const { return side_; }

  // Block grid of the game's map: (width + 7) / 8 × (height + 7) / 8.
  static void BlockGridSize(const NRXCGame& game, int* bw, int* bh);
  static void HexToBlock(int col, int row, int* bc, int* br) {
    *bc = col / nrxc::kBlockSize;
    *br = row / nrxc::kBlockSize;
  }
  // Hex rectangle of a block, inclusive, clipped to the map; false for a
  // block outside the grid.
  static bool BlockRect(const NRXCGame& game, int bc, int br, int* left, int* top, int* right, int* bottom);

  // 0-15 values, two blocks a byte (low nibble = even block column).
  int SightDensity(int bc, int br, int layer) const;
  int OwnershipShare(int bc, int br) const;
  void SetSightDensity(int bc, int br, int layer, int value);
  void SetOwnershipShare(int bc, int br, int value);
  // 0-255 values by relation (own, own and allied, hostile).
  int LayerStrength(int relation, int bc, int br, int layer) const;
  int GroupStrength(int relation, int bc, int br, int group) const;
  void SetLayerStrength(int relation, int bc, int br, int layer, int value);
  void SetGroupStrength(int relation, int bc, int br, int group, int value);
  int LayerStrengthAt(int relation, int col, int row, int layer) const;
  int GroupStrengthAt(int relation, int col, int row, int group) const;
  int CentreDistance(int bc, int br) const;
  int TerrainShareA(int bc, int br) const;
  int TerrainShareB(int bc, int br) const;
  bool OwnTerritorySeen() const { return ownTerritorySeen_ != 0; }

  // After one of the side's troops moved: its old contribution leaves its
  // old block, its present one joins where it stands now.
  void MoveTroopStrength(const NRXCGame& game, int table, int index, int oldCol, int oldRow, int oldTenths,
                         int layer, int group);

  // Bit col + 256 × row of the known-hex masks; a hex outside 0-255 is not
  // known.

  NRXCThinkRegionMap& Regions() { return regions_; }
  const NRXCThinkRegionMap& Regions() const { return regions_; }
  NRXCThinkTargetList& Targets() { return targets_; }
  const NRXCThinkTargetList& Targets() const { return targets_; }

  // The single steps of Update, in its order.
  void UpdateDensities(const NRXCGame& game, int side);
  void UpdateOwnership(const NRXCGame& game, int side);
  void UpdateStrengths(const NRXCGame& game, int side);
  void UpdateCentreDistances(NRXCGame& game, int side);
  void UpdateTerrainShares(const NRXCGame& game);
  void UpdateKnownHexes(NRXCGame& game, int side);

 private:
  static constexpr int kBlocks = nrxc::kBlockGridMax * nrxc::kBlockGridMax;
  int NibbleIndex(int bc, int br) const { return br * ((bw_ + 1) / 2) + bc / 2; }
  int BlockIndex(int bc, int br) const { return br * bw_ + bc; }
  bool InGrid(int bc, int br) const { return bc >= 0 && br >= 0 && bc < bw_ && br < bh_; }
  static int GetNibble(const std::vector<uint8_t>& map, int index, int bc);
  static void SetNibble(std::vector<uint8_t>& map, int index, int bc, int value);
  void AddStrength(int relation, int bc, int br, int layer, int group, int delta);

  int side_ = -1;
  int bw_ = 0;
  int bh_ = 0;
  std::array<std::vector<uint8_t>, nrxc::kAreaLayers> sightDensity_;
  std::vector<uint8_t> ownership_;
  std::array<std::array<std::vector<uint8_t>, nrxc::kAreaLayers>, nrxc::kAreaRelations> layerStrength_;
  std::array<std::array<std::vector<uint8_t>, nrxc::kAreaGroups>, nrxc::kAreaRelations> groupStrength_;
  std::vector<uint8_t> centreDistance_;
  std::vector<uint8_t> terrainShareA_;
  std::vector<uint8_t> terrainShareB_;
  NRXCThinkRegionMap regions_;
  NRXCThinkTargetList targets_;
  uint8_t ownTerritorySeen_ = 0;
};

// Connected regions of terrain set B for one side: a label per hex and a
// nine-byte record per region, with a scratch flood for "is this still
// connected without that hex" questions.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "game/state/hex_pos.h"

class NRXCGame;

// Counters stop at 255.
struct NRXCThinkRegionRecord {
  std::array<uint8_t, 9> bytes{};
  uint8_t ownBuildings() const { return bytes[0]; }
  uint8_t alliedBuildings() const { return bytes[1]; }
  uint8_t otherBuildings() const { return bytes[2]; }
  uint8_t unownedBuildings() const { return bytes[3]; }
  uint8_t ownTroops() const { return bytes[4]; }
  uint8_t hostileTroops() const { return bytes[5]; }
  uint8_t bridgingEdges() const { return bytes[6]; }
  uint8_t kind() const { return bytes[7]; }
  uint8_t ownSpecial() const { return bytes[8]; }
};

class NRXCThinkRegionMap {
 public:
  static constexpr int kHexes = 65536;
  // Kind bits of record byte 7.
  static constexpr uint8_t kKindAirborne = 0x01;
  static constexpr uint8_t kKindHeliBase = 0x02;
  static constexpr uint8_t kKindShallows = 0x04;
  static constexpr uint8_t kKindPort = 0x0C;
  static constexpr uint8_t kKindAirBase = 0x10;
  static constexpr uint8_t kKindMove22 = 0x20;
  static constexpr uint8_t kKindMove23 = 0x40;

  NRXCThinkRegionMap();

  // Labels every region of the game's map for side and fills the records.
  void LabelRegions(const NRXCGame& game, int side);
  // 0 = in no region (or off the map).
  int RegionAt(int col, int row) const;
  // Record of region label i + 1 (0-based index).
  const NRXCThinkRegionRecord& Region(int i) const { return records_[i]; }
  int RegionCount() const { return static_cast<int>(records_.size()); }
  int Side() const { return side_; }

  // Marks what is reachable from (col, row) over terrain set B without
  // entering the excluded hex; labels are left as they are.
  void FloodFrom(const NRXCGame& game, int col, int row, int excludedCol, int excludedRow);
  bool Reached(int col, int row) const;
  void FreeScratch();
  bool HasScratch() const { return !scratch_.empty(); }

  // The flood's neighbour order: west, east, then the upper and lower
  // neighbours of the offset rows.
  static void Neighbours(int col, int row, int out[6][2]);

 private:
  bool OnMap(int col, int row) const { return NRXCHexPoint{col, row}.IsOn(width_, height_); }
  void FillRecords(const NRXCGame& game, int side);

  int width_ = 0;
  int height_ = 0;
  int side_ = -1;
  std::vector<uint16_t> labels_;
  std::vector<NRXCThinkRegionRecord> records_;
  std::vector<uint8_t> scratch_;
};

/*
 * Groups connected terrain set B hexes into numbered regions and sums up what each holds from one
 * side's view. LabelRegions floods the map breadth first, then FillRecords walks it again and adds
 * buildings, troops and terrain to the record at label - 1. FloodFrom runs a separate flood into
 * scratch_ for Reached to query and leaves the labels alone. Both floods set width_ and height_,
 * which turn a hex into an index, so FloodFrom needs a map of the same size as the labelled one
 * while the labels are in use.
 */
#include "game/think/think_region_map.h"

#include <algorithm>

#include "game/state/game.h"

using namespace nrxc;

namespace {

// Without the stop, a 256th item would wrap the byte to 0 and the region would look empty.
void Bump(uint8_t& counter) {
  if (counter < 255) ++counter;
}

}  // namespace

// The label table has a fixed size and is only cleared later; a 255 × 255 map needs 65025 of its
// 65536 slots.
NRXCThinkRegionMap::NRXCThinkRegionMap() : labels_(kHexes) {}

void NRXCThinkRegionMap::Neighbours(int col, int row, int out[6][2]) {
  // Odd rows sit half a hex to the right. From (3, 2) the upper neighbours are (2, 1) and (3, 1);
  // from (3, 3) they are (3, 2) and (4, 2).
  const int c = col + (row & 1);
  const int n[6][2] = {{col - 1, row}, {col + 1, row}, {c - 1, row - 1}, {c - 1, row + 1}, {c, row - 1}, {c, row + 1}};
  std::copy(&n[0][0], &n[0][0] + 12, &out[0][0]);
}

int NRXCThinkRegionMap::RegionAt(int col, int row) const {
  if (!OnMap(col, row)) return 0;
  return labels_[col + row * width_];
}

void NRXCThinkRegionMap::LabelRegions(const NRXCGame& game, int side) {
  width_ = game.Map().width;
  height_ = game.Map().height;
  side_ = side;
  std::fill(labels_.begin(), labels_.end(), 0);
  records_.clear();
  std::vector<int> queue;
  queue.reserve(static_cast<size_t>(width_) * height_);
  int next = 0;
  for (int r = 0; r < height_; ++r)
    for (int c = 0; c < width_; ++c) {
      // The label doubles as the visited mark, so a hex already taken by an earlier flood does not
      // start a new region.
      if (labels_[c + r * width_] != 0 || !game.IsHexTerrainSetB(c, r)) continue;
      // A 255 × 255 map holds fewer regions than a label can count.
      const uint16_t id = static_cast<uint16_t>(++next);
      queue.clear();
      queue.push_back(c + r * width_);
      labels_[c + r * width_] = id;
      for (size_t q = 0; q < queue.size(); ++q) {
        const int hc = queue[q] % width_;
        const int hr = queue[q] / width_;
        int nb[6][2];
        Neighbours(hc, hr, nb);
        for (auto& p : nb) {
          if (!OnMap(p[0], p[1])) continue;
          const int i = p[0] + p[1] * width_;
          if (labels_[i] != 0 || !game.IsHexTerrainSetB(p[0], p[1])) continue;
          // Labelled when queued, not when taken out, so a hex enters the queue only once and the
          // reserved size is enough.
          labels_[i] = id;
          queue.push_back(i);
        }
      }
    }
  // Records are filled only after the whole map is labelled, since a bridging hex looks up
  // neighbours in rows below it.
  records_.assign(next, NRXCThinkRegionRecord{});
  FillRecords(game, side);
}

void NRXCThinkRegionMap::FillRecords(const NRXCGame& game, int side) {
  // With this set, ports and air bases count whoever owns them; otherwise the owner must be a side
  // that IsAllied accepts.
  const bool openBuildings = !game.RuleOption(kRuleStorage) && game.RuleOption(kRuleAnyBuildingBase);
  std::vector<NRXCHexTroopRef> occupants;
  for (int r = 0; r < height_; ++r)
    for (int c = 0; c < width_; ++c) {
      const NRXCLandType* land = game.EffectiveLandType(c, r);
      // Done before the label check because a bridging hex may itself lie in no region. It counts
      // once per touching neighbour, so a region bordering it on three sides gains 3.
      if (land && land->HasFlag(kTerrainFlagBridging)) {
        int nb[6][2];
        Neighbours(c, r, nb);
        for (auto& p : nb) {
          const int label = RegionAt(p[0], p[1]);
          if (label > 0) Bump(records_[label - 1].bytes[6]);
        }
      }
      const int label = labels_[c + r * width_];
      if (label == 0) continue;
      auto& rec = records_[label - 1].bytes;
      if (const NRXCBuilding* b = game.BuildingAt(c, r)) {
        const NRXCLandType* type = game.Master().LandType(b->terrainType);
        const int owner = b->owner - 1;
        if (b->owner == 0) {
          Bump(rec[3]);
        } else if (owner == side) {
          Bump(rec[0]);
          // Type 31 sets both low bits and type 32 only the upper one, so bit 0x02 is set for
          // either.
          if (b->terrainType == 31) rec[8] |= 0x03;
          if (b->terrainType == 32) rec[8] |= 0x02;
        } else if (game.IsAllied(side, owner)) {
          Bump(rec[1]);
        } else {
          Bump(rec[2]);
        }
        const bool usable = openBuildings || (b->owner != 0 && game.IsAllied(side, owner));
        if (type) {
          // kKindPort is 0x0C and so includes the shallows bit 0x04; only 0x08 tells a port from
          // shallows.
          if (usable && type->kind == kTerrainPort) rec[7] |= kKindPort;
          if (usable && type->HasFlag(kTerrainFlagAircraftBase)) rec[7] |= kKindAirBase;
          if (type->moveCost[22] != 0) rec[7] |= kKindMove22;
          if (type->moveCost[23] != 0) rec[7] |= kKindMove23;
        }
      }
      occupants.clear();
      game.ListHexTroops(c, r, &occupants);
      for (const NRXCHexTroopRef& o : occupants) {
        if (o.table >= 100) continue;
        if (o.side == side)
          Bump(rec[4]);
        else if (!game.IsAllied(side, o.side))
          Bump(rec[5]);
      }
      if (game.HexHasTerrainFlag10(c, r)) rec[7] |= kKindAirborne;
      if (game.IsBaseHexClass2(c, r, -1)) rec[7] |= kKindHeliBase;
      if (land && land->kind == kTerrainShallows) rec[7] |= kKindShallows;
    }
}

void NRXCThinkRegionMap::FloodFrom(const NRXCGame& game, int col, int row, int excludedCol, int excludedRow) {
  const int w = game.Map().width;
  const int h = game.Map().height;
  scratch_.assign(kHexes, 0);
  width_ = w;
  height_ = h;
  if (!OnMap(col, row)) return;
  std::vector<int> queue{col + row * w};
  // The start is marked without a terrain or exclusion test; those apply only to the hexes reached
  // from it.
  scratch_[col + row * w] = 1;
  for (size_t q = 0; q < queue.size(); ++q) {
    int nb[6][2];
    Neighbours(queue[q] % w, queue[q] / w, nb);
    for (auto& p : nb) {
      if (!OnMap(p[0], p[1]) || (p[0] == excludedCol && p[1] == excludedRow)) continue;
      const int i = p[0] + p[1] * w;
      if (scratch_[i] || !game.IsHexTerrainSetB(p[0], p[1])) continue;
      scratch_[i] = 1;
      queue.push_back(i);
    }
  }
}

bool NRXCThinkRegionMap::Reached(int col, int row) const {
  if (scratch_.empty() || !OnMap(col, row)) return false;
  return scratch_[col + row * width_] != 0;
}

// Swapping with an empty vector releases the memory, which clear() would keep, and makes Reached
// answer false until the next flood.
void NRXCThinkRegionMap::FreeScratch() { std::vector<uint8_t>().swap(scratch_); }

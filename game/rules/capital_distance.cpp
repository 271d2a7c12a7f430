// Distances from a side's centre over the whole map, one flood per side and
// movement type, kept until the side's capital moves.
#include "game/rules/move_range.h"
#include "game/state/game.h"

using namespace nrxc;

namespace {

constexpr int kMoveTypes = 24;
constexpr int kFloodLimit = 10000;

// The layer whose rules (bridges) a movement type moves by.
int LayerOfMoveType(int moveType) {
  if (moveType <= 2) return 1;
  if (moveType >= 17 && moveType <= 21) return kLayerSea;
  return kLayerGround;
}

}  // namespace

int NRXCGame::GetCapitalDistance(int side, int moveType, int col, int row) {
  if (side < 0 || side >= kSideCount || moveType < 0 || moveType >= kMoveTypes || !IsOnMap(col, row)) return -1;
  std::vector<int32_t>& map = capitalDistances_[side][moveType];
  const size_t hexes = static_cast<size_t>(MapWidth()) * MapHeight();
  if (map.size() != hexes) {
    int c = 0, r = 0;
    GetSideCentre(side, &c, &r);
    NRXCMoveRange flood(*this, side, c, r, moveType, LayerOfMoveType(moveType));
    flood.movePoints = kFloodLimit;
    flood.Compute();
    map.resize(hexes);
    flood.CopyCostMap(map.data());
  }
  return map[static_cast<size_t>(col) + static_cast<size_t>(row) * MapWidth()];
}

void NRXCGame::InvalidateCapitalDistances() {
  for (int s = 0; s < kSideCount; ++s) {
    if (!capitalDistanceCurrent_[s])
      for (auto& map : capitalDistances_[s]) map = {};
    capitalDistanceCurrent_[s] = 1;
  }
}

void NRXCGame::MarkCapitalDistancesStale(int side) {
  if (side >= 0 && side < kSideCount) capitalDistanceCurrent_[side] = 0;
}

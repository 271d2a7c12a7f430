// The layers a hex lets a side produce or deploy troops into.
#include "game/rules/area_visitors.h"
#include "game/state/game.h"

using namespace nrxc;

namespace {

constexpr int kCapitalSearchRadius = 8;
constexpr int kAirDeployTerrain = 35;
constexpr int kSeaDeployTerrain = 39;
constexpr int kRuinedDeployTerrain = 49;

bool LayerFree(const NRXCGame& game, int col, int row, int layer) {
  return !game.GetHexTroop(col, row, layer, nullptr) && !game.GetHexTroop2(col, row, layer, nullptr);
}

}  // namespace

uint16_t NRXCGame::GetDeployCapability(int col, int row, int side, int adjacentCheck, int skipOccupancy) const {
  if (!IsOnMap(col, row)) return 0;
  NRXCGame& self = const_cast<NRXCGame&>(*this);
  // With this option at 0, a hex gets no layer at all unless the visitor finds something within 8
  // hexes. This comes before the adjacent rule below, so that rule cannot rescue the hex.
  if (RuleOption(kRuleCapitalDistance) == 0) {
    NRXCCapitalOrHqVisitor near(self, side);
    near.Run(col, row, kCapitalSearchRadius);
    if (!near.found) return 0;
  }
  uint16_t bits = 0;
  const NRXCLandType* land = EffectiveLandType(col, row);
  const int mask = land ? land->productionClasses : 0;
  const NRXCBuilding* b = BuildingAt(col, row);
  // Owners are stored as side + 1, and 0 means nobody, so 0 has to be excluded before owner - 1 is
  // compared or passed to IsAllied.
  const bool ownBuilding = b && (b->linkFlags & 1) && b->IsIntact() && b->owner != 0 &&
                           (b->owner - 1 == side || (RuleOption(kRuleAlliedProduction) && IsAllied(side, b->owner - 1)));
  if (mask != 0 && ownBuilding) {
    const bool storage = RuleOption(kRuleStorage) != 0;
    auto free = [&](int layer) { return storage || skipOccupancy == 1 || LayerFree(*this, col, row, layer); };
    // Either of the two low mask bits opens both layers 0 and 1, and 0x10 opens both 4 and 5. With
    // all layers free, a mask of 0x12 gives 1 + 2 + 16 + 32 = 51.
    if (mask & 0x03) {
      if (free(0)) bits |= 1;
      if (free(1)) bits |= 2;
    }
    if ((mask & 0x04) && free(2)) bits |= 4;
    if ((mask & 0x08) && free(3)) bits |= 8;
    if (mask & 0x10) {
      if (free(4)) bits |= 16;
      if (free(5)) bits |= 32;
    }
    // A layerMask of 0 means no restriction. Otherwise a mismatch takes away every layer: terrain
    // 35 with layerMask 0x30 ends with no bits.
    if (b->layerMask != 0) {
      if (b->terrainType == kAirDeployTerrain && !(b->layerMask & 0x07)) bits = 0;
      if (b->terrainType == kSeaDeployTerrain && !(b->layerMask & 0x30)) bits = 0;
    }
  }
  if (adjacentCheck == 1 && !RuleOption(kRuleStorage) && RuleOption(kRuleCapitalAdjacent)) {
    if (b && b->terrainType == kRuinedDeployTerrain && !b->IsIntact()) return bits;
    for (int d = 0; d < kDirectionCount; ++d) {
      NRXCHexPoint n;
      HexNeighbor(&n, col, row, d);
      if (n.col < 0) continue;
      const NRXCLandType* nl = EffectiveLandType(n.col, n.row);
      const NRXCBuilding* nb = BuildingAt(n.col, n.row);
      bool found = nl && nl->kind == kTerrainCapital && nb && nb->owner == side + 1;
      if (!found) found = HexHasHeadquartersOfTable(n.col, n.row, side);
      if (!found) continue;
      // The occupancy tested is that of the asked hex, not the neighbour, and skipOccupancy has no
      // effect here.
      if (LayerFree(*this, col, row, kLayerGround)) bits |= 8;
      break;
    }
  }
  return bits;
}

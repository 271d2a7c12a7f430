// Who sees which hex (rule option 3), who covers which hex with interception
// fire or a coverage radius, and the per-turn marks of the map cells.
#include <algorithm>

#include "game/rules/hit_evaluation.h"
#include "game/rules/sight_visitors.h"
#include "game/state/game.h"

using namespace nrxc;

namespace {

constexpr int kSightLayers = 6;
constexpr uint16_t kHiddenTroopFlags = kTroopInProduction | kTroopOffMapMask;
constexpr int kBallisticCoverLayer = 6;
constexpr int kCruiseCoverLayer = 7;

void FillAllLayers(NRXCGame& game) {
  if (NRXCLayerMaskGrid* grid = game.GetSightGrid())
    for (int l = 0; l < kSightLayers; ++l) grid->FillLayer(l);
}

bool StandsVisible(const NRXCTroop& t) { return t.IsOnMap() && !(t.flags & kHiddenTroopFlags); }

}  // namespace

void NRXCGame::UpdateSearch() {
  NRXCLayerMaskGrid* grid = GetSightGrid();
  if (!grid) return;
  if (!RuleOption(kRuleSearch)) {
    FillAllLayers(*this);
    return;
  }
  for (int l = 0; l < kSightLayers; ++l) grid->ClearLayer(l);
  AddAllBuildingSight();
  for (int s = 0; s <= kCivilianSide; ++s) AddSideTroopSight(s);
}

void NRXCGame::RefreshCurrentSideSearch() {
  NRXCLayerMaskGrid* grid = GetSightGrid();
  if (!grid) return;
  if (!RuleOption(kRuleSearch)) {
    FillAllLayers(*this);
    return;
  }
  const int current = Progress().currentSide;
  grid->KeepOnlySide(current);
  AddAllBuildingSight();
  for (int s = 0; s <= kCivilianSide; ++s)
    if (s != current) AddSideTroopSight(s);
}

void NRXCGame::RefreshHostileSight() {
  NRXCLayerMaskGrid* grid = GetSightGrid();
  if (!grid || !RuleOption(kRuleSearch)) return;
  const int current = Progress().currentSide;
  grid->ClearNonAllied(current);
  AddAllBuildingSight();
  for (int s = 0; s <= kCivilianSide; ++s)
    if (s != current && !IsAllied(current, s)) AddSideTroopSight(s);
}

void NRXCGame::AddAllBuildingSight() {
  for (const NRXCBuilding& b : Buildings()) AddBuildingSight(b);
}

void NRXCGame::AddBuildingSight(const NRXCBuilding& building) {
  if (building.owner == 0 || !building.IsIntact() || !IsOnMap(building.col, building.row)) return;
  const NRXCLandType* land = LandType(building.terrainType);
  if (!land) return;
  // Without layered sight every layer marks layer 0: the widest radius does.
  const bool layered = RuleOption(kRuleLayeredSearch) != 0;
  int widest = 0;
  for (int l = 0; l < kSightLayers; ++l) widest = std::max<int>(widest, land->sight[l]);
  for (int l = 0; l < (layered ? kSightLayers : 1); ++l) {
    NRXCSightMarkVisitor v(*this, building.owner - 1, l, false);
    v.Run(building.col, building.row, layered ? land->sight[l] : widest);
  }
}

void NRXCGame::AddSideTroopSight(int side) {
  if (!IsTroopTable(side)) return;
  const int count = GetTroopCount(side);
  for (int i = 0; i < count; ++i) {
    const NRXCTroop& t = *GetTroop(side, i);
    if (StandsVisible(t)) AddTroopSight(t.col, t.row, side, i, 0);
  }
}

void NRXCGame::AddTroopSight(int col, int row, int table, int index, int redraw) {
  if (!IsTroopTable(table) || index < 0 || index >= kTroopSlots || !IsOnMap(col, row)) return;
  const NRXCTroop& t = *GetTroop(table, index);
  const int side = table >= kMissileTableBase ? table - kMissileTableBase : table;
  const bool layered = RuleOption(kRuleLayeredSearch) != 0;
  int widest = 0;
  if (!layered)
    for (int l = 0; l < kSightLayers; ++l) widest = std::max(widest, t.GetSightRadius(*this, l));
  for (int l = 0; l < (layered ? kSightLayers : 1); ++l) {
    NRXCSightMarkVisitor v(*this, side, l, redraw == 1);
    v.Run(col, row, layered ? t.GetSightRadius(*this, l) : widest);
  }
}

void NRXCGame::RebuildInterceptMaps() {
  const int width = MapWidth();
  for (int r = 0; r < MapHeight(); ++r)
    if (NRXCHexOccupancy* cells = HexOccupancy(0, r))
      for (int c = 0; c < width; ++c) cells[c].transportTargets = 0;
  if (NRXCSideFlagGrids* grids = GetInterceptGrids()) grids->Clear();
  if (NRXCSideFlagGrid* grid = GetCoverageGrid()) grid->Clear();
  for (int s = 0; s <= kCivilianSide; ++s) {
    if (s < kSideCount && !IsSideInPlay(s)) continue;
    const int count = GetTroopCount(s);
    for (int i = 0; i < count; ++i) AddTroopCoverage(s, i);
  }
}

void NRXCGame::AddTroopCoverage(int side, int troop) {
  if (!IsTroopTable(side) || troop < 0 || troop >= kTroopSlots) return;
  const NRXCTroop& t = *GetTroop(side, troop);
  if (!t.IsOnMap() || (t.flags & kTroopInProduction)) return;
  const NRXCWeapon* w = WeaponById(t.weaponId);
  if (w && !(t.flags & kTroopOffMapMask) && IsOnMap(t.col, t.row)) {
    const int viewer = Progress().viewSide;
    int relation = 2;
    if (viewer < kCivilianSide && side == viewer)
      relation = 0;
    else if (viewer < kCivilianSide && IsAllied(viewer, side))
      relation = 1;
    const bool visible = viewer < kCivilianSide && IsTroopSeenBy(viewer, side, troop);
    auto cover = [&](int targetClass, int coverLayer, int reach) {
      bool adjacent = false;
      const int d = GetMaxAttackRange(*this, side, troop, targetClass, &adjacent);
      if (d <= 0 || reach <= 0) return;
      NRXCCoverageOutlineVisitor::MarkCover(*this, side, coverLayer, visible, adjacent, relation, t.col, t.row,
                                            std::min(d, reach));
    };
    for (int l = 0; l < kSightLayers; ++l) {
      const int u = w->interception[l];
      if (u == 0) continue;
      cover(l, l, u);
      if (l == 0) cover(kTargetBallisticMissile, kBallisticCoverLayer, u);
      if (l == 2) cover(kTargetCruiseMissile, kCruiseCoverLayer, u);
    }
    if (w->HasCoverageRadius()) {
      NRXCCoverageVisitor::MarkCoverage(*this, side, visible, relation, t.col, t.row, w->coverageRadius);
    }
  }
  if (t.IsTransportTroop() && side < kSideCount)
    if (NRXCHexOccupancy* o = HexOccupancy(t.transportCol, t.transportRow))
      o->transportTargets = static_cast<uint16_t>(o->transportTargets | (1u << side));
}

void NRXCGame::ClearJammedBy(int side) {
  if (side < 0 || side >= kSideCount) return;
  for (int s = 0; s < kSideCount; ++s) {
    if (!IsSideInPlay(s)) continue;
    const int count = GetTroopCount(s);
    for (int i = 0; i < count; ++i) {
      NRXCTroop& t = *GetTroop(s, i);
      if (t.IsOnMap() && !(t.flags & kTroopInProduction)) t.jammedBy = static_cast<uint8_t>(t.jammedBy & ~(1u << side));
    }
  }
}

void NRXCGame::ClearHexTurnMarks() {
  for (int r = 0; r < MapHeight(); ++r)
    for (int c = 0; c < MapWidth(); ++c) {
      NRXCMapCell* cell = MapCell(c, r);
      cell->layerMarks1 = 0;
      cell->layerMarks2 = 0;
    }
}

void NRXCGame::RestoreSightAfterLoad() {
  if (!RuleOption(kRuleSearch)) UpdateSearch();
  RebuildInterceptMaps();
}

// Who sees which hex (rule option 3), who covers which hex with interception
// fire or a coverage radius, and the per-turn marks of the map cells.
#include <algorithm>
#include <vector>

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
  if (building.owner == 0 || !building.IsIntact() || !map_.IsOnMap(building.col, building.row)) return;
  const NRXCLandType* land = master_.LandType(building.terrainType);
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
  if (!troops_.IsTroopTable(side)) return;
  const int count = troops_.GetTroopCount(side);
  for (int i = 0; i < count; ++i) {
    const NRXCTroop& t = *troops_.GetTroop(side, i);
    if (StandsVisible(t)) AddTroopSight(t.col, t.row, side, i, 0);
  }
}

void NRXCGame::AddTroopSight(int col, int row, int table, int index, int redraw) {
  if (!troops_.IsTroopTable(table) || index < 0 || index >= kTroopSlots || !map_.IsOnMap(col, row)) return;
  const NRXCTroop& t = *troops_.GetTroop(table, index);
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

namespace {

// GetMaxAttackRange of the troops of one rebuild of the interception maps,
// by cover layer (its target class: the altitude layer, ballistic or cruise
// missiles). Besides the troop's weapon, the range reads only which of the
// troop's slots hold ammunition and whether the troop can use its arms now;
// the rest (armaments, rule options, the night) is the same for every troop
// while the maps are rebuilt. Troops alike in those three share the answer.
class ReachMemo {
 public:
  ReachMemo() : entries_(kSlots) {}

  int Get(const NRXCGame& game, int side, int troop, const NRXCTroop& t, int targetClass, int coverLayer,
          bool* adjacent) {
    uint32_t ammo = 0;
    for (int s = 0; s < kWeaponSlotCount; ++s) ammo |= t.ammo[s] != 0 ? 1u << s : 0u;
    const uint32_t key = (static_cast<uint32_t>(t.weaponId) << 8 | ammo << 1 | (t.CanUseArms(game) ? 1u : 0u)) + 1;
    Entry* e = Find(key);
    if (!e) return GetMaxAttackRange(game, side, troop, targetClass, adjacent);
    const uint8_t bit = static_cast<uint8_t>(1u << coverLayer);
    if (!(e->known & bit)) {
      e->range[coverLayer] = static_cast<int16_t>(GetMaxAttackRange(game, side, troop, targetClass, adjacent));
      e->adjacent[coverLayer] = *adjacent ? 1 : 0;
      e->known |= bit;
    }
    *adjacent = e->adjacent[coverLayer] != 0;
    return e->range[coverLayer];
  }

 private:
  static constexpr size_t kSlots = 512;
  static constexpr size_t kMostUsed = kSlots * 3 / 4;
  struct Entry {
    uint32_t key = 0;  // 0: free
    uint8_t known = 0;
    uint8_t adjacent[NRXCSideFlagGrids::kCoverLayers] = {};
    int16_t range[NRXCSideFlagGrids::kCoverLayers] = {};
  };

  // The entry of `key`, taken when new; null once the table is full enough.
  Entry* Find(uint32_t key) {
    size_t i = (key * 2654435761u) % kSlots;
    for (;; i = (i + 1) % kSlots) {
      if (entries_[i].key == key) return &entries_[i];
      if (entries_[i].key == 0) break;
    }
    if (used_ >= kMostUsed) return nullptr;
    ++used_;
    entries_[i].key = key;
    return &entries_[i];
  }

  std::vector<Entry> entries_;
  size_t used_ = 0;
};

void AddCoverage(NRXCGame& game, int side, int troop, ReachMemo* memo) {
  if (!NRXCTroopTables::IsTroopTable(side) || troop < 0 || troop >= kTroopSlots) return;
  const NRXCTroop& t = *game.Troops().GetTroop(side, troop);
  if (!t.IsOnMap() || (t.flags & kTroopInProduction)) return;
  const NRXCWeapon* w = game.Master().WeaponById(t.weaponId);
  if (w && !(t.flags & kTroopOffMapMask) && game.Map().IsOnMap(t.col, t.row)) {
    const NRXCCoverView view = CoverViewOf(game, side, troop);
    const int relation = view.relation;
    const bool visible = view.visible;
    auto cover = [&](int targetClass, int coverLayer, int reach) {
      bool adjacent = false;
      const int d = memo ? memo->Get(game, side, troop, t, targetClass, coverLayer, &adjacent)
                         : GetMaxAttackRange(game, side, troop, targetClass, &adjacent);
      if (d <= 0 || reach <= 0) return;
      NRXCCoverageOutlineVisitor::MarkCover(game, side, coverLayer, visible, adjacent, relation, t.col, t.row,
                                            std::min(d, reach));
    };
    for (int l = 0; l < kSightLayers; ++l) {
      const int u = w->interception[l];
      if (u == 0) continue;
      cover(l, l, u);
      if (l == 0) cover(kTargetBallisticMissile, kBallisticCoverLayer, u);
      if (l == 2) cover(kTargetCruiseMissile, kCruiseCoverLayer, u);
    }
    if (w->HasCoverageRadius())
      NRXCCoverageVisitor::MarkCoverage(game, side, visible, relation, t.col, t.row, w->coverageRadius);
  }
  if (t.IsTransportTroop() && side < kSideCount)
    if (NRXCHexOccupancy* o = game.Map().HexOccupancy(t.transportCol, t.transportRow)) {
      o->transportTargets = static_cast<uint16_t>(o->transportTargets | (1u << side));
      if (NRXCSideFlagGrids* grids = game.GetInterceptGrids())
        grids->NoteTransportMark(t.transportCol, t.transportRow, game.Map().width);
    }
}

}  // namespace

void NRXCGame::RebuildInterceptMaps() {
  const int width = map_.width, height = map_.height;
  NRXCSideFlagGrids* grids = GetInterceptGrids();
  if (grids && grids->TransportListWhole(width, height)) {
    for (uint32_t hex : grids->TransportList())
      if (NRXCHexOccupancy* o = map_.HexOccupancy(static_cast<int>(hex % width), static_cast<int>(hex / width)))
        o->transportTargets = 0;
  } else {
    for (int r = 0; r < height; ++r)
      if (NRXCHexOccupancy* cells = map_.HexOccupancy(0, r))
        for (int c = 0; c < width; ++c)
          if (cells[c].transportTargets) cells[c].transportTargets = 0;  // no write where none is marked
  }
  if (grids) {
    grids->StartTransportList(width, height);
    grids->Clear();
  }
  if (NRXCSideFlagGrid* grid = GetCoverageGrid()) grid->Clear();
  ReachMemo memo;
  for (int s = 0; s <= kCivilianSide; ++s) {
    if (s < kSideCount && !IsSideInPlay(s)) continue;
    const int count = troops_.GetTroopCount(s);
    for (int i = 0; i < count; ++i) AddCoverage(*this, s, i, &memo);
  }
}

void NRXCGame::AddTroopCoverage(int side, int troop) { AddCoverage(*this, side, troop, nullptr); }

void NRXCGame::ClearJammedBy(int side) {
  if (side < 0 || side >= kSideCount) return;
  for (int s = 0; s < kSideCount; ++s) {
    if (!IsSideInPlay(s)) continue;
    const int count = troops_.GetTroopCount(s);
    for (int i = 0; i < count; ++i) {
      NRXCTroop& t = *troops_.GetTroop(s, i);
      if (t.IsOnMap() && !(t.flags & kTroopInProduction)) t.jammedBy = static_cast<uint8_t>(t.jammedBy & ~(1u << side));
    }
  }
}

void NRXCGame::ClearHexTurnMarks() {
  map_.CellMarksChanged();
  for (int r = 0; r < map_.height; ++r)
    for (int c = 0; c < map_.width; ++c) {
      NRXCMapCell* cell = map_.MapCell(c, r);
      cell->layerMarks1 = 0;
      cell->layerMarks2 = 0;
    }
}

void NRXCGame::RestoreSightAfterLoad() {
  if (!RuleOption(kRuleSearch)) UpdateSearch();
  RebuildInterceptMaps();
}

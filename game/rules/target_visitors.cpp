#include "game/rules/target_visitors.h"

#include "game/rules/hit_evaluation.h"
#include "game/rules/move_range.h"
#include "game/rules/route_execution.h"
#include "game/rules/rules_constants.h"
#include "game/rules/troop_command.h"
#include "game/state/game.h"

using namespace nrxc;

namespace {

constexpr int kTorpedoMoveType = 17;

}  // namespace

// ---- Attack targets ----

NRXCAttackTargetVisitor::NRXCAttackTargetVisitor(NRXCGame& game, int side_, int troop_, int col, int row, int moved_,
                                                 int filterTable_)
    : NRXCHexVisitor(game), side(side_), troop(troop_), fromCol(col), fromRow(row), moved(moved_),
      filterTable(filterTable_) {
  const NRXCTroop* t = NRXCTroopTables::IsTroopTable(side_) && troop_ >= 0 && troop_ < kTroopSlots
                           ? game.Troops().GetTroop(side_, troop_)
                           : nullptr;
  const int torpedo = t ? t->GetRangeForSlotKind(game, kArmamentTorpedo, 0) : 0;
  if (torpedo > 1) {
    const int s = side_ >= kMissileTableBase ? side_ - kMissileTableBase : side_;
    seaRange_ = std::make_unique<NRXCMoveRange>(game, s, col, row, kTorpedoMoveType, kLayerSea);
    seaRange_->seaOnly = 1;
    seaRange_->movePoints = torpedo;
    seaRange_->Compute();
  }
}

NRXCAttackTargetVisitor::~NRXCAttackTargetVisitor() = default;

void NRXCAttackTargetVisitor::Visit(int col, int row) {
  std::vector<NRXCHexTroopRef> list;
  game_.ListHexTroops(col, row, &list);
  for (const NRXCHexTroopRef& r : list) {
    if (filterTable != -1 && r.table != filterTable) continue;
    if (!game_.CanAttackTarget(side, troop, fromCol, fromRow, r.table, r.index, moved, ringIndex, seaRange_.get()))
      continue;
    const uint32_t ref = MakeTroopRef(r.table, r.index);
    targets.push_back(ref);
    AddResult({static_cast<int16_t>(col), static_cast<int16_t>(row), ringIndex, static_cast<int32_t>(ref)});
  }
}

int NRXCAttackTargetVisitor::RunFromCentre() { return Run(fromCol, fromRow, GetMaxSlotRange(game_, side, troop)); }

NRXCAttackRangeVisitor::NRXCAttackRangeVisitor(NRXCGame& game, int side_, int troop_, int col, int row, int moved_,
                                               int slot_)
    : NRXCAttackTargetVisitor(game, side_, troop_, col, row, moved_), slot(slot_) {}

int NRXCAttackRangeVisitor::RunForSlot() {
  const NRXCTroop* t = NRXCTroopTables::IsTroopTable(side) && troop >= 0 && troop < kTroopSlots ? game_.Troops().GetTroop(side, troop)
                                                                                          : nullptr;
  const NRXCWeapon* w = t ? game_.Master().WeaponById(t->weaponId) : nullptr;
  if (!w) return End();
  if (!(w->SlotArmamentFlags(game_, slot) & kArmamentAdjacent)) minRadius = 2;
  return Run(fromCol, fromRow, w->SlotRange(game_, slot));
}

NRXCDestroyRangeVisitor::NRXCDestroyRangeVisitor(NRXCGame& game, int side_, int troop_, int slot_, int col, int row,
                                                 int moved_)
    : NRXCAttackRangeVisitor(game, side_, troop_, col, row, moved_, slot_) {
  // Fire never strikes the troop's own hex; that is the engineers' work.
  minRadius = 1;
}

void NRXCDestroyRangeVisitor::Visit(int col, int row) {
  if (NRXCTroopCommand(game_, side, troop).IsDestroyTarget(col, row))
    AddResult({static_cast<int16_t>(col), static_cast<int16_t>(row), ringIndex, 0});
}

void NRXCFirstRangeTargetVisitor::Visit(int col, int row) {
  NRXCAttackTargetVisitor::Visit(col, row);
  if (Count() > 0) stop = 1;
}

// ---- Ground points ----

NRXCGroundTargetVisitor::NRXCGroundTargetVisitor(NRXCGame& game, int side_, int testValue_, bool markMode_)
    : NRXCHexVisitor(game), side(side_), testValue(testValue_), markMode(markMode_) {}

void NRXCGroundTargetVisitor::Visit(int col, int row) {
  if (!game_.CanPlaceOnHex(side, col, row, 1, testValue)) return;
  if (markMode) {
    game_.SetHexFlag(col, row, kHexShowTarget);
    return;
  }
  found = 1;
  foundCol = col;
  foundRow = row;
  stop = 1;
}

// ---- Missiles ----

int MissileFlightRange(const NRXCGame& game, int weaponId) {
  const NRXCWeapon* w = game.Master().WeaponById(weaponId);
  if (!w) return 0;
  return w->packs[0].fuel > 0 ? w->packs[0].fuel : w->packs[0].movePoints;
}

NRXCMissileTargetVisitor::NRXCMissileTargetVisitor(NRXCGame& game, int side_, int weaponId_, int col, int row,
                                                   int mode_, bool markMode_)
    : NRXCHexVisitor(game), side(side_), weaponId(weaponId_), launchCol(col), launchRow(row), mode(mode_),
      markMode(markMode_) {
  missileRange = MissileFlightRange(game, weaponId_);
  if (const NRXCWeapon* w = game.Master().WeaponById(weaponId_)) {
    range_ = std::make_unique<NRXCMoveRange>(game, side_, col, row, w->moveType, w->layer);
    range_->movePoints = missileRange;
    range_->Compute();
  }
}

NRXCMissileTargetVisitor::~NRXCMissileTargetVisitor() = default;

int NRXCMissileTargetVisitor::RunFromLaunch() { return Run(launchCol, launchRow, missileRange); }

bool NRXCMissileTargetVisitor::AreaEffect() const {
  const NRXCWeapon* w = game_.Master().WeaponById(weaponId);
  if (!w) return false;
  int slot = w->MainSlotOfPack(game_, w->defaultPack);
  if (slot < 0) slot = 0;
  return (w->SlotArmamentFlags(game_, slot) & kArmamentSplash) != 0;
}

bool NRXCMissileTargetVisitor::NextToAlliedGroundTroop(int col, int row) const {
  for (int d = 0; d < 6; ++d) {
    NRXCHexPoint n;
    game_.Map().HexNeighbor(&n, col, row, d);
    NRXCHexTroopRef r;
    if (n.col >= 0 && game_.GetHexTroop(n.col, n.row, kLayerGround, &r) && game_.IsAllied(side, r.side)) return true;
  }
  return false;
}

bool NRXCMissileTargetVisitor::Accepts(int col, int row) const {
  const bool reached = range_ && range_->GetReachCost(col, row, -1) >= 0;
  const NRXCBuilding* b = game_.BuildingAt(col, row);
  const bool allyAttack = game_.RuleOption(kRuleAttackAllies) != 0;
  if (game_.RuleOption(kRuleBombing)) {
    if (!reached) return false;
    if (mode != 0) {
      if (b) {
        if (game_.HexLayerHasFriend(col, row, 6, side)) return false;
        if (b->durability == 0) return false;
        const int owner = b->owner - 1;
        if (owner == side) return false;
        if (b->owner != 0 && game_.IsAllied(side, owner) && (mode == 1 || !allyAttack)) return false;
        if (b->owner != 0 && !game_.IsAllied(side, owner) && !game_.IsHostile(side, owner) && mode == 1) return false;
        const NRXCLandType* land = game_.Master().LandType(b->terrainType);
        if (land && land->kind == kTerrainCapital && !game_.RuleOption(kRuleCapitalDestruction)) return false;
      } else {
        const int k = game_.FindKind7Hex(col, row);
        if (k < 0 || const_cast<NRXCGame&>(game_).GetKind7Hex(k)->durability == 0) return false;
      }
      if (game_.RuleOption(kRuleMisfireFriends) && AreaEffect() && NextToAlliedGroundTroop(col, row)) return false;
    } else if (!b && !game_.IsHexNotTerrain30(col, row)) {
      return false;
    }
  } else {
    if (mode != 0 || !reached || !game_.IsHexNotTerrain30(col, row)) return false;
  }
  NRXCHexTroopRef r;
  if (game_.GetHexTroop(col, row, kLayerGround, &r) &&
      (r.side == side || (!allyAttack && game_.IsAllied(side, r.side))))
    return false;
  if (b && b->owner != 0 && (b->owner - 1 == side || (!allyAttack && game_.IsAllied(side, b->owner - 1))))
    return false;
  return true;
}

void NRXCMissileTargetVisitor::Visit(int col, int row) {
  if (!Accepts(col, row)) return;
  ++accepted;
  if (markMode) {
    game_.SetHexFlag(col, row, kHexShowTarget);
    return;
  }
  AddResult({static_cast<int16_t>(col), static_cast<int16_t>(row), ringIndex, 0});
  if (mode == 0) stop = 1;
}

int NRXCMissileTargetVisitor::End() {
  if (mode == 1) SortAscending();
  return Count();
}

// ---- Structures to destroy ----

NRXCDestroyTargetVisitor::NRXCDestroyTargetVisitor(NRXCGame& game, int table_, int troop_, int col, int row,
                                                   int moved_)
    : NRXCHexVisitor(game), table(table_), troop(troop_), fromCol(col), fromRow(row), moved(moved_) {}

void NRXCDestroyTargetVisitor::Visit(int col, int row) {
  if (NRXCTroopCommand(game_, table, troop).IsDestroyTarget(col, row))
    AddResult({static_cast<int16_t>(col), static_cast<int16_t>(row), ringIndex, 0});
}

bool NRXCDestroyTargetVisitor::Found() {
  if (!walked_) {
    walked_ = true;
    const int radius = GetMaxBuildingAttackRange(game_, table, troop, moved == 1);
    if (radius > 0) Run(fromCol, fromRow, radius);
  }
  return Count() > 0;
}

// ---- Interceptors ----

NRXCInterceptorVisitor::NRXCInterceptorVisitor(NRXCGame& game, int table, int troop)
    : NRXCHexVisitor(game), movingSide(table >= kMissileTableBase ? table - kMissileTableBase : table) {
  const NRXCTroop* t = NRXCTroopTables::IsTroopTable(table) && troop >= 0 && troop < kTroopSlots ? game.Troops().GetTroop(table, troop)
                                                                                          : nullptr;
  if (const NRXCWeapon* w = t ? game.Master().WeaponById(t->weaponId) : nullptr) {
    layer = w->layer;
    targetClass = w->TargetClass();
  }
  // The mover's own hex is searched too: with stacking an enemy in another
  // layer of it covers the hex and fires from there.
  minRadius = 0;
}

void NRXCInterceptorVisitor::Visit(int col, int row) {
  std::vector<NRXCHexTroopRef> list;
  game_.ListHexTroops(col, row, &list);
  for (const NRXCHexTroopRef& r : list) {
    if (!NRXCTroopTables::IsTroopTable(r.table) || r.table >= kTroopTableCount) continue;
    if (!game_.IsHostile(movingSide, r.side)) continue;
    if (!CanInterceptAt(game_, r.table, r.index, ringIndex, layer, targetClass)) continue;
    AddResult({static_cast<int16_t>(col), static_cast<int16_t>(row), ringIndex,
               static_cast<int32_t>(MakeTroopRef(r.table, r.index))});
  }
}

int NRXCInterceptorVisitor::End() {
  SortAscending();
  return Count();
}

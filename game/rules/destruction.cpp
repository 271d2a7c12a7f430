// Destruction and removal of troops with their cargo, and the breaking of
// alliances and treaties.
#include <algorithm>
#include <utility>
#include <vector>

#include "game/rules/action_state.h"
#include "game/state/game.h"

using namespace nrxc;

namespace {

using TroopKey = std::pair<int, int>;

bool InStack(const std::vector<TroopKey>& stack, int table, int index) {
  for (const TroopKey& k : stack)
    if (k.first == table && k.second == index) return true;
  return false;
}

// The carrier and the building that hold the troop lose their reference to
// it, so that nothing points at a freed slot.
void DropHolderReferences(NRXCGame& game, int table, int index, NRXCTroop& troop) {
  if ((troop.flags & kTroopCarried) && troop.carrierTable != 0 && troop.carrierIndex != 0) {
    const int ct = troop.carrierTable - 1, ci = troop.carrierIndex - 1;
    if (NRXCTroop* carrier = game.Troops().GetTroop(ct, ci); carrier && carrier->IsUsed()) {
      for (int k = 0; k < kCargoWords; ++k) {
        int qt = ct;
        const int q = carrier->CarriedTroop(k, &qt) - 1;
        if (q == index && qt == table) carrier->ClearCarried(k);
      }
    }
  }
  if ((troop.flags & kTroopInBuilding) && table < kSideCount) {
    const int at = game.FindBuildingAt(troop.col, troop.row);
    if (NRXCBuilding* b = at >= 0 ? game.GetBuilding(at) : nullptr)
      for (NRXCGarrisonSlot& g : b->garrison)
        if (g.side == table + 1 && g.index == index) g = NRXCGarrisonSlot{};
  }
}

// The troops a carrier holds, its cargo words cleared first: a nesting
// that a damaged file made circular cannot lead back here.
std::vector<TroopKey> TakeCargo(NRXCTroop& carrier, int table) {
  std::vector<TroopKey> out;
  for (int k = 0; k < kCargoWords; ++k) {
    int qt = table;
    const int q = carrier.CarriedTroop(k, &qt) - 1;
    carrier.ClearCarried(k);
    if (q >= 0) out.emplace_back(qt, q);
  }
  return out;
}

void Destroy(NRXCGame& game, int table, int index, int keep, std::vector<TroopKey>& stack) {
  NRXCTroop* t = game.Troops().GetTroop(table, index);
  if (!t || !t->IsUsed() || InStack(stack, table, index)) return;
  stack.emplace_back(table, index);
  const NRXCWeapon* w = game.Master().WeaponById(t->weaponId);
  if (w && w->weaponType == kWeaponTypeHeadquarters) game.Action().buildingLinksDirty = 1;
  const int living = t->LivingUnits();
  if (table >= 0 && table < kSideCount) {
    if (t->IsGoalTroop()) game.victoryCheckFlags |= 0x02;
    if (t->IsTransportTroop()) {
      uint16_t& lost = game.Progress().transportUnitsLost[table];
      lost = static_cast<uint16_t>(std::min<int64_t>(0xFFFF, int64_t{lost} + living));
    }
    for (const TroopKey& c : TakeCargo(*t, table)) Destroy(game, c.first, c.second, 0, stack);
    if (t->destroyedMark != 1) game.RecordDestroyedTroop(table, index);
    NRXCSide* side = game.GetSide(table);
    side->unitsLost = static_cast<uint32_t>(std::min<int64_t>(0xFFFFFFFFll, int64_t{side->unitsLost} + living));
    game.Action().lossesChanged = 1;
    game.victoryCheckFlags |= 0x04;
  }
  if (keep == 1) {
    for (uint8_t& u : t->units) u = 0;
    for (uint16_t& c : t->cargo) c = 0;
    t->destroyedMark = 1;
  } else {
    DropHolderReferences(game, table, index, *t);
    t->Clear();
    // No hex may go on naming the freed slot: a troop taken off where its
    // record no longer stood would leave an entry a later troop of the slot
    // inherits (and a loaded game, rebuilt from the records, would not have).
    game.ClearHexEntriesOf(table, index);
  }
  stack.pop_back();
}

void Remove(NRXCGame& game, int table, int index, std::vector<TroopKey>& stack) {
  NRXCTroop* t = game.Troops().GetTroop(table, index);
  if (!t || !t->IsUsed() || InStack(stack, table, index)) return;
  stack.emplace_back(table, index);
  for (const TroopKey& c : TakeCargo(*t, table)) Remove(game, c.first, c.second, stack);
  if (game.Action().removingDelivered && table >= 0 && table < kSideCount) {
    NRXCSide* side = game.GetSide(table);
    side->unitsEvacuated =
        static_cast<uint32_t>(std::min<int64_t>(0xFFFFFFFFll, int64_t{side->unitsEvacuated} + t->LivingUnits()));
  }
  DropHolderReferences(game, table, index, *t);
  t->Clear();
  game.ClearHexEntriesOf(table, index);
  stack.pop_back();
}

}  // namespace

void NRXCGame::DestroyTroop(int table, int index, int keep) {
  std::vector<TroopKey> stack;
  Destroy(*this, table, index, keep, stack);
}

void NRXCGame::RemoveTroop(int table, int index) {
  std::vector<TroopKey> stack;
  Remove(*this, table, index, stack);
}

void NRXCGame::BreakAlliance(int s) {
  if (s < 0 || s >= kSideCount) return;
  GetSide(s)->allianceMask = static_cast<uint8_t>(1u << s);
  for (int j = 0; j < kSideCount; ++j)
    if (j != s) GetSide(j)->allianceMask = static_cast<uint8_t>(GetSide(j)->allianceMask & ~(1u << s));
  for (NRXCBuilding& b : Buildings()) {
    if (b.owner == 0) continue;
    const int owner = b.owner - 1;
    for (NRXCGarrisonSlot& g : b.garrison) {
      if (g.side == 0) continue;
      const int side = g.side - 1;
      const bool evict = owner == s ? side != s : side == s;
      if (!evict) continue;
      const int index = g.index;
      g = NRXCGarrisonSlot{};
      DestroyTroop(side, index, 0);
    }
  }
}

void NRXCGame::LeaveCivilianAlliance(int s) {
  if (s < 0 || s >= kSideCount) return;
  CivilianBlock()[0] = static_cast<uint8_t>(CivilianBlock()[0] & ~(1u << s));
}

void NRXCGame::BreakTreaty(int a, int b) {
  if (a < 0 || a >= kSideCount || b < 0 || b >= kSideCount) return;
  GetSide(a)->treatyMask = static_cast<uint8_t>(GetSide(a)->treatyMask & ~(1u << b));
  GetSide(b)->treatyMask = static_cast<uint8_t>(GetSide(b)->treatyMask & ~(1u << a));
}

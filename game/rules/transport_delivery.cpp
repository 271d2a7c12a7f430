// Transport troops that reach their destination are delivered: counted for
// their side's transport goal and taken out of the game without a loss.
#include <algorithm>

#include "game/rules/action_state.h"
#include "game/rules/game_view.h"
#include "game/state/game.h"

using namespace nrxc;

namespace {

constexpr int kNoticeCivilianArrived = 4;
constexpr int kNoticeCivilianBrought = 2;
constexpr int kNoticeTroopDelivered = 8;
// Deeper nesting than any carrier allows comes only from a damaged file.
constexpr int kNestingLimit = 16;

// Searches the cargo tree depth first and stops at the first carried troop with one of the low
// three goalMarks bits set. The troop asked about is never tested itself, only what it carries,
// directly or inside other cargo.
bool CarriesGoalTroop(const NRXCGame& game, int table, int index, int depth) {
  const NRXCTroop* t = game.Troops().GetTroop(table, index);
  if (!t || !t->IsUsed() || depth > kNestingLimit) return false;
  for (int k = 0; k < kCargoWords; ++k) {
    int qt = table;
    // CarriedTroop counts from 1, so an empty cargo word gives -1 here; qt starts as the carrier's
    // table and is passed along for the call to change.
    const int q = t->CarriedTroop(k, &qt) - 1;
    if (q < 0) continue;
    const NRXCTroop* c = game.Troops().GetTroop(qt, q);
    if (!c || !c->IsUsed()) continue;
    if ((c->goalMarks & 0x07) || CarriesGoalTroop(game, qt, q, depth + 1)) return true;
  }
  return false;
}

// Works from the innermost cargo outwards: what a carried troop holds gets its chance before that
// troop may itself be removed. The troop at the top is not delivered here.
void DeliverCargoAt(NRXCGame& game, int table, int index, int depth) {
  NRXCTroop* t = game.Troops().GetTroop(table, index);
  if (!t || !t->IsUsed() || depth > kNestingLimit) return;
  for (int k = 0; k < kCargoWords; ++k) {
    int qt = table;
    const int q = t->CarriedTroop(k, &qt) - 1;
    if (q < 0) continue;
    DeliverCargoAt(game, qt, q, depth + 1);
    // The cargo word is cleared only after a delivery, so troops bound elsewhere stay aboard.
    if (game.DeliverIfAtTarget(qt, q)) t->ClearCarried(k);
  }
  if (std::all_of(std::begin(t->cargo), std::end(t->cargo), [](uint16_t w) { return w == 0; }))
    t->flags = static_cast<uint16_t>(t->flags & ~kTroopCarriesCargo);
}

}  // namespace

bool NRXCGame::HasTransportCargo(int table, int index) const { return CarriesGoalTroop(*this, table, index, 0); }

void NRXCGame::DeliverCargo(int table, int index) { DeliverCargoAt(*this, table, index, 0); }

bool NRXCGame::DeliverIfAtTarget(int table, int index) {
  if (table < 0 || table > kCivilianSide) return false;
  NRXCTroop* t = troops_.GetTroop(table, index);
  if (!t || !t->IsUsed() || !t->IsTransportTroop() || t->col != t->transportCol || t->row != t->transportRow)
    return false;
  NRXCActionState& a = *action_;
  const int living = t->LivingUnits();
  const int col = t->col, row = t->row;
  // This test governs only the notice and the history entry; the counting and the removal below
  // happen either way.
  if (CheckCivilianGoal(table)) {
    NRXCGameView& view = View();
    if (view.IsMainWindowShown()) {
      if (table == kCivilianSide) {
        // Civilians who moved by themselves are announced as the acting troop; otherwise the
        // notice names the troop that acted.
        if (table == a.actingSide && index == a.actingTroop)
          view.ShowEventNotice(kNoticeCivilianArrived, table, index);
        else
          view.ShowEventNotice(kNoticeCivilianBrought, a.actingSide, a.actingTroop);
      } else if (IsHumanSide(table)) {
        view.ShowEventNotice(kNoticeTroopDelivered, table, index);
      }
    }
    History().LogTransportDone(a.actingSide, a.actingTroop, table, index, living, col, row);
  }
  uint16_t& delivered = Progress().transportUnitsDelivered[table];
  // The sum is made in 64 bits and stops at 65535: 65530 delivered plus 10 living gives 65535, not
  // a wrapped 4.
  delivered = static_cast<uint16_t>(std::min<int64_t>(0xFFFF, int64_t{delivered} + living));
  victoryCheckFlags |= 0x08;
  if (std::any_of(std::begin(t->cargo), std::end(t->cargo), [](uint16_t w) { return w != 0; }))
    victoryCheckFlags |= 0x04;
  if (a.deliveries[table] < 0xFF) ++a.deliveries[table];
  const NRXCWeapon* w = master_.WeaponById(t->weaponId);
  const int layer = w ? w->layer : kLayerGround;
  // The hex entry is cleared only if it names this troop; a delivered passenger must not wipe out
  // the entry of another troop on the same hex.
  if (IsHexLayerTroop(col, row, layer, table, index)) SetHexTroop(col, row, layer, 0, 0);
  // The mark is up only while RemoveTroop runs, so that a delivery can be told from other
  // removals.
  a.removingDelivered = 1;
  RemoveTroop(table, index);
  a.removingDelivered = 0;
  return true;
}

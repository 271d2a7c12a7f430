#include "game/rules/supply_requests.h"

#include "classlib/app.h"
#include "classlib/event.h"
#include "classlib/window.h"
#include "game/controls/main_window_messages.h"
#include "game/rules/action_notices.h"
#include "game/state/game.h"
#include "game/state/master/weapon_queries.h"
#include "game/state/troops/supply_order.h"
#include "game/windows/supply_troop_window.h"

using namespace nrxc;

namespace {

HWND MainWindowHandle() { return theApp.mainWindow ? theApp.mainWindow->GetHandle() : nullptr; }

bool AnyChosen(const NRXCSupplyOrder& order) {
  for (const auto& item : order.items)
    if (item.chosen) return true;
  return false;
}

void Drop(NRXCSupplyOrder* order, int entry) {
  order->items[entry].offered = false;
  order->items[entry].chosen = false;
}

bool FuelOrAmmoOffered(const NRXCSupplyOrder& order) {
  return order.items[NRXCSupplyOrder::kFuel].offered || order.items[NRXCSupplyOrder::kAmmo].offered;
}

NRXCTroop* OrderTroop(NRXCGame& game, const NRXCSupplyOrder& order) {
  if (order.side < 0 || order.side >= kTroopTableCount || order.troop < 0 || order.troop >= kTroopSlots) return nullptr;
  return game.Troops().GetTroop(order.side, order.troop);
}

// A human side in its action phase, not played by the computer at the
// person's request, is told why nothing could be supplied.
void ShowNoFunds(NRXCGame& game, int side) {
  if (!game.IsHumanSide(side) || game.Progress().phase != kPhaseAction || game.autoPlay) return;
  MessageBoxA(MainWindowHandle(), "軍資金が不足しているため、補給を行うことができません。", "注意", MB_OK);
}

// The outermost carrier above a carried troop; bounded, as a damaged saved
// game can hold a carrier loop.
const NRXCTroop* OutermostCarrier(const NRXCGame& game, const NRXCTroop& troop) {
  const NRXCTroop* t = &troop;
  for (int step = 0; step <= kCargoNestingLimit; ++step) {
    if (!(t->flags & kTroopCarried) || t->carrierTable == 0 || t->carrierIndex == 0) break;
    const int table = t->carrierTable - 1, index = t->carrierIndex - 1;
    if (!NRXCTroopTables::IsTroopTable(table) || index >= kTroopSlots || !game.Troops().GetTroop(table, index)->IsUsed()) break;
    t = game.Troops().GetTroop(table, index);
  }
  return t;
}

void SupplyFromBuildingAt(NRXCGame& game, const NRXCTroop& standing, NRXCSupplyOrder* order) {
  const int b = game.FindBuildingAt(standing.col, standing.row);
  if (b >= 0) SupplyFromBuilding(game, *game.GetBuilding(b), order);
}

// Fills the troop's order; false when there is nothing to do: nothing needed
// (of fuel and ordinary ammunition only, for a neighbouring supplier), or
// nothing the funds pay for, which a person is told.
bool OpenOrder(NRXCGame& game, const NRXCTroop& troop, int side, int index, bool fuelOrAmmo,
               NRXCSupplyOrder* order) {
  if (side < 0 || side >= kTroopTableCount || index < 0 || index >= kTroopSlots) return false;
  order->side = side;
  order->troop = index;
  troop.FillSupplyOrder(game, order);
  const bool needed = fuelOrAmmo ? order->items[NRXCSupplyOrder::kFuel].needed ||
                                       order->items[NRXCSupplyOrder::kAmmo].needed
                                 : order->AnyNeeded();
  if (!needed) return false;
  if (fuelOrAmmo ? FuelOrAmmoOffered(*order) : order->AnyOffered()) return true;
  ShowNoFunds(game, side);
  return false;
}

}  // namespace

void ResetSupplyChoice(NRXCSupplyOrder* order, int keep) {
  for (int e = NRXCSupplyOrder::kAmmo; e < NRXCSupplyOrder::kEntryCount; ++e)
    order->items[e].chosen = keep == 1 ? order->items[e].offered : false;
}

void RequestSupplyWindow(NRXCGame& game, NRXCSupplyOrder* order) {
  if (!game.IsHumanSide(order->side) || !game.environment.askSupply) return;
  const HWND main = MainWindowHandle();
  if (!main) return;
  // The supply command of a person's own action phase runs on the
  // user-interface thread, which must not wait for itself: the window is run
  // here. A turn the computer plays for the person asks from the phase thread.
  if (game.Progress().phase == kPhaseAction && !game.autoPlay) {
    NRXCSupplyTroopWindow window(theApp.mainWindow, game, order);
    window.DoModal();
    return;
  }
  // Through the stop-aware wait: ending the game must release it.
  AskMainWindow(game, kMsgSupplyTroop, order);
}

void SupplyFromBuilding(NRXCGame& game, const NRXCBuilding& building, NRXCSupplyOrder* order) {
  NRXCTroop* troop = OrderTroop(game, *order);
  const NRXCWeapon* w = troop ? game.Master().WeaponById(troop->weaponId) : nullptr;
  if (!w) return;
  const int platform = WeaponPlatformClass(*w);
  if (!building.CanSupplyClass(game, order->side, platform)) Drop(order, NRXCSupplyOrder::kFuel);
  if (!building.CanSupplyAmmunition(game, order->side, platform))
    for (int e = NRXCSupplyOrder::kAmmo; e < NRXCSupplyOrder::kEntryCount; ++e) Drop(order, e);
  if (!order->AnyOffered()) return;
  RequestSupplyWindow(game, order);
  order->Execute(game);
}

void SupplyFromCarrier(NRXCGame& game, NRXCSupplyOrder* order) {
  NRXCTroop* troop = OrderTroop(game, *order);
  if (!troop) return;
  Drop(order, NRXCSupplyOrder::kEngineering);
  Drop(order, NRXCSupplyOrder::kSupply);
  if (!FuelOrAmmoOffered(*order)) return;
  RequestSupplyWindow(game, order);
  order->Execute(game);
  const int table = troop->carrierTable - 1, index = troop->carrierIndex - 1;
  if (AnyChosen(*order) && NRXCTroopTables::IsTroopTable(table) && index >= 0 && index < kTroopSlots)
    game.Troops().GetTroop(table, index)->UseSupplyStock(game, 1);
}

int SupplyFromSupplier(NRXCGame& game, NRXCSupplyOrder* order, int supplier) {
  if (!OrderTroop(game, *order) || supplier < 0 || supplier >= kTroopSlots) return 0;
  NRXCTroop& giver = *game.Troops().GetTroop(order->side, supplier);
  const NRXCWeapon* w = game.Master().WeaponById(giver.weaponId);
  if (w && w->layer <= 1) Drop(order, NRXCSupplyOrder::kAmmo);  // a tanker gives fuel only
  Drop(order, NRXCSupplyOrder::kEngineering);
  Drop(order, NRXCSupplyOrder::kSupply);
  if (!FuelOrAmmoOffered(*order)) return 0;
  RequestSupplyWindow(game, order);
  order->Execute(game);
  if (AnyChosen(*order)) {
    giver.UseSupplyStock(game, 1);
    const int before = giver.experience;
    giver.AddExperience10(game);
    game.ShowLevelChange(order->side, supplier, giver.col, giver.row, before, giver.experience, 0);
  }
  return 0;
}

void NRXCTroop::CheckSupplyFunds(NRXCGame& game, int side, int troop) {
  NRXCTroop& t = *this;
  NRXCSupplyOrder order;
  if (!OpenOrder(game, t, side, troop, false, &order)) return;
  // Each source works on what the troop still needs after the one before.
  auto refill = [&] {
    t.FillSupplyOrder(game, &order);
    return order.AnyNeeded();
  };
  const bool storage = game.RuleOption(kRuleStorage) != 0;
  if (t.flags & kTroopCarried) {
    if (t.CarrierHasSupply(game)) {
      SupplyFromCarrier(game, &order);
      if (!refill()) return;
    }
    const NRXCTroop& outer = *OutermostCarrier(game, t);
    if ((outer.flags & kTroopInBuilding) || !storage) SupplyFromBuildingAt(game, outer, &order);
  } else if ((t.flags & kTroopInBuilding) || !storage) {
    SupplyFromBuildingAt(game, t, &order);
  }
  if (t.flags & kTroopOffMapMask) return;
  if (!refill()) return;
  const int supplier = t.FindSupplier(game, side, troop, t.col, t.row);
  if (supplier >= 0) SupplyFromSupplier(game, &order, supplier);
}

void NRXCTroop::SupplyFromNeighbour(NRXCGame& game, int side, int troop) {
  NRXCTroop& t = *this;
  NRXCSupplyOrder order;
  if (!OpenOrder(game, t, side, troop, true, &order)) return;
  const int supplier = t.FindSupplier(game, side, troop, t.col, t.row);
  if (supplier >= 0) SupplyFromSupplier(game, &order, supplier);
}

/*
 * Works out which supplies a troop takes and what they cost, keeping the whole choice in the
 * caller's order instead of in the window. The constructor turns needs and funds into a starting
 * choice, OnInitDialog enables only the buttons the funds can pay for, and Choose rewrites the
 * chosen flags for a button id. ShowChoice and DrawResult read those flags back, so the latched
 * button and the figures follow the order. Fuel is a single entry, while ammunition is every entry
 * from kAmmo on and is switched as one group.
 */
#include "game/windows/supply_troop_window.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "classlib/bitmap.h"
#include "game/controls/image_button.h"
#include "game/controls/picture_window_support.h"
#include "game/state/game.h"
#include "game/state/troops/supply_order.h"

namespace {

using Item = NRXCSupplyOrder;

// What fuel and ammunition cost when taken: every offered entry counts,
// whatever is chosen at the moment.
int64_t OfferedFuelCost(const NRXCSupplyOrder& order) {
  return order.items[Item::kFuel].offered ? order.items[Item::kFuel].cost : 0;
}

int64_t OfferedAmmoCost(const NRXCSupplyOrder& order) {
  int64_t sum = 0;
  for (int e = Item::kAmmo; e < Item::kEntryCount; ++e)
    if (order.items[e].offered) sum += order.items[e].cost;
  return sum;
}

}  // namespace

NRXCSupplyTroopWindow::NRXCSupplyTroopWindow(ktCWindow* parent, NRXCGame& game, NRXCSupplyOrder* order)
    : NRXCTroopQuestionWindow(parent, game, "supplytroop.bmp", kWidth, kHeight), order_(order) {
  for (auto& item : order_->items)
    if (item.offered) item.chosen = item.needed;
  const int64_t funds = Funds();
  const int64_t fuel = OfferedFuelCost(*order_), ammo = OfferedAmmoCost(*order_);
  // Fuel is tested alone first, then ammunition against the sum of both costs. With funds 100,
  // fuel 60 and ammunition 50, fuel stays chosen and ammunition is dropped, because 100 < 110.
  if (order_->items[Item::kFuel].offered && funds < fuel) order_->items[Item::kFuel].chosen = false;
  if (AmmoOffered() && funds < ammo + fuel) SetAmmoChosen(false);
}

int64_t NRXCSupplyTroopWindow::Funds() const {
  // A side outside 0 to kSideCount - 1 counts as having no funds, so GetSide is not asked for it.
  return order_->side >= 0 && order_->side < nrxc::kSideCount ? game_.GetSide(order_->side)->funds : 0;
}

bool NRXCSupplyTroopWindow::AmmoOffered() const {
  for (int e = Item::kAmmo; e < Item::kEntryCount; ++e)
    if (order_->items[e].offered) return true;
  return false;
}

bool NRXCSupplyTroopWindow::AmmoChosen() const {
  for (int e = Item::kAmmo; e < Item::kEntryCount; ++e)
    if (order_->items[e].chosen) return true;
  return false;
}

void NRXCSupplyTroopWindow::SetAmmoChosen(bool on) {
  // Switching on marks only offered entries; switching off clears the whole group.
  for (int e = Item::kAmmo; e < Item::kEntryCount; ++e) order_->items[e].chosen = on && order_->items[e].offered;
}

int64_t NRXCSupplyTroopWindow::ChosenCost(const NRXCSupplyOrder& order) {
  bool ammo = false;
  for (int e = Item::kAmmo; e < Item::kEntryCount; ++e) ammo = ammo || order.items[e].chosen;
  // One chosen ammunition entry brings in the cost of all offered ones: entries costing 30 and 20
  // give 50 even if only the first is chosen.
  return (order.items[Item::kFuel].chosen ? OfferedFuelCost(order) : 0) + (ammo ? OfferedAmmoCost(order) : 0);
}

void NRXCSupplyTroopWindow::DrawResult() {
  if (!picture_) return;
  NRXCPictureDC dc(picture_->Handle());
  if (!dc) return;
  // The strip from x 40 to 276 covers both text boxes below, so old figures are wiped before new
  // ones are drawn.
  DrawPicturePiece(dc.dc(), 40, 64, clean_ ? clean_->Handle() : nullptr, 40, 64, 236, 12);
  const int64_t cost = ChosenCost(*order_);
  HFONT font = game_.GetFont(kTextFont);
  char text[32];
  std::snprintf(text, sizeof text, "%6lld", static_cast<long long>(cost));
  DrawPlayText(dc.dc(), RECT{40, 64, 76, 76}, text, kWhite, font, DT_LEFT);
  std::snprintf(text, sizeof text, "%9lld", static_cast<long long>(Funds() - cost));
  DrawPlayText(dc.dc(), RECT{184, 64, 238, 76}, text, kWhite, font, DT_LEFT);
}

void NRXCSupplyTroopWindow::ShowChoice(bool repaint) {
  const bool fuel = order_->items[Item::kFuel].chosen, ammo = AmmoChosen();
  // Both kinds together win over a single one; 0 matches none of the three ids and stands for no
  // choice.
  LatchChoice({kFuelId, kAmmoId, kBothId}, fuel && ammo ? kBothId : fuel ? kFuelId : ammo ? kAmmoId : 0, repaint);
}

int NRXCSupplyTroopWindow::OnInitDialog() {
  PlaceOverOwner();
  const NRXCTroop* t = TroopAt(game_, order_->side, order_->troop);
  const NRXCWeapon* w = t ? game_.Master().WeaponById(t->weaponId) : nullptr;
  // Without a troop or its weapon only the heading is left out; figures and buttons are still set
  // up.
  if (w) DrawTroopHeading(*t, *w, order_->side, 20, 16, 40);
  DrawResult();
  const uint64_t funds = static_cast<uint64_t>(Funds());
  const uint64_t fuelCost = static_cast<uint64_t>(OfferedFuelCost(*order_));
  const uint64_t ammoCost = static_cast<uint64_t>(OfferedAmmoCost(*order_));
  const bool fuel = order_->items[Item::kFuel].offered, ammo = AmmoOffered();
  Adopt(new NRXCSupplyTroopButton72(this, 0, kFuelId, 16, 88), fuel && funds >= fuelCost);
  Adopt(new NRXCSupplyTroopButton72(this, 1, kAmmoId, 96, 88), ammo && funds >= ammoCost);
  Adopt(new NRXCSupplyTroopButton96(this, 0, kBothId, 176, 88), fuel && ammo && funds >= fuelCost + ammoCost);
  Adopt(new NRXCSupplyTroopButton104(this, 0, kOkId, 24, 126), true);
  Adopt(new NRXCSupplyTroopButton104(this, 1, kCancelId, 160, 126), true);
  ShowChoice(false);
  return 1;
}

void NRXCSupplyTroopWindow::DropChoice() {
  order_->items[Item::kFuel].chosen = false;
  SetAmmoChosen(false);
}

bool NRXCSupplyTroopWindow::Choose(int id) {
  if (id != kFuelId && id != kAmmoId && id != kBothId) return false;
  // kBothId passes this test and the next one, so it turns on both kinds, each only as far as it
  // is offered.
  order_->items[Item::kFuel].chosen = id != kAmmoId && order_->items[Item::kFuel].offered;
  SetAmmoChosen(id != kFuelId);
  return true;
}

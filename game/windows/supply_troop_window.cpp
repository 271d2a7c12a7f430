#include "game/windows/supply_troop_window.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "classlib/bitmap.h"
#include "classlib/error.h"
#include "game/controls/image_button.h"
#include "game/controls/picture_window_support.h"
#include "game/state/game.h"
#include "game/state/master/data_path.h"
#include "game/state/troops/supply_order.h"

namespace {

constexpr int kTextFont = 6;  // 12 pixels
constexpr COLORREF kWhite = 0x2FFFFFF;
using Item = NRXCSupplyOrder;

std::unique_ptr<ktCBitmap> LoadPart(const char* name, int width, int height) {
  std::string path;
  BuildDataPath(path, name, kDataFolderBitmap);
  auto picture = std::make_unique<ktCBitmap>();
  try {
    picture->LoadFilePart(path.c_str(), RECT{0, 0, width, height}, 0);
  } catch (ktCError* e) {
    ktCError::Take(e);
    return nullptr;
  }
  return picture->Handle() ? std::move(picture) : nullptr;
}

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
    : ktCModalDialog(kTemplate, parent, nullptr), owner_(parent), game_(game), order_(order),
      savedMapInput_(game.mapInputFlag) {
  game_.mapInputFlag = 0;
  for (auto& item : order_->items)
    if (item.offered) item.chosen = item.needed;
  const int64_t funds = Funds();
  const int64_t fuel = OfferedFuelCost(*order_), ammo = OfferedAmmoCost(*order_);
  if (order_->items[Item::kFuel].offered && funds < fuel) order_->items[Item::kFuel].chosen = false;
  if (AmmoOffered() && funds < ammo + fuel) SetAmmoChosen(false);
  picture_ = LoadPart("supplytroop.bmp", kWidth, kHeight);
  clean_ = LoadPart("supplytroop.bmp", kWidth, kHeight);
}

NRXCSupplyTroopWindow::~NRXCSupplyTroopWindow() { game_.mapInputFlag = savedMapInput_; }

HBITMAP NRXCSupplyTroopWindow::Picture() const { return picture_ ? picture_->Handle() : nullptr; }

int64_t NRXCSupplyTroopWindow::Funds() const {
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
  for (int e = Item::kAmmo; e < Item::kEntryCount; ++e) order_->items[e].chosen = on && order_->items[e].offered;
}

int64_t NRXCSupplyTroopWindow::ChosenCost(const NRXCSupplyOrder& order) {
  bool ammo = false;
  for (int e = Item::kAmmo; e < Item::kEntryCount; ++e) ammo = ammo || order.items[e].chosen;
  return (order.items[Item::kFuel].chosen ? OfferedFuelCost(order) : 0) + (ammo ? OfferedAmmoCost(order) : 0);
}

void NRXCSupplyTroopWindow::DrawCost() {
  if (!picture_) return;
  NRXCPictureDC dc(picture_->Handle());
  if (!dc) return;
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
  const int held = fuel && ammo ? kBothId : fuel ? kFuelId : ammo ? kAmmoId : 0;
  for (int id : {kFuelId, kAmmoId, kBothId}) {
    auto* button = dynamic_cast<ktCButton*>(ktCWindow::FromHandle(GetDlgItem(handle, id)));
    if (!button) continue;
    button->latched = id == held ? 1 : 0;
    if (repaint) {
      InvalidateRect(button->GetHandle(), nullptr, FALSE);
      UpdateWindow(button->GetHandle());
    }
  }
}

int NRXCSupplyTroopWindow::OnInitDialog() {
  const SIZE outer = OuterSizeForClient(handle, kWidth, kHeight);
  HWND owner = owner_ ? owner_->GetHandle() : nullptr;
  HWND main = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
  CentreOnParent(*this, main && IsWindowVisible(main) && !IsIconic(main) ? owner : nullptr, outer.cx, outer.cy);
  const NRXCTroop* t = NRXCTroopTables::IsTroopTable(order_->side) && order_->troop >= 0 && order_->troop < nrxc::kTroopSlots
                           ? game_.Troops().GetTroop(order_->side, order_->troop)
                           : nullptr;
  const NRXCWeapon* w = t ? game_.Master().WeaponById(t->weaponId) : nullptr;
  if (picture_ && w) {
    NRXCPictureDC dc(picture_->Handle());
    if (dc) {
      RECT square{12, 20, 44, 52};
      FillRect(dc.dc(), &square, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
      DrawUnitIconOver(game_, dc.dc(), 12, 20, order_->side, t->weaponId);
      HFONT font = game_.GetFont(kTextFont);
      DrawPlayText(dc.dc(), RECT{84, 16, 276, 28}, std::string(t->name, strnlen(t->name, sizeof t->name)).c_str(),
                   kWhite, font, DT_LEFT);
      DrawPlayText(dc.dc(), RECT{84, 40, 276, 52}, std::string(w->name, strnlen(w->name, sizeof w->name)).c_str(),
                   kWhite, font, DT_LEFT);
    }
  }
  DrawCost();
  const uint64_t funds = static_cast<uint64_t>(Funds());
  const uint64_t fuelCost = static_cast<uint64_t>(OfferedFuelCost(*order_));
  const uint64_t ammoCost = static_cast<uint64_t>(OfferedAmmoCost(*order_));
  const bool fuel = order_->items[Item::kFuel].offered, ammo = AmmoOffered();
  auto make = [](NRXCImageButton* b, bool enabled) {
    b->heapOwned = 1;
    if (!enabled) EnableWindow(b->GetHandle(), FALSE);
  };
  make(new NRXCSupplyTroopButton72(this, 0, kFuelId, 16, 88), fuel && funds >= fuelCost);
  make(new NRXCSupplyTroopButton72(this, 1, kAmmoId, 96, 88), ammo && funds >= ammoCost);
  make(new NRXCSupplyTroopButton96(this, 0, kBothId, 176, 88), fuel && ammo && funds >= fuelCost + ammoCost);
  make(new NRXCSupplyTroopButton104(this, 0, kOkId, 24, 126), true);
  make(new NRXCSupplyTroopButton104(this, 1, kCancelId, 160, 126), true);
  ShowChoice(false);
  return 1;
}

void NRXCSupplyTroopWindow::ClearChoice() {
  order_->items[Item::kFuel].chosen = false;
  SetAmmoChosen(false);
}

void NRXCSupplyTroopWindow::End(int value) {
  if (value == 0) ClearChoice();
  result = value;
  Destroy();
}

int NRXCSupplyTroopWindow::OnMessage(ktCMessage* msg) {
  const int answered = AnswerPictureDialogMessage(*this, msg, Picture(), [this](int value) { End(value); },
                                                  {.transparentButtons = false});
  return answered < 0 ? 0 : answered;
}

int NRXCSupplyTroopWindow::OnCommand(ktCMessage*, int id, int) {
  switch (id) {
    case kOkId:
    case IDOK:
      End(1);
      return 1;
    case kCancelId:
    case IDCANCEL:
      End(0);
      return 1;
    case kFuelId:
    case kAmmoId:
    case kBothId:
      order_->items[Item::kFuel].chosen = id != kAmmoId && order_->items[Item::kFuel].offered;
      SetAmmoChosen(id != kFuelId);
      DrawCost();
      ShowChoice(true);
      InvalidateRect(handle, nullptr, FALSE);
      UpdateWindow(handle);
      return 1;
    default:
      return 0;
  }
}

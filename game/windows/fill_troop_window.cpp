#include "game/windows/fill_troop_window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "classlib/bitmap.h"
#include "classlib/error.h"
#include "game/controls/bitmap_cache.h"
#include "game/controls/image_button.h"
#include "game/controls/picture_window_support.h"
#include "game/rules/fill_requests.h"
#include "game/state/game.h"
#include "game/state/master/data_path.h"
#include "game/state/troops/supply_order.h"

namespace {

constexpr int kTextFont = 6;  // 12 pixels
constexpr COLORREF kWhite = 0x2FFFFFF;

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

const NRXCTroop* OrderTroop(const NRXCGame& game, int side, int index) {
  if (!NRXCTroopTables::IsTroopTable(side) || index < 0 || index >= nrxc::kTroopSlots) return nullptr;
  return game.Troops().GetTroop(side, index);
}

// The strengths of the living units in unit order.
std::vector<int> LivingStrengths(const NRXCTroop& t) {
  std::vector<int> out;
  for (uint8_t s : t.units)
    if (s != 0) out.push_back(s);
  return out;
}

}  // namespace

NRXCFillTroopWindow::NRXCFillTroopWindow(ktCWindow* parent, NRXCGame& game, NRXCFillOrder* order)
    : ktCModalDialog(kTemplate, parent, nullptr), owner_(parent), game_(game), order_(order),
      savedMapInput_(game.mapInputFlag) {
  game_.mapInputFlag = 0;
  order_->refillAccepted = order_->refillCount > 0 ? 1 : 0;
  order_->repairAccepted = order_->repairAmount > 0 ? 1 : 0;
  picture_ = LoadPart("filltroop.bmp", kWidth, kHeight);
  clean_ = LoadPart("filltroop.bmp", kWidth, kHeight);
  categoryHeld_ = NRXCBitmapCache::Acquire(NRXCBitmapCache::kCategory) != nullptr;
}

NRXCFillTroopWindow::~NRXCFillTroopWindow() {
  if (categoryHeld_) NRXCBitmapCache::Release(NRXCBitmapCache::kCategory);
  game_.mapInputFlag = savedMapInput_;
}

HBITMAP NRXCFillTroopWindow::Picture() const { return picture_ ? picture_->Handle() : nullptr; }

NRXCFillTroopWindow::Result NRXCFillTroopWindow::Compute(const NRXCGame& game, const NRXCFillOrder& order) {
  Result r;
  const NRXCTroop* t = OrderTroop(game, order.side, order.troop);
  const NRXCWeapon* w = t ? game.Master().WeaponById(t->weaponId) : nullptr;
  if (!w || order.side < 0 || order.side >= nrxc::kSideCount + 1) return r;
  const NRXCSide& side = *game.GetSide(std::min(order.side, nrxc::kSideCount - 1));
  const int full = w->strengthPerUnit;
  const std::vector<int> living = LivingStrengths(*t);
  int left = order.repairAccepted ? order.repairAmount : 0;
  const int n = std::min<int>(10, static_cast<int>(living.size()));
  for (int i = 0; i < n; ++i) {
    int shown = living[size_t(i)];
    if (shown < full) {
      if (shown + left < full) {
        shown += left;
        left = 0;
      } else {
        left -= full - shown;
        shown = full;
      }
    }
    r.strengths[i] = shown;
  }
  const int64_t funds = side.funds;
  const int64_t repairCost =
      order.repairAccepted && full > 0
          ? int64_t(TroopRefillCost(*w, side, 1, 10)) * order.repairAmount / full
          : 0;
  int64_t added = 0, unitPrice = 0;
  if (order.refillAccepted) {
    unitPrice = std::max(1, TroopRefillCost(*w, side, 1, w->unitsPerTroop));
    added = std::min<int64_t>(order.refillCount, 10 - n);
    // Repair is paid first; units are added only as far as the rest pays.
    if (added * unitPrice > funds - repairCost) added = std::max<int64_t>(0, (funds - repairCost) / unitPrice);
  }
  for (int i = n; i < n + added; ++i) r.strengths[i] = full;
  r.units = n + static_cast<int>(added);
  r.cost = static_cast<int>(repairCost + added * unitPrice);
  r.fundsLeft = static_cast<int>(std::max<int64_t>(0, funds - r.cost));
  return r;
}

void NRXCFillTroopWindow::DrawResult() {
  if (!picture_) return;
  NRXCPictureDC dc(picture_->Handle());
  if (!dc) return;
  DrawPicturePiece(dc.dc(), 40, 116, clean_ ? clean_->Handle() : nullptr, 40, 116, 236, 64);
  const NRXCTroop* t = OrderTroop(game_, order_->side, order_->troop);
  const NRXCWeapon* w = t ? game_.Master().WeaponById(t->weaponId) : nullptr;
  if (!w) return;
  const Result r = Compute(game_, *order_);
  HFONT font = game_.GetFont(kTextFont);
  const ktCBitmap* category = NRXCBitmapCache::Get(NRXCBitmapCache::kCategory);
  const int column = w->IconIndex(game_, 0), row = order_->side >= nrxc::kSideCount ? 0 : order_->side + 1;
  char text[32];
  for (int i = 0; i < r.units; ++i) {
    const int c = i % 5, rr = i / 5;
    DrawPicturePiece(dc.dc(), 84 + 40 * c, 116 + 24 * rr, category ? category->Handle() : nullptr, 16 * column,
                     16 * row, 16, 16, true);
    std::snprintf(text, sizeof text, "%2d", r.strengths[i]);
    DrawPlayText(dc.dc(), RECT{104 + 40 * c, 120 + 24 * rr, 116 + 40 * c, 132 + 24 * rr}, text, kWhite, font, DT_LEFT);
  }
  std::snprintf(text, sizeof text, "%2d/%2d", r.units, t->UnitCount(w));
  DrawPlayText(dc.dc(), RECT{40, 120, 70, 132}, text, kWhite, font, DT_LEFT);
  std::snprintf(text, sizeof text, "%6d", r.cost);
  DrawPlayText(dc.dc(), RECT{40, 168, 76, 180}, text, kWhite, font, DT_LEFT);
  std::snprintf(text, sizeof text, "%9d", r.fundsLeft);
  DrawPlayText(dc.dc(), RECT{184, 168, 238, 180}, text, kWhite, font, DT_LEFT);
}

void NRXCFillTroopWindow::ShowChoice(bool repaint) {
  const bool repair = order_->repairAccepted == 1, add = order_->refillAccepted == 1;
  const int held = repair && add ? kBothId : repair ? kRepairId : add ? kAddId : 0;
  for (int id : {kRepairId, kAddId, kBothId}) {
    auto* button = dynamic_cast<ktCButton*>(ktCWindow::FromHandle(GetDlgItem(handle, id)));
    if (!button) continue;
    button->latched = id == held ? 1 : 0;
    if (repaint) {
      InvalidateRect(button->GetHandle(), nullptr, FALSE);
      UpdateWindow(button->GetHandle());
    }
  }
}

int NRXCFillTroopWindow::OnInitDialog() {
  const SIZE outer = OuterSizeForClient(handle, kWidth, kHeight);
  HWND owner = owner_ ? owner_->GetHandle() : nullptr;
  HWND main = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
  CentreOnParent(*this, main && IsWindowVisible(main) && !IsIconic(main) ? owner : nullptr, outer.cx, outer.cy);
  const NRXCTroop* t = OrderTroop(game_, order_->side, order_->troop);
  const NRXCWeapon* w = t ? game_.Master().WeaponById(t->weaponId) : nullptr;
  if (picture_ && w) {
    NRXCPictureDC dc(picture_->Handle());
    if (dc) {
      RECT square{12, 14, 44, 46};
      FillRect(dc.dc(), &square, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
      DrawUnitIconOver(game_, dc.dc(), 12, 14, order_->side, t->weaponId);
      HFONT font = game_.GetFont(kTextFont);
      DrawPlayText(dc.dc(), RECT{84, 12, 276, 24}, std::string(t->name, strnlen(t->name, sizeof t->name)).c_str(),
                   kWhite, font, DT_LEFT);
      DrawPlayText(dc.dc(), RECT{84, 32, 276, 44}, std::string(w->name, strnlen(w->name, sizeof w->name)).c_str(),
                   kWhite, font, DT_LEFT);
      char text[32];
      std::snprintf(text, sizeof text, "%2d/%2d", t->LivingUnits(), t->UnitCount(w));
      DrawPlayText(dc.dc(), RECT{40, 56, 70, 68}, text, kWhite, font, DT_RIGHT);
      const ktCBitmap* category = NRXCBitmapCache::Get(NRXCBitmapCache::kCategory);
      const int column = w->IconIndex(game_, 0), row = order_->side >= nrxc::kSideCount ? 0 : order_->side + 1;
      const std::vector<int> living = LivingStrengths(*t);
      for (size_t i = 0; i < living.size() && i < 10; ++i) {
        const int c = int(i) % 5, r = int(i) / 5;
        DrawPicturePiece(dc.dc(), 84 + 40 * c, 52 + 24 * r, category ? category->Handle() : nullptr, 16 * column,
                         16 * row, 16, 16, true);
        std::snprintf(text, sizeof text, "%2d", living[i]);
        DrawPlayText(dc.dc(), RECT{104 + 40 * c, 56 + 24 * r, 116 + 40 * c, 68 + 24 * r}, text, kWhite, font,
                     DT_LEFT);
      }
    }
  }
  DrawResult();
  auto make = [](NRXCImageButton* b, bool enabled) {
    b->heapOwned = 1;
    if (!enabled) EnableWindow(b->GetHandle(), FALSE);
  };
  make(new NRXCFillTroopButton72(this, 0, kRepairId, 16, 192), order_->repairAmount != 0);
  make(new NRXCFillTroopButton72(this, 1, kAddId, 96, 192), order_->refillCount != 0);
  make(new NRXCFillTroopButton96(this, 0, kBothId, 176, 192), order_->repairAmount != 0 && order_->refillCount != 0);
  make(new NRXCFillTroopButton104(this, 0, kOkId, 24, 230), true);
  make(new NRXCFillTroopButton104(this, 1, kCancelId, 160, 230), true);
  ShowChoice(false);
  return 1;
}

void NRXCFillTroopWindow::End(int value) {
  if (value == 0) order_->refillAccepted = order_->repairAccepted = 0;
  result = value;
  Destroy();
}

int NRXCFillTroopWindow::OnMessage(ktCMessage* msg) {
  const int answered = AnswerPictureDialogMessage(*this, msg, Picture(), [this](int value) { End(value); },
                                                  {.transparentButtons = false});
  return answered < 0 ? 0 : answered;
}

int NRXCFillTroopWindow::OnCommand(ktCMessage*, int id, int) {
  switch (id) {
    case kOkId:
    case IDOK:
      End(1);
      return 1;
    case kCancelId:
    case IDCANCEL:
      End(0);
      return 1;
    case kRepairId:
    case kAddId:
    case kBothId:
      order_->repairAccepted = id != kAddId ? 1 : 0;
      order_->refillAccepted = id != kRepairId ? 1 : 0;
      DrawResult();
      ShowChoice(true);
      InvalidateRect(handle, nullptr, FALSE);
      UpdateWindow(handle);
      return 1;
    default:
      return 0;
  }
}

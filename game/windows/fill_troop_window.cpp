/*
 * Works out what a fill order would do to one troop and lets the player pick repair, added units
 * or both. The order is the shared state: the constructor, Choose and DropChoice set its two
 * accept flags, Compute turns order and troop into strengths, cost and remaining funds, and
 * DrawResult paints that answer. OnInitDialog draws the troop as it stands once, then calls
 * DrawResult for the first choice. The troop itself is only read here.
 */
#include "game/windows/fill_troop_window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "classlib/bitmap.h"
#include "game/controls/bitmap_cache.h"
#include "game/controls/image_button.h"
#include "game/controls/picture_window_support.h"
#include "game/rules/fill_requests.h"
#include "game/state/game.h"
#include "game/state/troops/supply_order.h"

namespace {

// The strengths of the living units in unit order.
std::vector<int> LivingStrengths(const NRXCTroop& t) {
  // Units of strength 0 are skipped and the rest close up: 5, 0, 8 give 5, 8, so an index in the
  // result is not an index into t.units.
  std::vector<int> out;
  for (uint8_t s : t.units)
    if (s != 0) out.push_back(s);
  return out;
}

}  // namespace

NRXCFillTroopWindow::NRXCFillTroopWindow(ktCWindow* parent, NRXCGame& game, NRXCFillOrder* order)
    : NRXCTroopQuestionWindow(parent, game, "filltroop.bmp", kWidth, kHeight), order_(order) {
  // A flag starts at 1 only where the order offers something, so ShowChoice latches kBothId at the
  // start only if both are on offer.
  order_->refillAccepted = order_->refillCount > 0 ? 1 : 0;
  order_->repairAccepted = order_->repairAmount > 0 ? 1 : 0;
  categoryHeld_ = NRXCBitmapCache::Acquire(NRXCBitmapCache::kCategory) != nullptr;
}

NRXCFillTroopWindow::~NRXCFillTroopWindow() {
  if (categoryHeld_) NRXCBitmapCache::Release(NRXCBitmapCache::kCategory);
}

NRXCFillTroopWindow::Result NRXCFillTroopWindow::Compute(const NRXCGame& game, const NRXCFillOrder& order) {
  Result r;
  const NRXCTroop* t = TroopAt(game, order.side, order.troop);
  const NRXCWeapon* w = t ? game.Master().WeaponById(t->weaponId) : nullptr;
  // Side kSideCount itself is let through and worked out with the last side's record. A missing
  // troop, an unknown weapon or a side beyond the range gives an empty result.
  if (!w || order.side < 0 || order.side >= nrxc::kSideCount + 1) return r;
  const NRXCSide& side = *game.GetSide(std::min(order.side, nrxc::kSideCount - 1));
  const int full = w->strengthPerUnit;
  const std::vector<int> living = LivingStrengths(*t);
  int left = order.repairAccepted ? order.repairAmount : 0;
  const int n = std::min<int>(10, static_cast<int>(living.size()));
  // Repair points go to the front units first, each filled before the next gets any. With full 10,
  // strengths 4 and 7 and 8 points, the first takes 6 and shows 10, the second takes the last 2
  // and shows 9.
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
  // Multiplied in 64 bits before the division, so that rounding down happens only once: a price of
  // 100, 8 points and full 10 cost 80.
  const int64_t repairCost =
      order.repairAccepted && full > 0
          ? int64_t(TroopRefillCost(*w, side, 1, 10)) * order.repairAmount / full
          : 0;
  int64_t added = 0, unitPrice = 0;
  if (order.refillAccepted) {
    // At least 1, because the price divides the funds below.
    unitPrice = std::max(1, TroopRefillCost(*w, side, 1, w->unitsPerTroop));
    // The ten places bound the units added. With funds of 500, a repair cost of 80 and a unit
    // price of 150, three units would need 450 of the 420 left, so two are added, the cost is 380
    // and 120 remain.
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
  // The clean background is put back first; otherwise the figures of the former choice would show
  // through the new ones.
  DrawPicturePiece(dc.dc(), 40, 116, clean_ ? clean_->Handle() : nullptr, 40, 116, 236, 64);
  const NRXCTroop* t = TroopAt(game_, order_->side, order_->troop);
  const NRXCWeapon* w = t ? game_.Master().WeaponById(t->weaponId) : nullptr;
  if (!w) return;
  const Result r = Compute(game_, *order_);
  HFONT font = game_.GetFont(kTextFont);
  const ktCBitmap* category = NRXCBitmapCache::Get(NRXCBitmapCache::kCategory);
  const int column = w->IconIndex(game_, 0), row = order_->side >= nrxc::kSideCount ? 0 : order_->side + 1;
  char text[32];
  for (int i = 0; i < r.units; ++i) {
    // Five units to a row: index 7 stands in column 2 of row 1, at x 164 and y 140.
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
  LatchChoice({kRepairId, kAddId, kBothId}, repair && add ? kBothId : repair ? kRepairId : add ? kAddId : 0, repaint);
}

int NRXCFillTroopWindow::OnInitDialog() {
  PlaceOverOwner();
  const NRXCTroop* t = TroopAt(game_, order_->side, order_->troop);
  const NRXCWeapon* w = t ? game_.Master().WeaponById(t->weaponId) : nullptr;
  if (picture_ && w) {
    DrawTroopHeading(*t, *w, order_->side, 14, 12, 32);
    NRXCPictureDC dc(picture_->Handle());
    if (dc) {
      HFONT font = game_.GetFont(kTextFont);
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
  Adopt(new NRXCFillTroopButton72(this, 0, kRepairId, 16, 192), order_->repairAmount != 0);
  Adopt(new NRXCFillTroopButton72(this, 1, kAddId, 96, 192), order_->refillCount != 0);
  Adopt(new NRXCFillTroopButton96(this, 0, kBothId, 176, 192), order_->repairAmount != 0 && order_->refillCount != 0);
  Adopt(new NRXCFillTroopButton104(this, 0, kOkId, 24, 230), true);
  Adopt(new NRXCFillTroopButton104(this, 1, kCancelId, 160, 230), true);
  ShowChoice(false);
  return 1;
}

// With both flags at 0 Compute returns the living units unchanged at no cost.
void NRXCFillTroopWindow::DropChoice() { order_->refillAccepted = order_->repairAccepted = 0; }

bool NRXCFillTroopWindow::Choose(int id) {
  if (id != kRepairId && id != kAddId && id != kBothId) return false;
  // Each flag is cleared only by the button for the other choice, so kBothId sets both. An unknown
  // id has already returned and left the order untouched.
  order_->repairAccepted = id != kAddId ? 1 : 0;
  order_->refillAccepted = id != kRepairId ? 1 : 0;
  return true;
}

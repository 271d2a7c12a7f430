#include "game/liveclash/live_clash_easy_window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "classlib/bitmap.h"
#include "game/controls/bitmap_cache.h"
#include "game/controls/image_button.h"
#include "game/controls/picture_window_support.h"
#include "game/rules/action_state.h"
#include "game/rules/combat_pair.h"
#include "game/state/game.h"

namespace {

constexpr int kHalfWidth = 300;
constexpr int kSmallFont = 6;  // 12 pixels

constexpr UINT_PTR kCloseTimer = 1;
constexpr UINT_PTR kLossTimer = 2;
constexpr UINT_PTR kBlinkTimer = 3;
constexpr UINT_PTR kRunningCheckTimer = 4;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kFiredSlot = RGB(150, 238, 255);
constexpr COLORREF kOtherSlot = RGB(40, 120, 200);

// Cells of the mark picture ("panel_btn.bmp").
constexpr int kDestroyedX = 428, kDestroyedY = 56;
constexpr int kCriticalX = 352, kCriticalY = 56, kCriticalW = 76, kCriticalH = 16;
constexpr int kMarkerX = 480, kMarkerY = 92;

constexpr const char* kHiddenName = "？？？？？？？？";
constexpr const char* kHiddenType = "？？？？？？";

template <size_t N>
std::string NameOf(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

RECT Box(int e, int left, int top, int right, int bottom) {
  return RECT{left + kHalfWidth * e, top, right + kHalfWidth * e, bottom};
}

// Where unit i's icon and number stand in half e.
POINT UnitIconAt(int e, int i) { return POINT{kHalfWidth * e + 68 + (i % 5) * 44, 72 + (i / 5) * 24}; }
RECT UnitNumberBox(int e, int i) {
  const int x = kHalfWidth * e + 88 + (i % 5) * 44, y = 76 + (i / 5) * 24;
  return RECT{x, y, x + 12, y + 12};
}

}  // namespace

NRXCLiveClashEasyWindow::NRXCLiveClashEasyWindow(ktCWindow* parent, const NRXCCombatPair& pair)
    : ktCModalDialog(kTemplate, parent, nullptr), owner_(parent), pair_(pair) {
  if (parent && parent->GetHandle()) {
    mainWindow_ = GetAncestor(parent->GetHandle(), GA_ROOT);
    if (mainWindow_) EnableWindow(mainWindow_, FALSE);
  }
  canvas_ = LoadPlayPicture("panel_fig2.bmp");
  clean_ = LoadPlayPicture("panel_fig2.bmp");
  marks_ = LoadPlayPicture("panel_btn.bmp");
  categoryHeld_ = NRXCBitmapCache::Acquire(NRXCBitmapCache::kCategory) != nullptr;
  if (const NRXCGame* game = Game()) {
    const int viewer = game->Progress().viewSide;
    for (int e = 0; e < 2; ++e) {
      if (!pair_.IsTroop(e)) continue;
      const NRXCCombatPair::Entry& en = pair_.entry[e];
      if (!game->Troops().GetTroop(en.table, en.index)) continue;
      const bool seen = game->IsTroopSeenAt(viewer, en.table, en.index, en.col, en.row);
      hidden_[e] = !seen;
      shown_[e] = seen;
      // Any unit that lost strength counts, not only whole tenths.
      for (int i = 0; i < 10; ++i) losses_ = losses_ || en.before[i] != en.after[i];
    }
  }
}

NRXCLiveClashEasyWindow::~NRXCLiveClashEasyWindow() {
  if (categoryHeld_) NRXCBitmapCache::Release(NRXCBitmapCache::kCategory);
  if (mainWindow_) EnableWindow(mainWindow_, TRUE);
}

void NRXCLiveClashEasyWindow::Run(ktCWindow* parent, const NRXCCombatPair& pair) {
  NRXCGame* game = pair.Game();
  const uint8_t mapInput = game ? game->mapInputFlag : 0;
  if (game) game->mapInputFlag = 0;
  {
    NRXCLiveClashEasyWindow window(parent, pair);
    window.DoModal();
  }
  if (game) game->mapInputFlag = mapInput;
}

NRXCGame* NRXCLiveClashEasyWindow::Game() const { return pair_.Game(); }

HBITMAP NRXCLiveClashEasyWindow::Canvas() const { return canvas_ ? canvas_->Handle() : nullptr; }

int NRXCLiveClashEasyWindow::OnInitDialog() {
  const SIZE outer = OuterSizeForClient(handle, kClientWidth, kClientHeight);
  CentreOnParent(*this, owner_ ? owner_->GetHandle() : nullptr, outer.cx, outer.cy);
  if (canvas_) {
    NRXCPictureDC dc(canvas_->Handle());
    if (dc) {
      DrawHalf(dc.dc(), 0);
      DrawHalf(dc.dc(), 1);
    }
  }
  auto* button = new NRXCPanelButton80(this, 0, kCloseId, 412, 268);
  button->heapOwned = 1;
  RECT r{};
  GetWindowRect(handle, &r);
  MoveInWorkArea(r.left, r.top, r.right - r.left, r.bottom - r.top, 0, 1);
  RestorePlacement(kPlacementName, 0, 1);
  if (losses_)
    SetTimer(handle, kLossTimer, kLossStepMs, nullptr);
  else
    SetTimer(handle, kCloseTimer, kQuietMs, nullptr);
  SetTimer(handle, kBlinkTimer, kBlinkMs, nullptr);
  // A game that stops under the panel (the program closes while the phase
  // thread shows it) must not leave that thread waiting.
  if (const NRXCGame* game = Game(); game && game->gameRunning.load())
    SetTimer(handle, kRunningCheckTimer, 100, nullptr);
  return 1;
}

void NRXCLiveClashEasyWindow::DrawHalf(HDC dc, int e) {
  NRXCGame* game = Game();
  if (!game) return;
  HFONT font = game->GetFont(kSmallFont);
  const int x0 = kHalfWidth * e;
  if (hidden_[e]) {
    DrawPlayText(dc, Box(e, 96, 12, 288, 24), kHiddenName, kWhite, font, DT_LEFT);
    DrawPlayText(dc, Box(e, 96, 30, 288, 42), kHiddenName, kWhite, font, DT_LEFT);
    DrawPlayText(dc, Box(e, 66, 52, 162, 64), kHiddenType, kWhite, font, DT_LEFT);
    return;
  }
  if (!shown_[e]) return;
  const NRXCCombatPair::Entry& en = pair_.entry[e];
  const NRXCTroop* t = game->Troops().GetTroop(en.table, en.index);
  const NRXCWeapon* w = t ? game->Master().WeaponById(t->weaponId) : nullptr;
  if (!w) return;
  const HBITMAP marks = marks_ ? marks_->Handle() : nullptr;
  DrawUnitIconOver(*game, dc, x0 + 12, 12, en.side, t->weaponId);
  DrawPlayText(dc, Box(e, 96, 12, 288, 24), NameOf(t->name).c_str(), kWhite, font, DT_LEFT);
  DrawPlayText(dc, Box(e, 96, 30, 288, 42), NameOf(w->name).c_str(), kWhite, font, DT_LEFT);
  if (w->weaponType < kWeaponTypeCount)
    DrawPlayText(dc, Box(e, 66, 52, 162, 64), kWeaponTypeNames[w->weaponType], kWhite, font, DT_LEFT);
  DrawPicturePiece(dc, x0 + 190, 48, marks, (34 - std::clamp(t->ExperienceLevel(), 0, 5)) * 16, 16, 16, 16);

  // The units: category icons in the side's row, strengths before.
  const ktCBitmap* category = NRXCBitmapCache::Get(NRXCBitmapCache::kCategory);
  const int column = w->IconIndex(*game, 0);
  const int row = en.side >= nrxc::kSideCount ? 0 : en.side + 1;
  for (int i = 0; i < 10; ++i) {
    if (en.before[i] <= 0) continue;
    const POINT p = UnitIconAt(e, i);
    DrawPicturePiece(dc, p.x, p.y, category ? category->Handle() : nullptr, 16 * column, 16 * row, 16, 16, true);
  }
  DrawStrengths(dc, e, false);

  // The armament, the slot that fired lit.
  const int otherClass = OpponentTargetClass(*game, pair_, e);
  for (int s = 0; s < kWeaponSlotCount; ++s) {
    if (!w->HasArmamentSlot(s)) continue;
    const int y = 152 + 22 * s;
    const bool fired = s == en.slot;
    if (fired) {
      DrawPicturePiece(dc, x0 + 8, y - 5, marks, 284 * e, y + 240, 284, 22);
      DrawPicturePiece(dc, x0 + 12, y - 4, marks, kMarkerX, kMarkerY, 20, 20);
    }
    const COLORREF color = fired ? kFiredSlot : kOtherSlot;
    const NRXCArmament* arm = w->SlotArmament(*game, s);
    const std::string name = arm ? NameOf(arm->name) : NameOf(w->slots[s].name);
    DrawPlayText(dc, Box(e, 36, y, 228, y + 12), name.c_str(), color, font, DT_LEFT);
    char text[16];
    std::snprintf(text, sizeof text, "%2d", t->GetSlotHitValue(*game, s, otherClass));
    DrawPlayText(dc, Box(e, 236, y, 248, y + 12), text, color, font, DT_RIGHT);
    std::snprintf(text, sizeof text, "%2d", w->SlotArmamentDamage(*game, s));
    DrawPlayText(dc, Box(e, 256, y, 268, y + 12), text, color, font, DT_RIGHT);
    std::snprintf(text, sizeof text, "%2d", t->ammo[s]);
    DrawPlayText(dc, Box(e, 276, y, 288, y + 12), text, color, font, DT_RIGHT);
  }
}

void NRXCLiveClashEasyWindow::DrawStrengths(HDC dc, int e, bool after) {
  const NRXCGame* game = Game();
  if (!game || !shown_[e]) return;
  HFONT font = game->GetFont(kSmallFont);
  const NRXCCombatPair::Entry& en = pair_.entry[e];
  const HBITMAP clean = clean_ ? clean_->Handle() : nullptr;
  for (int i = 0; i < 10; ++i) {
    if (en.before[i] <= 0) continue;
    const RECT box = UnitNumberBox(e, i);
    DrawPicturePiece(dc, box.left, box.top, clean, box.left, box.top, 12, 12);
    char text[8];
    std::snprintf(text, sizeof text, "%2d", after ? en.after[i] : en.before[i]);
    DrawPlayText(dc, box, text, kWhite, font, DT_RIGHT);
    if (handle) InvalidateRect(handle, &box, FALSE);
  }
}

void NRXCLiveClashEasyWindow::DrawDestroyedMarks(HDC dc, int e) {
  if (!shown_[e]) return;
  const NRXCCombatPair::Entry& en = pair_.entry[e];
  const HBITMAP marks = marks_ ? marks_->Handle() : nullptr;
  for (int i = 0; i < 10; ++i) {
    if (en.before[i] <= 0 || en.after[i] > 0) continue;
    const POINT p = UnitIconAt(e, i);
    DrawPicturePiece(dc, p.x, p.y, marks, kDestroyedX, kDestroyedY, 16, 16, true);
    if (handle) {
      RECT r{p.x, p.y, p.x + 16, p.y + 16};
      InvalidateRect(handle, &r, FALSE);
    }
  }
}

void NRXCLiveClashEasyWindow::LossStep() {
  if (step_ >= kLossSteps) return;
  if (canvas_) {
    NRXCPictureDC dc(canvas_->Handle());
    if (dc)
      for (int e = 0; e < 2; ++e) {
        if (step_ < 3)
          DrawStrengths(dc.dc(), e, step_ != 1);
        else
          DrawDestroyedMarks(dc.dc(), e);
      }
  }
  if (++step_ == kLossSteps) {
    KillTimer(handle, kLossTimer);
    SetTimer(handle, kCloseTimer, kAfterLossMs, nullptr);
  }
}

void NRXCLiveClashEasyWindow::Blink() {
  ++blinks_;
  const NRXCGame* game = Game();
  if (!game || !canvas_) return;
  NRXCPictureDC dc(canvas_->Handle());
  if (!dc) return;
  for (int e = 0; e < 2; ++e) {
    if (!shown_[e] || !game->Action().criticalHit[e]) continue;
    const int x = 212 + kHalfWidth * e, y = 52;
    if (blinks_ % 2)
      DrawPicturePiece(dc.dc(), x, y, marks_ ? marks_->Handle() : nullptr, kCriticalX, kCriticalY, kCriticalW,
                       kCriticalH);
    else
      DrawPicturePiece(dc.dc(), x, y, clean_ ? clean_->Handle() : nullptr, x, y, kCriticalW, kCriticalH);
    RECT r{x, y, x + kCriticalW, y + kCriticalH};
    InvalidateRect(handle, &r, FALSE);
  }
}

void NRXCLiveClashEasyWindow::End() {
  result = 1;
  Destroy();
}

int NRXCLiveClashEasyWindow::OnMessage(ktCMessage* msg) {
  if (const int answered =
          AnswerPictureDialogMessage(*this, msg, Canvas(), [this](int) { End(); }, {.transparentButtons = false});
      answered >= 0)
    return answered;
  switch (msg->message) {
    case WM_TIMER:
      switch (msg->wParam) {
        case kCloseTimer: End(); break;
        case kLossTimer: LossStep(); break;
        case kBlinkTimer: Blink(); break;
        case kRunningCheckTimer:
          if (const NRXCGame* game = Game(); game && (!game->gameRunning.load() || game->IsStopped())) End();
          break;
        default: return 0;
      }
      return 1;
    case WM_DESTROY:
      for (UINT_PTR id : {kCloseTimer, kLossTimer, kBlinkTimer, kRunningCheckTimer}) KillTimer(handle, id);
      SavePlacement(kPlacementName);
      return 0;
    default:
      return 0;
  }
}

int NRXCLiveClashEasyWindow::OnCommand(ktCMessage*, int id, int) {
  if (id != kCloseId && id != IDOK && id != IDCANCEL) return 0;
  End();
  return 1;
}

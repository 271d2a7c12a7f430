/*
 * Shows both sides of a coming fight with a forecast of its outcome, lets one side pick its weapon
 * slot and asks yes or no. Entry 0 of the pair is the attacker, drawn on the left, and entry 1 the
 * defender on the right. Construction blocks the main window and works out torpedo reach; the
 * dialog set-up then forecasts, paints an off-screen canvas and adds the buttons. A slot change
 * writes to the pair entry, forecasts again and repaints the figures and units on that canvas.
 * Closing stores the answer, which Run returns.
 */
#include "game/windows/sel_attack_arms_window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "classlib/bitmap.h"
#include "game/controls/bitmap_cache.h"
#include "game/controls/image_button.h"
#include "game/controls/picture_window_support.h"
#include "game/rules/combat_pair.h"
#include "game/rules/hit_evaluation.h"
#include "game/rules/move_range.h"
#include "game/state/game.h"
#include "game/state/map/hex.h"
#include "game/windows/game_running_watch.h"

namespace {

constexpr int kHalfWidth = 300;
constexpr int kTorpedoKind = 5;
constexpr int kTorpedoMoveType = 17;
constexpr int kTorpedoLayer = 4;
constexpr int kEncirclementRule = 21;
constexpr int kFirstStrikeRule = 44;
constexpr int kSmallFont = 6;      // 12 pixels
constexpr int kPromptFont = 5;     // 14 pixels bold

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kLightGreen = RGB(64, 255, 64);
constexpr COLORREF kDarkGreen = RGB(32, 128, 32);
constexpr COLORREF kLightBlue = RGB(150, 200, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);

// A NUL-terminated copy of a fixed-size name field.
template <size_t N>
std::string NameOf(const char (&field)[N]) {
  // strnlen stops at the end of the field, so a name that fills all N bytes without a NUL is still
  // copied within bounds.
  return std::string(field, strnlen(field, N));
}

// Takes coordinates measured in the left half and moves them to half `e`: for e = 1, left 96 and
// right 288 become 396 and 588.
RECT Box(int e, int left, int top, int right, int bottom) {
  return RECT{left + kHalfWidth * e, top, right + kHalfWidth * e, bottom};
}

}  // namespace

// Mode 3 lets the defender (entry 1) choose its weapon; in the other modes the attacker chooses.
// The main window and the map input are held off from here until the destructor, so the object's
// lifetime sets how long they stay blocked.
NRXCSelAttackArmsWindow::NRXCSelAttackArmsWindow(ktCWindow* parent, NRXCCombatPair& pair, int afterMove, int mode)
    : ktCModalDialog(kTemplate, parent, nullptr),
      owner_(parent),
      pair_(pair),
      afterMove_(afterMove),
      mode_(mode),
      choosing_(mode == 3 ? 1 : 0) {
  if (parent && parent->GetHandle()) {
    // GA_ROOT climbs to the top-level window, so the whole main window is blocked even when the
    // parent is one of its children.
    mainWindow_ = GetAncestor(parent->GetHandle(), GA_ROOT);
    if (mainWindow_) EnableWindow(mainWindow_, FALSE);
  }
  NRXCGame* game = Game();
  if (game) {
    savedMapInput_ = game->mapInputFlag;
    game->mapInputFlag = 0;
    for (int e = 0; e < 2; ++e) {
      if (!pair_.IsTroop(e)) continue;
      const NRXCCombatPair::Entry& en = pair_.entry[e];
      const NRXCTroop* t = game->Troops().GetTroop(en.table, en.index);
      if (!t) continue;
      // Only the attacker can have moved before the fight, so the after-move flag is passed on for
      // entry 0 alone.
      const int r = t->GetRangeForSlotKind(*game, kTorpedoKind, (e == 0 && afterMove_) ? 1 : 0);
      // Without a torpedo range torpedo_[e] stays empty, and IsSlotUsable then refuses that side's
      // torpedo slots.
      if (r <= 0) continue;
      auto range = std::make_unique<NRXCMoveRange>(*game, en.side, en.col, en.row, kTorpedoMoveType, kTorpedoLayer);
      // The troop's torpedo range serves as the movement allowance of a sea-only search, so reach
      // is measured along a water route instead of a straight line.
      range->seaOnly = 1;
      range->useMarks = 0;
      range->movePoints = r;
      range->Compute();
      torpedo_[e] = std::move(range);
    }
  }
  // The same picture is loaded twice: canvas_ is painted on, while clean_ is only read, to wipe
  // old figures off the canvas.
  canvas_ = LoadPlayPicture("panel_fig1.bmp");
  clean_ = LoadPlayPicture("panel_fig1.bmp");
  buttons_ = LoadPlayPicture("panel_btn.bmp");
  categoryHeld_ = NRXCBitmapCache::Acquire(NRXCBitmapCache::kCategory) != nullptr;
}

// Undoes the constructor's blocking. The map input flag gets back the value it had before, not a
// fixed one, so a caller that had already switched it off finds it still off.
NRXCSelAttackArmsWindow::~NRXCSelAttackArmsWindow() {
  if (categoryHeld_) NRXCBitmapCache::Release(NRXCBitmapCache::kCategory);
  if (NRXCGame* game = Game()) game->mapInputFlag = savedMapInput_;
  if (mainWindow_) EnableWindow(mainWindow_, TRUE);
}

NRXCGame* NRXCSelAttackArmsWindow::Game() const { return pair_.Game(); }

HBITMAP NRXCSelAttackArmsWindow::Canvas() const { return canvas_ ? canvas_->Handle() : nullptr; }

// Mode 1 asks whether to intercept, 2 whether to attack and 3 whether to counterattack; another
// mode leaves the prompt empty.
const char* NRXCSelAttackArmsWindow::Prompt(int mode) {
  switch (mode) {
    case 1: return "迎撃を行いますか？";
    case 2: return "攻撃を行いますか？";
    case 3: return "反撃を行いますか？";
    default: return "";
  }
}

int NRXCSelAttackArmsWindow::Run(ktCWindow* parent, NRXCCombatPair& pair, int afterMove, int mode) {
  NRXCSelAttackArmsWindow window(parent, pair, afterMove, mode);
  window.DoModal();
  return window.Answer();
}

// A slot is usable only if every test below passes. The slot buttons, the row colours and
// ChangeSlot all ask this one method, so what is shown and what is accepted agree.
bool NRXCSelAttackArmsWindow::IsSlotUsable(int e, int s) const {
  const NRXCGame* game = Game();
  if (!game || e < 0 || e > 1 || s < 0 || s >= kWeaponSlotCount || !pair_.IsTroop(e)) return false;
  const int o = 1 - e;
  const NRXCCombatPair::Entry& en = pair_.entry[e];
  const NRXCCombatPair::Entry& op = pair_.entry[o];
  const NRXCTroop* t = game->Troops().GetTroop(en.table, en.index);
  const NRXCWeapon* w = t ? game->Master().WeaponById(t->weaponId) : nullptr;
  if (!w || !t->CanUseArms(*game) || t->ammo[s] == 0) return false;
  const NRXCArmament* arm = w->SlotArmament(*game, s);
  if (!arm) return false;
  if (w->SlotAttackValue(*game, s, OpponentTargetClass(*game, pair_, e)) <= 0) return false;
  const int distance = HexDistance({en.col, en.row}, {op.col, op.row});
  // An armament of range 2 fails at distance 3, and range 0 fails at every distance. Distance 1
  // has a further test below.
  if (arm->range == 0 || arm->range < distance) return false;
  if (arm->launchedWeapon != 0) return false;
  // The attacker needs the attack attribute, the defender the defence one; an armament may carry
  // just one of them.
  if (!(arm->attributes & (e == 0 ? kArmamentOnAttack : kArmamentOnDefence))) return false;
  if (e == 0 && afterMove_ && !(arm->attributes & kArmamentSpecial)) return false;
  // For torpedoes the hex distance is not enough: with range 4 and a target 3 hexes away, a water
  // route costing 5 still rules the slot out. A negative cost counts as unreachable.
  if (arm->kind == kTorpedoKind) {
    if (!torpedo_[e]) return false;
    const int cost = torpedo_[e]->GetReachCost(op.col, op.row, -1);
    if (cost < 0 || cost > arm->range) return false;
  }
  if (distance == 1 && !(arm->attributes & kArmamentAdjacent)) return false;
  // The defender can answer only an attacker that its own side sees at that hex.
  if (e == 1) {
    const NRXCCombatPair::Entry& a = pair_.entry[0];
    if (!game->IsTroopSeenAt(en.side, a.table, a.index, a.col, a.row)) return false;
  }
  return true;
}

int NRXCSelAttackArmsWindow::OnInitDialog() {
  const SIZE outer = OuterSizeForClient(handle, kClientWidth, kClientHeight);
  CentreOnParent(*this, owner_ ? owner_->GetHandle() : nullptr, outer.cx, outer.cy);
  // The defender comes first: under the first strike rule the attacker's forecast reads lost_[1],
  // which this call fills.
  ForecastUnits(1);
  ForecastUnits(0);
  if (canvas_) {
    NRXCPictureDC dc(canvas_->Handle());
    if (dc) DrawPanel(dc.dc());
  }
  NRXCGame* game = Game();
  const NRXCCombatPair::Entry& chooser = pair_.entry[choosing_];
  for (int s = 0; s < kWeaponSlotCount; ++s) {
    if (!IsSlotUsable(choosing_, s)) continue;
    // The buttons sit 4 pixels above the text line of their row: slot 2 has its button at y 192
    // and its text at 196. Unusable slots get no button.
    auto* button = new NRXCPanelButton20(this, 0, kFirstSlotId + s, 12 + kHalfWidth * choosing_, 148 + 22 * s);
    button->heapOwned = 1;
    // The disabled button marks the current slot, and ChangeSlot moves that mark. With no slot
    // chosen all buttons stay enabled.
    if (s == chooser.slot) EnableWindow(button->GetHandle(), FALSE);
  }
  HWND prompt = CreateWindowExA(0, "Static", Prompt(mode_), WS_CHILD | WS_VISIBLE | SS_CENTER, 0, 375, 400, 14,
                                handle, reinterpret_cast<HMENU>(static_cast<intptr_t>(kPromptId)), nullptr, nullptr);
  if (prompt && game) SendMessageA(prompt, WM_SETFONT, reinterpret_cast<WPARAM>(game->GetFont(kPromptFont)), 0);
  auto* yes = new NRXCPanelButton80(this, 0, kYesId, 412, 370);
  yes->heapOwned = 1;
  auto* no = new NRXCPanelButton80(this, 1, kNoId, 504, 370);
  no->heapOwned = 1;
  RestorePlacement(kPlacementName, 0, 1);
  // A game that stops under the window (the program closes while the phase
  // thread waits here) must not leave that thread waiting.
  if (game && game->gameRunning.load()) game_running_watch::Start(handle);
  return 1;
}

void NRXCSelAttackArmsWindow::DrawPanel(HDC dc) {
  DrawHalf(dc, 0);
  DrawHalf(dc, 1);
  // Icons with predicted strengths make sense only when two troops face each other; one side may
  // be bare ground.
  if (pair_.IsTroop(0) && pair_.IsTroop(1)) {
    DrawUnits(dc, 1);
    DrawUnits(dc, 0);
  }
}

// Paints one half of the panel. An entry without a troop shows its terrain tile and land name
// instead, and a hex off the map leaves the half as the background picture has it.
void NRXCSelAttackArmsWindow::DrawHalf(HDC dc, int e) {
  NRXCGame* game = Game();
  if (!game) return;
  HFONT font = game->GetFont(kSmallFont);
  const NRXCCombatPair::Entry& en = pair_.entry[e];
  const int x0 = kHalfWidth * e;
  if (!pair_.IsTroop(e)) {
    if (en.col < 0 || en.row < 0 || en.col >= game->Map().width || en.row >= game->Map().height) return;
    DrawTerrainTileOver(*game, dc, x0 + 12, 12, en.col, en.row);
    if (const NRXCLandType* land = game->EffectiveLandType(en.col, en.row))
      DrawPlayText(dc, Box(e, 96, 12, 288, 24), NameOf(land->name).c_str(), kWhite, font, DT_LEFT);
    return;
  }
  const NRXCTroop* t = game->Troops().GetTroop(en.table, en.index);
  const NRXCWeapon* w = t ? game->Master().WeaponById(t->weaponId) : nullptr;
  if (!w) return;
  DrawUnitIconOver(*game, dc, x0 + 12, 12, en.side, t->weaponId);
  DrawPlayText(dc, Box(e, 96, 12, 288, 24), NameOf(t->name).c_str(), kWhite, font, DT_LEFT);
  DrawPlayText(dc, Box(e, 96, 30, 288, 42), NameOf(w->name).c_str(), kWhite, font, DT_LEFT);
  if (w->weaponType < kWeaponTypeCount)
    DrawPlayText(dc, Box(e, 66, 52, 162, 64), kWeaponTypeNames[w->weaponType], kWhite, font, DT_LEFT);
  const HBITMAP strip = buttons_ ? buttons_->Handle() : nullptr;
  // The level pictures run from right to left, level 0 at x 544 and level 5 at 464. The clamp
  // keeps the source inside these six cells.
  DrawPicturePiece(dc, x0 + 190, 48, strip, 544 - 16 * std::clamp(t->ExperienceLevel(), 0, 5), 16, 16, 16);

  const int otherClass = OpponentTargetClass(*game, pair_, e);
  for (int s = 0; s < kWeaponSlotCount; ++s) {
    if (!w->HasArmamentSlot(s)) continue;
    const int y = 152 + 22 * s;
    const bool usable = IsSlotUsable(e, s);
    // The bright colour needs both: the troop's current pack supplies ammunition for this slot,
    // and the slot can be used in this fight.
    const bool packed = t->pack < kWeaponPackCount && w->packs[t->pack].ammo[s] != 0;
    const COLORREF color = packed && usable ? kLightGreen : kDarkGreen;
    if (usable) {
      DrawPicturePiece(dc, x0 + 8, y - 5, strip, 284 * e, y + 240, 284, 22);
      // The choosing side has real buttons at this spot. The other side only gets pictures of
      // them, with a different one for the slot it will use.
      if (e != choosing_) DrawPicturePiece(dc, x0 + 12, y - 4, strip, 480, s == en.slot ? 92 : 72, 20, 20);
    }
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
  DrawForecastFigures(dc, e);
}

// Paints the three rows of figures into the given DC, both on the first drawing and after each
// slot change, so it has to replace whatever stood there.
void NRXCSelAttackArmsWindow::DrawForecastFigures(HDC dc, int e) {
  NRXCGame* game = Game();
  if (!game || !pair_.IsTroop(e)) return;
  const int x0 = kHalfWidth * e;
  // The clean background goes down first, or digits of the previous slot could show beside the new
  // ones. The area equals the rectangle invalidated at the end.
  DrawPicturePiece(dc, x0 + 52, 276, clean_ ? clean_->Handle() : nullptr, x0 + 52, 276, 228, 80);
  HFONT font = game->GetFont(kSmallFont);
  const NRXCCombatPair::Entry& en = pair_.entry[e];
  const NRXCCombatPair::Entry& op = pair_.entry[1 - e];
  const NRXCTroop* t = game->Troops().GetTroop(en.table, en.index);
  const NRXCWeapon* w = t ? game->Master().WeaponById(t->weaponId) : nullptr;
  char text[24];
  auto figure = [&](int left, int top, int right, const char* s, COLORREF c, UINT align) {
    DrawPlayText(dc, Box(e, left, top, right, top + 12), s, c, font, align);
  };
  // Row 1: damage per hit, shots, night percentage.
  std::snprintf(text, sizeof text, "%2d", en.damage);
  figure(52, 276, 70, text, kWhite, DT_RIGHT);
  std::snprintf(text, sizeof text, "%2d", en.shots);
  figure(144, 276, 162, text, kWhite, DT_RIGHT);
  if (game->IsNightTurn() && w)
    std::snprintf(text, sizeof text, "%3d%%", w->nightPercent);
  else
    std::snprintf(text, sizeof text, " -");
  figure(212, 276, 236, text, kWhite, DT_RIGHT);

  // A reduction in red, a bonus in light blue, nothing as a white "  0".
  auto signedFigure = [&](int left, int top, int right, int value, const char* format, COLORREF c) {
    // The sign comes from the format, so callers pass amounts as positive numbers, reductions
    // included.
    if (value > 0) {
      std::snprintf(text, sizeof text, format, value);
      figure(left, top, right, text, c, DT_LEFT);
    } else {
      figure(left, top, right, "  0", kWhite, DT_LEFT);
    }
  };
  // Row 2: attack.
  const int chance = std::min(99, CombineHitChance(en.hit, op.evasion, en.hitBonus));
  const int baseAttack = en.details[0];
  const int rawAttack = en.hitRaw + en.hitBonus;
  std::snprintf(text, sizeof text, "%3d", chance);
  // The colour tells how the base value was changed: base 40 against a raw 45 is light blue, base
  // 50 against 45 is red, equal values are white.
  figure(52, 310, 70, text, baseAttack < rawAttack ? kLightBlue : baseAttack > rawAttack ? kRed : kWhite, DT_LEFT);
  std::snprintf(text, sizeof text, "%4d", baseAttack);
  figure(100, 310, 124, text, kWhite, DT_LEFT);
  // Reductions of this side's attack are read from the opponent's entry, the bonus from its own.
  signedFigure(144, 310, 168, op.details[4], "-%2d%%", kRed);
  signedFigure(192, 310, 216, op.details[6], "-%2d%%", kRed);
  signedFigure(240, 310, 264, en.details[1], "+%2d", kLightBlue);
  // Row 3: defence.
  const int baseDefence = en.details[2];
  std::snprintf(text, sizeof text, "%3d", std::min<int>(99, en.evasion));
  figure(52, 344, 70, text,
         baseDefence < en.evasionRaw ? kLightBlue : baseDefence > en.evasionRaw ? kRed : kWhite, DT_LEFT);
  std::snprintf(text, sizeof text, "%4d", baseDefence);
  figure(100, 344, 124, text, kWhite, DT_LEFT);
  signedFigure(144, 344, 168, en.details[5], "+%2d%%", kLightBlue);
  // Dashes tell a rule that is switched off from a reduction of zero.
  if (game->RuleOption(kEncirclementRule) == 1)
    signedFigure(192, 344, 216, op.details[7], "-%2d%%", kRed);
  else
    figure(192, 344, 216, " --", kWhite, DT_LEFT);
  signedFigure(240, 344, 264, en.details[3], "+%2d", kLightBlue);
  if (handle) {
    RECT r = Box(e, 52, 276, 280, 356);
    InvalidateRect(handle, &r, FALSE);
  }
}

// Predicts the strengths of side `e` after the opponent's fire and counts its destroyed units in
// lost_[e]. Both results are reset before the early returns, so nothing from an earlier slot
// remains. If the opponent has no slot, the prediction is simply the present strengths.
void NRXCSelAttackArmsWindow::ForecastUnits(int e) {
  lost_[e] = 0;
  NRXCGame* game = Game();
  for (int& v : predicted_[e]) v = 0;
  if (!game || !pair_.IsTroop(e)) return;
  const int o = 1 - e;
  const NRXCCombatPair::Entry& en = pair_.entry[e];
  const NRXCCombatPair::Entry& op = pair_.entry[o];
  NRXCTroop* t = game->Troops().GetTroop(en.table, en.index);
  if (!t) return;
  for (int i = 0; i < 10; ++i) predicted_[e][i] = t->units[i];
  if (op.slot < 0 || !pair_.IsTroop(o)) return;
  NRXCTroop* ot = game->Troops().GetTroop(op.table, op.index);
  if (!ot) return;

  // With first strike the defender fires only with what the attacker's
  // forecast leaves of it; its strengths are lowered for the count only.
  uint8_t saved[10];
  // The live troop is changed for a moment because ExpectedDamage finds the shooter by table and
  // index. Nothing may return between here and the copy back, or the game would keep the lowered
  // strengths.
  std::memcpy(saved, ot->units, sizeof saved);
  const int distance = HexDistance({en.col, en.row}, {op.col, op.row});
  // Applies to the attacker's losses only, from distance 2 on, and only if the defender is
  // expected to lose a unit.
  if (e == 0 && game->RuleOption(kFirstStrikeRule) == 1 && distance >= 2 && lost_[1] >= 1) {
    const NRXCWeapon* ow = game->Master().WeaponById(ot->weaponId);
    const int tenths = ot->StrengthTenths(*game);
    if (lost_[1] >= tenths) {
      std::fill(std::begin(ot->units), std::end(ot->units), uint8_t{0});
    } else if (ow && ow->unitsPerTroop == 1) {
      ot->units[0] = static_cast<uint8_t>((tenths - lost_[1]) * ow->strengthPerUnit / 10);
    } else {
      // With 10 tenths, 3 lost and 10 units, `from` is 7: units 0 to 6 go on firing and 7 to 9 are
      // emptied.
      const int from = (tenths - lost_[1]) * ot->UnitCount(ow) / 10;
      for (int i = std::max(0, from); i < 10; ++i) ot->units[i] = 0;
    }
  }
  const int hits = ExpectedDamage(*game, op.table, op.index, en.table, en.index, en.col, en.row, op.slot);
  const int damage = ReducedHitDamage(*game, op.table, op.index, op.slot);
  std::memcpy(ot->units, saved, sizeof saved);
  // Each hit strikes the first unit still standing, and surplus damage is not carried over. Units
  // of 3 and 3 under three hits of 2 go to 1 and 3, then 0 and 3, then 0 and 1, which is one unit
  // lost.
  for (int h = 0; h < hits; ++h) {
    int i = 0;
    while (i < 10 && predicted_[e][i] <= 0) ++i;
    if (i == 10) break;
    if (damage < predicted_[e][i]) {
      predicted_[e][i] -= damage;
    } else {
      predicted_[e][i] = 0;
      ++lost_[e];
    }
  }
}

void NRXCSelAttackArmsWindow::DrawUnits(HDC dc, int e) {
  NRXCGame* game = Game();
  if (!game || !pair_.IsTroop(e)) return;
  const NRXCCombatPair::Entry& en = pair_.entry[e];
  const NRXCTroop* t = game->Troops().GetTroop(en.table, en.index);
  const NRXCWeapon* w = t ? game->Master().WeaponById(t->weaponId) : nullptr;
  if (!w) return;
  const ktCBitmap* category = NRXCBitmapCache::Get(NRXCBitmapCache::kCategory);
  const HBITMAP strip = buttons_ ? buttons_->Handle() : nullptr;
  const int column = w->IconIndex(*game, 0);
  // The icon sheet has one row per side, starting at row 1; a side number beyond the known sides
  // takes row 0.
  const int row = en.side >= nrxc::kSideCount ? 0 : en.side + 1;
  const int units = std::min(10, t->UnitCount(w));
  HFONT font = game->GetFont(kSmallFont);
  for (int i = 0; i < units; ++i) {
    // Units already empty before the fight are left out, so a shown unit with a predicted 0 is one
    // that the fight destroys.
    if (t->units[i] == 0) continue;
    // Five units to a row: in the left half, unit 7 stands in column 2 of the second row, at x
    // 156, y 96.
    const int x = 68 + kHalfWidth * e + 44 * (i % 5), y = 72 + 24 * (i / 5);
    DrawPicturePiece(dc, x, y, category ? category->Handle() : nullptr, 16 * column, 16 * row, 16, 16, true);
    // The units the forecast destroys, wherever they stand among the ten.
    if (predicted_[e][i] == 0) DrawPicturePiece(dc, x, y, strip, 428, 56, 16, 16, true);
    DrawPicturePiece(dc, x + 20, y + 4, clean_ ? clean_->Handle() : nullptr, x + 20, y + 4, 12, 12);
    char text[8];
    std::snprintf(text, sizeof text, "%2d", predicted_[e][i]);
    DrawPlayText(dc, RECT{x + 20, y + 4, x + 32, y + 16}, text, kWhite, font, DT_RIGHT);
  }
  if (handle) {
    // Spans the full grid of two rows of five, number boxes included: the last column starts at
    // 244 and its box ends at 276.
    RECT r{68 + kHalfWidth * e, 72, 276 + kHalfWidth * e, 112};
    InvalidateRect(handle, &r, FALSE);
  }
}

// Makes `s` the chooser's slot and brings everything that depends on it up to date. The current
// slot and unusable slots are ignored.
void NRXCSelAttackArmsWindow::ChangeSlot(int s) {
  NRXCCombatPair::Entry& chooser = pair_.entry[choosing_];
  if (s == chooser.slot || !IsSlotUsable(choosing_, s)) return;
  // A negative slot means none was chosen yet, so there is no button to release.
  if (chooser.slot >= 0)
    if (HWND old = GetDlgItem(handle, kFirstSlotId + chooser.slot)) {
      EnableWindow(old, TRUE);
      InvalidateRect(old, nullptr, TRUE);
    }
  chooser.slot = static_cast<int16_t>(s);
  if (HWND now = GetDlgItem(handle, kFirstSlotId + s)) {
    EnableWindow(now, FALSE);
    InvalidateRect(now, nullptr, TRUE);
  }
  // The order matters: Forecast works with the new slot, and the unit forecasts and the drawing
  // then read the pair's entries.
  pair_.Forecast();
  ForecastUnits(1);
  ForecastUnits(0);
  // Names and ammunition do not depend on the choice, so only the figures and the unit grid are
  // painted again.
  if (canvas_) {
    NRXCPictureDC dc(canvas_->Handle());
    if (dc) {
      DrawForecastFigures(dc.dc(), 0);
      DrawForecastFigures(dc.dc(), 1);
      DrawUnits(dc.dc(), 1);
      DrawUnits(dc.dc(), 0);
    }
  }
  UpdateWindow(handle);
}

// Both answer buttons and the message helpers close the window through here. The answer is stored
// before Destroy, so it is in place when the modal loop ends and Run reads it.
void NRXCSelAttackArmsWindow::End(int answer) {
  answer_ = answer;
  result = answer;
  Destroy();
}

int NRXCSelAttackArmsWindow::OnMessage(ktCMessage* msg) {
  // The shared picture dialog handling goes first; a negative value means it left the message to
  // the cases below.
  if (const int answered = AnswerPictureDialogMessage(*this, msg, Canvas(), [this](int value) { End(value); },
                                                      {.transparentButtons = false});
      answered >= 0)
    return answered;
  switch (msg->message) {
    case WM_CTLCOLORSTATIC:
      if (GetDlgCtrlID(reinterpret_cast<HWND>(msg->lParam)) != kPromptId) return 0;
      SetBkMode(reinterpret_cast<HDC>(msg->wParam), TRANSPARENT);
      SetTextColor(reinterpret_cast<HDC>(msg->wParam), RGB(255, 255, 255));
      // The empty brush leaves the area behind the prompt unfilled, so the panel picture stays
      // visible under the text.
      msg->result = reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
      return 1;
    default: {
      const int answered =
          game_running_watch::Answer(*this, msg, Game(), kPlacementName, [this](int value) { End(value); });
      return answered < 0 ? 0 : answered;
    }
  }
}

// Cancelling the dialog, for example with Esc, counts as "no". Ids in the slot range are turned
// back into a slot number, and unknown ids return 0 as not handled.
int NRXCSelAttackArmsWindow::OnCommand(ktCMessage*, int id, int) {
  if (id == kYesId) {
    End(1);
  } else if (id == kNoId || id == IDCANCEL) {
    End(0);
  } else if (id >= kFirstSlotId && id < kFirstSlotId + kWeaponSlotCount) {
    ChangeSlot(id - kFirstSlotId);
  } else {
    return 0;
  }
  return 1;
}

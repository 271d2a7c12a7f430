/*
 * Shows a weapon's packs and its armament table as one painted picture and lets the player choose
 * a pack. OnInitDialog settles the starting pack, draws the picture and creates the buttons. A
 * press on a pack button then changes selected_, relatches the buttons, redraws the picture and
 * repaints the window. Closing yields 1 when the choice differs from the starting pack and 0
 * otherwise. Map input is switched off for the object's lifetime, and the destructor puts the
 * former flag back.
 */
#include "game/windows/arm_change_window.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "classlib/bitmap.h"
#include "game/controls/bitmap_cache.h"
#include "game/controls/picture_window_support.h"
#include "game/controls/state_button.h"
#include "game/state/game.h"
#include "game/windows/game_running_watch.h"

namespace {

constexpr int kControlFont = 6;  // 12 pixels
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGrey = RGB(160, 160, 160);
// The table's attack columns in their shown order of target classes.
constexpr int kShownClasses[kTargetClassCount] = {0, 1, 2, 3, 6, 4, 5, 7, 8};

// A pack button that shows its pushed picture while it is the chosen one.
class PackButton : public NRXCChangeButton {
 public:
  using NRXCChangeButton::NRXCChangeButton;
  // The base class draws from the item state, so a latched button is passed on as if it were held
  // down.
  void OnDrawItem(DRAWITEMSTRUCT* item) override {
    if (item && latched) item->itemState |= ODS_SELECTED;
    NRXCChangeButton::OnDrawItem(item);
  }
  bool latched = false;
};

// Whether a rule shows its columns: every rule counts as on while no game
// runs.
bool RuleShown(const NRXCGame& game, int option) { return !game.gameRunning.load() || game.RuleOption(option) == 1; }

// The fixed-size name field may be filled to its last byte without a terminating zero, so the
// length is bounded by the field size.
std::string Name(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

}  // namespace

// The initialiser list saves the map input flag before the body clears it; the other order would
// save the 0.
NRXCArmChangeWindow::NRXCArmChangeWindow(ktCWindow* parent, NRXCGame& game, int side, int index, int initialPack)
    : ktCModalDialog(kTemplate, parent, nullptr), owner_(parent), game_(game), side_(side), index_(index),
      initial_(initialPack), savedMapInput_(game.mapInputFlag) {
  game_.mapInputFlag = 0;
  // Draw paints into this picture, so the window loads its own and leaves the cached background
  // unmarked for wiping the table later.
  picture_ = LoadPlayPicture(NRXCBitmapCache::FileName(NRXCBitmapCache::kChangeBackground));
  // Remembers whether the button picture was really acquired, so that the destructor releases it
  // only in that case.
  buttonsHeld_ = NRXCBitmapCache::Acquire(NRXCBitmapCache::kChangeButtons) != nullptr;
}

NRXCArmChangeWindow::~NRXCArmChangeWindow() {
  if (buttonsHeld_) NRXCBitmapCache::Release(NRXCBitmapCache::kChangeButtons);
  game_.mapInputFlag = savedMapInput_;
}

HBITMAP NRXCArmChangeWindow::Picture() const { return picture_ ? picture_->Handle() : nullptr; }

// Gives null for a side without a troop table or an index outside the troop slots. Callers must
// test for that before they read the weapon.
const NRXCWeapon* NRXCArmChangeWindow::Weapon() const {
  if (side_ == -1) return game_.Master().WeaponById(index_);
  if (!NRXCTroopTables::IsTroopTable(side_) || index_ < 0 || index_ >= nrxc::kTroopSlots) return nullptr;
  return game_.Master().WeaponById(game_.Troops().GetTroop(side_, index_)->weaponId);
}

std::string NRXCArmChangeWindow::Title(const NRXCGame& game, int side, int index) {
  std::string title = game.Progress().phase == nrxc::kPhaseProduction ? "初期武装選択" : "武装交換";
  if (side != -1 && NRXCTroopTables::IsTroopTable(side) && index >= 0 && index < nrxc::kTroopSlots) {
    const NRXCTroop* t = game.Troops().GetTroop(side, index);
    title += " - " + Name(t->name, sizeof t->name);
  }
  return title;
}

int NRXCArmChangeWindow::OnInitDialog() {
  const NRXCWeapon* w = Weapon();
  const SIZE outer = OuterSizeForClient(handle, kWidth, kHeight);
  CentreOnParent(*this, owner_ ? owner_->GetHandle() : nullptr, outer.cx, outer.cy);
  // An initial pack outside the range, such as -1, is replaced here. A weapon found for a real
  // side means that Weapon() has already checked side and index, so the troop can be read
  // directly.
  if (initial_ < 0 || initial_ >= kWeaponPackCount) {
    if (side_ != -1 && w)
      initial_ = game_.Troops().GetTroop(side_, index_)->pack;
    else
      initial_ = w ? w->defaultPack : 0;
    if (initial_ >= kWeaponPackCount) initial_ = 0;
  }
  // Draw highlights selected_, so it must hold the starting pack before the first drawing.
  selected_ = initial_;
  Draw();
  SetWindowTextA(handle, Title(game_, side_, index_).c_str());
  auto own = [](ktCWindow* b) { b->heapOwned = 1; };
  own(new NRXCChangeButton(this, 4, kConfirmId, 552, 252));
  // The production phase offers no cancel button, but IDCANCEL still ends the dialog with 0.
  if (game_.Progress().phase != nrxc::kPhaseProduction) own(new NRXCChangeButton(this, 5, kCancelId, 552, 288));
  // The place follows the pack number, so a pack the weapon lacks leaves a gap: pack 2 sits at y =
  // 12 + 72 = 84 whether or not pack 1 exists.
  for (int p = 0; p < kWeaponPackCount; ++p)
    if (w && w->HasPack(p)) own(new PackButton(this, p, kFirstPackId + p, 552, 12 + 36 * p));
  LatchSelected();
  RestorePlacement(kPlacementName, 0, 1);
  game_running_watch::Start(handle);
  return 1;
}

// Packs without a button are skipped. Comparing each pack with selected_ also clears the latch of
// the former choice.
void NRXCArmChangeWindow::LatchSelected() {
  for (int p = 0; p < kWeaponPackCount; ++p) {
    auto* b = dynamic_cast<PackButton*>(ktCWindow::FromHandle(GetDlgItem(handle, kFirstPackId + p)));
    if (!b) continue;
    b->latched = p == selected_;
    InvalidateRect(b->GetHandle(), nullptr, FALSE);
  }
}

// Paints into the picture in memory, not onto the screen; once the window is up, the caller has to
// invalidate it afterwards.
void NRXCArmChangeWindow::Draw() {
  const NRXCWeapon* w = Weapon();
  if (!picture_ || !w) return;
  NRXCPictureDC dc(picture_->Handle());
  if (!dc) return;
  const ktCBitmap* cells = NRXCBitmapCache::Get(NRXCBitmapCache::kChangeButtons);
  const HBITMAP cellPicture = cells ? cells->Handle() : nullptr;
  HFONT font = game_.GetFont(kControlFont);
  char text[32];
  auto put = [&](int l, int t, int r, int b, const char* s, COLORREF c) {
    DrawPlayText(dc.dc(), RECT{l, t, r, b}, s, c, font, DT_LEFT);
  };
  for (int p = 0; p < kWeaponPackCount; ++p) {
    if (!w->HasPack(p)) continue;
    // Two cells to a row: pack 1 goes to (280, 8) and pack 2 to (8, 168). Copying the whole cell
    // also wipes the numbers of the previous drawing.
    const int x = 8 + 272 * (p % 2), y = 8 + 160 * (p / 2);
    DrawPicturePiece(dc.dc(), x, y, cellPicture, 264 * p, p == selected_ ? 152 : 0, 264, 152);
    // Taking the margin of 8 off again lets the offsets below read as window coordinates of the
    // first cell, where c and d are 0.
    const int c = x - 8, d = y - 8;
    const NRXCWeaponPack& pack = w->packs[p];
    for (int s = 0; s < kWeaponSlotCount; ++s) {
      if (!w->HasArmamentSlot(s)) continue;
      const NRXCArmament* a = w->SlotArmament(game_, s);
      const int count = w->PackSlotCount(game_, p, s);
      const COLORREF color = count == 0 ? kGrey : kWhite;
      // A slot with no armament record falls back on the name stored in the weapon's slot.
      const std::string name = a ? Name(a->name, sizeof a->name) : Name(w->slots[s].name, sizeof w->slots[s].name);
      put(c + 16, d + 54 + 20 * s, c + 128, d + 68 + 20 * s, name.c_str(), color);
      std::snprintf(text, sizeof text, "%2d", count);
      put(c + 140, d + 54 + 20 * s, c + 154, d + 68 + 20 * s, text, color);
    }
    std::snprintf(text, sizeof text, "%2d", w->unitsPerTroop * w->strengthPerUnit);
    put(c + 242, d + 30, c + 256, d + 44, text, kWhite);
    std::snprintf(text, sizeof text, "%3d", pack.fuel);
    put(c + 235, d + 54, c + 256, d + 68, text, kWhite);
    std::snprintf(text, sizeof text, "%2d", pack.movePoints);
    put(c + 242, d + 78, c + 256, d + 92, text, kWhite);
    if (pack.secondMovePoints != 0 && RuleShown(game_, 19)) {
      std::snprintf(text, sizeof text, "%2d", pack.secondMovePoints);
      put(c + 242, d + 102, c + 256, d + 116, text, kWhite);
    }
    if (pack.countermeasure != 0) {
      std::snprintf(text, sizeof text, "%2d", pack.countermeasure);
      put(c + 242, d + 126, c + 256, d + 140, text, kWhite);
    }
  }
  // Restores the table strip from the unmarked background. Otherwise a row highlighted for the
  // former pack would stay lit when the new pack leaves that slot empty.
  ktCBitmap* clean = NRXCBitmapCache::Acquire(NRXCBitmapCache::kChangeBackground);
  if (clean) {
    DrawPicturePiece(dc.dc(), 8, 357, clean->Handle(), 8, 357, 616, 100);
    NRXCBitmapCache::Release(NRXCBitmapCache::kChangeBackground);
  }
  for (int q = 0; q < kWeaponSlotCount; ++q) {
    if (!w->HasArmamentSlot(q)) continue;
    const NRXCArmament* a = game_.Master().ArmamentById(w->slots[q].armamentId);
    if (!a) continue;
    const bool loaded = w->PackSlotCount(game_, selected_, q) != 0;
    // The lit rows lie in the button picture below the two cell states, from y = 2 * 152 = 304.
    // Slot 2 is copied from y 344 to y 397.
    if (loaded) DrawPicturePiece(dc.dc(), 8, 357 + 20 * q, cellPicture, 0, 304 + 20 * q, 616, 20);
    const COLORREF color = loaded ? kWhite : kGrey;
    const int top = 360 + 20 * q, bottom = 374 + 20 * q;
    put(16, top, 128, bottom, Name(a->name, sizeof a->name).c_str(), color);
    std::snprintf(text, sizeof text, "%2d", a->damage);
    put(140, top, 154, bottom, text, color);
    // A missile's range column shows the fuel of the launched weapon's first pack, or 0 when that
    // weapon is not found.
    const bool missile = a->kind == kArmamentCruiseMissile || a->kind == kArmamentBallisticMissile;
    if (missile) {
      const NRXCWeapon* m = game_.Master().WeaponById(a->launchedWeapon);
      std::snprintf(text, sizeof text, "%2d", m ? m->packs[0].fuel : 0);
    } else if (a->kind == kArmamentSupply || a->kind == kArmamentEngineering) {
      std::snprintf(text, sizeof text, "--");
    } else {
      std::snprintf(text, sizeof text, "%2d", a->range);
    }
    put(172, top, 186, bottom, text, color);
    for (int k = 0; k < kTargetClassCount; ++k) {
      // The shown order differs from the stored one: column 4, at x = 284, takes class 6, and
      // column 5 takes class 4.
      std::snprintf(text, sizeof text, "%2d", a->hit[kShownClasses[k]]);
      put(204 + 20 * k, top, 218 + 20 * k, bottom, text, color);
    }
    const int flags = a->attributes & 0xFF;
    // Both bits are tested together first, since either single test would also match a value of
    // 0x18.
    const char* use = (flags & 0x18) == 0x18 ? "全" : (flags & 0x08) ? "攻" : (flags & 0x10) ? "防" : "";
    put(396, top, 410, bottom, use, color);
    if (flags & 0x40) put(410, top, 424, bottom, "Ｅ", color);
    if (flags & 0x01) put(432, top, 446, bottom, "直", color);
    if (flags & 0x02) put(446, top, 460, bottom, "間", color);
    if (flags & 0x80) put(468, top, 482, bottom, "○", color);
    if (flags & 0x04) put(508, top, 522, bottom, "○", color);
    // Building damage goes into one of two columns: the first for ordinary armaments while rule 15
    // shows it, the second for missiles whatever the rule.
    if (RuleShown(game_, 15) && !missile && a->buildingDamage != 0)
      std::snprintf(text, sizeof text, "%2d", a->buildingDamage);
    else
      std::snprintf(text, sizeof text, "--");
    put(536, top, 550, bottom, text, color);
    if (missile)
      std::snprintf(text, sizeof text, "%2d", a->buildingDamage);
    else
      std::snprintf(text, sizeof text, "--");
    put(564, top, 578, bottom, text, color);
    if (RuleShown(game_, 8))
      std::snprintf(text, sizeof text, "%4d", a->ammoPrice);
    else
      std::snprintf(text, sizeof text, " --");
    put(588, top, 616, bottom, text, color);
  }
}

void NRXCArmChangeWindow::End(int value) {
  result = value;
  Destroy();
}

int NRXCArmChangeWindow::OnMessage(ktCMessage* msg) {
  const int answered =
      game_running_watch::AnswerPictureDialog(*this, msg, Picture(), &game_, kPlacementName, [this](int value) { End(value); });
  // A negative answer becomes 0, which OnCommand also returns for what it does not handle.
  return answered < 0 ? 0 : answered;
}

int NRXCArmChangeWindow::OnCommand(ktCMessage*, int id, int) {
  // Stands before the test for a running game, so the dialog can still be closed once the game has
  // stopped.
  if (id == IDCANCEL) {
    End(0);
    return 1;
  }
  // With no game running the dialog's own buttons are answered but do nothing.
  if (!game_.gameRunning.load()) return id == kConfirmId || id == kCancelId || (id >= kFirstPackId && id < kFirstPackId + 4);
  if (id >= kFirstPackId && id < kFirstPackId + kWeaponPackCount) {
    selected_ = id - kFirstPackId;
    LatchSelected();
    Draw();
    InvalidateRect(handle, nullptr, FALSE);
    UpdateWindow(handle);
    return 1;
  }
  if (id == kConfirmId) {
    // Confirming the starting pack counts as no change: from pack 2 to 0 and back to 2 gives 0,
    // the same as cancelling.
    End(selected_ != initial_ ? 1 : 0);
    return 1;
  }
  if (id == kCancelId) {
    End(0);
    return 1;
  }
  return 0;
}

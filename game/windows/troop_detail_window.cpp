/*
 * Shows one record as a picture drawn off screen. Record copies a my-troop entry, a carry-over
 * troop or a side's troop into one common structure, so the drawing code hardly needs to know
 * where it came from. DrawPage reads that record again on each call and draws it into page_, which
 * is then handed to the shared message handler. The buttons change index_, weapon_, firstPage_ or
 * secondPage_ and then redraw; if the redraw fails, the window ends. After a change of troop or
 * weapon, UpdateNavigation must follow, because it refreshes the stored neighbours and the
 * buttons' visibility.
 */
#include "game/windows/troop_detail_window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "classlib/app.h"
#include "classlib/error.h"
#include "game/controls/image_button.h"
#include "game/controls/picture_window_support.h"
#include "game/state/game.h"
#include "game/state/game_progress.h"
#include "game/state/master/my_troop.h"
#include "game/state/master/weapon.h"
#include "game/state/pictures/game_pictures.h"
#include "game/state/troops/troop.h"
#include "game/windows/weapon_capability_pages.h"

using namespace nrxc;

namespace {

constexpr const char* kPlacementName = "TroopInfo";

// One format serves for one or two numbers: a surplus b is ignored by snprintf. Text beyond 47
// characters is cut off, not written past the buffer.
std::string Format(const char* format, int a, int b = 0) {
  char text[48];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

// Memory context over the page for one drawing pass.
struct PageDC {
  // dc must stay declared before old: members are initialised in declaration order, and old is the
  // result of selecting the page into dc.
  HDC dc;
  HGDIOBJ old;
  PageDC(HBITMAP page) : dc(CreateCompatibleDC(nullptr)), old(SelectObject(dc, page)) {}
  ~PageDC() {
    // The page has to leave the context before the context goes, since GDI lets a bitmap be
    // selected into only one context at a time and will not delete one that is still selected.
    SelectObject(dc, old);
    DeleteDC(dc);
  }
};

}  // namespace

// Counts the units that still have strength, not the strength itself: units of 10, 0 and 3 give 2.
int NRXCTroopInfoRecord::LivingUnits() const {
  int n = 0;
  for (int u : units) n += u != 0;
  return n;
}

NRXCTroopInfoWindow::NRXCTroopInfoWindow(ktCWindow* parentWindow, int table, int index, int source, int modelessFlag)
    : NRXCDialog(kTemplate, parentWindow, modelessFlag),
      game_(dynamic_cast<NRXCGame*>(theApp.dataObject)),
      table_(table),
      index_(index),
      myTroop_(table == 9),
      source_(source) {
  // The page picture: a copy of the page file the drawing goes into.
  HDC screen = GetDC(nullptr);
  // Made from the screen context to get a colour bitmap; a fresh memory context would yield a
  // monochrome one.
  page_ = CreateCompatibleBitmap(screen, kPageWidth, kPageHeight);
  ReleaseDC(nullptr, screen);
  bool loaded = false;
  if (page_) {
    PageDC pdc(page_);
    loaded = info_page::BitmapFilePart(pdc.dc, "info_butai.bmp", 0, 0, RECT{0, 0, kPageWidth, kPageHeight}, false);
  }
  // The load above is a trial run. If it fails, page_ goes back to null, which OnInitDialog takes
  // as the sign to warn and close. The deletion waits until the PageDC block has ended, because a
  // selected bitmap cannot be deleted.
  if (!loaded && page_) {
    DeleteObject(page_);
    page_ = nullptr;
  }
  TakeRecord();
  firstPage_ = 0;
  secondPage_ = 2;
}

NRXCTroopInfoWindow::~NRXCTroopInfoWindow() {
  if (page_) DeleteObject(page_);
}

// An index outside its table, or a missing game, gives the default record with exists false, so
// callers need no range check of their own.
NRXCTroopInfoRecord NRXCTroopInfoWindow::Record(int index) const {
  NRXCTroopInfoRecord r;
  if (!game_ || index < 0) return r;
  if (myTroop_) {
    // A my-troop entry fills only part of the record. Position, fatigue, jamming, transport goal
    // and cargo keep their defaults, and present is false, so the page shows dashes for the
    // position.
    if (index >= kMyTroopCapacity) return r;
    const NRXCMyTroop& e = game_->Master().myTroops[index];
    r.exists = true;
    r.present = false;
    std::memcpy(&r.registration, e.bytes, sizeof r.registration);
    std::memcpy(r.name, e.NameField(), NRXCMyTroop::kNameSize);
    r.weaponId = e.WeaponId();
    r.experience = e.Experience();
    for (int u = 0; u < 10; ++u) r.units[u] = e.UnitStrength(u);
    r.pack = e.Pack();
    for (int s = 0; s < 5; ++s) r.ammo[s] = e.Ammo(s);
    r.fuel = e.Fuel();
    r.maxUnits = e.MaxUnits();
    return r;
  }
  const NRXCTroop* t = nullptr;
  // For source 1 the index alone picks the troop. table_ plays no part in the lookup here and only
  // serves for the side's icon row and the cargo page.
  if (source_ == 1) {
    if (index < static_cast<int>(game_->GetCarryOverCount())) t = game_->GetCarryOverTroop(index);
  } else if (table_ >= 0 && table_ < 9 && index < game_->Troops().GetTroopCount(table_)) {
    t = game_->Troops().GetTroop(table_, index);
  }
  if (!t) return r;
  r.exists = true;
  r.gone = t->Appearance() == 0;
  r.present = t->IsOnMap();
  std::memcpy(r.name, t->name, sizeof t->name);
  r.weaponId = t->weaponId;
  r.col = t->col, r.row = t->row;
  r.pack = t->pack;
  for (int s = 0; s < 5; ++s) r.ammo[s] = t->ammo[s];
  r.fuel = t->fuel;
  r.experience = t->experience;
  r.fatigue = t->fatigue;
  r.jammed = t->jammedBy != 0;
  for (int u = 0; u < 10; ++u) r.units[u] = t->units[u];
  r.maxUnits = t->maxUnits;
  r.hasTransportGoal = t->IsTransportTroop();
  r.transportCol = t->transportCol, r.transportRow = t->transportRow;
  r.registration = t->distinction;
  std::copy(std::begin(t->cargo), std::end(t->cargo), r.cargo);
  return r;
}

// Resets the shown weapon to the troop's own, which also undoes a switch to the other form. The
// pack is clamped because it is used as an index: a stored value of -1 becomes 0, and one past the
// end becomes the last pack.
void NRXCTroopInfoWindow::TakeRecord() {
  const NRXCTroopInfoRecord r = Record(index_);
  pack_ = std::clamp(r.pack, 0, kWeaponPackCount - 1);
  weapon_ = r.weaponId;
}

int NRXCTroopInfoWindow::OnInitDialog() {
  HWND owner = parent ? parent->GetHandle() : nullptr;
  // Both are settled by the constructor, which has no way to report failure, so the check falls to
  // the first moment a message can be shown.
  if (!page_ || !game_) {
    info_page::GameMessageBox(game_, owner, "メモリが不足しています。ウィンドウを開くことができません。", "注意",
                              MB_OK | MB_ICONWARNING);
    // Closed once the creation has returned: the object may not go away
    // under its own initialisation.
    result = 0;
    PostMessageA(handle, WM_CLOSE, 0, 0);
    return 1;
  }
  info_page::CentreOnOwner(handle, owner, kPageWidth, kPageHeight);
  TakeRecord();
  try {
    // The page is drawn before the buttons exist; both steps can throw, and either failure ends in
    // the same warning and posted close.
    DrawPage();
    CreateButtons();
  } catch (ktCError* e) {
    ktCError::Take(e);
    info_page::GameMessageBox(game_, owner, "メモリが不足しています。ウィンドウを開くことができません。", "注意",
                              MB_OK | MB_ICONWARNING);
    result = 0;
    PostMessageA(handle, WM_CLOSE, 0, 0);
    return 1;
  }
  info_page::PlaceInWorkArea(*this, kPlacementName);
  return 1;
}

void NRXCTroopInfoWindow::CreateButtons() {
  buttons_.Create(this,
                  {{kPrevious, 80, 0, 456, 8},
                   {kNext, 80, 1, 544, 8},
                   {kClose, 80, 4, 632, 8},
                   {kOtherForm, 56, 0, 377, 52},
                   {kBadgesPage, 72, 0, 152, 322},
                   {kMovePage, 72, 1, 224, 322},
                   {kPackPage, 72, 2, 508, 214},
                   {kCargoPage, 72, 3, 580, 214}},
                  kPack0);
  // The pack shown is the troop's own: its buttons only show which it is.
  for (int i = 0; i < 4; ++i)
    if (NRXCImageButton* b = buttons_.Get(kPack0 + i)) EnableWindow(b->GetHandle(), FALSE);
  // These two held buttons must agree with the pages the constructor chose: firstPage_ 0 is the
  // badges page and secondPage_ 2 the pack page.
  Hold(kBadgesPage, kMovePage);
  Hold(kPackPage, kCargoPage);
  UpdateNavigation();
}

void NRXCTroopInfoWindow::End() {
  result = 0;
  Destroy();
}

void NRXCTroopInfoWindow::Hold(int pressed, int released) { buttons_.Hold(pressed, released); }

// The record is read afresh, so fuel, units and position are those of this moment, while weapon_
// and pack_ come from the window. After a switch to the other form the page therefore shows the
// other weapon's tables beside the troop's own stocks.
bool NRXCTroopInfoWindow::DrawPage() {
  const NRXCTroopInfoRecord r = Record(index_);
  if (!myTroop_ && (!r.exists || r.gone)) {
    info_page::GameMessageBox(game_, handle, "すでにこの部隊は全滅しています。部隊詳細情報を閉じます。", "警告",
                              MB_OK | MB_ICONWARNING);
    return false;
  }
  // Without a page or a game there is nothing to draw into, but that is no sign that the troop is
  // lost, so the answer is still true and callers do not close the window.
  if (!page_ || !game_) return true;
  const NRXCWeapon* w = game_->Master().WeaponById(weapon_);
  PageDC pdc(page_);
  // The template is laid over the whole page first. It wipes the previous drawing, which would
  // otherwise show through the transparent text. If the weapon is unknown, the bare template is
  // what remains.
  info_page::BitmapFilePart(pdc.dc, "info_butai.bmp", 0, 0, RECT{0, 0, kPageWidth, kPageHeight}, false);
  HGDIOBJ oldFont = SelectObject(pdc.dc, game_->GetFont(kPageFont14));
  SetTextColor(pdc.dc, kPageWhite);
  SetBkMode(pdc.dc, TRANSPARENT);
  if (w) {
    const bool highlight = !myTroop_ && r.registration > 0;
    DrawWeaponSummary(pdc.dc, *game_, *w, myTroop_ ? 9 : table_, highlight ? 1 : 0);
    if (firstPage_ == 1)
      DrawWeaponMoveCosts(pdc.dc, *game_, pack_, *w);
    else
      DrawWeaponAbilityBadges(pdc.dc, *game_, *w);
    if (secondPage_ == 3) {
      DrawCargoPage(pdc.dc, r, *w);
    } else {
      NRXCTroopStocks stocks;
      std::copy(std::begin(r.ammo), std::end(r.ammo), stocks.ammo);
      stocks.fuel = r.fuel;
      DrawWeaponPackPanel(pdc.dc, *game_, pack_, *w, &stocks);
    }
    DrawWeaponArmamentTable(pdc.dc, *game_, pack_, *w);
    DrawTroopBlock(pdc.dc, r, *w);
  }
  // The font belongs to the game, so the old one goes back before the PageDC destructor deletes
  // the context.
  SelectObject(pdc.dc, oldFont);
  return true;
}

void NRXCTroopInfoWindow::DrawTroopBlock(HDC dc, const NRXCTroopInfoRecord& r, const NRXCWeapon& w) {
  using info_page::Text;
  const bool highlight = !myTroop_ && r.registration > 0;
  Text(dc, RECT{456, 46, 680, 60}, r.name, highlight ? kPageCyan : kPageWhite);
  // The level cells run from right to left in the picture, 16 pixels apart: level 0 starts at x
  // 320, level 3 at 272 and level 5 at 240. The clamp keeps the source inside that strip.
  const int level = std::clamp(ExperienceLevel(r.experience), 0, 5);
  info_page::GamePictureCell(dc, *game_, NRXCGamePictures::kPictureInfoButtons, 490, 66,
                             RECT{320 - 16 * level, 54, 336 - 16 * level, 70});
  const bool rule = game_->RuleOption(kRuleExperience) != 0;
  Text(dc, RECT{572, 68, 621, 82}, ExperienceText(r.experience, rule).c_str(), kPageWhite, true);
  if (rule) {
    // The bar is joined from a filled cell and an empty cell of the same 80-pixel width. With f at
    // 30, the filled part covers x 624 to 654, and the empty part goes on from 654, taken from
    // column 374 of its own row. At 0 or 80 one of the two has no width and is left out.
    const int f = ExperienceBar(r.experience);
    if (f > 0) info_page::GamePictureCell(dc, *game_, NRXCGamePictures::kPictureInfoButtons, 624, 70, RECT{344, 86, 344 + f, 96});
    if (f < 80)
      info_page::GamePictureCell(dc, *game_, NRXCGamePictures::kPictureInfoButtons, 624 + f, 70, RECT{344 + f, 96, 424, 106});
  } else {
    info_page::GamePictureCell(dc, *game_, NRXCGamePictures::kPictureInfoButtons, 624, 70, RECT{344, 96, 424, 106});
  }
  const int units = r.LivingUnits(), max = r.maxUnits;
  Text(dc, RECT{490, 90, 504, 104}, Format("%2d", units).c_str(), StockColor(max, units, kPageWhite), true);
  Text(dc, RECT{504, 90, 525, 104}, Format("/%2d", max).c_str(), kPageWhite, true);
  Text(dc, RECT{580, 90, 594, 104}, Format("%2d", myTroop_ ? 0 : r.fatigue).c_str(), kPageWhite, true);
  info_page::GamePictureCell(dc, *game_, NRXCGamePictures::kPictureInfoButtons, 648, 86,
                             r.jammed ? RECT{296, 36, 352, 54} : RECT{240, 36, 296, 54});
  const std::string position =
      !myTroop_ && r.present ? Format("X:%03d,Y:%03d", r.col, r.row) : std::string("X: - ,Y: - ");
  Text(dc, RECT{524, 112, 615, 126}, position.c_str(), kPageWhite);
  const int layer = std::clamp<int>(w.layer, 0, 5);
  info_page::GamePictureCell(dc, *game_, NRXCGamePictures::kPictureInfoButtons, 648, 108,
                             RECT{352 + 56 * layer, 36, 408 + 56 * layer, 54});
  // Carry-over troops are opened with their side as the table.
  const int row = table_ < 0 || table_ > 7 ? 0 : table_ + 1;
  // The unit array holds ten entries, so a larger figure in the weapon data must not drive the
  // loop past it.
  const int perTroop = std::min<int>(w.unitsPerTroop, 10);
  for (int g = 0; g < perTroop; ++g) {
    if (r.units[g] == 0) continue;
    // Two rows of five: unit 7 lands in column 2 of the second row, at x 588 and y 154. A unit
    // without strength is skipped but keeps its place, so the others do not move up.
    const int x = 504 + 42 * (g % 5), y = 132 + 22 * (g / 5);
    info_page::CategoryIcon(dc, *game_, x, y, w.IconIndex(*game_, 1), row);
    Text(dc, RECT{x + 18, y + 2, x + 32, y + 16}, Format("%2d", r.units[g]).c_str(), kPageWhite);
  }
  if (!myTroop_ && r.hasTransportGoal)
    Text(dc, RECT{524, 178, 601, 192}, Format("X:%03d,Y:%03d", r.transportCol, r.transportRow).c_str(), kPageWhite);
}

// With the experience rule off, or at level 5 and above, there is no next step to count towards,
// so dashes take the place of the numbers.
std::string NRXCTroopInfoWindow::ExperienceText(int points, bool rule) {
  if (!rule || ExperienceLevel(points) >= 5) return "---/---";
  int done = 0, span = 0;
  ExperienceProgressParts(points, &done, &span);
  return Format("%3d/%3d", done, span);
}

// Scales a percentage to 80 pixels, rounding down: 50 gives 40, and 99 gives 79. The clamp keeps
// both parts of the bar from getting a negative width.
int NRXCTroopInfoWindow::ExperienceBar(int points) { return std::clamp(ExperienceProgress(points) * 80 / 100, 0, 80); }

void NRXCTroopInfoWindow::DrawCargoPage(HDC dc, const NRXCTroopInfoRecord& r, const NRXCWeapon& w) {
  if (myTroop_) return;
  // The smaller font is for this page only. The 14-point one has to be selected again at the end,
  // because DrawPage goes on to the armament table and the troop block with the same context.
  SelectObject(dc, game_->GetFont(kPageFont12));
  info_page::BitmapFilePart(dc, "info_carry.bmp", 444, 204, RECT{0, 0, 272, 256}, false);
  bool hasSlot = false;
  for (int k = 0; k < kWeaponCarrySlotCount; ++k) hasSlot |= w.carryAccept[k] != 0;
  if (hasSlot) {
    const int view = game_->Progress().viewSide;
    const int side = table_;
    // Cargo is readable when the viewing side is 8, the carrier's own side or an ally of it.
    const bool visible = view == 8 || view == side || game_->IsAllied(side, view);
    int y = 264;
    for (int k = 0; k < 8; ++k) {
      // All eight lines are filled with question marks whatever is loaded, so even the number of
      // carried troops stays hidden from the other side.
      if (!visible) {
        info_page::Text(dc, RECT{476, 268 + 20 * k, 668, 280 + 20 * k}, "？？？？？？？？？？？？？？？？", kPageWhite);
        continue;
      }
      if (!r.cargo[k]) continue;
      // Cargo of the carrier's table (a carry-over carrier's is in the
      // carry-over table), or of the civilians' for the 0x8000 form.
      const bool civilian = (r.cargo[k] & 0x8000) != 0;
      const int t = civilian ? 8 : side;
      // Cargo references are stored one up, so that 0 can mean an empty slot; the top bit selects
      // table 8. For example 0x0003 is index 2 of the carrier's table and 0x8003 is index 2 of
      // table 8. A bare 0x8000 gives -1, which the range checks below turn away.
      const int ci = (r.cargo[k] & 0x7FFF) - 1;
      const NRXCTroop* c = nullptr;
      if (!civilian && source_ == 1) {
        if (ci >= 0 && ci < game_->GetCarryOverCount()) c = game_->GetCarryOverTroop(ci);
      } else if (t >= 0 && t <= 8 && ci >= 0 && ci < game_->Troops().GetTroopCount(t)) {
        c = game_->Troops().GetTroop(t, ci);
      }
      if (!c) continue;
      const NRXCWeapon* cw = game_->Master().WeaponById(c->weaponId);
      if (cw) info_page::CategoryIcon(dc, *game_, 456, y, cw->IconIndex(*game_, 1), t == 8 ? 0 : t + 1);
      char name[35] = {};
      std::memcpy(name, c->name, sizeof c->name);
      info_page::Text(dc, RECT{476, y + 4, 668, y + 16}, name, c->distinction > 0 ? kPageCyan : kPageWhite);
      const int units = c->LivingUnits(), max = c->maxUnits;
      info_page::Text(dc, RECT{674, y + 4, 686, y + 16}, Format("%2d", units).c_str(), StockColor(max, units, kPageWhite),
                      true);
      info_page::Text(dc, RECT{686, y + 4, 704, y + 16}, Format("/%2d", max).c_str(), kPageWhite, true);
      // y moves on only after a troop has been drawn, so empty or unresolved slots leave no gaps
      // in the list.
      y += 20;
    }
  }
  SelectObject(dc, game_->GetFont(kPageFont14));
}

// Both results are -1 unless a neighbour is found. An opener's list takes precedence and is
// followed as it stands; without one, the side's troop order is used and troops that are off the
// map are passed over.
void NRXCTroopInfoWindow::FindNeighbours(int* p, int* n) const {
  *p = *n = -1;
  if (!game_) return;
  if (list) {
    const int length = static_cast<int>(list->size());
    // An index that is not in the list stays at length, which makes the last entry the previous
    // one and leaves no next: with 4, 7, 9 in the list and index 5, previous is 9. An empty list
    // gives neither.
    int i = length;
    for (int k = 0; k < length; ++k)
      if ((*list)[k] == index_) {
        i = k;
        break;
      }
    if (i > 0 && i <= length) *p = (*list)[i - 1];
    if (i < length - 1) *n = (*list)[i + 1];
    return;
  }
  if (myTroop_ || source_ == 1 || table_ < 0 || table_ > 8) return;
  const int view = game_->Progress().viewSide;
  // No stepping through the troops of a side that is neither the viewer's own nor allied, or the
  // buttons would lead to each of its troops in turn.
  if (view < 8 && view != table_ && !game_->IsAllied(table_, view)) return;
  const int count = game_->Troops().GetTroopCount(table_);
  auto present = [&](int i) { return i >= 0 && i < count && game_->Troops().GetTroop(table_, i)->IsOnMap(); };
  const std::vector<uint32_t>& order = game_->GetTroopOrder(table_);
  int at = -1;
  for (size_t k = 0; k < order.size(); ++k)
    if (TroopRefIndex(order[k]) == index_) {
      at = static_cast<int>(k);
      break;
    }
  // The troop is not in the order, so the nearest troops on the map by table index stand in.
  // Starting from the smaller of index_ and count keeps the downward search inside the table even
  // when index_ lies beyond its end.
  if (at < 0) {
    for (int i = std::min(index_, count) - 1; i >= 0; --i)
      if (present(i)) {
        *p = i;
        break;
      }
    for (int i = index_ + 1; i < count; ++i)
      if (present(i)) {
        *n = i;
        break;
      }
    return;
  }
  for (int k = at - 1; k >= 0; --k)
    if (present(TroopRefIndex(order[size_t(k)]))) {
      *p = TroopRefIndex(order[size_t(k)]);
      break;
    }
  for (size_t k = size_t(at) + 1; k < order.size(); ++k)
    if (present(TroopRefIndex(order[k]))) {
      *n = TroopRefIndex(order[k]);
      break;
    }
}

void NRXCTroopInfoWindow::UpdatePackButtons() {
  buttons_.ShowPacks(pack_, game_ ? game_->Master().WeaponById(weapon_) : nullptr, false);
}

// Run this after index_ or weapon_ changes: the previous and next buttons jump to the indices
// stored here and do not search again.
void NRXCTroopInfoWindow::UpdateNavigation() {
  FindNeighbours(&previous_, &next_);
  const NRXCWeapon* w = game_ ? game_->Master().WeaponById(weapon_) : nullptr;
  buttons_.Show(kPrevious, previous_ != -1);
  buttons_.Show(kNext, next_ != -1);
  buttons_.Show(kOtherForm, w && w->baseWeapon != 0);
  buttons_.Show(kCargoPage, w && w->CarrySlotCount() > 0);
  UpdatePackButtons();
}

int NRXCTroopInfoWindow::OnCommand(ktCMessage*, int id, int) {
  auto refresh = [&]() {
    // drawn stays false both when DrawPage reports a lost troop and when it throws, so both cases
    // close the window. Callers that go on to touch the buttons must test the result, since End
    // has already destroyed the window by then.
    bool drawn = false;
    try {
      drawn = DrawPage();
    } catch (ktCError* e) {
      // A picture that fails to load mid-way leaves a half page: close.
      ktCError::Take(e);
      info_page::GameMessageBox(game_, handle, "メモリが不足しています。ウィンドウを開くことができません。", "注意",
                                MB_OK | MB_ICONWARNING);
    }
    if (!drawn) {
      End();
      return false;
    }
    InvalidateRect(handle, nullptr, FALSE);
    UpdateWindow(handle);
    return true;
  };
  switch (id) {
    case kClose:
    case IDCANCEL:
      End();
      return 1;
    case kOtherForm: {
      const NRXCWeapon* w = game_ ? game_->Master().WeaponById(weapon_) : nullptr;
      // baseWeapon is stored one up, with 0 for none: 5 stands for weapon id 4. Only the shown
      // weapon changes; the troop and its pack stay as they are.
      if (w && w->baseWeapon) weapon_ = w->baseWeapon - 1;
      if (refresh()) UpdateNavigation();
      return 1;
    }
    case kPrevious:
    case kNext: {
      const int to = id == kPrevious ? previous_ : next_;
      if (to == -1) return 1;
      index_ = to;
      TakeRecord();
      // game_ needs no check here: FindNeighbours leaves both neighbours at -1 without a game, and
      // that case has already returned.
      const NRXCWeapon* w = game_->Master().WeaponById(weapon_);
      // The cargo button is hidden for a weapon without carrying slots, so the page has to fall
      // back to the pack view before it is redrawn; otherwise the cargo page would stay up with
      // its button gone.
      if ((!w || w->CarrySlotCount() == 0) && secondPage_ == 3) {
        secondPage_ = 2;
        Hold(kPackPage, kCargoPage);
      }
      if (!refresh()) return 1;
      UpdateNavigation();
      return 1;
    }
    case kBadgesPage:
    case kMovePage:
      Hold(id, id == kBadgesPage ? kMovePage : kBadgesPage);
      firstPage_ = id == kBadgesPage ? 0 : 1;
      refresh();
      return 1;
    case kPackPage:
    case kCargoPage:
      Hold(id, id == kPackPage ? kCargoPage : kPackPage);
      secondPage_ = id == kPackPage ? 2 : 3;
      if (refresh()) UpdatePackButtons();
      return 1;
    default:
      return 0;
  }
}

int NRXCTroopInfoWindow::OnMessage(ktCMessage* msg) {
  const int answered = AnswerDetailWindowMessage(*this, msg, page_, RECT{0, 0, kPageWidth, kPageHeight}, kPlacementName,
                                                 buttons_, [this] { End(); });
  // A negative answer means the shared handler did not deal with the message; it is passed on as
  // 0, unhandled.
  return answered < 0 ? 0 : answered;
}

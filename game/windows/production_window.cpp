/*
 * Runs two modal dialogs for one hex: one in which a side buys troops, and one that places a
 * weapon's troop without a price. Both show weapons in an owner-drawn list whose rows hold indices
 * into the dialog's own weapon vector, so sorting rearranges the vector and repaints the rows. The
 * production dialog works on its own copies of funds and troop counts. Without the storage rule a
 * purchase goes to the game at once and closes the dialog; with it, purchases collect as order
 * rows in a second list, beside a parallel array of packs, and reach the game only on OK. Both
 * dialogs hold the map input flag at 0 while they live and report success through their result.
 */
#include "game/windows/production_window.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "classlib/app.h"
#include "game/controls/image_button.h"
#include "game/controls/picture_panels.h"
#include "game/controls/picture_window_support.h"
#include "game/state/game.h"
#include "game/state/master/land_type.h"
#include "game/state/master/product_type.h"
#include "game/state/master/weapon.h"
#include "game/state/master/weapon_queries.h"
#include "game/state/troops/supply_order.h"
#include "game/windows/arm_change_window.h"
#include "game/windows/weapon_capability_pages.h"
#include "game/windows/game_running_watch.h"

using namespace nrxc;

namespace {

constexpr int kControlFont = 6;  // 12 pixels
constexpr int kWeaponIdsOffered = 10000;  // the player's own weapons are never offered here
constexpr int kLandAirport = 16;
constexpr int kLandPort = 17;
constexpr int kUnitChoices = 10;
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kGreyText = RGB(128, 128, 128);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kStoredText = RGB(160, 160, 160);
const char* const kWarning = "警告";

// The length is bounded by the field size, so a name that fills its field without a terminating
// zero is still read correctly.
std::string Name(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

// A weapon with 0 units per troop counts as 1, so the number of units bought never drops to 0 in
// Produce.
int UnitsPerTroop(const NRXCWeapon& w) { return w.unitsPerTroop == 0 ? 1 : w.unitsPerTroop; }

HWND MainWindowOr(ktCWindow* fallback) {
  if (theApp.mainWindow && theApp.mainWindow->GetHandle()) return theApp.mainWindow->GetHandle();
  return fallback ? fallback->GetHandle() : nullptr;
}

// Sorts the ids by selection as the game's lists do: the candidate of each
// place is replaced by every later element it is not less than, so among
// equal elements the last comes first.
template <typename Less>
void SelectionSortBy(std::vector<int>& list, Less less) {
  // Writing the bound as i + 1 < size keeps an empty list from wrapping around. Of two equal
  // elements a, b the later one is picked first, so they come out as b, a.
  for (size_t i = 0; i + 1 < list.size(); ++i) {
    size_t pick = i;
    for (size_t j = i + 1; j < list.size(); ++j)
      if (!less(list[pick], list[j])) pick = j;
    std::swap(list[i], list[pick]);
  }
}

// An owner-drawn list box control of the window, made at the client
// rectangle (x, y, width, height) widened by its borders.
void CreateListAt(ktCControl* list, int x, int y, int width, int height, int rowHeight) {
  // The extended style is set before the frame is computed, so that the computed border and the
  // created window agree and the client area gets the size asked for.
  list->exStyle = WS_EX_CLIENTEDGE;
  RECT r{x, y, x + width, y + height};
  AdjustWindowRectEx(&r, list->style | WS_CHILD, FALSE, list->exStyle);
  list->CreateAt(ktCWindowRect{int(r.left), int(r.top), int(r.right - r.left), int(r.bottom - r.top)});
  if (list->handle) SendMessageA(list->handle, LB_SETITEMHEIGHT, 0, rowHeight);
}

void SetText(HWND control, const char* text) {
  if (control) SetWindowTextA(control, text);
}

// The hex's terrain tile and land-type name, shared by both windows.
void MakeHexControls(ktCWindow* window, NRXCGame& game, int col, int row, int tileX, int nameX, int nameY,
                     int nameWidth, int tileId, int nameId, HFONT font) {
  (new NRXCTerrainTilePanel(window, tileId, tileX, 8, col, row))->heapOwned = 1;
  // A hex without a land type gets an empty label, so the control exists either way.
  const NRXCLandType* land = game.EffectiveLandType(col, row);
  MakeDialogControl(window->GetHandle(), "Static", land ? Name(land->name, sizeof land->name).c_str() : "",
              SS_LEFT | SS_NOPREFIX, nameX, nameY, nameWidth, 14, nameId, font);
}

}  // namespace

// ---- The weapon rows ----

NRXCProductionListBox::NRXCProductionListBox(ktCWindow* parentWindow, int id, NRXCGame& game, int side,
                                             const std::vector<int>* weapons)
    : ktCControl("ListBox", parentWindow, id,
                 LBS_NOTIFY | LBS_USETABSTOPS | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER |
                     LBS_OWNERDRAWFIXED | WS_TABSTOP),
      game_(game),
      weapons_(weapons),
      side_(side) {}

NRXCProductionListBox::~NRXCProductionListBox() {
  // OnDrawItem takes the bitmap out of its DC after each row, so it is free to be deleted here.
  if (rowPicture_) DeleteObject(rowPicture_);
}

// A side out of range or without data costs 0. Drawing, buying and refunding all go through this
// method, which keeps the price shown, the price taken and the price given back the same.
int NRXCProductionListBox::Price(const NRXCGame& game, const NRXCWeapon& w, int side, int units) {
  const NRXCSide* s = side >= 0 && side < kSideCount ? game.GetSide(side) : nullptr;
  if (!s) return 0;
  return TroopRefillCost(w, *s, units, w.unitsPerTroop);
}

void NRXCProductionListBox::OnDrawItem(DRAWITEMSTRUCT* item) {
  // An empty list box asks for item -1 when it only wants its focus drawn.
  if (!item || int(item->itemID) < 0 || !weapons_) return;
  // The item data is a position in the weapon vector, not a weapon id. The row shows whatever
  // weapon stands at that position now, which is how a sort becomes visible without refilling the
  // list box.
  const size_t k = size_t(item->itemData);
  if (k >= weapons_->size()) return;
  const int id = (*weapons_)[k];
  const NRXCWeapon* w = game_.Master().WeaponById(id);
  if (!w) return;
  // The bitmap is made from the list's DC because a fresh memory DC is monochrome. It is kept for
  // later rows, while the DC is made anew for each row.
  if (!rowPicture_) rowPicture_ = CreateCompatibleBitmap(item->hDC, kRowWidth, kRowHeight);
  HDC dc = CreateCompatibleDC(item->hDC);
  if (!rowPicture_ || !dc) {
    if (dc) DeleteDC(dc);
    return;
  }
  HGDIOBJ oldPicture = SelectObject(dc, rowPicture_);
  RECT all{0, 0, kRowWidth, kRowHeight};
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  FillRect(dc, &all, white);
  DeleteObject(white);
  HPEN grey = CreatePen(PS_SOLID, 1, kGreyText);
  HGDIOBJ oldPen = SelectObject(dc, grey);
  MoveToEx(dc, 0, kRowHeight - 1, nullptr);
  LineTo(dc, kRowWidth, kRowHeight - 1);
  // A pen cannot be deleted while it is selected, so the old one goes back first.
  SelectObject(dc, oldPen);
  DeleteObject(grey);
  // The last argument is the side plus one, with 0 for a side out of range.
  info_page::CategoryIcon(dc, game_, 0, 0, w->IconIndex(game_, 1), side_ >= 0 && side_ < kSideCount ? side_ + 1 : 0);
  const int price = Price(game_, *w, side_, unitCount);
  COLORREF color = kBlack;
  // The layer is checked against 16 before it is used as a shift count, because the mask has 16
  // bits. Grey takes precedence over red: a weapon whose layer is closed stays grey even when the
  // funds are short as well.
  if (w->layer >= 16 || !(layerMask & (1u << w->layer)))
    color = kGreyText;
  else if (funds < price)
    color = kRed;
  HFONT font = game_.GetFont(kControlFont);
  DrawPlayText(dc, RECT{16, 1, 128, 15}, WeaponTypeName(w->weaponType), color, font, DT_LEFT);
  DrawPlayText(dc, RECT{103, 1, 368, 15}, Name(w->name, sizeof w->name).c_str(), color, font, DT_LEFT);
  if (showPrice) {
    char text[16];
    std::snprintf(text, sizeof text, "%6d", price);
    DrawPlayText(dc, RECT{368, 1, 436, 15}, text, color, font, DT_CENTER);
  }
  HPEN black = CreatePen(PS_SOLID, 1, kBlack);
  oldPen = SelectObject(dc, black);
  for (int x : {100, 372}) {
    MoveToEx(dc, x, 0, nullptr);
    LineTo(dc, x, kRowHeight);
  }
  SelectObject(dc, oldPen);
  DeleteObject(black);
  // The inversion comes after all drawing, so text, icon and lines are reversed together.
  if (item->itemState & ODS_SELECTED) InvertRect(dc, &all);
  // The finished row is copied in one step, so the list never shows a half-drawn one.
  BitBlt(item->hDC, item->rcItem.left, item->rcItem.top, kRowWidth, kRowHeight, dc, 0, 0, SRCCOPY);
  // The row bitmap outlives this DC and has to be taken out of it before the DC is deleted.
  SelectObject(dc, oldPicture);
  DeleteDC(dc);
}

// ---- The storage rows ----

NRXCProductionStockListBox::NRXCProductionStockListBox(ktCWindow* parentWindow, int id, NRXCGame& game, int side)
    : ktCControl("ListBox", parentWindow, id,
                 LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | LBS_OWNERDRAWFIXED | WS_TABSTOP),
      game_(game),
      side_(side) {}

// Packs a garrison slot into one item value: the table plus one in the high word with bit 31 set,
// the index in the low word. Table 2, index 5 becomes 0x80030005. The set bit tells these rows
// apart from the orders of OrderItem.
int32_t NRXCProductionStockListBox::StoredItem(int table, int index) {
  return static_cast<int32_t>((static_cast<uint32_t>((table + 1) | 0x8000) << 16) | (uint32_t(index) & 0xFFFF));
}

// Packs an order: the units in the high word, cut to 15 bits so that bit 31 stays clear, and the
// weapon id plus one in the low word. Ten units of weapon 41 become 0x000A002A.
int32_t NRXCProductionStockListBox::OrderItem(int weaponId, int units) {
  return static_cast<int32_t>((uint32_t(units & 0x7FFF) << 16) | (uint32_t(weaponId + 1) & 0xFFFF));
}

// Draws a row straight into the list's DC. An order is black and takes its data from the weapon,
// while a troop already in the building is grey and takes its data from the troop tables. A row
// whose weapon or troop cannot be found stays blank above its bottom line.
void NRXCProductionStockListBox::OnDrawItem(DRAWITEMSTRUCT* item) {
  if (!item || int(item->itemID) < 0) return;
  HDC dc = item->hDC;
  const RECT r = item->rcItem;
  const int x = r.left, y = r.top;
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  FillRect(dc, &r, white);
  DeleteObject(white);
  HPEN grey = CreatePen(PS_SOLID, 1, kGreyText);
  HGDIOBJ oldPen = SelectObject(dc, grey);
  MoveToEx(dc, r.left, r.bottom - 1, nullptr);
  LineTo(dc, r.right, r.bottom - 1);
  SelectObject(dc, oldPen);
  DeleteObject(grey);
  HFONT font = game_.GetFont(kControlFont);
  const int32_t data = static_cast<int32_t>(item->itemData);
  char text[32];
  int units = 0;
  if (IsOrder(data)) {
    const int weaponId = OrderWeapon(data);
    const NRXCWeapon* w = game_.Master().WeaponById(weaponId);
    if (!w) return;
    DrawUnitIconOver(game_, dc, x, y, side_, weaponId);
    DrawPlayText(dc, RECT{x + 32, y + 2, x + 224, y + 14}, Name(w->name, sizeof w->name).c_str(), kBlack, font,
                 DT_LEFT);
    DrawPlayText(dc, RECT{x + 32, y + 16, x + 224, y + 28}, "生産中", kBlack, font, DT_LEFT);
    // With the initial production rule on, an order given in turn 1 shows 1 turn; otherwise the
    // weapon's own production time is shown.
    if (game_.RuleOption(kRuleProductionCount)) {
      const int turns =
          game_.RuleOption(kRuleInitialProduction) && game_.Progress().turn == 1 ? 1 : w->ProductionTurns();
      std::snprintf(text, sizeof text, "%3dﾀｰﾝ", turns);
      DrawPlayText(dc, RECT{x + 116, y + 16, x + 152, y + 28}, text, kBlack, font, DT_LEFT);
    }
    units = OrderUnits(data);
  } else {
    const int table = StoredTable(data), index = StoredIndex(data);
    // Table and index come out of the packed value, so both are checked before the troop is looked
    // up.
    if (!NRXCTroopTables::IsTroopTable(table) || index >= kTroopSlots) return;
    const NRXCTroop* t = game_.Troops().GetTroop(table, index);
    if (!t) return;
    // The table number also serves as the side for the icon. A troop whose weapon is unknown is
    // listed without one.
    if (game_.Master().WeaponById(t->weaponId)) DrawUnitIconOver(game_, dc, x, y, table, t->weaponId);
    DrawPlayText(dc, RECT{x + 32, y + 2, x + 224, y + 14}, Name(t->name, sizeof t->name).c_str(), kStoredText, font,
                 DT_LEFT);
    // A troop with the production flag but no turns left is shown as stored, like one that was
    // never in production.
    if ((t->flags & kTroopInProduction) && t->productionTurns > 0) {
      DrawPlayText(dc, RECT{x + 32, y + 16, x + 224, y + 28}, "生産中", kStoredText, font, DT_LEFT);
      std::snprintf(text, sizeof text, "%3dﾀｰﾝ", int(t->productionTurns));
      DrawPlayText(dc, RECT{x + 116, y + 16, x + 152, y + 28}, text, kStoredText, font, DT_LEFT);
    } else {
      DrawPlayText(dc, RECT{x + 32, y + 16, x + 68, y + 28}, "収納中", kStoredText, font, DT_LEFT);
    }
    // A stored troop shows the units it still has, whereas an order shows the number ordered.
    units = t->LivingUnits();
  }
  std::snprintf(text, sizeof text, "%2d機", units);
  DrawPlayText(dc, RECT{x + 80, y + 16, x + 104, y + 28}, text, IsOrder(data) ? kBlack : kStoredText, font, DT_LEFT);
  if (item->itemState & ODS_SELECTED) InvertRect(dc, &r);
}

// ---- The production window ----

NRXCProductionWindow::NRXCProductionWindow(ktCWindow* parentWindow, NRXCGame& game, int col, int row)
    : ktCModalDialog(kTemplate, parentWindow, nullptr),
      owner_(parentWindow),
      game_(game),
      col_(col),
      row_(row),
      side_(game.Progress().currentSide),
      savedMapInput_(game.mapInputFlag) {
  // The initializer list has already saved the flag; the destructor puts it back, whichever way
  // the dialog ends.
  game_.mapInputFlag = 0;
  if (side_ >= 0 && side_ < kSideCount) {
    const NRXCSide* s = game_.GetSide(side_);
    troops_ = game_.CountTroops(side_);
    produced_ = s->troopsProduced;
    // The side's funds are unsigned. Capping them keeps large sums positive in the int copy:
    // 3000000000 becomes 2147483647.
    funds_ = int(std::min<uint32_t>(s->funds, INT_MAX));
  }
  storage_ = game_.RuleOption(kRuleStorage) != 0;
  // All layers are open when troops go into storage or when the stacking rule is off. Otherwise
  // only the free layers of the hex get their bit: with layer 1 occupied, bit 1 stays clear, and
  // weapons of layer 1 are drawn grey and refused by Produce.
  if (storage_ || !game_.RuleOption(kRuleStacking)) {
    layerMask_ = 0xFFFF;
  } else {
    for (int l = 0; l < kLayerCount; ++l)
      if (!game_.IsHexLayerOccupied(col_, row_, l)) layerMask_ = uint16_t(layerMask_ | (1u << l));
  }
}

NRXCProductionWindow::~NRXCProductionWindow() { game_.mapInputFlag = savedMapInput_; }

// Runs the dialog to its end. True means that it closed through a direct purchase or the OK of the
// storage form; cancelling, closing and a right click give false.
bool NRXCProductionWindow::Run(ktCWindow* parentWindow, NRXCGame& game, int col, int row) {
  NRXCProductionWindow window(parentWindow, game, col, row);
  window.DoModal();
  return window.result == 1;
}

bool NRXCProductionWindow::TypeBefore(const NRXCGame& game, int a, int b) {
  const NRXCWeapon* wa = game.Master().WeaponById(a);
  const NRXCWeapon* wb = game.Master().WeaponById(b);
  // A weapon that is not found sorts behind those that are, and two missing ones count as equal.
  if (!wa || !wb) return wa != nullptr;
  if (wa->weaponType != wb->weaponType) return wa->weaponType < wb->weaponType;
  return wa->listNumber < wb->listNumber;
}

// Compares with lstrcmpA, thus by the user's locale and not by byte value. There is no second key,
// so equal names fall in the order SelectionSortBy gives them.
bool NRXCProductionWindow::NameBefore(const NRXCGame& game, int a, int b) {
  const NRXCWeapon* wa = game.Master().WeaponById(a);
  const NRXCWeapon* wb = game.Master().WeaponById(b);
  if (!wa || !wb) return wa != nullptr;
  return lstrcmpA(Name(wa->name, sizeof wa->name).c_str(), Name(wb->name, sizeof wb->name).c_str()) < 0;
}

// Compares list price times units, the units being capped by the troop size. With 10 units chosen,
// a troop of 4 at 300 counts 1200 and follows a single unit at 1000; with 2 chosen it counts 600
// and comes first. This is why a new unit count calls for a new price sort.
bool NRXCProductionWindow::PriceBefore(const NRXCGame& game, int a, int b, int sortUnits) {
  const NRXCWeapon* wa = game.Master().WeaponById(a);
  const NRXCWeapon* wb = game.Master().WeaponById(b);
  if (!wa || !wb) return wa != nullptr;
  // The product is formed in 64 bits so that high prices cannot overflow.
  const int64_t pa = int64_t(std::min<int>(wa->unitsPerTroop, sortUnits)) * wa->price;
  const int64_t pb = int64_t(std::min<int>(wb->unitsPerTroop, sortUnits)) * wb->price;
  if (pa != pb) return pa < pb;
  return wa->listNumber < wb->listNumber;
}

// Collects the weapons on offer, then gives the list box one row for each. A weapon must be in the
// side's product type, be marked as in production and producible, and have a layer that the hex
// lets this side deploy on. The caller sorts afterwards, since the weapons come out in id order
// here.
void NRXCProductionWindow::FillWeapons() {
  weapons_.clear();
  if (side_ < 0 || side_ >= kSideCount) return;
  const NRXCProductType* type = game_.GetSideProductType(side_);
  const uint16_t capability = game_.GetDeployCapability(col_, row_, side_, 1, 0);
  for (int id = 0; id < kWeaponIdsOffered; ++id) {
    if (!type || !type->HasWeapon(id)) continue;
    const NRXCWeapon* w = game_.Master().WeaponById(id);
    if (!w || w->inProduct != 1 || !w->HasAttribute(kWeaponProducible)) continue;
    if (w->layer >= 16 || !(capability & (1u << w->layer))) continue;
    weapons_.push_back(id);
    if (w->OutranksBaseForm(game_) && w->baseWeapon != 0) {
      // The field holds the base weapon's id plus one, with 0 for none, so 42 stands for weapon
      // 41.
      const int other = int(w->baseWeapon) - 1;
      const NRXCWeapon* o = game_.Master().WeaponById(other);
      if (o && o->HasAttribute(kWeaponProducible)) weapons_.push_back(other);
    }
  }
  if (!list_ || !list_->handle) return;
  SendMessageA(list_->handle, LB_RESETCONTENT, 0, 0);
  // The list box stores no strings, so the value passed as the string becomes the item data: the
  // position in the vector.
  for (size_t i = 0; i < weapons_.size(); ++i) SendMessageA(list_->handle, LB_ADDSTRING, 0, LPARAM(i));
}

// Builds the form for either mode. The header buttons and the list must exist before the first
// sort, which latches a button and repaints the list, and the texts are filled in last, when their
// controls are there.
int NRXCProductionWindow::OnInitDialog() {
  const int width = storage_ ? kStorageWidth : kDirectWidth;
  const SIZE outer = OuterSizeForClient(handle, width, kHeight);
  CentreOnParent(*this, MainWindowOr(owner_), outer.cx, outer.cy);
  HFONT font = game_.GetFont(kControlFont);

  // This class deletes none of the controls it makes with new; each is marked heap-owned instead.
  auto own = [](ktCWindow* w) { w->heapOwned = 1; };
  own(new NRXCButton96x20(this, 0, kTypeHeaderId, 12, 10));
  own(new NRXCButton272x20(this, 0, kNameHeaderId, 108, 10));
  own(new NRXCButton68x20(this, 0, kPriceHeaderId, 380, 10));
  list_ = new NRXCProductionListBox(this, kListId, game_, side_, &weapons_);
  own(list_);
  CreateListAt(list_, 8, 30, 452, 238, NRXCProductionListBox::kRowHeight);
  list_->layerMask = layerMask_;
  // Ten units are set here by hand for the list and the sort, to match the combo box further down:
  // selecting its entry by message sends no change notification.
  list_->unitCount = kUnitChoices;
  list_->funds = funds_;
  sortUnits_ = kUnitChoices;

  FillWeapons();
  // Opens the list sorted by type, with that header latched.
  SortList(kTypeHeaderId);

  MakeHexControls(this, game_, col_, row_, 510, 464, 44, 124, kTileId, kLandNameId, font);
  const NRXCLandType* land = game_.EffectiveLandType(col_, row_);
  // The cap is the size of the pack array. A hex without a land type can store nothing.
  capacity_ = land ? std::min<int>(land->storage, kStorageSlots) : 0;

  const NRXCBuilding* building = game_.BuildingAt(col_, row_);
  if (building && land && (land->kind == kLandAirport || land->kind == kLandPort)) {
    const uint8_t mask = building->layerMask;
    const bool airport = land->kind == kLandAirport;
    // A layer mask of 0 marks both layers as usable; otherwise each has its own bit. An airport
    // with mask 0x02 shows a circle for the upper layer and a cross for the lower.
    const bool upper = mask == 0 || (mask & (airport ? 0x02 : 0x10));
    const bool lower = mask == 0 || (mask & (airport ? 0x04 : 0x20));
    std::string a = airport ? "高空:" : "海上:", b = airport ? "低空:" : "海中:";
    a += upper ? "○" : "×";
    b += lower ? "○" : "×";
    MakeDialogControl(handle, "Static", a.c_str(), SS_LEFT | SS_NOPREFIX, 464, 62, 124, 14, kUpperMarkId, font);
    MakeDialogControl(handle, "Static", b.c_str(), SS_LEFT | SS_NOPREFIX, 464, 78, 124, 14, kLowerMarkId, font);
  }

  MakeDialogControl(handle, "Static", "相場", SS_LEFT, 472, 196, 42, 14, kRateLabelId, font);
  MakeDialogControl(handle, "Static", "", SS_RIGHT, 514, 196, 56, 14, kRateId, font);
  MakeDialogControl(handle, "Static", "軍資金", SS_LEFT, 472, 216, 42, 14, kFundsLabelId, font);
  MakeDialogControl(handle, "Static", "", SS_RIGHT, 514, 216, 56, 14, kFundsId, font);
  MakeDialogControl(handle, "Static", "部隊数", SS_LEFT, 472, 236, 42, 14, kTroopsLabelId, font);
  MakeDialogControl(handle, "Static", "", SS_RIGHT, 514, 236, 56, 14, kTroopsId, font);
  // The production count has controls only under its rule. RefreshTexts writes it regardless,
  // because SetText passes over a missing control.
  if (game_.RuleOption(kRuleProductionLimit)) {
    MakeDialogControl(handle, "Static", "生産数", SS_LEFT, 472, 256, 42, 14, kProducedLabelId, font);
    MakeDialogControl(handle, "Static", "", SS_RIGHT, 514, 256, 56, 14, kProducedId, font);
  }

  if (storage_) {
    MakeDialogControl(handle, "Static", "収納部隊", SS_LEFT, 588, 8, 56, 14, kStockLabelId, font);
    stock_ = new NRXCProductionStockListBox(this, kStockListId, game_, side_);
    own(stock_);
    stock_->exStyle = WS_EX_CLIENTEDGE;
    stock_->CreateAt(ktCWindowRect{588, 24, 244, 206});
    if (stock_->handle) {
      SendMessageA(stock_->handle, LB_SETITEMHEIGHT, 0, NRXCProductionStockListBox::kRowHeight);
      // Troops already in the building are listed before any order can be added. The list does not
      // sort, so a row number stays usable as an index into the packs. A slot with side 0 is
      // empty; otherwise the side less one is the table.
      if (building)
        for (const NRXCGarrisonSlot& slot : building->garrison)
          if (slot.side != 0)
            SendMessageA(stock_->handle, LB_ADDSTRING, 0,
                         LPARAM(NRXCProductionStockListBox::StoredItem(slot.side - 1, slot.index)));
    }
    // In storage mode the buy button stands between the lists and starts disabled until a weapon
    // is selected. In direct mode a button with the same id takes the place of OK, so Produce
    // serves both.
    MakeDialogControl(handle, "Button", ">>生産>>", BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED, 478, 100, 96, 24, kProduceId,
                font);
  }
  MakeDialogControl(handle, "Static", "生産機数", SS_LEFT, 478, 128, 56, 14, kUnitsLabelId, font);
  HWND units = MakeDialogControl(handle, "ComboBox", "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 534, 126, 40, 224,
                           kUnitsId, font);
  for (int n = 1; n <= kUnitChoices; ++n) {
    char text[16];
    std::snprintf(text, sizeof text, "%2d", n);
    // The number itself is kept as item data, so ChosenUnits need not rely on the order of the
    // entries.
    const LRESULT at = SendMessageA(units, CB_ADDSTRING, 0, LPARAM(text));
    SendMessageA(units, CB_SETITEMDATA, WPARAM(at), LPARAM(n));
  }
  SendMessageA(units, CB_SETCURSEL, WPARAM(kUnitChoices - 1), 0);
  if (storage_) {
    MakeDialogControl(handle, "Button", "<<取消<<", BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED, 478, 150, 96, 24,
                kCancelOrderId, font);
    MakeDialogControl(handle, "Static", "", SS_LEFT, 762, 236, 70, 14, kStockCountId, font);
    MakeDialogControl(handle, "Button", "Pack選択", BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED, 588, 236, 96, 24, kPackId,
                font);
  }
  MakeDialogControl(handle, "Button", "兵器詳細", BS_PUSHBUTTON | WS_TABSTOP, width - 328, 290, 96, 24, kDetailId, font);
  if (storage_)
    MakeDialogControl(handle, "Button", "OK", BS_PUSHBUTTON | WS_TABSTOP, width - 216, 290, 96, 24, kOkId, font);
  else
    MakeDialogControl(handle, "Button", "生産", BS_PUSHBUTTON | WS_TABSTOP, width - 216, 290, 96, 24, kProduceId, font);
  MakeDialogControl(handle, "Button", "ｷｬﾝｾﾙ", BS_PUSHBUTTON | WS_TABSTOP, width - 104, 290, 96, 24, kCancelId, font);
  RefreshTexts();
  // The watch needs the window handle; what it sends is answered in the default branch of
  // OnMessage.
  game_running_watch::Start(handle);
  if (list_->handle) SetFocus(list_->handle);
  return 0;
}

// Writes the dialog's own counters into the labels, not the game's current values, so that pending
// orders are already counted. Call it after every change of funds_, troops_ or produced_.
void NRXCProductionWindow::RefreshTexts() {
  char text[48];
  const NRXCSide* s = side_ >= 0 && side_ < kSideCount ? game_.GetSide(side_) : nullptr;
  if (s && game_.RuleOption(kRulePriceRate))
    std::snprintf(text, sizeof text, "%d%%", int(s->priceRate));
  else
    std::snprintf(text, sizeof text, "--");
  SetText(Item(kRateId), text);
  std::snprintf(text, sizeof text, "%d", funds_);
  SetText(Item(kFundsId), text);
  std::snprintf(text, sizeof text, "%d/%-3d", troops_, game_.SideTroopLimit(side_));
  SetText(Item(kTroopsId), text);
  std::snprintf(text, sizeof text, "%d/%-3d", produced_, s ? int(s->productionLimit) : 0);
  SetText(Item(kProducedId), text);
  if (stock_ && stock_->handle) {
    std::snprintf(text, sizeof text, "収納数 %d/%d", int(SendMessageA(stock_->handle, LB_GETCOUNT, 0, 0)), capacity_);
    SetText(Item(kStockCountId), text);
  }
  // The list needs the remaining funds to choose red for what can no longer be paid. Its rows
  // change only at the next repaint, hence the RefillList after this in Produce and CancelStored.
  if (list_) list_->funds = funds_;
}

// Repaints the rows at once and gives the list the focus. The rows themselves are left alone,
// since they hold only positions in the vector.
void NRXCProductionWindow::RefillList() {
  if (!list_ || !list_->handle) return;
  InvalidateRect(list_->handle, nullptr, TRUE);
  UpdateWindow(list_->handle);
  SetFocus(list_->handle);
}

// A click on the latched header turns the present order around; another header is latched and its
// sort starts afresh in ascending order.
void NRXCProductionWindow::SortList(int header) {
  if (header == latched_) {
    std::reverse(weapons_.begin(), weapons_.end());
  } else {
    latched_ = header;
    for (int id : {int(kTypeHeaderId), int(kNameHeaderId), int(kPriceHeaderId)}) {
      auto* b = dynamic_cast<ktCButton*>(ktCWindow::FromHandle(Item(id)));
      if (!b) continue;
      b->latched = id == header ? 1 : 0;
      InvalidateRect(b->handle, nullptr, FALSE);
      UpdateWindow(b->handle);
    }
    const NRXCGame& g = game_;
    const int units = sortUnits_;
    if (header == kTypeHeaderId)
      SelectionSortBy(weapons_, [&](int a, int b) { return TypeBefore(g, a, b); });
    else if (header == kNameHeaderId)
      SelectionSortBy(weapons_, [&](int a, int b) { return NameBefore(g, a, b); });
    else
      SelectionSortBy(weapons_, [&](int a, int b) { return PriceBefore(g, a, b, units); });
  }
  RefillList();
}

// Goes from the selected row over its item data to the weapon at that position, or gives -1 when
// nothing usable is selected. The test for a negative position also covers a list box error.
int NRXCProductionWindow::SelectedWeapon() const {
  if (!list_ || !list_->handle) return -1;
  const LRESULT sel = SendMessageA(list_->handle, LB_GETCURSEL, 0, 0);
  if (sel == LB_ERR) return -1;
  const LRESULT k = SendMessageA(list_->handle, LB_GETITEMDATA, WPARAM(sel), 0);
  if (k < 0 || size_t(k) >= weapons_.size()) return -1;
  return weapons_[size_t(k)];
}

int NRXCProductionWindow::ChosenUnits() const {
  HWND combo = Item(kUnitsId);
  const LRESULT sel = combo ? SendMessageA(combo, CB_GETCURSEL, 0, 0) : CB_ERR;
  // Without a valid choice the full ten units apply, the same as the form's starting value.
  if (sel == CB_ERR) return kUnitChoices;
  const LRESULT n = SendMessageA(combo, CB_GETITEMDATA, WPARAM(sel), 0);
  return n >= 1 && n <= kUnitChoices ? int(n) : kUnitChoices;
}

void NRXCProductionWindow::UpdateProduceButton() {
  // Only the selection counts here. Limits, layer and funds are left to Produce, which can tell
  // the player the reason.
  if (HWND b = Item(kProduceId)) EnableWindow(b, SelectedWeapon() >= 0);
}

// Cancelling is offered for an order but not for a troop already stored, and the pack choice only
// for an order whose weapon has several packs. With no row selected both buttons are disabled.
void NRXCProductionWindow::UpdateStockButtons() {
  bool order = false, packs = false;
  if (stock_ && stock_->handle) {
    const LRESULT sel = SendMessageA(stock_->handle, LB_GETCURSEL, 0, 0);
    if (sel != LB_ERR) {
      const int32_t data = int32_t(SendMessageA(stock_->handle, LB_GETITEMDATA, WPARAM(sel), 0));
      order = NRXCProductionStockListBox::IsOrder(data);
      const NRXCWeapon* w = order ? game_.Master().WeaponById(NRXCProductionStockListBox::OrderWeapon(data)) : nullptr;
      packs = w && w->HasSeveralPacks();
    }
  }
  if (HWND b = Item(kCancelOrderId)) EnableWindow(b, order);
  if (HWND b = Item(kPackId)) EnableWindow(b, packs);
}

// Checks selection, limits, layer and funds in that order, and then either adds an order row or
// has the game produce the troop. Nothing is changed before all checks have passed.
void NRXCProductionWindow::Produce() {
  if (!game_.gameRunning.load()) return;
  if (SelectedWeapon() < 0) {
    MessageBoxA(handle, "生産する兵器を選択してください。", kWarning, MB_OK);
    return;
  }
  const NRXCSide* s = side_ >= 0 && side_ < kSideCount ? game_.GetSide(side_) : nullptr;
  const bool limited = game_.RuleOption(kRuleProductionLimit) != 0;
  // The counters include the orders still waiting in the list, so a limit cannot be passed by
  // queueing. The production limit counts only under its rule.
  if (!s || troops_ >= int(s->troopLimit) || (limited && produced_ >= int(s->productionLimit))) {
    MessageBoxA(handle, "これ以上部隊を生産できません。", kWarning, MB_OK);
    return;
  }
  UpdateProduceButton();
  const int id = SelectedWeapon();
  const NRXCWeapon* w = game_.Master().WeaponById(id);
  // A weapon drawn grey for its layer can still be selected; it is turned down here without a
  // message.
  if (!w || w->layer >= 16 || !(layerMask_ & (1u << w->layer))) return;
  // The choice is capped by the troop size: 10 chosen for a troop of 4 buys 4.
  const int n = std::min(ChosenUnits(), UnitsPerTroop(*w));
  const int price = NRXCProductionListBox::Price(game_, *w, side_, n);
  if (funds_ < price) {
    MessageBoxA(handle, "兵器を購入するための軍資金が足りません。", kWarning, MB_OK);
    return;
  }
  if (storage_) {
    // Without a list the row count is taken as full. The test below then refuses, which also keeps
    // the null list from being used after it.
    const int rows = stock_ && stock_->handle ? int(SendMessageA(stock_->handle, LB_GETCOUNT, 0, 0)) : kStorageSlots;
    if (rows >= capacity_ || rows >= kStorageSlots) {
      MessageBoxA(handle, "建物の最大収納数を超えるため生産できません。", kWarning, MB_OK);
      return;
    }
    SendMessageA(stock_->handle, LB_ADDSTRING, 0, LPARAM(NRXCProductionStockListBox::OrderItem(id, n)));
    // Only the dialog's copies change here. The game knows nothing of the order until
    // CommitStored, so cancelling the dialog has nothing to undo.
    ++troops_;
    ++produced_;
    funds_ -= price;
    // The new row is the last one, so its number is the old row count, which the test above keeps
    // inside the array. A default pack out of range becomes pack 0.
    packs_[size_t(rows)] = w->defaultPack < kWeaponPackCount ? w->defaultPack : 0;
    RefreshTexts();
    RefillList();
    return;
  }
  // Here the troop goes straight to the hex; CommitStored passes 1 instead of the 0 for a stored
  // one. The result is the troop's index in the side's table, negative on failure.
  const int index = game_.ProduceTroop(col_, row_, side_, id, n, 0, -1);
  if (index < 0) {
    MessageBoxA(handle, "この地点に兵器を生産することができませんでした。", kWarning, MB_OK);
    return;
  }
  // The troop already exists when the pack is asked for, so cancelling that dialog keeps the
  // purchase and only leaves the pack unchanged.
  if (w->HasSeveralPacks()) {
    NRXCArmChangeWindow arms(this, game_, side_, index, -1);
    arms.DoModal();
    // The game may have stopped while the dialog was open, so the troop is looked up only now and
    // only if it still runs.
    if (arms.result == 1 && game_.gameRunning.load())
      if (NRXCTroop* t = game_.Troops().GetTroop(side_, index)) t->SelectPack(game_, arms.SelectedPack());
  }
  End(1);
}

// Takes an order back: its row, its pack entry, its price and its place in the counts go together,
// so that rows and packs stay in step.
void NRXCProductionWindow::CancelStored() {
  const LRESULT sel = stock_ && stock_->handle ? SendMessageA(stock_->handle, LB_GETCURSEL, 0, 0) : LB_ERR;
  if (sel == LB_ERR) {
    MessageBoxA(handle, "生産を取り消す収納部隊を選択してください。", kWarning, MB_OK);
    return;
  }
  const int32_t data = int32_t(SendMessageA(stock_->handle, LB_GETITEMDATA, WPARAM(sel), 0));
  // Troops already stored reach this through a double click and are left as they are.
  if (!NRXCProductionStockListBox::IsOrder(data)) return;
  const int row = int(sel);
  SendMessageA(stock_->handle, LB_DELETESTRING, WPARAM(row), 0);
  // The packs behind the row move up by one, as the rows do: after row 2 is deleted, the pack of
  // old row 3 stands at 2.
  for (int i = row; i + 1 < kStorageSlots; ++i) packs_[size_t(i)] = packs_[size_t(i) + 1];
  // The refund is worked out from the weapon and units held in the row, with the same method that
  // set the price in Produce.
  if (const NRXCWeapon* w = game_.Master().WeaponById(NRXCProductionStockListBox::OrderWeapon(data)))
    funds_ += NRXCProductionListBox::Price(game_, *w, side_, NRXCProductionStockListBox::OrderUnits(data));
  --troops_;
  --produced_;
  RefreshTexts();
  RefillList();
  const int count = int(SendMessageA(stock_->handle, LB_GETCOUNT, 0, 0));
  // The selection moves to the next order, or to the new last row: deleting row 4 of 0 to 4
  // selects row 3. Setting it by message sends no notification, so the buttons are updated by
  // hand.
  if (count > 0) SendMessageA(stock_->handle, LB_SETCURSEL, WPARAM(std::min(row, count - 1)), 0);
  UpdateStockButtons();
}

void NRXCProductionWindow::ChoosePack() {
  const LRESULT sel = stock_ && stock_->handle ? SendMessageA(stock_->handle, LB_GETCURSEL, 0, 0) : LB_ERR;
  // The row number indexes the pack array, so it is checked against the array's size first.
  if (sel == LB_ERR || sel >= kStorageSlots) return;
  const int32_t data = int32_t(SendMessageA(stock_->handle, LB_GETITEMDATA, WPARAM(sel), 0));
  if (!NRXCProductionStockListBox::IsOrder(data)) return;
  const int id = NRXCProductionStockListBox::OrderWeapon(data);
  const NRXCWeapon* w = game_.Master().WeaponById(id);
  if (!w || !w->HasSeveralPacks()) return;
  // No troop exists yet for an order, so side -1 goes with the weapon id in place of a troop
  // index, and the pack chosen so far is handed over.
  NRXCArmChangeWindow arms(this, game_, -1, id, packs_[size_t(sel)]);
  arms.DoModal();
  // If the game stopped during the pack dialog, this one closes as cancelled and its orders are
  // dropped.
  if (!game_.gameRunning.load()) {
    End(0);
    return;
  }
  if (arms.result == 1) packs_[size_t(sel)] = arms.SelectedPack();
}

// Hands the orders to the game in row order and applies the pack of the same row to each new
// troop. The dialog then closes with success even if some were refused; the player is told how
// many.
void NRXCProductionWindow::CommitStored() {
  if (!game_.gameRunning.load() || !stock_ || !stock_->handle) return;
  const int count = int(SendMessageA(stock_->handle, LB_GETCOUNT, 0, 0));
  refused_ = 0;
  for (int i = 0; i < count; ++i) {
    const int32_t data = int32_t(SendMessageA(stock_->handle, LB_GETITEMDATA, WPARAM(i), 0));
    // Stored troops share the list but already exist, so they are passed over.
    if (!NRXCProductionStockListBox::IsOrder(data)) continue;
    const int index = game_.ProduceTroop(col_, row_, side_, NRXCProductionStockListBox::OrderWeapon(data),
                                         NRXCProductionStockListBox::OrderUnits(data), 1, -1);
    if (index < 0) {
      ++refused_;
      continue;
    }
    if (NRXCTroop* t = game_.Troops().GetTroop(side_, index); t && i < kStorageSlots) t->SelectPack(game_, packs_[size_t(i)]);
  }
  // An order the game refuses (its limits or funds changed meanwhile) is
  // told, not lost without a word.
  if (refused_ > 0) {
    char text[128];
    std::snprintf(text, sizeof text, "%d部隊の生産は実行できませんでした。", refused_);
    MessageBoxA(handle, text, kWarning, MB_OK);
  }
  End(1);
}

void NRXCProductionWindow::ShowDetail() {
  const int id = SelectedWeapon();
  if (id < 0) {
    MessageBoxA(handle, "詳細を表示する兵器を選択してください。", kWarning, MB_OK);
    return;
  }
  // The message is posted, not sent, so this dialog does not wait for the main window to deal with
  // it.
  if (HWND main = MainWindowOr(owner_)) PostMessageA(main, kMsgWeaponDetail, WPARAM(id), 0);
}

void NRXCProductionWindow::End(int value) {
  // The result is set before the window goes, so that it is in place when DoModal returns to Run.
  result = value;
  Destroy();
}

int NRXCProductionWindow::OnCommand(ktCMessage*, int id, int code) {
  switch (id) {
    case IDCANCEL:
    case kCancelId: End(0); return 1;
    // The default button command is taken without effect, so Enter does not confirm by accident;
    // the OK button has an id of its own.
    case IDOK: return 1;
    case kTypeHeaderId:
    case kNameHeaderId:
    case kPriceHeaderId: SortList(id); return 1;
    case kListId:
      if (code == LBN_SELCHANGE) UpdateProduceButton();
      // The first click of a double click has already selected the row, so Produce finds its
      // weapon.
      if (code == LBN_DBLCLK) Produce();
      return 1;
    case kStockListId:
      if (code == LBN_SELCHANGE) UpdateStockButtons();
      if (code == LBN_DBLCLK) CancelStored();
      return 1;
    case kUnitsId:
      if (code == CBN_SELCHANGE) {
        sortUnits_ = ChosenUnits();
        if (list_) list_->unitCount = sortUnits_;
        RefillList();
        if (latched_ == kPriceHeaderId) {
          // Clearing the latch makes SortList sort again with the new unit count. With the latch
          // still set it would merely reverse the old order. A list turned to descending becomes
          // ascending again.
          latched_ = 0;
          SortList(kPriceHeaderId);
        }
      }
      return 1;
    case kProduceId: Produce(); return 1;
    case kCancelOrderId: CancelStored(); return 1;
    case kPackId: ChoosePack(); return 1;
    case kOkId: CommitStored(); return 1;
    case kDetailId: ShowDetail(); return 1;
    default: return 0;
  }
}

int NRXCProductionWindow::OnMessage(ktCMessage* msg) {
  switch (msg->message) {
    case WM_CLOSE:
    case WM_RBUTTONDOWN: End(0); return 1;
    case WM_MOVING:
      return AnswerMovingInWorkArea(msg);
    default: {
      const int answered = game_running_watch::Answer(*this, msg, &game_, nullptr, [this](int value) { End(value); });
      // A negative answer means that the watch has no interest in the message, which then counts
      // as not handled.
      return answered < 0 ? 0 : answered;
    }
  }
}

// ---- The placement window ----

NRXCPlacementWindow::NRXCPlacementWindow(ktCWindow* parentWindow, NRXCGame& game, int col, int row, int side)
    : ktCModalDialog(kTemplate, parentWindow, nullptr),
      owner_(parentWindow),
      game_(game),
      col_(col),
      row_(row),
      side_(side),
      savedMapInput_(game.mapInputFlag) {
  // The flag was saved in the initializer list and comes back in the destructor.
  game_.mapInputFlag = 0;
}

NRXCPlacementWindow::~NRXCPlacementWindow() { game_.mapInputFlag = savedMapInput_; }

bool NRXCPlacementWindow::Run(ktCWindow* parentWindow, NRXCGame& game, int col, int row, int side) {
  NRXCPlacementWindow window(parentWindow, game, col, row, side);
  window.DoModal();
  return window.result == 1;
}

int NRXCPlacementWindow::OnInitDialog() {
  const SIZE outer = OuterSizeForClient(handle, kWidth, kHeight);
  CentreOnParent(*this, owner_ ? owner_->GetHandle() : nullptr, outer.cx, outer.cy);
  HFONT font = game_.GetFont(kControlFont);
  // Every weapon in the master data below the id limit is offered, in id order, with no regard to
  // the side's products or the hex's layers.
  for (int id = 0; id < kWeaponIdsOffered; ++id)
    if (game_.Master().WeaponById(id)) weapons_.push_back(id);
  list_ = new NRXCProductionListBox(this, kListId, game_, side_, &weapons_);
  list_->heapOwned = 1;
  CreateListAt(list_, 8, 8, 420, 242, NRXCProductionListBox::kRowHeight);
  // Placement is free: no price is shown and every row is grey.
  list_->unitCount = kUnitChoices;
  // With the largest possible funds no price can turn a row red.
  list_->funds = INT_MAX;
  list_->showPrice = false;
  // This list has no sort headers, so the row order stays the id order.
  if (list_->handle)
    for (size_t i = 0; i < weapons_.size(); ++i) SendMessageA(list_->handle, LB_ADDSTRING, 0, LPARAM(i));
  MakeHexControls(this, game_, col_, row_, 432, 464, 17, 84, kTileId, kLandNameId, font);
  MakeDialogControl(handle, "Button", "OK", BS_PUSHBUTTON | WS_TABSTOP, 340, 268, 96, 24, kOkId, font);
  MakeDialogControl(handle, "Button", "ｷｬﾝｾﾙ", BS_PUSHBUTTON | WS_TABSTOP, 452, 268, 96, 24, kCancelId, font);
  if (list_->handle) SetFocus(list_->handle);
  return 0;
}

// Places the selected weapon for the given side and closes on success. After a refusal the dialog
// stays open, so another weapon can be tried.
void NRXCPlacementWindow::Place() {
  const LRESULT sel = list_ && list_->handle ? SendMessageA(list_->handle, LB_GETCURSEL, 0, 0) : LB_ERR;
  // The nested checks avoid asking for item data without a selection; each failure ends up as a
  // negative position and gets the same message.
  const LRESULT k = sel == LB_ERR ? -1 : SendMessageA(list_->handle, LB_GETITEMDATA, WPARAM(sel), 0);
  if (k < 0 || size_t(k) >= weapons_.size()) {
    MessageBoxA(handle, "配置する兵器を選択してください。", kWarning, MB_OK);
    return;
  }
  if (game_.DebugPlaceWeaponTroop(col_, row_, side_, weapons_[size_t(k)])) {
    End(1);
    return;
  }
  MessageBoxA(handle, "この地点に兵器を配置することができませんでした。", kWarning, MB_OK);
}

void NRXCPlacementWindow::End(int value) {
  // Run reads the result after the window is gone, so it is stored first.
  result = value;
  Destroy();
}

int NRXCPlacementWindow::OnCommand(ktCMessage*, int id, int code) {
  switch (id) {
    case IDCANCEL:
    case kCancelId: End(0); return 1;
    // Enter is taken without effect here too; placing needs the OK button or a double click.
    case IDOK: return 1;
    case kOkId: Place(); return 1;
    case kListId:
      if (code == LBN_DBLCLK) Place();
      return 1;
    default: return 0;
  }
}

int NRXCPlacementWindow::OnMessage(ktCMessage* msg) {
  switch (msg->message) {
    case WM_CLOSE:
    case WM_RBUTTONDOWN: End(0); return 1;
    case WM_MOVING:
      return AnswerMovingInWorkArea(msg);
    default: return 0;
  }
}

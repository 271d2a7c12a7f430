/*
 * Draws a troop list whose items hold no data of their own. SetRowCount only creates the right
 * number of empty items; when one has to be painted, OnDrawItem has DrawRow look its number up in
 * order_, and ClassifyRow turns that entry into a troop record and a kind of row. Entries are
 * packed table and index references, or plain carry-over indices in deployment mode. The order
 * belongs to the caller, must outlive the box, and needs a new SetRowCount when its length
 * changes.
 */
#include "game/windows/troop_list_box.h"

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <string>

#include "classlib/app.h"
#include "classlib/bitmap.h"
#include "game/rules/carry_over_placement.h"
#include "game/state/game.h"
#include "game/state/pictures/game_pictures.h"
#include "game/state/state_constants.h"

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kOrange = RGB(255, 160, 64);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr COLORREF kLightGrey = RGB(200, 200, 200);
constexpr UINT kNumberChooserClosed = WM_USER + 109;
constexpr int kNumberChooserId = 1034;

NRXCGame* TheGame() { return dynamic_cast<NRXCGame*>(theApp.dataObject); }

void Text(HDC dc, const char* text, int x, int width, UINT align) {
  RECT r{x, 2, x + width, 16};
  DrawTextA(dc, text, -1, &r, align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

// The name field may fill all its bytes without a terminator.
std::string FieldText(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

}  // namespace

// The position here is the column number used everywhere: the index into kColumnWidths, the bit in
// the column mask and the case label in DrawRow. A column that moves has to move in all of them.
const char* const NRXCTroopListBox::kColumnNames[kColumnCount] = {
    "部隊番号", "兵器ﾀｲﾌﾟ", "状態", "座標", "部隊名", "兵器名", "機数", "レベル", "疲労", "燃料"};

// Where the troop is outranks what it has done. A carried troop that has acted keeps its own word
// and shows the action only by turning red; the word for having acted appears when no such word
// applies. Production returns first and so stays black.
const char* TroopStatusWord(int flags, int autoMove, COLORREF* color) {
  *color = kBlack;
  const bool acted = (flags & nrxc::kTroopActed) != 0;
  const char* word = nullptr;
  if (flags & nrxc::kTroopInProduction) return "生産中";
  if (flags & nrxc::kTroopCarried)
    word = "搭乗中";
  else if (flags & nrxc::kTroopInBuilding)
    word = "収納中";
  else if (flags & nrxc::kTroopCarriesCargo)
    word = "搭載中";
  if (word) {
    if (acted) *color = kRed;
    return word;
  }
  if (acted) {
    *color = kRed;
    return "行動済";
  }
  return autoMove == 1 ? "オート" : "";
}

int TroopListColumnsWidth(int mask) {
  int w = 0;
  for (int c = 0; c < NRXCTroopListBox::kColumnCount; ++c)
    if (mask & (1 << c)) w += NRXCTroopListBox::kColumnWidths[c];
  return w;
}

NRXCTroopListBox::NRXCTroopListBox(ktCWindow* parent, int id, const std::vector<uint32_t>* order, bool deployment)
    : ktCListBox(parent, id,
                 WS_CHILD | WS_VISIBLE | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_USETABSTOPS | LBS_NOINTEGRALHEIGHT |
                     LBS_DISABLENOSCROLL | WS_VSCROLL | WS_BORDER),
      order_(order),
      deployment_(deployment) {
  HDC screen = GetDC(nullptr);
  // One bitmap serves all rows, since they are painted one after another. It is made from the
  // screen context because a fresh memory context would give a monochrome one.
  rowPicture_ = CreateCompatibleBitmap(screen, kRowPictureWidth, kRowHeight);
  ReleaseDC(nullptr, screen);
}

NRXCTroopListBox::~NRXCTroopListBox() {
  if (rowPicture_) DeleteObject(rowPicture_);
}

int NRXCTroopListBox::OnMessage(ktCMessage* msg) {
  // The number chooser goes first: its object still reads this one.
  if (msg->message == WM_DESTROY)
    for (HWND child = GetWindow(handle, GW_CHILD); child; child = GetWindow(handle, GW_CHILD)) DestroyWindow(child);
  return ktCListBox::OnMessage(msg);
}

int NRXCTroopListBox::OnCommand(ktCMessage* msg, int id, int code) {
  if (id == kNumberChooserId && code == CBN_CLOSEUP && parent && parent->GetHandle()) {
    // Posted, not sent, so the parent acts on it only after the chooser's own notification has
    // returned.
    PostMessageA(parent->GetHandle(), kNumberChooserClosed, 0, 0);
    msg->result = 0;
    return 1;
  }
  return 0;
}

void NRXCTroopListBox::SetRowCount(int rows) {
  if (!handle) return;
  // Redrawing is held back while the items are replaced, otherwise each added row could repaint
  // the box; the invalidation at the end then paints everything once.
  SendMessageA(handle, WM_SETREDRAW, FALSE, 0);
  SendMessageA(handle, LB_RESETCONTENT, 0, 0);
  // The box is owner-drawn and has no LBS_HASSTRINGS, so the last argument is the item's data
  // value, not a pointer to text, and 0 is valid.
  for (int i = 0; i < rows; ++i) SendMessageA(handle, LB_ADDSTRING, 0, 0);
  SendMessageA(handle, LB_SETITEMHEIGHT, 0, kRowHeight);
  SendMessageA(handle, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(handle, nullptr, TRUE);
}

// troop is set for waiting and full rows and is null for an empty one, so DrawRow may use it
// freely once the kind is not kEmpty. An entry whose index lies beyond its table counts as empty.
NRXCTroopListBox::RowKind NRXCTroopListBox::ClassifyRow(const NRXCGame& game, int row, const NRXCTroop** troop) const {
  *troop = nullptr;
  if (!order_ || row < 0 || row >= static_cast<int>(order_->size())) return RowKind::kEmpty;
  const uint32_t entry = (*order_)[row];
  const NRXCTroop* record = nullptr;
  if (deployment_) {
    if (static_cast<int>(entry) >= game.GetCarryOverCount()) return RowKind::kEmpty;
    record = game.GetCarryOverTroop(static_cast<int>(entry));
  } else {
    const int table = TroopRefTable(entry);
    const int index = TroopRefIndex(entry);
    if (table < 0 || table >= nrxc::kSideCount || index >= game.Troops().GetTroopCount(table)) return RowKind::kEmpty;
    record = game.Troops().GetTroop(table, index);
  }
  const int status = record->Appearance();
  *troop = record;
  if (status == nrxc::kAppearCarryOver) return RowKind::kWaiting;
  // In deployment mode any status except free makes a full row, the waiting ones having returned
  // above; in the normal list only a troop on the map does.
  if (deployment_ ? status != nrxc::kAppearFree : status == nrxc::kAppearOnMap) return RowKind::kTroop;
  *troop = nullptr;
  return RowKind::kEmpty;
}

void NRXCTroopListBox::DrawRow(HDC dc, const NRXCGame& game, int row, int width, bool selected) const {
  RECT all{0, 0, width, kRowHeight};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SetBkMode(dc, TRANSPARENT);
  HGDIOBJ oldFont = SelectObject(dc, game.GetFont(4));
  const int mask = ColumnMask();

  const NRXCTroop* t = nullptr;
  const RowKind kind = ClassifyRow(game, row, &t);
  const NRXCWeapon* weapon = t ? game.Master().WeaponById(t->weaponId) : nullptr;
  COLORREF base = kBlack;
  // In the normal list a waiting troop is simply grey. In deployment mode the shade tells whether
  // it can be placed: light grey if its layer is not allowed, grey if the troop is not free, and
  // black if neither stands in the way.
  if (kind == RowKind::kWaiting) {
    const int entry = static_cast<int>((*order_)[row]);
    if (!deployment_)
      base = kGrey;
    else if (!game.CarryOverPlacement().IsCarryOverLayerAllowed(entry))
      base = kLightGrey;
    else if (!game.CarryOverPlacement().IsCarryOverTroopFree(entry))
      base = kGrey;
  }

  char buf[64];
  int x = 0;
  for (int c = 0; c < kColumnCount; ++c) {
    // A hidden column is left before x moves on, so the visible ones close up.
    if (!(mask & (1 << c))) continue;
    const int w = kColumnWidths[c];
    SetTextColor(dc, base);
    if (kind == RowKind::kEmpty) {
      switch (c) {
        case 0: Text(dc, "---", x, w, DT_CENTER); break;
        case 2: Text(dc, "------", x, w, DT_CENTER); break;
        case 3:
          Text(dc, "---", x, 21, DT_CENTER);
          Text(dc, "---", x + w - 22, 22, DT_CENTER);
          break;
        case 4:
        case 5: Text(dc, "--------------------------------", x + 2, w - 2, DT_LEFT); break;
        case 6:
        case 7:
        case 8: Text(dc, "--", x, w, DT_CENTER); break;
        case 9: Text(dc, "---", x, w, DT_CENTER); break;
        default: break;
      }
    } else {
      const bool full = kind == RowKind::kTroop;
      const bool myTroop = full && t->distinction > 0;
      switch (c) {
        case 0:
          std::snprintf(buf, sizeof buf, "%3d", t->troopNumber);
          Text(dc, buf, x, w, DT_CENTER);
          break;
        case 1:
          if (const ktCBitmap* category = weapon ? game.Pictures().Get(NRXCGamePictures::kPictureCategory) : nullptr) {
            const int cell = weapon->IconIndex(game, 1);
            HDC src = CreateCompatibleDC(dc);
            HGDIOBJ old = SelectObject(src, category->Handle());
            // The icon sheet has a column for each category and a row for each side, shifted down
            // by one: cell 3 with iconSide_ 1 is taken from x 48, y 32.
            BitBlt(dc, x + 4, 1, 16, 16, src, cell * 16, (iconSide_ + 1) * 16, SRCCOPY);
            SelectObject(src, old);
            DeleteDC(src);
          }
          break;
        case 2:
          if (full) {
            COLORREF color;
            const char* word = TroopStatusWord(t->flags, t->autoMoveSet, &color);
            SetTextColor(dc, color);
            Text(dc, word, x, w, DT_CENTER);
          } else {
            Text(dc, "未登場", x, w, DT_CENTER);
          }
          break;
        case 3:
          if (full) {
            std::snprintf(buf, sizeof buf, "%3d", t->col);
            Text(dc, buf, x, 21, DT_CENTER);
            SetPixel(dc, x + 24, 13, kBlack);
            std::snprintf(buf, sizeof buf, "%3d", t->row);
            Text(dc, buf, x + w - 22, 22, DT_CENTER);
          } else {
            Text(dc, "---", x, 21, DT_CENTER);
            Text(dc, "---", x + w - 22, 22, DT_CENTER);
          }
          break;
        case 4:
          if (myTroop) SetTextColor(dc, kBlue);
          Text(dc, FieldText(t->name, sizeof t->name).c_str(), x + 2, w - 2, DT_LEFT);
          break;
        case 5:
          if (myTroop) SetTextColor(dc, kBlue);
          if (weapon) Text(dc, FieldText(weapon->name, sizeof weapon->name).c_str(), x + 2, w - 2, DT_LEFT);
          break;
        case 6: {
          const int units = t->LivingUnits();
          if (full) {
            // Integer division sets the limits. With maxUnits 10, up to 2 units are red, 3 to 5
            // orange, and 6 or more keep the base colour. Waiting troops are not marked, so their
            // shade of grey stays readable.
            if (units <= t->maxUnits / 4)
              SetTextColor(dc, kRed);
            else if (units <= t->maxUnits / 2)
              SetTextColor(dc, kOrange);
          }
          std::snprintf(buf, sizeof buf, "%2d", units);
          Text(dc, buf, x, w, DT_CENTER);
          break;
        }
        case 7: Text(dc, ExperienceGradeName(t->ExperienceLevel()), x, w, DT_CENTER); break;
        case 8:
          if (full) {
            if (t->fatigue > 36)
              SetTextColor(dc, kRed);
            else if (t->fatigue > 24)
              SetTextColor(dc, kOrange);
          }
          std::snprintf(buf, sizeof buf, "%2d", t->fatigue);
          Text(dc, buf, x, w, DT_CENTER);
          break;
        case 9: {
          // The pack is checked before it indexes the weapon's packs. The limits follow the full
          // tank of that pack: with 50, fuel of 12 or less is red and 13 to 25 orange.
          if (full && weapon && t->pack < kWeaponPackCount) {
            const int f = weapon->packs[t->pack].fuel;
            if (t->fuel <= f / 4)
              SetTextColor(dc, kRed);
            else if (t->fuel <= f / 2)
              SetTextColor(dc, kOrange);
          }
          std::snprintf(buf, sizeof buf, "%3d", t->fuel);
          Text(dc, buf, x, w, DT_CENTER);
          break;
        }
        default: break;
      }
    }
    x += w;
    // The column line is left out within 8 pixels of the right edge, where the box's own border
    // closes the row.
    if (x < width - 8) {
      HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
      MoveToEx(dc, x - 1, 0, nullptr);
      LineTo(dc, x - 1, 18);
      SelectObject(dc, oldPen);
    }
  }
  if (order_ && row == static_cast<int>(order_->size()) - 1) {
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    MoveToEx(dc, 0, 17, nullptr);
    LineTo(dc, width, 17);
    SelectObject(dc, oldPen);
  }
  // A waiting row shows its selection only in deployment mode, and an empty row never does. The
  // inversion comes after all other drawing, so text and icon are inverted along with the
  // background.
  const bool invertible = kind == RowKind::kTroop || (kind == RowKind::kWaiting && deployment_);
  if (selected && invertible) {
    RECT r{0, 0, width, kRowHeight};
    InvertRect(dc, &r);
  }
  SelectObject(dc, oldFont);
}

void NRXCTroopListBox::OnDrawItem(DRAWITEMSTRUCT* item) {
  const NRXCGame* game = TheGame();
  // For an empty list box Windows sends an itemID of -1, which the cast brings back from the
  // unsigned field.
  if (!game || static_cast<int>(item->itemID) < 0) return;
  // The row is composed in rowPicture_, so it cannot be wider than that bitmap.
  const int width = std::min<int>(item->rcItem.right - item->rcItem.left, kRowPictureWidth);
  HDC mem = CreateCompatibleDC(item->hDC);
  HGDIOBJ old = SelectObject(mem, rowPicture_);
  DrawRow(mem, *game, static_cast<int>(item->itemID), width, (item->itemState & ODS_SELECTED) != 0);
  BitBlt(item->hDC, item->rcItem.left, item->rcItem.top, width, kRowHeight, mem, 0, 0, SRCCOPY);
  // rowPicture_ has to be released here, or the next row could not select it into its own context.
  SelectObject(mem, old);
  DeleteDC(mem);
}

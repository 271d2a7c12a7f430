/*
 * Shows the wiped-out troops of one side in an owner-drawn list whose 100 items hold only their
 * row numbers. Each paint looks the record up through the game's sorted order, so a new side or
 * sort order needs a re-sort and a repaint but no refilling. The side is kept both in the window
 * and in the list box, and ShowSide sets the two together. Sort column and direction live in the
 * game's order object: a header click changes them there, then ApplySort sorts and repaints.
 */
#include "game/windows/destroyed_troop_list_window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "classlib/app.h"
#include "classlib/dc.h"
#include "classlib/profile.h"
#include "game/controls/image_button.h"
#include "game/state/environment.h"
#include "game/state/game.h"
#include "game/state/game_progress.h"
#include "game/state/sides/side.h"
#include "game/state/troops/destroyed_troop.h"
#include "game/windows/weapon_capability_pages.h"

namespace {

// Pads to three places, so 7 becomes two blanks and a 7. The longest int takes 11 characters and
// still fits.
std::string Number(int v) {
  char text[16];
  std::snprintf(text, sizeof text, "%3d", v);
  return text;
}

int BorderHeight() { return GetSystemMetrics(SM_CYBORDER); }

}  // namespace

// Owner-drawn without LBS_HASSTRINGS, the box keeps the value given to LB_ADDSTRING as item data
// instead of text. OnDrawItem relies on this to get its row number back.
NRXCDestroyTroopListBox::NRXCDestroyTroopListBox(ktCWindow* parentWindow, NRXCGame* game)
    : ktCControl("ListBox", parentWindow, NRXCDestroyTroopListWindow::kList,
                 WS_TABSTOP | WS_VSCROLL | LBS_DISABLENOSCROLL | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_NOINTEGRALHEIGHT),
      game_(game) {}

// Fills all five texts with dashes first, so every early return leaves a complete dashed row.
// `out` must have room for five strings.
void NRXCDestroyTroopListWindow::RowTexts(const NRXCGame& game, int listSide, int slot, std::string out[5]) {
  for (int k = 0; k < 4; ++k) out[k] = "---";
  out[4] = std::string(32, '-');
  if (listSide < 0 || listSide > 7) return;
  const std::vector<uint32_t>& order = game.DestroyedTroopOrder().DestroyedOrder(listSide);
  if (slot < 0 || size_t(slot) >= order.size()) return;
  // An entry packs the side in its low 16 bits and the record's slot in the high 16: 0x00050002 is
  // slot 5 of side 2.
  const int s = int(order[size_t(slot)] & 0xFFFF), i = int(order[size_t(slot)] >> 16);
  if (s < 0 || s > 7 || i >= NRXCDestroyTroopListWindow::kRows) return;
  // A copy: the rules engine may be recording a loss meanwhile.
  const NRXCDestroyedTroop d = *game.GetTroopExtra(s, i);
  // seenBy holds one bit per side: for viewing side 3 the mask is 8. A view of 8 or more matches
  // no side and keeps the row dashed.
  const int view = game.Progress().viewSide;
  const bool shown = !d.IsFree() && view < 8 && (d.seenBy & (1u << view));
  if (!shown) return;
  out[0] = Number(d.turn);
  // The troop number is given only when the viewing side looks at its own list; for another side's
  // troop it stays dashed even if the rest is shown.
  if (view == listSide) out[1] = Number(d.troopNumber);
  out[2] = Number(d.col);
  out[3] = Number(d.row);
  // strnlen stops at 32 bytes, so a name that fills its field without a terminating zero is still
  // read within bounds.
  out[4] = std::string(d.name, strnlen(d.name, 32));
}

// Windows sends itemID -1 for an empty list box, which has no row to draw.
void NRXCDestroyTroopListBox::OnDrawItem(DRAWITEMSTRUCT* item) {
  if (!game_ || side < 0 || int(item->itemID) == -1) return;
  HDC dc = item->hDC;
  const RECT& r = item->rcItem;
  ktCDC out(dc);
  out.FillRect(r.left, r.top, r.right, r.bottom, 0x2FFFFFF);
  HGDIOBJ old = SelectObject(dc, game_->GetFont(kPageFont14));
  SetBkMode(dc, TRANSPARENT);
  std::string texts[5];
  NRXCDestroyTroopListWindow::RowTexts(*game_, side, int(item->itemData), texts);
  const int x = r.left, top = r.top;
  auto cell = [&](int a, int b, const std::string& text, bool centred) {
    info_page::Text(dc, RECT{x + a, top + 2, x + b, top + 16}, text.c_str(), 0x2000000, centred);
  };
  cell(0, 24, texts[0], true);
  cell(24, 48, texts[1], true);
  cell(48, 69, texts[2], true);
  // A single black pixel near the foot of the text serves as the point between the hex's column
  // and row.
  out.SetPixel(x + 72, top + 15, RGB(0, 0, 0));
  cell(74, 95, texts[3], true);
  cell(98, 324, texts[4], false);
  // The lines at 23, 47 and 95 fall on the last pixel column of the first three header buttons,
  // which start at 0, 24 and 48; changing a button width means moving these too.
  for (int lx : {23, 47, 95}) out.DrawLine(x + lx, r.top, x + lx, r.bottom - 1, RGB(0, 0, 0), nullptr);
  SelectObject(dc, old);
}

NRXCDestroyTroopListWindow::NRXCDestroyTroopListWindow(ktCWindow* parentWindow)
    : ktCWindow(kClassName, parentWindow, 0), game_(dynamic_cast<NRXCGame*>(theApp.dataObject)) {
  Open();
}

void NRXCDestroyTroopListWindow::Open() {
  if (!frame_.Create(*this, "全滅部隊表")) return;
  frame_.PlaceSaved(*this, kClassName, game_, kListWidth, 2 * BorderHeight() + 400);
  RECT client;
  GetClientRect(handle, &client);
  list_ = new NRXCDestroyTroopListBox(this, game_);
  list_->CreateAt(ktCWindowRect{0, 20, kListWidth, int(client.bottom) - 20});
  SendMessageA(list_->handle, LB_SETITEMHEIGHT, 0, kRowHeight);
  // The "string" is the row number itself, which the box stores as item data.
  for (int i = 0; i < kRows; ++i) SendMessageA(list_->handle, LB_ADDSTRING, 0, LPARAM(i));
  buttons_[0] = new NRXCButton24x20(this, 2, kTurnButton, 0, 0);
  buttons_[1] = new NRXCButton24x20(this, 0, kNumberButton, 24, 0);
  buttons_[2] = new NRXCButton48x20(this, 5, kPositionButton, 48, 0);
  buttons_[3] = new NRXCButton228x20(this, 1, kNameButton, 96, 0);
  // The current side is taken if its controller is 1, otherwise the viewing side; with neither in
  // 0 to 7 the list starts without a side.
  int show = -1;
  if (game_) {
    const int current = game_->Progress().currentSide, view = game_->Progress().viewSide;
    if (current < 8 && game_->GetSide(current)->controller == 1)
      show = current;
    else if (view < 8)
      show = view;
  }
  ShowSide(show);
  ApplySort();
  SetWindowPos(handle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  ShowWindow(handle, SW_SHOW);
  UpdateWindow(handle);
}

void NRXCDestroyTroopListWindow::ShowSide(int side) {
  side_ = side;
  if (list_) list_->side = side;
  if (side < 0 || !game_) return;
  // Sorting comes before the repaint because drawing reads the order just built.
  game_->DestroyedTroopOrder().SortTroopList(side);
  if (list_ && list_->handle) {
    InvalidateRect(list_->handle, nullptr, FALSE);
    UpdateWindow(list_->handle);
  }
}

// Latches the header button of the sort column and releases the other three, then re-sorts and
// repaints at once. The focus goes to the list so that the keyboard scrolls it.
void NRXCDestroyTroopListWindow::ApplySort() {
  if (side_ < 0 || !game_) return;
  for (int k = 0; k < 4; ++k)
    if (buttons_[k]) {
      buttons_[k]->latched = k == game_->DestroyedTroopOrder().destroyedSortColumn ? 1 : 0;
      if (buttons_[k]->handle) InvalidateRect(buttons_[k]->handle, nullptr, FALSE);
    }
  game_->DestroyedTroopOrder().SortTroopList(side_);
  if (list_ && list_->handle) {
    InvalidateRect(list_->handle, nullptr, FALSE);
    UpdateWindow(list_->handle);
    SetFocus(list_->handle);
  }
}

int NRXCDestroyTroopListWindow::OnCommand(ktCMessage*, int id, int) {
  if (id >= kTurnButton && id <= kNameButton) {
    if (!game_) return 1;
    const int column = id - kTurnButton;
    NRXCDestroyedTroopOrder& order = game_->DestroyedTroopOrder();
    // A click on the column already in use flips the direction; another column starts with the
    // descending flag at 0.
    if (column == order.destroyedSortColumn) {
      order.destroyedSortDescending = order.destroyedSortDescending ? 0 : 1;
    } else {
      order.destroyedSortColumn = column;
      order.destroyedSortDescending = 0;
    }
    ApplySort();
    return 1;
  }
  return id == IDOK || id == IDCANCEL ? 1 : 0;
}

int NRXCDestroyTroopListWindow::OnMessage(ktCMessage* msg) {
  if (const int answered = NRXCListWindowFrame::AnswerCommonMessage(*this, msg, kMsgClose); answered >= 0)
    return answered;
  switch (msg->message) {
    case WM_DESTROY: {
      // The placement is saved while the window still exists. The pointers are cleared after the
      // children go, so the null checks elsewhere hold for later messages.
      SavePlacement(kClassName);
      NRXCListWindowFrame::DestroyOwnChildren(*this);
      list_ = nullptr;
      for (auto& b : buttons_) b = nullptr;
      return 0;
    }
    case WM_SIZE:
      if (list_) MoveWindow(list_->handle, 0, 20, LOWORD(msg->lParam), HIWORD(msg->lParam) - 20, TRUE);
      return 0;
    case WM_GETMINMAXINFO: {
      const int limit = game_ && side_ >= 0 ? game_->SideTroopLimit(side_) : 200;
      // Two borders plus the 20-pixel header are the part of the height that holds no rows.
      frame_.Limit(reinterpret_cast<MINMAXINFO*>(msg->lParam), kListWidth, 2 * BorderHeight() + 20, kRowHeight, limit,
                   true);
      return 1;
    }
    case WM_SIZING: {
      frame_.SnapToRows(reinterpret_cast<RECT*>(msg->lParam), static_cast<int>(msg->wParam), 2 * BorderHeight() + 20,
                        kRowHeight);
      msg->result = 1;
      return 1;
    }
    case kMsgRepaint:
      if (list_ && list_->handle) {
        InvalidateRect(list_->handle, nullptr, FALSE);
        UpdateWindow(list_->handle);
        SetFocus(list_->handle);
      }
      return 1;
    case kMsgShowPlayer: {
      // Unlike Open, this does not fall back on the viewing side: if the current side's controller
      // is not 1, the list is left without a side.
      int show = -1;
      if (game_) {
        const int current = game_->Progress().currentSide;
        if (current < 8 && game_->GetSide(current)->controller == 1) show = current;
      }
      ShowSide(show);
      return 1;
    }
    case kMsgShowSide: {
      const int side = int(msg->wParam);
      ShowSide(side >= 0 && side < 8 ? side : -1);
      return 1;
    }
    default: return 0;
  }
}

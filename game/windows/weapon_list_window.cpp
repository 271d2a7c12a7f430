#include "game/windows/weapon_list_window.h"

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
#include "game/state/master/product_type.h"
#include "game/state/master/weapon.h"
#include "game/state/master/weapon_queries.h"
#include "game/windows/weapon_capability_pages.h"

NRXCWeaponListBox::NRXCWeaponListBox(ktCWindow* parentWindow, NRXCGame* game, HBITMAP sheet)
    : ktCControl("ListBox", parentWindow, NRXCWeaponListWindow::kList,
                 WS_TABSTOP | WS_VSCROLL | LBS_DISABLENOSCROLL | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_NOINTEGRALHEIGHT),
      game_(game),
      sheet_(sheet) {}

void NRXCWeaponListBox::OnDrawItem(DRAWITEMSTRUCT* item) {
  if (!game_ || int(item->itemID) < 0) return;
  const std::vector<uint16_t>& list = game_->ProductionList();
  const size_t index = size_t(item->itemData);
  if (index >= list.size()) return;
  const NRXCWeapon* w = game_->Master().WeaponById(list[index]);
  if (!w) return;
  HDC dc = item->hDC;
  const int left = item->rcItem.left, top = item->rcItem.top;
  info_page::DrawPicture(dc, sheet_, left, top, RECT{0, 48, 472, 66});
  info_page::CategoryIcon(dc, *game_, left + 2, top + 1, w->IconIndex(*game_, 1), 0);
  HGDIOBJ old = SelectObject(dc, game_->GetFont(kPageFont12));
  SetBkMode(dc, TRANSPARENT);
  char text[32];
  auto cell = [&](int a, int b, const char* t) { info_page::Text(dc, RECT{left + a, top + 3, left + b, top + 15}, t, 0x2000000); };
  cell(20, 116, WeaponTypeName(w->weaponType));
  const std::string name(w->name, strnlen(w->name, sizeof w->name));
  cell(124, 316, name.c_str());
  std::snprintf(text, sizeof text, "%2d", w->unitsPerTroop);
  cell(334, 346, text);
  std::snprintf(text, sizeof text, "%6d", w->price * w->unitsPerTroop);
  cell(366, 402, text);
  SelectObject(dc, old);
  if (item->itemState & ODS_SELECTED) InvertRect(dc, &item->rcItem);
}

NRXCWeaponListWindow::NRXCWeaponListWindow(ktCWindow* parentWindow)
    : ktCWindow(kClassName, parentWindow, 0), game_(dynamic_cast<NRXCGame*>(theApp.dataObject)) {
  sheet_ = info_page::LoadPicturePart("list_weap.bmp", RECT{0, 0, 472, 66});
  Open();
}

NRXCWeaponListWindow::~NRXCWeaponListWindow() {
  if (sheet_) DeleteObject(sheet_);
  if (background_) DeleteObject(background_);
}

void NRXCWeaponListWindow::Open() {
  if (!frame_.Create(*this, "兵器一覧")) return;
  const int bar = GetSystemMetrics(SM_CXVSCROLL);
  frame_.PlaceSaved(*this, kClassName, game_, bar + kListWidth, 408);
  COLORREF empty = RGB(236, 240, 246);
  if (sheet_) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, sheet_);
    empty = GetPixel(dc, 2, 50);
    SelectObject(dc, old);
    DeleteDC(dc);
  }
  background_ = CreateSolidBrush(empty);
  RECT client;
  GetClientRect(handle, &client);
  types_ = new ktCComboBox(this, kTypes, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP);
  types_->exStyle = WS_EX_CLIENTEDGE;
  types_->CreateAt(ktCWindowRect{0, 0, 112, 128});
  if (game_) SendMessageA(types_->handle, WM_SETFONT, WPARAM(game_->GetFont(kPageFont12)), 0);
  FillProductTypes(true);
  list_ = new NRXCWeaponListBox(this, game_, sheet_);
  list_->CreateAt(ktCWindowRect{0, 48, kListWidth + bar, int(client.bottom) - 48});
  SendMessageA(list_->handle, LB_SETITEMHEIGHT, 0, kRowHeight);
  buttons_[0] = new NRXCWeaponListButton(this, 0, kTypeButton, 0, 24);
  buttons_[1] = new NRXCWeaponListButton(this, 1, kNameButton, 120, 24);
  buttons_[2] = new NRXCWeaponListButton(this, 2, kUnitsButton, 320, 24);
  buttons_[3] = new NRXCWeaponListButton(this, 3, kPriceButton, 360, 24);
  SelectSortColumn(game_ ? game_->ProductionListOrder() : 0, false);
}

void NRXCWeaponListWindow::FillProductTypes(bool keepGame) {
  if (!types_ || !types_->handle || !game_) return;
  HWND box = types_->handle;
  int wanted = 0;
  if (keepGame) {
    wanted = game_->ProductionListType();
  } else {
    const int selected = int(SendMessageA(box, CB_GETCURSEL, 0, 0));
    if (selected >= 0) wanted = int(SendMessageA(box, CB_GETITEMDATA, WPARAM(selected), 0));
  }
  SendMessageA(box, CB_RESETCONTENT, 0, 0);
  auto add = [&](const char* name, int data) {
    const int at = int(SendMessageA(box, CB_ADDSTRING, 0, LPARAM(name)));
    SendMessageA(box, CB_SETITEMDATA, WPARAM(at), LPARAM(data));
  };
  add("全兵器", 0);
  for (int slot = 0; slot < kStandardProductTypeSlots + kUserProductTypeSlots; ++slot) {
    const NRXCProductType* t = game_->Master().GetProductType(slot);
    if (!t || t->name[0] == '\0') continue;
    const std::string name(t->name, strnlen(t->name, sizeof t->name));
    add(name.c_str(), slot < kStandardProductTypeSlots ? slot + 1 : slot);
  }
  const int n = int(SendMessageA(box, CB_GETCOUNT, 0, 0));
  int select = 0;
  for (int i = 0; i < n; ++i)
    if (int(SendMessageA(box, CB_GETITEMDATA, WPARAM(i), 0)) == wanted) select = i;
  SendMessageA(box, CB_SETCURSEL, WPARAM(select), 0);
  if (!keepGame) game_->BuildProductionList(int(SendMessageA(box, CB_GETITEMDATA, WPARAM(select), 0)));
}

void NRXCWeaponListWindow::SelectSortColumn(int column, bool fromButton) {
  if (!game_ || column < 0 || column > 3) return;
  if (fromButton && column == game_->ProductionListOrder()) {
    game_->SortProductionList(column, 1);
    FillList();
    return;
  }
  for (int k = 0; k < 4; ++k)
    if (buttons_[k]) {
      buttons_[k]->latched = k == column ? 1 : 0;
      if (buttons_[k]->handle) InvalidateRect(buttons_[k]->handle, nullptr, FALSE), UpdateWindow(buttons_[k]->handle);
    }
  if (fromButton) game_->SortProductionList(column, 0);
  FillList();
}

void NRXCWeaponListWindow::FillList() {
  if (!list_ || !list_->handle || !game_) return;
  SendMessageA(list_->handle, LB_RESETCONTENT, 0, 0);
  const size_t n = game_->ProductionList().size();
  for (size_t i = 0; i < n; ++i) SendMessageA(list_->handle, LB_ADDSTRING, 0, LPARAM(i));
  InvalidateRect(list_->handle, nullptr, TRUE);
  UpdateWindow(list_->handle);
  SetFocus(list_->handle);
}

void NRXCWeaponListWindow::Rebuild() {
  if (!game_ || !types_) return;
  const int selected = int(SendMessageA(types_->handle, CB_GETCURSEL, 0, 0));
  const int type = selected >= 0 ? int(SendMessageA(types_->handle, CB_GETITEMDATA, WPARAM(selected), 0)) : 0;
  game_->BuildProductionList(type);
  game_->SortProductionList(game_->ProductionListOrder(), 0);
  FillList();
}

int NRXCWeaponListWindow::OnCommand(ktCMessage*, int id, int code) {
  switch (id) {
    case kList:
      if (code == LBN_DBLCLK && game_) {
        const int selected = int(SendMessageA(list_->handle, LB_GETCURSEL, 0, 0));
        const auto& list = game_->ProductionList();
        if (selected >= 0 && size_t(selected) < list.size() && parent && parent->handle)
          PostMessageA(parent->handle, kMsgOpenWeapon, WPARAM(list[size_t(selected)]), 0);
      }
      return 1;
    case kTypeButton:
    case kNameButton:
    case kUnitsButton:
    case kPriceButton: SelectSortColumn(id - kTypeButton, true); return 1;
    case kTypes:
      if (code == CBN_SELCHANGE) Rebuild();
      return 1;
    case IDOK:
    case IDCANCEL: return 1;
    default: return 0;
  }
}

int NRXCWeaponListWindow::OnMessage(ktCMessage* msg) {
  if (const int answered = NRXCListWindowFrame::AnswerCommonMessage(*this, msg, kMsgClose); answered >= 0)
    return answered;
  switch (msg->message) {
    case WM_DESTROY: {
      SavePlacement(kClassName);
      NRXCListWindowFrame::DestroyOwnChildren(*this);
      list_ = nullptr, types_ = nullptr;
      for (auto& b : buttons_) b = nullptr;
      return 0;
    }
    case WM_SIZE:
      if (list_) MoveWindow(list_->handle, 0, 48, kListWidth + GetSystemMetrics(SM_CXVSCROLL), HIWORD(msg->lParam) - 48, TRUE);
      return 0;
    case WM_GETMINMAXINFO: {
      frame_.Limit(reinterpret_cast<MINMAXINFO*>(msg->lParam), GetSystemMetrics(SM_CXVSCROLL) + kListWidth, 48,
                   kRowHeight, -1, true);
      return 1;
    }
    case WM_SIZING: {
      frame_.SnapToRows(reinterpret_cast<RECT*>(msg->lParam), static_cast<int>(msg->wParam), 48, kRowHeight);
      msg->result = 1;
      return 1;
    }
    case WM_CTLCOLORLISTBOX:
      msg->result = reinterpret_cast<LRESULT>(background_);
      return 1;
    case WM_CTLCOLORBTN:
      msg->result = reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
      return 1;
    case kMsgTypesChanged:
      FillProductTypes(false);
      if (game_) game_->SortProductionList(game_->ProductionListOrder(), 0);
      FillList();
      return 1;
    case kMsgRebuild:
    case kMsgRestored:
    case kMsgGameEnded: Rebuild(); return 1;
    default: return 0;
  }
}

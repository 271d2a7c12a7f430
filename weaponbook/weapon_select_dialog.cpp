#include "weaponbook/weapon_select_dialog.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "classlib/app.h"
#include "classlib/control.h"
#include "classlib/error.h"
#include "game/controls/image_button.h"
#include "game/state/master/weapon.h"
#include "game/state/master/weapon_queries.h"
#include "weaponbook/book_data.h"
#include "weaponbook/viewer_constants.h"
#include "weaponbook/weapon_list_box.h"

using namespace nrxwb;

namespace {

std::string WeaponName(const NRXCWeapon& w) { return std::string(w.name, strnlen(w.name, sizeof w.name)); }

// Type order, and within a type the order of weapon.dat.
bool TypeBefore(int a, int b) {
  NRXWBCBookData* data = ViewerData();
  const NRXCWeapon* wa = data ? data->RecordWeapon(a) : nullptr;
  const NRXCWeapon* wb = data ? data->RecordWeapon(b) : nullptr;
  if (!wa || !wb) return false;
  if (wa->weaponType != wb->weaponType) return wa->weaponType < wb->weaponType;
  return wa->listNumber < wb->listNumber;
}

bool NameBefore(int a, int b) {
  NRXWBCBookData* data = ViewerData();
  const NRXCWeapon* wa = data ? data->RecordWeapon(a) : nullptr;
  const NRXCWeapon* wb = data ? data->RecordWeapon(b) : nullptr;
  if (!wa || !wb) return false;
  return lstrcmpA(WeaponName(*wa).c_str(), WeaponName(*wb).c_str()) < 0;
}

}  // namespace

NRXWBCWeaponSelectDialog::NRXWBCWeaponSelectDialog(ktCWindow* owner)
    : ktCDialog(kSelectDialogTemplate, owner, nullptr), owner_(owner) {
  theApp.AddModelessDialog(this);
  const int count = ViewerData() ? ViewerData()->RecordCount() : 0;
  for (int r = 0; r < count; ++r) shown_.push_back(r);
  std::string path;
  NRXWBCBookData::MakePath(path, "list_weap.bmp", kPathBitmap);
  try {
    listPicture_.LoadFile(path.c_str(), 0);
  } catch (ktCError* e) {
    // Rows without their picture still show icon, type and name.
    ktCError::Take(e);
    listPicture_.Delete();
  }
}

NRXWBCWeaponSelectDialog::~NRXWBCWeaponSelectDialog() {
  listPicture_.Delete();
  if (listBrush_) DeleteObject(listBrush_);
  theApp.RemoveModelessDialog(this);
}

void NRXWBCWeaponSelectDialog::Destroy() {
  if (handle) DestroyWindow(handle);
}

int NRXWBCWeaponSelectDialog::ActiveHeader() const {
  return headers_[1] && headers_[1]->latched && !(headers_[0] && headers_[0]->latched) ? kSortByName : kSortByType;
}

int NRXWBCWeaponSelectDialog::OnInitDialog() {
  const int bar = GetSystemMetrics(SM_CXVSCROLL);
  RECT frame{}, client{};
  GetWindowRect(handle, &frame);
  GetClientRect(handle, &client);
  frameWidth_ = (frame.right - frame.left) - (client.right - client.left);
  frameHeight_ = (frame.bottom - frame.top) - (client.bottom - client.top);

  // The client area centred in the owner's.
  HWND owner = owner_ ? owner_->GetHandle() : nullptr;
  RECT ownerClient{};
  if (owner) GetClientRect(owner, &ownerClient);
  POINT corner{(ownerClient.right - bar - frameWidth_ - kListWidth) / 2,
               (ownerClient.bottom - frameHeight_ - kSelectClientHeight) / 2};
  if (owner) ClientToScreen(owner, &corner);
  MoveInWorkArea(corner.x, corner.y, kListWidth + bar + frameWidth_, kSelectClientHeight + frameHeight_, 0, 1);

  COLORREF empty = RGB(236, 240, 246);
  if (listPicture_.Handle()) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, listPicture_.Handle());
    empty = GetPixel(dc, kListBrushPixel.x, kListBrushPixel.y);
    SelectObject(dc, old);
    DeleteDC(dc);
  }
  listBrush_ = CreateSolidBrush(empty);

  NRXWBCBookData* data = ViewerData();
  types_ = new ktCComboBox(this, kSelectTypes, WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP);
  types_->exStyle = WS_EX_CLIENTEDGE;
  types_->CreateAt(ktCWindowRect{0, 0, 112, kTypeListHeight});
  if (data && types_->GetHandle()) SendMessageA(types_->GetHandle(), WM_SETFONT, WPARAM(data->SmallFont()), 0);
  FillTypes();

  list_ = new NRXWBCWeaponListBox(this, kSelectList, shown_, listPicture_);
  list_->CreateAt(ktCWindowRect{0, kListTop, kListWidth + bar, kSelectClientHeight - kListTop});
  if (list_->GetHandle()) SendMessageA(list_->GetHandle(), LB_SETITEMHEIGHT, 0, kListRowHeight);
  FillList();

  headers_[0] = new NRXCWeaponListButton(this, 0, kSortByType, 0, 24);
  headers_[1] = new NRXCWeaponListButton(this, 1, kSortByName, 120, 24);

  ShowWindow(handle, SW_SHOW);
  SetWindowPos(handle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  UpdateWindow(handle);

  // The type header is active, but the records keep the file's order until
  // a sort or a filter is chosen.
  headers_[0]->latched = 1;
  headers_[1]->latched = 0;
  for (NRXCImageButton* b : headers_)
    if (b->GetHandle()) InvalidateRect(b->GetHandle(), nullptr, FALSE);
  reversed_ = false;
  RepaintList();
  return 1;
}

void NRXWBCWeaponSelectDialog::FillTypes() {
  if (!types_ || !types_->GetHandle()) return;
  HWND box = types_->GetHandle();
  auto add = [&](const char* name, int itemData) {
    const LRESULT at = SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    if (at >= 0) SendMessageA(box, CB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(itemData));
  };
  add("全兵器タイプ", 0);
  SendMessageA(box, CB_SETCURSEL, 0, 0);
  NRXWBCBookData* data = ViewerData();
  if (!data) return;
  bool present[kWeaponTypeCount] = {};
  for (int r = 0; r < data->RecordCount(); ++r)
    if (const NRXCWeapon* w = data->RecordWeapon(r); w && w->weaponType < kWeaponTypeCount) present[w->weaponType] = true;
  for (int t = 0; t < kWeaponTypeCount; ++t)
    if (present[t]) add(WeaponTypeName(t), t + 1);
}

void NRXWBCWeaponSelectDialog::FillList() {
  if (!list_ || !list_->GetHandle()) return;
  HWND box = list_->GetHandle();
  SendMessageA(box, LB_RESETCONTENT, 0, 0);
  shown_.clear();
  const LRESULT selected = types_ && types_->GetHandle() ? SendMessageA(types_->GetHandle(), CB_GETCURSEL, 0, 0) : CB_ERR;
  if (selected < 0) return;
  const int filter = static_cast<int>(SendMessageA(types_->GetHandle(), CB_GETITEMDATA, static_cast<WPARAM>(selected), 0));
  NRXWBCBookData* data = ViewerData();
  const int count = data ? data->RecordCount() : 0;
  for (int r = 0; r < count; ++r) {
    const NRXCWeapon* w = data->RecordWeapon(r);
    if (!w || (filter != 0 && filter != w->weaponType + 1)) continue;
    shown_.push_back(r);
    // Without strings the item's value is its data: its own slot + 1.
    SendMessageA(box, LB_ADDSTRING, 0, static_cast<LPARAM>(shown_.size()));
  }
}

void NRXWBCWeaponSelectDialog::SortBy(int header) {
  if (header == kSortByName)
    SelectionSortBy(shown_, NameBefore);
  else
    SelectionSortBy(shown_, TypeBefore);
}

void NRXWBCWeaponSelectDialog::Reverse() { std::reverse(shown_.begin(), shown_.end()); }

void NRXWBCWeaponSelectDialog::ClickHeader(int header) {
  NRXCImageButton* clicked = headers_[header == kSortByName ? 1 : 0];
  NRXCImageButton* other = headers_[header == kSortByName ? 0 : 1];
  if (!clicked || !other) return;
  if (clicked->latched) {
    Reverse();
    reversed_ = !reversed_;
  } else {
    clicked->latched = 1;
    other->latched = 0;
    for (NRXCImageButton* b : {clicked, other})
      if (b->GetHandle()) InvalidateRect(b->GetHandle(), nullptr, FALSE), UpdateWindow(b->GetHandle());
    SortBy(header);
    reversed_ = false;
  }
  RepaintList();
}

void NRXWBCWeaponSelectDialog::RepaintList() {
  if (!list_ || !list_->GetHandle()) return;
  InvalidateRect(list_->GetHandle(), nullptr, TRUE);
  UpdateWindow(list_->GetHandle());
}

void NRXWBCWeaponSelectDialog::TakeSelection() {
  if (!list_ || !list_->GetHandle()) return;
  const LRESULT selected = SendMessageA(list_->GetHandle(), LB_GETCURSEL, 0, 0);
  if (selected < 0) return;
  const LRESULT slot =
      SendMessageA(list_->GetHandle(), LB_GETITEMDATA, static_cast<WPARAM>(selected), 0) - 1;
  if (slot >= 0 && static_cast<std::size_t>(slot) < shown_.size()) chosen_ = shown_[static_cast<std::size_t>(slot)];
}

void NRXWBCWeaponSelectDialog::RequestEnd() {
  chosen_ = -1;
  if (owner_ && owner_->GetHandle()) PostMessageA(owner_->GetHandle(), kMsgSelectionEnded, 0, 0);
}

int NRXWBCWeaponSelectDialog::OnCommand(ktCMessage*, int commandId, int code) {
  switch (commandId) {
    case kSelectList:
      if (code == LBN_SELCHANGE) {
        TakeSelection();
      } else if (code == LBN_DBLCLK) {
        TakeSelection();
        if (owner_ && owner_->GetHandle()) PostMessageA(owner_->GetHandle(), kMsgShowChosenRecord, 0, 0);
      }
      return 1;
    case kSelectTypes:
      if (code == CBN_SELCHANGE) {
        FillList();
        chosen_ = -1;
        if (list_ && list_->GetHandle()) SendMessageA(list_->GetHandle(), LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        // The new list keeps the order the user chose, reversal included.
        SortBy(ActiveHeader());
        if (reversed_) Reverse();
        RepaintList();
      }
      return 1;
    case kSortByType:
    case kSortByName:
      ClickHeader(commandId);
      return 1;
    case IDCANCEL:
      // Escape closes as the close box does: through the main window, which
      // holds the dialog.
      RequestEnd();
      return 1;
    case IDOK:
      return 1;
    default:
      return 0;
  }
}

int NRXWBCWeaponSelectDialog::OnMessage(ktCMessage* msg) {
  const int bar = GetSystemMetrics(SM_CXVSCROLL);
  switch (msg->message) {
    case WM_SIZE:
      if (list_ && list_->GetHandle())
        MoveWindow(list_->GetHandle(), 0, kListTop, kListWidth + bar, std::max(0, HIWORD(msg->lParam) - kListTop), TRUE);
      return 0;
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<MINMAXINFO*>(msg->lParam);
      const int w = kListWidth + bar + frameWidth_;
      info->ptMaxSize.x = w;
      info->ptMinTrackSize.x = w;
      info->ptMaxTrackSize.x = w;
      info->ptMinTrackSize.y = kListTop + frameHeight_;
      return 1;
    }
    case WM_SIZING: {
      auto* r = reinterpret_cast<RECT*>(msg->lParam);
      const int rows = std::max(0, static_cast<int>(r->bottom - r->top) - frameHeight_ - kListTop) / kListRowHeight;
      const int h = frameHeight_ + kListTop + kListRowHeight * rows;
      const WPARAM edge = msg->wParam;
      if (edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT)
        r->top = r->bottom - h;
      else
        r->bottom = r->top + h;
      msg->result = TRUE;
      return 1;
    }
    case WM_CTLCOLORLISTBOX:
      if (!listBrush_ || !list_ || reinterpret_cast<HWND>(msg->lParam) != list_->GetHandle()) return 0;
      msg->result = reinterpret_cast<LRESULT>(listBrush_);
      return 1;
    case WM_CTLCOLORBTN:
      msg->result = reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
      return 1;
    case WM_CLOSE:
    case WM_RBUTTONDOWN:
      RequestEnd();
      return 1;
    case WM_PARENTNOTIFY:
      if (LOWORD(msg->wParam) == WM_RBUTTONDOWN) RequestEnd();
      return 1;
    case WM_DESTROY:
      types_ = nullptr;
      list_ = nullptr;
      headers_[0] = headers_[1] = nullptr;
      return 0;
    default:
      return 0;
  }
}

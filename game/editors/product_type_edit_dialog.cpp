/*
 * Edits which weapons one user product type contains, and its name. All changes go into work_, a
 * copy of the type; ExchangeData(0) shows that copy in the window, and ExchangeData(1) writes it
 * to the master data and then to the file. One list shows weapons that can be added, the other
 * those already in the type, both through the same layer and weapon type filter. Move shifts
 * selected rows between them and updates work_, after which UpdateStates sets the buttons and
 * DrawHeader repaints the totals on the canvas picture. The lists are owner-drawn and look
 * transparent because DrawRow and PaintBelowRows copy the canvas behind them.
 */
#include "game/editors/product_type_edit_dialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "classlib/app.h"
#include "classlib/bitmap.h"
#include "classlib/control.h"
#include "classlib/edit.h"
#include "classlib/error.h"
#include "game/controls/bitmap_cache.h"
#include "game/controls/image_button.h"
#include "game/controls/main_window_messages.h"
#include "game/controls/picture_window_support.h"
#include "game/editors/product_type_summary.h"
#include "game/editors/product_type_weapon_list_box.h"
#include "game/editors/product_type_weapon_order.h"
#include "game/state/game.h"
#include "game/state/mbcs_text.h"
#include "game/state/master/data_path.h"
#include "game/state/master/weapon.h"
#include "game/state/master/weapon_queries.h"

namespace {

constexpr int kInterfaceFont = 6;  // 12 pixels
constexpr int kFilterFont = 4;     // 14 pixels
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kYellow = RGB(255, 255, 0);
constexpr COLORREF kNameField = RGB(16, 24, 36);
// The area of the totals, 384 by 36 pixels. The clean strip is loaded from this rectangle, drawn
// back to it and invalidated by it, so the three uses must stay in step.
constexpr RECT kHeader{388, 38, 772, 74};
constexpr int kCandidateX = 8, kWeaponX = 438, kListY = 140;
constexpr int kWarheadType = 34, kHeadquartersType = 39;
// Row 0 serves the type's own list and row 1 the candidates, with columns in button order. The
// type's list has two sort buttons, so its -1 is a filler that OnCommand's range check keeps from
// being read.
constexpr int kSortKeys[2][3] = {{kWeaponOrderType, kWeaponOrderName, -1},
                                 {kWeaponOrderType, kWeaponOrderName, kWeaponOrderPrice}};
constexpr const char* kRefusedChars = ".\\/:;*?\"<>|";

}  // namespace

// The row counts user types from 0, and kFirstId + row_ is the id in the master data. If no such
// type is found, work_ stays cleared and the dialog edits an empty type.
NRXCProductTypeEditDialog::NRXCProductTypeEditDialog(ktCWindow* parentWindow, int row)
    : ktCModalDialog(kTemplate, parentWindow, nullptr),
      game_(dynamic_cast<NRXCGame*>(theApp.dataObject)),
      owner_(parentWindow),
      row_(row) {
  work_.Clear();
  if (game_)
    if (const NRXCProductType* type = game_->Master().GetProductType(kFirstId + row_)) work_ = *type;
  canvas_ = LoadPlayPicture("edit_bg.bmp");
  buttons_ = LoadPlayPicture("edit_btn.bmp");
  std::string path;
  BuildDataPath(path, "edit_bg.bmp", kDataFolderBitmap);
  try {
    auto strip = std::make_unique<ktCBitmap>();
    // A second copy of the header area, without numbers. DrawHeader writes digits into canvas_
    // itself, so it needs this strip to wipe the old ones.
    strip->LoadFilePart(path.c_str(), kHeader, 0);
    cleanHeader_ = std::move(strip);
  } catch (ktCError* e) {
    // The error is thrown as a pointer and must be deleted here. The dialog goes on with
    // cleanHeader_ null.
    delete e;
  }
  // Remembers whether the shared picture was obtained, so that the destructor releases it only in
  // that case.
  categoryHeld_ = NRXCBitmapCache::Acquire(NRXCBitmapCache::kCategory) != nullptr;
}

NRXCProductTypeEditDialog::~NRXCProductTypeEditDialog() {
  if (categoryHeld_) NRXCBitmapCache::Release(NRXCBitmapCache::kCategory);
  if (nameBrush_) DeleteObject(nameBrush_);
  for (auto* p : {&canvas_, &cleanHeader_, &buttons_})
    if (*p) (*p)->Delete();
}

HBITMAP NRXCProductTypeEditDialog::Canvas() const { return canvas_ ? canvas_->Handle() : nullptr; }

void NRXCProductTypeEditDialog::End(int value) {
  result = value;
  Destroy();
}

void NRXCProductTypeEditDialog::Enable(int buttonId, bool on) { EnableDialogItem(handle, buttonId, on); }

void NRXCProductTypeEditDialog::Latch(int buttonId, bool on) { LatchDialogButton(handle, buttonId, on); }

int NRXCProductTypeEditDialog::OnInitDialog() {
  wheelMessage_ = RegisterWindowMessageA("MSWHEEL_ROLLMSG");
  SetWindowTextA(handle, kTitle);
  // The picture is painted around the controls, never over them.
  SetWindowLongPtrA(handle, GWL_STYLE, GetWindowLongPtrA(handle, GWL_STYLE) | WS_CLIPCHILDREN);
  // MakeControls and the lists use game_ unchecked, so the run ends here before a control is made.
  if (!game_) {
    End(0);
    return 1;
  }
  const SIZE outer = OuterSizeForClient(handle, kWidth, kHeight);
  CentreOnParent(*this, owner_ ? owner_->GetHandle() : nullptr, outer.cx, outer.cy);
  RECT r{};
  GetWindowRect(handle, &r);
  MoveInWorkArea(r.left, r.top, r.right - r.left, r.bottom - r.top, 1, 1);
  MakeControls();
  RestorePlacement(kPlacementName, 0, 1);
  return 1;
}

void NRXCProductTypeEditDialog::MakeControls() {
  // The dialog keeps no pointers to its controls: it marks each one heapOwned and later finds it
  // by its id through GetDlgItem.
  auto own = [](ktCWindow* w) { w->heapOwned = 1; };
  auto* name = new ktCEdit(this, kNameId, WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | WS_TABSTOP);
  // The style has to be changed before CreateAt, which makes the window.
  name->style &= ~DWORD(WS_BORDER);
  name->SetRejectChars(kRefusedChars);
  name->CreateAt(ktCWindowRect{113, 16, 110, 16});
  own(name);
  if (HFONT font = game_->GetFont(kInterfaceFont)) SendMessageA(name->GetHandle(), WM_SETFONT, WPARAM(font), 0);
  SendMessageA(name->GetHandle(), EM_LIMITTEXT, kNameLength, 0);

  auto* combo = new ktCComboBox(this, kTypeFilterId, WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST);
  combo->exStyle |= WS_EX_CLIENTEDGE;
  combo->CreateAt(ktCWindowRect{112, 40, 180, 256});
  own(combo);
  if (HFONT font = game_->GetFont(kFilterFont)) SendMessageA(combo->GetHandle(), WM_SETFONT, WPARAM(font), 0);
  // The item data carries the weapon type, since skipped types make the rows differ from the type
  // numbers. If all other types are selectable, type 33 is in row 34 behind the "all" entry, and
  // type 35 follows directly in row 35.
  auto add = [h = combo->GetHandle()](const char* text, int data) {
    const LRESULT at = SendMessageA(h, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    SendMessageA(h, CB_SETITEMDATA, WPARAM(at), data);
  };
  add("全兵器タイプ", kEveryWeaponType);
  for (int t = 0; t < kWeaponTypeCount; ++t) {
    if (t == kWarheadType || t == kHeadquartersType) continue;
    if (IsSelectableWeaponType(t, game_->Master().simpleMode == 1)) add(WeaponTypeName(t), t);
  }
  SendMessageA(combo->GetHandle(), CB_SETCURSEL, 0, 0);

  for (int k = 0; k < kProductLayerCount; ++k) {
    own(new NRXCEditButtonD(this, k, kFirstLayerId + k, 8 + 48 * k, 68));
    Latch(kFirstLayerId + k, true);
  }
  own(new NRXCEditButtonD(this, 13, kFirstCandidateSortId, 8, 120));
  own(new NRXCEditButtonD(this, 14, kFirstCandidateSortId + 1, 126, 120));
  own(new NRXCEditButtonD(this, 15, kFirstCandidateSortId + 2, 326, 120));
  own(new NRXCEditButtonD(this, 11, kFirstTypeSortId, 438, 120));
  own(new NRXCEditButtonD(this, 12, kFirstTypeSortId + 1, 556, 120));
  own(new NRXCProductCandidateListBox(*this, kCandidateListId, kCandidateX, kListY));
  own(new NRXCProductWeaponListBox(*this, kWeaponListId, kWeaponX, kListY));
  own(new NRXCEditButtonD(this, 7, kRemoveId, 128, 506));
  own(new NRXCEditButtonD(this, 6, kAddId, 248, 506));
  own(new NRXCEditButtonD(this, 8, kDetailsId, 408, 506));
  own(new NRXCEditButtonD(this, 9, kSaveId, 568, 506));
  own(new NRXCEditButtonD(this, 10, kCloseId, 680, 506));
}

// A missing combo box or an empty selection counts as no filter.
int NRXCProductTypeEditDialog::TypeFilter() const {
  HWND combo = GetDlgItem(handle, kTypeFilterId);
  const LRESULT at = combo ? SendMessageA(combo, CB_GETCURSEL, 0, 0) : CB_ERR;
  return at < 0 ? kEveryWeaponType : int(SendMessageA(combo, CB_GETITEMDATA, WPARAM(at), 0));
}

// With save 0 the window is filled from work_; otherwise work_ is stored and saved. A return of 0
// from saving means the name was blank or the file could not be written, and modified_ keeps its
// value so that the changes still count as unsaved.
int NRXCProductTypeEditDialog::ExchangeData(int save) {
  if (!game_) return 0;
  HWND name = GetDlgItem(handle, kNameId);
  if (!save) {
    // SetWindowTextA makes the edit box send EN_CHANGE. The guard stops OnCommand from taking that
    // for typing and marking the type as modified.
    guard_ = 1;
    const std::string text(work_.name, strnlen(work_.name, sizeof work_.name));
    SetWindowTextA(name, text.c_str());
    guard_ = 0;
    RebuildCandidates();
    RebuildTypeWeapons();
    UpdateStates();
    DrawHeader();
    return 1;
  }
  char text[64] = {};
  GetWindowTextA(name, text, sizeof text);
  std::string trimmed;
  TrimTrailingBlanks(trimmed, text);
  if (trimmed.empty()) {
    MessageBoxA(handle, "生産タイプ名を入力してください。", "注意", MB_OK);
    return 0;
  }
  // Clearing the whole array first leaves no bytes of a longer old name, and copying at most its
  // size less one keeps a terminating zero.
  std::memset(work_.name, 0, sizeof work_.name);
  std::memcpy(work_.name, trimmed.data(), std::min(trimmed.size(), sizeof work_.name - 1));
  game_->Master().SetUserProductType(row_, work_);
  try {
    game_->Master().SaveUserProductTypes();
  } catch (ktCError* e) {
    // The slot holds the type; the file keeps its old contents and says so.
    ktCError::ShowAndDelete(e, handle);
    return 0;
  }
  // Reached only after the file was written, so Save becomes disabled only then.
  modified_ = 0;
  UpdateStates();
  return 1;
}

// ---- Lists ----

std::vector<int> NRXCProductTypeEditDialog::ListedIds(int listId) const {
  // Rows hold id + 1, so 1 is subtracted to get the weapon id back.
  std::vector<int> ids;
  HWND list = GetDlgItem(handle, listId);
  if (!list) return ids;
  const int n = int(SendMessageA(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) ids.push_back(int(SendMessageA(list, LB_GETITEMDATA, WPARAM(i), 0)) - 1);
  return ids;
}

void NRXCProductTypeEditDialog::FillList(int listId, const std::vector<int>& ids) {
  HWND list = GetDlgItem(handle, listId);
  if (!list) return;
  SendMessageA(list, WM_SETREDRAW, FALSE, 0);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  // These owner-drawn rows carry a number instead of text. It is id + 1, so weapon 0 is stored as
  // 1 and DrawRow can treat 0 as a row without a weapon. Every reader of the item data must
  // subtract 1 again.
  for (int id : ids) SendMessageA(list, LB_ADDSTRING, 0, LPARAM(id + 1));
  SendMessageA(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, FALSE);
}

void NRXCProductTypeEditDialog::RebuildCandidates() {
  // Refilling drops the selection, so no list is active any more. The value is 1 for the
  // candidates, 0 for the type's weapons and -1 for neither.
  active_ = -1;
  FillList(kCandidateListId, ProductCandidates(*game_, work_, layers_, TypeFilter()));
  SortList(true);
  UpdateStates();
}

void NRXCProductTypeEditDialog::RebuildTypeWeapons() {
  active_ = -1;
  FillList(kWeaponListId, ProductTypeWeapons(*game_, work_, layers_, TypeFilter()));
  SortList(false);
  UpdateStates();
}

// The rows in the list's order, with its header shown pressed.
void NRXCProductTypeEditDialog::SortList(bool candidates) {
  const int listId = candidates ? kCandidateListId : kWeaponListId;
  std::vector<int> ids = ListedIds(listId);
  SortWeaponIds(*game_, ids, candidates ? candidateSort_ : typeSort_,
                (candidates ? candidateDescending_ : typeDescending_) != 0);
  HWND list = GetDlgItem(handle, listId);
  // The ids are written back over the existing rows, which keeps the row count unchanged and
  // avoids a refill.
  for (size_t i = 0; i < ids.size(); ++i) SendMessageA(list, LB_SETITEMDATA, WPARAM(i), LPARAM(ids[i] + 1));
  if (list) InvalidateRect(list, nullptr, FALSE);
  const int first = candidates ? kFirstCandidateSortId : kFirstTypeSortId;
  const int keys = candidates ? 3 : 2;
  // The sort key is compared with the button's offset, so the key values must match the button
  // order for the right header to look pressed.
  for (int i = 0; i < keys; ++i) Latch(first + i, i == (candidates ? candidateSort_ : typeSort_));
}

// Pressing the current key again reverses the order, while another key starts undescended: name,
// name, type gives name reversed and then type in its forward order.
void NRXCProductTypeEditDialog::OnSortHeader(bool candidates, int key) {
  int& current = candidates ? candidateSort_ : typeSort_;
  uint8_t& descending = candidates ? candidateDescending_ : typeDescending_;
  if (key == current) {
    descending = descending ? 0 : 1;
  } else {
    current = key;
    descending = 0;
  }
  SortList(candidates);
}

void NRXCProductTypeEditDialog::OnLayer(int layer) {
  // Flips one layer's bit: layer 3 is 0x08, so a mask of 0x0F becomes 0x07. The mask filters both
  // lists, hence both rebuilds. It changes only what is shown, not work_.
  layers_ ^= uint16_t(1u << layer);
  Latch(kFirstLayerId + layer, (layers_ >> layer) & 1);
  RebuildCandidates();
  RebuildTypeWeapons();
}

std::vector<int> NRXCProductTypeEditDialog::SelectedRows(int listId) const {
  HWND list = GetDlgItem(handle, listId);
  if (!list) return {};
  // Covers both an empty selection and LB_ERR, which is negative.
  const int count = int(SendMessageA(list, LB_GETSELCOUNT, 0, 0));
  if (count <= 0) return {};
  // At most kMaxMoved rows are taken at once; further selected rows stay where they are.
  std::vector<int> rows(size_t(std::min(count, kMaxMoved)));
  const int got = int(SendMessageA(list, LB_GETSELITEMS, WPARAM(rows.size()), reinterpret_cast<LPARAM>(rows.data())));
  rows.resize(size_t(std::max(0, got)));
  // Move relies on ascending rows for its index correction.
  std::sort(rows.begin(), rows.end());
  return rows;
}

void NRXCProductTypeEditDialog::Move(bool add) {
  const int sourceId = add ? kCandidateListId : kWeaponListId;
  const int destinationId = add ? kWeaponListId : kCandidateListId;
  HWND source = GetDlgItem(handle, sourceId);
  HWND destination = GetDlgItem(handle, destinationId);
  if (!source || !destination) return;
  const int top = int(SendMessageA(source, LB_GETTOPINDEX, 0, 0));
  const std::vector<int> rows = SelectedRows(sourceId);
  int moved = 0;
  for (int row : rows) {
    // Each deletion shifts the later rows up by one. For selected rows 2, 5 and 6 the deletions
    // happen at 2, 4 and 4. The id must be read before its row is deleted.
    const int at = row - moved;
    const int id = int(SendMessageA(source, LB_GETITEMDATA, WPARAM(at), 0)) - 1;
    work_.SetWeapon(id, add);
    SendMessageA(source, LB_DELETESTRING, WPARAM(at), 0);
    SendMessageA(destination, LB_ADDSTRING, 0, LPARAM(id + 1));
    ++moved;
  }
  // Only the receiving list is sorted again, as its new rows were appended at the end; deletions
  // leave the source in order.
  SortList(!add);
  if (moved > 0) modified_ = 1;
  const int count = int(SendMessageA(source, LB_GETCOUNT, 0, 0));
  // Restores the scroll position, but no further down than the last full page, and to 0 when the
  // list is shorter than a page.
  SendMessageA(source, LB_SETTOPINDEX, WPARAM(std::max(0, std::min(top, count - NRXCProductWeaponRows::kRows))), 0);
  InvalidateRect(source, nullptr, FALSE);
  // The moved rows were the selection, so Details has nothing to refer to until the next click.
  active_ = -1;
  UpdateStates();
  DrawHeader();
}

void NRXCProductTypeEditDialog::UpdateStates() {
  auto has = [this](int listId) {
    HWND list = GetDlgItem(handle, listId);
    return list && SendMessageA(list, LB_GETSELCOUNT, 0, 0) > 0;
  };
  Enable(kAddId, has(kCandidateListId));
  Enable(kRemoveId, has(kWeaponListId));
  // Details follows the list clicked last, while Add and Remove look at each list's own selection.
  Enable(kDetailsId, active_ >= 0);
  Enable(kSaveId, modified_ != 0);
}

void NRXCProductTypeEditDialog::ShowDetails() {
  if (active_ < 0) return;
  const int listId = active_ == 1 ? kCandidateListId : kWeaponListId;
  const std::vector<int> rows = SelectedRows(listId);
  // All rows may have been deselected while active_ still names the list, so an empty selection is
  // possible here.
  if (rows.empty() || !theApp.mainWindow) return;
  const int id = int(SendDlgItemMessageA(handle, listId, LB_GETITEMDATA, WPARAM(rows.front()), 0)) - 1;
  // The message is posted, so this call returns without waiting for the main window to handle it.
  // With several rows selected the topmost one is used.
  if (id >= 0) PostMessageA(theApp.mainWindow->GetHandle(), nrxc::kMsgOpenWeaponInfo, WPARAM(id), 0);
}

void NRXCProductTypeEditDialog::Close() {
  if (modified_ &&
      MessageBoxA(handle, "保存されていない生産タイプですが、編集を終了してよろしいですか？", "確認", MB_YESNO) != IDYES)
    return;
  End(1);
}

// ---- Painting ----

void NRXCProductTypeEditDialog::DrawHeader() {
  if (!canvas_ || !game_) return;
  // Neither filter is passed on, so the totals cover the whole type and not just the rows shown.
  const NRXCProductTypeTotals totals = ProductTypeTotals(*game_, work_);
  {
    NRXCPictureDC dc(canvas_->Handle());
    if (!dc) return;
    DrawPicturePiece(dc.dc(), kHeader.left, kHeader.top, cleanHeader_ ? cleanHeader_->Handle() : nullptr, 0, 0,
                     kHeader.right - kHeader.left, kHeader.bottom - kHeader.top);
    HFONT font = game_->GetFont(kInterfaceFont);
    char text[24];
    // Draws one column more than there are layers. Column 0 ends at x 436 and column 2 at 548; the
    // header rectangle ends at 772, which is column 6, so more columns would need a wider one.
    for (int c = 0; c <= kProductLayerCount; ++c) {
      const int right = 436 + 56 * c;
      // The padded width aligns the digits on the right although the text is drawn with DT_LEFT: 4
      // characters take 24 pixels and the 8 below take 48.
      std::snprintf(text, sizeof text, "%4d", totals.counts[c]);
      DrawPlayText(dc.dc(), RECT{right - 24, 38, right, 50}, text, kWhite, font, DT_LEFT);
      std::snprintf(text, sizeof text, "%8d", totals.values[c]);
      DrawPlayText(dc.dc(), RECT{right - 48, 62, right, 74}, text, kWhite, font, DT_LEFT);
    }
  }
  if (handle) InvalidateRect(handle, &kHeader, FALSE);
}

void NRXCProductTypeEditDialog::DrawRow(NRXCProductWeaponRows& list, const DRAWITEMSTRUCT& item) {
  // Windows sends an item id of -1 when an empty list gets the focus, and there is no row to draw
  // then.
  if (int(item.itemID) < 0 || item.itemData == 0 || !game_) return;
  const int id = int(item.itemData) - 1;
  const NRXCWeapon* weapon = game_->Master().WeaponById(id);
  const bool candidates = list.Candidates();
  const int w = list.RowWidth(), h = NRXCProductWeaponRows::kRowHeight;
  DrawItemOffScreen(item, w, h, [&](HDC dc) {
    // A selected row gets a bar from the button picture. Any other row gets the piece of canvas
    // lying behind its present place in the window, so the background belongs to the screen
    // position and not to the weapon.
    if (item.itemState & ODS_SELECTED)
      DrawPicturePiece(dc, 0, 0, buttons_ ? buttons_->Handle() : nullptr, 0, candidates ? 162 : 144, w, h);
    else
      DrawPicturePiece(dc, 0, 0, Canvas(), list.atX, list.atY + item.rcItem.top, w, h);
    if (weapon) {
      if (const ktCBitmap* category = NRXCBitmapCache::Get(NRXCBitmapCache::kCategory))
        DrawPicturePiece(dc, 2, 1, category->Handle(), 16 * weapon->IconIndex(*game_, 1), 16, 16, 16, true);
      HFONT font = game_->GetFont(kInterfaceFont);
      const COLORREF ink = id > 9999 ? kYellow : kWhite;
      DrawPlayText(dc, RECT{20, 3, 116, 15}, WeaponTypeName(weapon->weaponType), ink, font, DT_LEFT);
      const std::string name(weapon->name, strnlen(weapon->name, sizeof weapon->name));
      DrawPlayText(dc, RECT{122, 3, 314, 15}, name.c_str(), ink, font, DT_LEFT);
      if (candidates) {
        char price[24];
        std::snprintf(price, sizeof price, "%5d", WeaponTroopPrice(*weapon));
        DrawPlayText(dc, RECT{322, 3, 358, 15}, price, ink, font, DT_LEFT);
      }
    }
  });
}

void NRXCProductTypeEditDialog::PaintBelowRows(HWND list, HDC dc) {
  auto* box = dynamic_cast<NRXCProductWeaponRows*>(ktCWindow::FromHandle(list));
  if (!box) return;
  const int n = int(SendMessageA(list, LB_GETCOUNT, 0, 0));
  const int topRow = int(SendMessageA(list, LB_GETTOPINDEX, 0, 0));
  // Scrolling with the mouse held moves old pixels along with their background, so the whole list
  // is redrawn. Comparing with lastTop limits this to a change of the top row; without it each
  // paint would ask for another.
  if ((GetKeyState(VK_LBUTTON) & 0x8000) && box->lastTop != topRow) InvalidateRect(list, nullptr, FALSE);
  box->lastTop = topRow;
  // Without its scroll bar the list is wider than its rows.
  RECT client{};
  GetClientRect(list, &client);
  if (client.right > box->RowWidth())
    DrawPicturePiece(dc, box->RowWidth(), 0, Canvas(), box->atX + box->RowWidth(), box->atY,
                     client.right - box->RowWidth(), client.bottom);
  // A full page of rows covers the height itself. With 3 rows, the canvas is drawn from 3 row
  // heights down to the end of the page.
  if (n >= NRXCProductWeaponRows::kRows) return;
  const int y = n * NRXCProductWeaponRows::kRowHeight;
  const int height = NRXCProductWeaponRows::kRows * NRXCProductWeaponRows::kRowHeight - y;
  DrawPicturePiece(dc, 0, y, Canvas(), box->atX, box->atY + y, box->RowWidth(), height);
}

// ---- Messages ----

int NRXCProductTypeEditDialog::OnCommand(ktCMessage* msg, int commandId, int code) {
  if (!game_) return ktCModalDialog::OnCommand(msg, commandId, code);
  // The layer and sort buttons have consecutive ids, so their offset from the first id gives the
  // layer or the column in kSortKeys.
  if (commandId >= kFirstLayerId && commandId < kFirstLayerId + kProductLayerCount) {
    OnLayer(commandId - kFirstLayerId);
    return 1;
  }
  if (commandId >= kFirstCandidateSortId && commandId < kFirstCandidateSortId + 3) {
    OnSortHeader(true, kSortKeys[1][commandId - kFirstCandidateSortId]);
    return 1;
  }
  if (commandId >= kFirstTypeSortId && commandId < kFirstTypeSortId + 2) {
    OnSortHeader(false, kSortKeys[0][commandId - kFirstTypeSortId]);
    return 1;
  }
  switch (commandId) {
    case kNameId:
      if (code == EN_CHANGE && !guard_) {
        modified_ = 1;
        UpdateStates();
      }
      return 1;
    case kTypeFilterId:
      if (code == CBN_SELCHANGE) {
        RebuildCandidates();
        RebuildTypeWeapons();
      }
      return 1;
    case kCandidateListId:
    case kWeaponListId:
      if (code == LBN_SELCHANGE) {
        // Recorded on each selection change so that ShowDetails knows which list to read.
        active_ = commandId == kCandidateListId ? 1 : 0;
        UpdateStates();
      } else if (code == LBN_DBLCLK) {
        // A double click moves the selected rows to the other list, just as Add or Remove does.
        Move(commandId == kCandidateListId);
      }
      return 1;
    case kAddId: Move(true); return 1;
    case kRemoveId: Move(false); return 1;
    case kDetailsId: ShowDetails(); return 1;
    case kSaveId: ExchangeData(1); return 1;
    case kCloseId: Close(); return 1;
    case IDCANCEL: End(0); return 1;
    default: return ktCModalDialog::OnCommand(msg, commandId, code);
  }
}

int NRXCProductTypeEditDialog::OnMessage(ktCMessage* msg) {
  // The shared picture dialog handling goes first; a negative answer leaves the message to the
  // switch below.
  if (const int answered = AnswerPictureDialogMessage(*this, msg, Canvas(), [this](int value) { End(value); },
                                                      {.placement = kPlacementName});
      answered >= 0)
    return answered;
  switch (msg->message) {
    case WM_CTLCOLOREDIT: {
      // The name box on the picture's dark field.
      if (reinterpret_cast<HWND>(msg->lParam) != GetDlgItem(handle, kNameId)) return 0;
      HDC dc = reinterpret_cast<HDC>(msg->wParam);
      SetTextColor(dc, kWhite);
      SetBkColor(dc, kNameField);
      // Made once and kept until the destructor, because the edit box goes on using the brush
      // after this message returns.
      if (!nameBrush_) nameBrush_ = CreateSolidBrush(kNameField);
      msg->result = reinterpret_cast<LRESULT>(nameBrush_);
      return 1;
    }
    case WM_CTLCOLORLISTBOX:
      // The filter's drop-down list keeps its own colours.
      if (!dynamic_cast<NRXCProductWeaponRows*>(ktCWindow::FromHandle(reinterpret_cast<HWND>(msg->lParam))))
        return 0;
      PaintBelowRows(reinterpret_cast<HWND>(msg->lParam), reinterpret_cast<HDC>(msg->wParam));
      // The null brush keeps the list from erasing the canvas pieces that PaintBelowRows has just
      // drawn.
      msg->result = reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
      return 1;
    default:
      return 0;
  }
}

/*
 * Runs the my-troop window in two modes: registration, with candidates beside the stored records,
 * and confirmation, with the stored list alone. NRXCMyTroopLists holds the data; the window turns
 * clicks into calls on it, rebuilds or reorders a view, refills the matching list box and then
 * refreshes button states and, where the store changed, the summary. A list row is just a position
 * in the current view, so view and list box have to change together. Changes stay in memory, noted
 * in unsaved_, until SaveMyTroops writes them.
 */
#include "game/editors/my_troop_window.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "classlib/app.h"
#include "classlib/bitmap.h"
#include "classlib/control.h"
#include "classlib/error.h"
#include "game/editors/my_troop_list_box.h"
#include "game/editors/my_troop_overwrite_dialog.h"
#include "game/controls/bitmap_cache.h"
#include "game/controls/image_button.h"
#include "game/state/game.h"
#include "game/state/master/my_troop.h"
#include "game/state/master/weapon.h"
#include "game/state/master/weapon_queries.h"
#include "game/controls/picture_window_support.h"
#include "game/windows/troop_detail_window.h"

namespace {

constexpr int kInterfaceFont = 6;  // 12 pixels
// Given to the detail window where a side would stand, together with a slot index, when the entry
// is a stored record.
constexpr int kMyTroopTable = 9;
constexpr int kTypeCount = 57;
constexpr int kSortButtons = 4;
constexpr int kLayers = NRXCMyTroopLists::kLayerCount;
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr COLORREF kCyan = RGB(0, 255, 255);
// Where edit_btn.bmp holds the background of a selected row; it measures 308 by 18, the size of a
// list row.
constexpr RECT kSelectedRow{0, 428, 308, 446};
constexpr int kListTopRegistration = 136, kListTopConfirmation = 200;
// Each bottom is its top plus 20 rows of 18 pixels: 136 + 360 = 496 and 200 + 360 = 560. A change
// of row height or row count has to reach these too.
constexpr int kListBottomRegistration = 496, kListBottomConfirmation = 560;

constexpr const char* kCloseQuestion[2] = {"マイ部隊登録を終了します。\nよろしいですか？",
                                           "マイ部隊確認を終了します。\nよろしいですか？"};
constexpr const char* kUnsavedQuestion = "マイ部隊を保存しないで終了しようとしています。\n保存しますか？";
constexpr const char* kSaveQuestion = "マイ部隊を保存します。\nよろしいですか？";

bool Ask(HWND owner, const char* text) { return MessageBoxA(owner, text, "確認", MB_YESNO) == IDYES; }

}  // namespace

NRXCMyTroopWindow::NRXCMyTroopWindow(ktCWindow* parentWindow)
    : ktCModalDialog(kTemplate, parentWindow, nullptr),
      game_(dynamic_cast<NRXCGame*>(theApp.dataObject)),
      owner_(parentWindow) {
  // Without a game there are no lists; OnInitDialog then closes the window, and OnCommand leaves
  // commands to the base class.
  if (game_) lists_ = std::make_unique<NRXCMyTroopLists>(*game_);
  buttons_ = LoadPlayPicture("edit_btn.bmp");
  badges_ = LoadPlayPicture("info_btn.bmp");
  categoryHeld_ = NRXCBitmapCache::Acquire(NRXCBitmapCache::kCategory) != nullptr;
}

NRXCMyTroopWindow::~NRXCMyTroopWindow() {
  if (categoryHeld_) NRXCBitmapCache::Release(NRXCBitmapCache::kCategory);
  for (auto* p : {&canvas_, &clean_, &buttons_, &badges_})
    if (*p) (*p)->Delete();
}

HBITMAP NRXCMyTroopWindow::Canvas() const { return canvas_ ? canvas_->Handle() : nullptr; }

// The stored list moves to the left place when it is the only one, in confirmation.
int NRXCMyTroopWindow::ListX(bool candidates) const { return candidates || !Registration() ? 12 : 372; }
int NRXCMyTroopWindow::ListY() const { return Registration() ? kListTopRegistration : kListTopConfirmation; }

void NRXCMyTroopWindow::End(int value) {
  result = value;
  Destroy();
}

void NRXCMyTroopWindow::Enable(int buttonId, bool on) { EnableDialogItem(handle, buttonId, on); }

void NRXCMyTroopWindow::Latch(int buttonId, bool on) { LatchDialogButton(handle, buttonId, on); }

int NRXCMyTroopWindow::OnInitDialog() {
  wheelMessage_ = RegisterWindowMessageA("MSWHEEL_ROLLMSG");
  const char* picture = Registration() ? "regist_bg.bmp" : "regist_bg2.bmp";
  canvas_ = LoadPlayPicture(picture);
  // The same picture is loaded twice: canvas_ gets the summary drawn into it, clean_ stays bare so
  // that DrawSummary can restore the area.
  clean_ = LoadPlayPicture(picture);
  if (!game_ || !lists_) {
    End(0);
    return 1;
  }
  const int w = Registration() ? kRegistrationWidth : kConfirmationWidth;
  const int h = Registration() ? kRegistrationHeight : kConfirmationHeight;
  const SIZE outer = OuterSizeForClient(handle, w, h);
  CentreOnParent(*this, owner_ ? owner_->GetHandle() : nullptr, outer.cx, outer.cy);
  if (Registration()) {
    side_ = lists_->FirstRegistrableSide();
    // Without a side that could register, or without a troop to register,
    // the window closes at once.
    if (side_ < 0 || !lists_->BuildCandidates()) {
      End(0);
      return 1;
    }
  }
  // The order matters: the stored entries must exist before the views, and the combo and list
  // boxes before RebuildViews, which reads the chosen type and fills the rows.
  lists_->BuildStored();
  MakeControls();
  RebuildViews(Registration(), true);
  DrawSummary();
  UpdateStates();
  SetWindowTextA(handle, Registration() ? "マイ部隊登録" : "マイ部隊確認");
  return 1;
}

void NRXCMyTroopWindow::MakeControls() {
  HFONT font = game_->GetFont(kInterfaceFont);
  auto own = [](ktCWindow* b) { b->heapOwned = 1; };
  const bool reg = Registration();
  if (reg) {
    for (int s = 0; s < NRXCMyTroopLists::kSideCount; ++s) {
      own(new NRXCEditButtonF(this, s, kFirstSideId + s, 112 + 20 * s, 8));
      Enable(kFirstSideId + s, NRXCMyTroopLists::IsRegistrableSide(*game_, s));
    }
    Latch(kFirstSideId + side_, true);
  }
  auto* combo = new ktCComboBox(this, kTypeComboId, WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST);
  combo->exStyle |= WS_EX_CLIENTEDGE;
  // The height of 160 takes in the dropped-down list, as Windows expects for this kind of combo
  // box.
  combo->CreateAt(reg ? ktCWindowRect{92, 32, 180, 160} : ktCWindowRect{280, 12, 180, 160});
  own(combo);
  if (font) SendMessageA(combo->GetHandle(), WM_SETFONT, WPARAM(font), 0);
  FillTypeCombo();
  static constexpr int kSortX[2][kSortButtons] = {{12, 44, 76, 276}, {372, 404, 436, 636}};
  for (int i = 0; i < kSortButtons; ++i) {
    if (reg) own(new NRXCEditButtonE(this, 13 + i, kFirstCandidateSortId + i, kSortX[0][i], 116));
    own(new NRXCEditButtonE(this, 13 + i, kFirstStoredSortId + i, reg ? kSortX[1][i] : kSortX[0][i], reg ? 116 : 180));
  }
  Latch(kFirstCandidateSortId, true);
  Latch(kFirstStoredSortId, true);
  if (reg) own(new NRXCMyTroopCandidateListBox(*this, 12, kListTopRegistration));
  own(new NRXCMyTroopStoredListBox(*this, ListX(false), ListY()));
  if (reg) {
    own(new NRXCEditButtonE(this, 6, kRegisterId, 120, 504));
    own(new NRXCEditButtonE(this, 12, kDetailsId, 296, 504));
    own(new NRXCEditButtonE(this, 7, kDeleteId, 408, 504));
    own(new NRXCEditButtonE(this, 9, kSaveId, 520, 504));
    own(new NRXCEditButtonE(this, 10, kCloseId, 632, 504));
  } else {
    own(new NRXCEditButtonE(this, 12, kDetailsId, 364, 488));
    own(new NRXCEditButtonE(this, 11, kCloseId, 364, 528));
  }
  for (int i = 0; i < kLayers; ++i) {
    own(new NRXCEditButtonE(this, i, kFirstLayerId + i, reg ? 8 + 44 * i : 60 + 44 * i, reg ? 60 : 126));
    Latch(kFirstLayerId + i, true);
  }
}

void NRXCMyTroopWindow::FillTypeCombo() {
  HWND combo = GetDlgItem(handle, kTypeComboId);
  auto add = [combo](const char* text, int data) {
    // CB_ADDSTRING returns the row it used, and the data goes to that row; t can't serve as the
    // row number, because some types are skipped.
    const LRESULT at = SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    SendMessageA(combo, CB_SETITEMDATA, WPARAM(at), data);
  };
  add("全兵器タイプ", 0);
  for (int t = 0; t < kTypeCount; ++t) {
    if (t == NRXCMyTroopLists::kWarheadType || t == NRXCMyTroopLists::kHeadquartersType) continue;
    if (!IsSelectableWeaponType(t, game_->Master().simpleMode == 1)) continue;
    add(WeaponTypeName(t), t + 1);
  }
  SendMessageA(combo, CB_SETCURSEL, 0, 0);
}

int NRXCMyTroopWindow::TypeData() const {
  HWND combo = GetDlgItem(handle, kTypeComboId);
  const LRESULT at = SendMessageA(combo, CB_GETCURSEL, 0, 0);
  // With nothing chosen the combo answers CB_ERR, a negative number, and the filter falls back to
  // every type.
  return at < 0 ? 0 : int(SendMessageA(combo, CB_GETITEMDATA, WPARAM(at), 0));
}

NRXCMyTroopOrder NRXCMyTroopWindow::Order(bool candidates) const {
  return NRXCMyTroopOrder(candidates ? candidateSort_ : storedSort_);
}

void NRXCMyTroopWindow::RefillList(bool candidates) {
  HWND list = GetDlgItem(handle, candidates ? kCandidateListId : kStoredListId);
  if (!list) return;
  const NRXCMyTroopView& view = candidates ? lists_->candidateView : lists_->storedView;
  // Redrawing is off while the rows are replaced, so the list repaints once at the end.
  SendMessageA(list, WM_SETREDRAW, FALSE, 0);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  // The list box has no LBS_HASSTRINGS, so the number is kept as the row's item data. It is the
  // view position plus one: the first row holds 1, which leaves 0 for no entry in DrawRow.
  for (size_t i = 0; i < view.size(); ++i) SendMessageA(list, LB_ADDSTRING, 0, LPARAM(i + 1));
  SendMessageA(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
}

// Both views anew from their lists, ascending in the latched orders.
void NRXCMyTroopWindow::RebuildViews(bool candidates, bool stored) {
  // Confirmation has no candidate list, so callers may ask for both views in either mode.
  if (candidates && Registration()) {
    lists_->RebuildCandidateView(side_, layers_, TypeData(), Order(true));
    RefillList(true);
  }
  if (stored) {
    lists_->RebuildStoredView(layers_, TypeData(), Order(false));
    RefillList(false);
  }
}

void NRXCMyTroopWindow::OnSort(bool candidates, int index) {
  int& current = candidates ? candidateSort_ : storedSort_;
  NRXCMyTroopView& view = candidates ? lists_->candidateView : lists_->storedView;
  const int first = candidates ? kFirstCandidateSortId : kFirstStoredSortId;
  if (index == current) {
    // A second press on the latched button reverses what is shown, so ascending prices become
    // descending. The reversal lasts until the view is rebuilt or sorted again.
    std::reverse(view.begin(), view.end());
  } else {
    Latch(first + current, false);
    current = index;
    Latch(first + current, true);
    if (candidates)
      lists_->SortCandidates(view, Order(true));
    else
      lists_->SortStored(view, Order(false));
  }
  // Refilling clears the selection, which is why the button states are worked out afterwards.
  RefillList(candidates);
  if (Registration()) SetFocus(GetDlgItem(handle, candidates ? kCandidateListId : kStoredListId));
  UpdateStates();
}

void NRXCMyTroopWindow::OnLayer(int index) {
  // Toggles one bit: with all six layers on, 0x3F, pressing layer 2 leaves 0x3B.
  layers_ ^= uint8_t(1u << index);
  Latch(kFirstLayerId + index, (layers_ >> index) & 1);
  RebuildViews(true, true);
  UpdateStates();
}

void NRXCMyTroopWindow::OnSide(int side) {
  if (side == side_ || !NRXCMyTroopLists::IsRegistrableSide(*game_, side)) return;
  Latch(kFirstSideId + side_, false);
  side_ = side;
  Latch(kFirstSideId + side_, true);
  // The stored list doesn't depend on the side, so only the candidates are rebuilt and the stored
  // selection survives.
  RebuildViews(true, false);
  UpdateStates();
}

std::vector<int> NRXCMyTroopWindow::Selection(int listId) const {
  HWND list = GetDlgItem(handle, listId);
  if (!list) return {};
  const int count = int(SendMessageA(list, LB_GETSELCOUNT, 0, 0));
  if (count <= 0) return {};
  std::vector<int> items(static_cast<size_t>(count));
  const int got = int(SendMessageA(list, LB_GETSELITEMS, WPARAM(count), reinterpret_cast<LPARAM>(items.data())));
  // Trimmed to the number the list really copied, or to none on an error.
  items.resize(size_t(std::max(0, got)));
  return items;
}

int NRXCMyTroopWindow::SelectedUnregistered() const {
  int k = 0;
  for (int item : Selection(kCandidateListId))
    if (item >= 0 && size_t(item) < lists_->candidateView.size() && lists_->candidateView[size_t(item)].mark == 0) ++k;
  return k;
}

void NRXCMyTroopWindow::UpdateStates() {
  if (Registration()) {
    // The button needs room for the whole selection: three unregistered entries with two free
    // slots disable it. A double-click skips this test, so RegisterSelected checks the capacity
    // itself.
    Enable(kRegisterId, lists_->Fits(SelectedUnregistered()));
    Enable(kDeleteId, !Selection(kStoredListId).empty());
    Enable(kSaveId, unsaved_ != 0);
    for (int s = 0; s < NRXCMyTroopLists::kSideCount; ++s)
      Enable(kFirstSideId + s, NRXCMyTroopLists::IsRegistrableSide(*game_, s));
  }
  bool details = false;
  if (lastList_ >= 0) {
    const std::vector<int> chosen = Selection(lastList_ == 0 ? kCandidateListId : kStoredListId);
    const size_t size = lastList_ == 0 ? lists_->candidateView.size() : lists_->storedView.size();
    details = !chosen.empty() && chosen.front() >= 0 && size_t(chosen.front()) < size;
  }
  Enable(kDetailsId, details);
}

void NRXCMyTroopWindow::RegisterSelected() {
  std::vector<int> chosen = Selection(kCandidateListId);
  if (chosen.size() > size_t(kMaxRegistered)) chosen.resize(kMaxRegistered);
  for (int item : chosen) {
    if (item < 0 || size_t(item) >= lists_->candidateView.size()) continue;
    // Copied, because Register changes marks in the very view a reference would point into.
    const NRXCMyTroopEntry entry = lists_->candidateView[size_t(item)];
    // Room is checked for each entry anew, as one registered earlier in this loop may have taken
    // the last slot.
    if (entry.mark == 1 || lists_->RecordsInUse() >= lists_->Capacity()) continue;
    const int twin = lists_->FindTwin(entry);
    if (twin >= 0) {
      NRXCMyTroopOverwriteDialog question(this, *lists_, entry, twin);
      question.DoModal();
      if (question.result != 1) continue;
    }
    if (lists_->Register(entry, twin)) unsaved_ = 1;
  }
  // The new entries are only appended so far; this puts them through the filter and the order. The
  // candidate list is not rebuilt, just repainted in its new colours, so its selection and order
  // stay.
  RebuildViews(false, true);
  InvalidateRect(GetDlgItem(handle, kCandidateListId), nullptr, TRUE);
  UpdateStates();
  DrawSummary();
}

void NRXCMyTroopWindow::DeleteSelected() {
  std::vector<int> chosen = Selection(kStoredListId);
  if (chosen.size() > size_t(kMaxDeleted)) chosen.resize(kMaxDeleted);
  // Split by mark, since records registered in this opening and older ones get different questions
  // and can be refused separately. The entries are copied because Delete shifts the view's
  // positions.
  std::vector<NRXCMyTroopEntry> groups[2];
  for (int item : chosen)
    if (item >= 0 && size_t(item) < lists_->storedView.size()) {
      const NRXCMyTroopEntry& e = lists_->storedView[size_t(item)];
      groups[e.mark == 1 ? 1 : 0].push_back(e);
    }
  for (int g = 0; g < 2; ++g) {
    if (groups[g].empty() || !Ask(handle, lists_->DeleteQuestion(groups[g], g == 1).c_str())) continue;
    for (const NRXCMyTroopEntry& e : groups[g]) lists_->Delete(e);
    unsaved_ = 1;
  }
  // Candidates are rebuilt too: deleting an entry with mark 1 has set its candidate back to mark
  // 0.
  RebuildViews(true, true);
  UpdateStates();
  DrawSummary();
}

void NRXCMyTroopWindow::SaveStore() {
  if (!Ask(handle, kSaveQuestion)) return;
  try {
    game_->Master().SaveMyTroops();
    // Reached only when the save didn't throw, so after a failure the changes still count as
    // unsaved.
    unsaved_ = 0;
  } catch (ktCError* e) {
    ktCError::ShowAndDelete(e, handle);
  }
  UpdateStates();
  DrawSummary();
}

void NRXCMyTroopWindow::ShowDetails() {
  if (lastList_ < 0) return;
  const bool candidates = lastList_ == 0;
  const std::vector<int> chosen = Selection(candidates ? kCandidateListId : kStoredListId);
  const NRXCMyTroopView& view = candidates ? lists_->candidateView : lists_->storedView;
  if (chosen.empty() || chosen.front() < 0 || size_t(chosen.front()) >= view.size()) return;
  const NRXCMyTroopEntry& first = view[size_t(chosen.front())];
  // The view's entries as troop or slot indexes, in their displayed order. The detail window gets
  // only a pointer, so order must live until DoModal returns.
  std::vector<int> order;
  for (const NRXCMyTroopEntry& e : view)
    if (!candidates || e.side == first.side) order.push_back(candidates ? e.troop : e.slot);
  NRXCTroopInfoWindow window(this, candidates ? first.side : kMyTroopTable, candidates ? first.troop : first.slot, 0);
  window.list = &order;
  window.DoModal();
}

void NRXCMyTroopWindow::Close() {
  if (!Ask(handle, kCloseQuestion[Registration() ? 0 : 1])) return;
  if (unsaved_ && Ask(handle, kUnsavedQuestion)) {
    try {
      game_->Master().SaveMyTroops();
      unsaved_ = 0;
    } catch (ktCError* e) {
      ktCError::ShowAndDelete(e, handle);
      // A failed save keeps the window open, so the changes are not lost to the reload below.
      return;
    }
  }
  // What was not saved is dropped: the store is read again from its file.
  try {
    game_->Master().LoadMyTroops();
  } catch (ktCError* e) {
    ktCError::ShowAndDelete(e, handle);
  }
  End(1);
}

// ---- Painting ----

void NRXCMyTroopWindow::DrawRow(NRXCMyTroopListBox& list, const DRAWITEMSTRUCT& item) {
  // Windows sends itemID -1 when an empty list is to show its focus.
  if (int(item.itemID) < 0) return;
  const bool candidates = list.Candidates();
  const NRXCMyTroopView& view = candidates ? lists_->candidateView : lists_->storedView;
  // Undoes the plus one of RefillList. Item data 0 wraps to a huge value here and is turned away
  // by the next test.
  const size_t at = size_t(item.itemData) - 1;
  if (item.itemData == 0 || at >= view.size()) return;
  const NRXCMyTroopEntry& e = view[at];
  const int w = NRXCMyTroopListBox::kRowWidth, h = NRXCMyTroopListBox::kRowHeight;
  const int top = item.rcItem.top;
  DrawItemOffScreen(item, w, h, [&](HDC dc) {
    // An unselected row copies the piece of window picture that lies behind it: in registration
    // the row at top 36 takes it from y 136 + 36 = 172.
    if (item.itemState & ODS_SELECTED)
      DrawPicturePiece(dc, 0, 0, buttons_ ? buttons_->Handle() : nullptr, kSelectedRow.left, kSelectedRow.top, w, h);
    else
      DrawPicturePiece(dc, 0, 0, Canvas(), ListX(candidates), top + ListY(), w, h);
    const bool live = candidates ? lists_->CandidateLive(e) : lists_->StoredLive(e);
    if (live) {
      const NRXCWeapon* weapon = candidates ? lists_->CandidateWeapon(e) : lists_->StoredWeapon(e);
      const COLORREF colour = e.mark == 1 ? (candidates ? kGrey : kCyan) : kWhite;
      HFONT font = game_->GetFont(kInterfaceFont);
      const ktCBitmap* category = NRXCBitmapCache::Get(NRXCBitmapCache::kCategory);
      if (weapon && category)
        DrawPicturePiece(dc, 8, 1, category->Handle(), 16 * weapon->IconIndex(*game_, 1),
                         16 * (candidates ? e.side + 1 : 0), 16, 16, true);
      const int level = candidates ? lists_->CandidateTroop(e)->ExperienceLevel()
                                   : ExperienceLevel(lists_->StoredRecord(e)->Experience());
      // The level badges run from right to left: level 0 at x 320, level 5 at 240.
      DrawPicturePiece(dc, 40, 1, badges_ ? badges_->Handle() : nullptr, 320 - 16 * level, 54, 16, 16, true);
      const std::string name = candidates ? lists_->CandidateName(e) : lists_->StoredName(e);
      DrawPlayText(dc, RECT{66, 3, 266, 15}, name.c_str(), colour, font, DT_LEFT);
      char price[24];
      if (weapon)
        std::snprintf(price, sizeof price, "%6d", candidates ? lists_->CandidatePrice(e) : lists_->StoredPrice(e));
      else
        std::snprintf(price, sizeof price, "%s", "不明");
      // The row picture ends at 308: the figures stay inside it.
      DrawPlayText(dc, RECT{266, 3, w - 2, 15}, price, colour, font, DT_RIGHT);
    }
  });
}

void NRXCMyTroopWindow::PaintBelowRows(HWND list, HDC dc) {
  const bool candidates = GetDlgCtrlID(list) == kCandidateListId;
  const int n = int(SendMessageA(list, LB_GETCOUNT, 0, 0));
  const int topRow = int(SendMessageA(list, LB_GETTOPINDEX, 0, 0));
  auto* box = dynamic_cast<NRXCMyTroopListBox*>(ktCWindow::FromHandle(list));
  // With the left button held, a changed top row asks for a full repaint. lastTop is then updated,
  // so the repaint that follows finds no difference and doesn't ask again.
  if (box && (GetKeyState(VK_LBUTTON) & 0x8000) && box->lastTop != topRow) InvalidateRect(list, nullptr, FALSE);
  if (box) box->lastTop = topRow;
  if (n >= NRXCMyTroopListBox::kRows) return;
  const int bottom = Registration() ? kListBottomRegistration : kListBottomConfirmation;
  const int y = n * NRXCMyTroopListBox::kRowHeight;
  // The gap under the last row: with 5 rows in registration, y is 90 and the height 496 - 136 - 90
  // = 270.
  const int height = bottom - ListY() - y;
  if (height > 0)
    DrawPicturePiece(dc, 0, y, Canvas(), ListX(candidates), ListY() + y, NRXCMyTroopListBox::kRowWidth, height);
}

// The counts and prices of the whole store, by layer, into the picture.
void NRXCMyTroopWindow::DrawSummary() {
  if (!canvas_) return;
  const bool reg = Registration();
  const int x0 = reg ? 378 : 102, y0 = reg ? 0 : 32;
  // Covers the seven columns with a margin: the last one ends at x0 + 354, inside x0 + 358.
  // Widening the text means widening this area, which is both restored and repainted.
  const RECT area{x0 - 34, y0 + 37, x0 + 358, y0 + 83};
  int counts[1 + kLayers] = {}, prices[1 + kLayers] = {};
  for (const NRXCMyTroopEntry& e : lists_->Stored()) {
    if (!lists_->StoredLive(e)) continue;
    const int price = lists_->StoredPrice(e);
    ++counts[0];
    prices[0] += price;
    // A record with an unknown weapon or a layer out of range counts in the total alone, so the
    // layer figures may add up to less.
    if (const NRXCWeapon* w = lists_->StoredWeapon(e)) {
      const int layer = w->Layer();
      if (layer >= 0 && layer < kLayers) {
        ++counts[1 + layer];
        prices[1 + layer] += price;
      }
    }
  }
  {
    NRXCPictureDC dc(canvas_->Handle());
    if (!dc) return;
    // The bare picture goes down first, or the new figures would be drawn over the old ones.
    DrawPicturePiece(dc.dc(), area.left, area.top, clean_ ? clean_->Handle() : nullptr, area.left, area.top,
                     area.right - area.left, area.bottom - area.top);
    HFONT font = game_->GetFont(kInterfaceFont);
    char text[32];
    for (int i = 0; i <= kLayers; ++i) {
      const int c = x0 + 56 * i;
      if (i == 0)
        std::snprintf(text, sizeof text, "%3d/%d", counts[0], lists_->Capacity());
      else
        std::snprintf(text, sizeof text, "%3d", counts[i]);
      DrawPlayText(dc.dc(), RECT{i == 0 ? c - 18 : c, y0 + 42, c + 18, y0 + 54}, text, kWhite, font, DT_RIGHT);
      std::snprintf(text, sizeof text, "%8d", prices[i]);
      DrawPlayText(dc.dc(), RECT{c - 30, y0 + 66, c + 18, y0 + 78}, text, kWhite, font, DT_RIGHT);
    }
  }
  if (handle) InvalidateRect(handle, &area, FALSE);
}

// ---- Messages ----

int NRXCMyTroopWindow::OnCommand(ktCMessage* msg, int commandId, int code) {
  if (!lists_) return ktCModalDialog::OnCommand(msg, commandId, code);
  if (commandId >= kFirstSideId && commandId < kFirstSideId + NRXCMyTroopLists::kSideCount) {
    OnSide(commandId - kFirstSideId);
    return 1;
  }
  if (commandId >= kFirstCandidateSortId && commandId < kFirstCandidateSortId + kSortButtons) {
    OnSort(true, commandId - kFirstCandidateSortId);
    return 1;
  }
  if (commandId >= kFirstStoredSortId && commandId < kFirstStoredSortId + kSortButtons) {
    OnSort(false, commandId - kFirstStoredSortId);
    return 1;
  }
  if (commandId >= kFirstLayerId && commandId < kFirstLayerId + kLayers) {
    OnLayer(commandId - kFirstLayerId);
    return 1;
  }
  switch (commandId) {
    case kTypeComboId:
      if (code == CBN_SELCHANGE) {
        RebuildViews(true, true);
        UpdateStates();
      }
      return 1;
    case kCandidateListId:
    case kStoredListId:
      if (code == LBN_SELCHANGE) {
        lastList_ = commandId == kCandidateListId ? 0 : 1;
        UpdateStates();
      } else if (code == LBN_DBLCLK) {
        // A double-click does the list's main action: register a candidate, delete a stored record
        // in registration, show its details in confirmation.
        if (commandId == kCandidateListId)
          RegisterSelected();
        else if (Registration())
          DeleteSelected();
        else
          ShowDetails();
      }
      return 1;
    case kRegisterId:
      if (Registration()) RegisterSelected();
      return 1;
    case kDeleteId:
      if (Registration()) DeleteSelected();
      return 1;
    case kSaveId:
      if (Registration()) SaveStore();
      return 1;
    case kDetailsId:
      ShowDetails();
      return 1;
    case kCloseId:
    case IDCANCEL:
      Close();
      return 1;
    default:
      return ktCModalDialog::OnCommand(msg, commandId, code);
  }
}

int NRXCMyTroopWindow::OnMessage(ktCMessage* msg) {
  switch (msg->message) {
    case WM_PAINT:
    case WM_ERASEBKGND: {
      const int r = AnswerPictureWindowMessage(handle, msg, Canvas());
      return r < 0 ? 0 : r;
    }
    case WM_NCHITTEST: {
      // The cast to short keeps the sign, as screens left of or above the main one have negative
      // coordinates: 65436 is read as -100.
      POINT p{short(LOWORD(msg->lParam)), short(HIWORD(msg->lParam))};
      RECT client{};
      GetClientRect(handle, &client);
      ScreenToClient(handle, &p);
      if (!PtInRect(&client, p)) return 0;
      // Reporting the client area as a title bar lets the user drag the window by its picture.
      msg->result = HTCAPTION;
      return 1;
    }
    case WM_CLOSE:
      if (lists_) Close();
      else End(0);
      return 1;
    case WM_CTLCOLORLISTBOX:
      // The list asks its parent for colours before it paints, which gives the moment to fill the
      // space under the rows. The null brush keeps the list from erasing that picture.
      PaintBelowRows(reinterpret_cast<HWND>(msg->lParam), reinterpret_cast<HDC>(msg->wParam));
      msg->result = reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
      return 1;
    default:
      return 0;
  }
}

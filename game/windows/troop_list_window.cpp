/*
 * Shows one side's troops as a sortable table and carries out the player's orders on the selected
 * row: renumber, rename, disband, show details or find on the map. ShowSide and SortBy have the
 * game rebuild its order for the side, and the list box draws from that same vector through a
 * pointer. The orders go through SelectedTroop, which turns the selected row back into a table and
 * index. Other windows steer this one by WM_USER messages handled in OnMessage. Width follows the
 * visible columns, and height is held to whole rows.
 */
#include "game/windows/troop_list_window.h"

#include <algorithm>
#include <cstdio>

#include "classlib/app.h"
#include "classlib/profile.h"
#include "game/controls/image_button.h"
#include "game/controls/main_window_messages.h"
#include "game/controls/picture_window_support.h"
#include "game/controls/play_window_host.h"
#include "game/rules/action_state.h"
#include "game/rules/command_state.h"
#include "game/rules/target_execution.h"
#include "game/state/game.h"
#include "game/windows/troop_detail_window.h"
#include "game/windows/troop_list_box.h"
#include "game/windows/troop_list_option_window.h"
#include "game/windows/troop_rename_dialog.h"
#include "game/windows/weapon_capability_pages.h"

namespace {

constexpr UINT kRefresh = WM_USER + 105;
constexpr UINT kShowCurrentSide = WM_USER + 106;
constexpr UINT kShowSideRequest = WM_USER + 107;
constexpr UINT kColumnsChanged = WM_USER + 108;
constexpr UINT kChooserClosed = WM_USER + 109;
constexpr UINT kUpdateButtons = WM_USER + 110;
constexpr int kDefaultClientWidth = 742;
constexpr int kDefaultClientHeight = 360;

NRXCGame* TheGame() { return dynamic_cast<NRXCGame*>(theApp.dataObject); }

bool WaitsForOrders(const NRXCGame& g) { return g.gameRunning && g.humanWaiting; }

int Caution(HWND owner, const char* text, const char* caption = "注意", UINT type = MB_OK) {
  return MessageBoxA(owner, text, caption, type);
}

bool AutoMovesRunning(const NRXCGame& g) { return g.Commands().autoMovesRunning != 0; }
bool AutoMovesBeingSet(const NRXCGame& g) { return g.Action().groupSelecting != 0; }

}  // namespace

// The id is kHeaderId plus the column, which OnCommand subtracts again to know what to sort by.
// The button widths must match kColumnWidths, or the headers drift away from the cells below them.
// A column outside 0 to 9 gives null.
NRXCImageButton* MakeTroopTableHeader(ktCWindow* parent, int column, int x) {
  const int id = NRXCTroopListWindow::kHeaderId + column;
  switch (column) {
    case 0: return new NRXCButton24x20(parent, 0, id, x, 0);
    case 1: return new NRXCButton24x20(parent, 1, id, x, 0);
    case 2: return new NRXCButton48x20(parent, 4, id, x, 0);
    case 3: return new NRXCButton48x20(parent, 5, id, x, 0);
    case 4: return new NRXCButton228x20(parent, 1, id, x, 0);
    case 5: return new NRXCButton228x20(parent, 0, id, x, 0);
    case 6: return new NRXCButton32x20(parent, 0, id, x, 0);
    case 7: return new NRXCButton28x20(parent, 0, id, x, 0);
    case 8: return new NRXCButton32x20(parent, 1, id, x, 0);
    case 9: return new NRXCButton32x20(parent, 2, id, x, 0);
    default: return nullptr;
  }
}

// Works as a radio group: one header is latched and the others are released. A column outside 0 to
// 9 releases them all.
void LatchTroopTableHeader(NRXCImageButton* const (&headers)[10], int column) {
  for (int c = 0; c < NRXCTroopListBox::kColumnCount; ++c) {
    if (!headers[c]) continue;
    headers[c]->latched = c == column ? 1 : 0;
    if (headers[c]->GetHandle()) InvalidateRect(headers[c]->GetHandle(), nullptr, FALSE);
  }
}

// Static, so the next troop list window opens with the sorting the last one had.
int NRXCTroopListWindow::lastColumn_ = 0;
bool NRXCTroopListWindow::lastDescending_ = false;

NRXCTroopListWindow::NRXCTroopListWindow(ktCWindow* parent)
    : NRXCToolPopupWindow(kClassName, parent, "部隊表", nrxc::kMsgCloseTroopList, 480, 360) {
  style = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
}

NRXCTroopListWindow::~NRXCTroopListWindow() = default;

int NRXCTroopListWindow::ShownColumns(const NRXCGame& game) {
  int mask = ktCProfile("Environment", "TroopListOption").ReadInt(NRXCTroopListBox::kAllColumns);
  // Drops stray bits a stored value may carry above the ten columns.
  mask &= NRXCTroopListBox::kAllColumns;
  // The rule options mask columns only in the result and not in the profile, so the player's
  // choice returns once the rule is on. From a full 1023, losing column 7 gives 895 and losing
  // column 8 as well gives 639.
  if (!game.RuleOption(12)) mask &= ~(1 << 7);
  if (!game.RuleOption(11)) mask &= ~(1 << 8);
  return mask;
}

int NRXCTroopListWindow::TableWidth() const {
  const NRXCGame* game = TheGame();
  return std::max(TroopListColumnsWidth(game ? ShownColumns(*game) : NRXCTroopListBox::kAllColumns), kMinTableWidth);
}

bool NRXCTroopListWindow::Create() {
  if (!NRXCToolPopupWindow::Create()) return false;
  RECT frame{}, client{};
  GetWindowRect(handle, &frame);
  GetClientRect(handle, &client);
  // The frame's share of the window size is measured once here. The later width and height sums
  // add it to client sizes, so this must come before LayoutHeaders.
  ncWidth_ = (frame.right - frame.left) - client.right;
  ncHeight_ = (frame.bottom - frame.top) - client.bottom;

  const NRXCGame* game = TheGame();
  list_ = new NRXCTroopListBox(this, kListId, &empty_, false);
  // A provisional size and row count: LayoutControls fits the list to the client area and ShowSide
  // sets the real number of rows.
  list_->CreateAt({0, 20, kDefaultClientWidth, 100});
  if (game) SendMessageA(list_->GetHandle(), WM_SETFONT, reinterpret_cast<WPARAM>(game->GetFont(4)), 0);
  list_->SetRowCount(40);

  for (int c = 0; c < NRXCTroopListBox::kColumnCount; ++c) headers_[c] = MakeTroopTableHeader(this, c, 0);
  // Disband, detail, rename and show, right to left from the corner.
  static const int actionIds[4] = {kDisbandId, kDetailId, kRenameId, kShowId};
  // Parallel to actionIds. UpdateButtons and LayoutControls rely on the same order of the four
  // buttons.
  static const int actionPictures[4] = {3, 0, 1, 2};
  for (int i = 0; i < 4; ++i)
    actions_[i] = (new NRXCButton48x16(this, actionPictures[i], actionIds[i], 0, 0))->GetHandle();
  HINSTANCE inst = theApp.instance;
  optionToggle_ = CreateWindowExA(0, "Button", ">>", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 0, 16, 16, handle,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(kOptionToggleId)), inst, nullptr);
  count_ = CreateWindowExA(0, "Static", "", WS_CHILD | WS_VISIBLE | SS_LEFT, 0, 0, 102, 16, handle,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(kCountId)), inst, nullptr);
  SetWindowLongA(count_, GWL_EXSTYLE, GetWindowLongA(count_, GWL_EXSTYLE) | WS_EX_STATICEDGE);
  if (game) {
    SendMessageA(optionToggle_, WM_SETFONT, reinterpret_cast<WPARAM>(game->GetFont(6)), 0);
    SendMessageA(count_, WM_SETFONT, reinterpret_cast<WPARAM>(game->GetFont(6)), 0);
  }

  LayoutHeaders(false);
  LayoutControls();

  int side = -1;
  if (game) {
    // Prefers the side now moving if a human plays it, then the side being viewed. With neither,
    // -1 leaves the table empty.
    const int current = game->Progress().currentSide;
    if (current >= 0 && current < nrxc::kSideCount && game->IsHumanSide(current))
      side = current;
    else if (game->GetViewSide() >= 0 && game->GetViewSide() < nrxc::kSideCount)
      side = game->GetViewSide();
  }
  ShowSide(side);
  // The default size unless the player left it elsewhere.
  const std::string key = className + "WindowPosBottom";
  const int cy = kDefaultClientHeight + 2 * GetSystemMetrics(SM_CYBORDER);
  ktCProfile saved("WindowInfo", key.c_str());
  GetWindowRect(handle, &frame);
  // The profile holds the bottom edge as a screen coordinate, not a height. With the top at 100
  // and a stored 520 the window becomes 420 high; a stored edge above the top is raised to the
  // bare frame height.
  const int top = frame.top;
  const int bottom = saved.ReadInt(top + cy + ncHeight_);
  SetWindowPos(handle, nullptr, 0, 0, TableWidth() + 18 + ncWidth_, std::max(bottom - top, ncHeight_),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

  // Comes after ShowSide because sorting needs a side. The restore flag takes the remembered
  // direction, where a fresh header click would start ascending.
  SortBy(lastColumn_, true);
  UpdateButtons();

  // A child of the list box, so its position is counted in list coordinates and it disappears
  // together with the list.
  chooser_ = new ktCComboBox(list_, kNumberChooserId, WS_CHILD | CBS_DROPDOWNLIST | WS_VSCROLL);
  chooser_->CreateAt({0, 0, 42, 256});
  if (chooser_->GetHandle()) ShowWindow(chooser_->GetHandle(), SW_HIDE);
  if (game && chooser_->GetHandle())
    SendMessageA(chooser_->GetHandle(), WM_SETFONT, reinterpret_cast<WPARAM>(game->GetFont(4)), 0);
  return true;
}

void NRXCTroopListWindow::LayoutHeaders(bool keepRight) {
  const NRXCGame* game = TheGame();
  const int mask = game ? ShownColumns(*game) : NRXCTroopListBox::kAllColumns;
  // The list box gets the same mask as the headers, which keeps cells and headers aligned.
  if (list_) list_->SetColumnMask(mask);
  int x = 0;
  for (int c = 0; c < NRXCTroopListBox::kColumnCount; ++c) {
    HWND header = headers_[c] ? headers_[c]->GetHandle() : nullptr;
    if (!header) continue;
    if (mask & (1 << c)) {
      SetWindowPos(header, nullptr, x, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      ShowWindow(header, SW_SHOWNA);
      // Only visible columns advance x. Column 8 starts at 660 with all columns shown, and at 632
      // when column 7 with its 28 pixels is hidden.
      x += NRXCTroopListBox::kColumnWidths[c];
    } else {
      ShowWindow(header, SW_HIDE);
    }
  }
  // A change of columns keeps the right edge; a new window keeps its place.
  RECT frame{};
  GetWindowRect(handle, &frame);
  // The 18 pixels past the columns leave room for the toggle: with all columns the client is 742
  // wide, the headers end at 724 and the toggle starts at 726.
  const int width = TableWidth() + 18 + ncWidth_;
  SetWindowPos(handle, nullptr, keepRight ? frame.right - width : frame.left, frame.top, width, frame.bottom - frame.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void NRXCTroopListWindow::LayoutControls() {
  RECT c{};
  GetClientRect(handle, &c);
  const int cw = c.right;
  const int ch = c.bottom;
  // The 36 pixels are the 20 of the header row and the 16 of the bottom bar. A window too low for
  // both gets a list of height 0 instead of a negative one.
  if (list_ && list_->GetHandle())
    SetWindowPos(list_->GetHandle(), nullptr, 0, 20, cw, std::max(ch - 36, 0), SWP_NOZORDER | SWP_NOACTIVATE);
  if (optionToggle_) SetWindowPos(optionToggle_, nullptr, cw - 16, 0, 16, 16, SWP_NOZORDER | SWP_NOACTIVATE);
  // In a client 742 wide the four buttons start at 550, 598, 646 and 694, in the order of
  // actionIds.
  for (int i = 0; i < 4; ++i)
    if (actions_[i])
      SetWindowPos(actions_[i], nullptr, cw - 192 + 48 * i, ch - 16, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (count_) SetWindowPos(count_, nullptr, 0, ch - 16, 102, 16, SWP_NOZORDER | SWP_NOACTIVATE);
}

void NRXCTroopListWindow::UpdateCountText() {
  const NRXCGame* game = TheGame();
  char text[64] = "部隊数";
  if (game && side_ >= 0)
    std::snprintf(text, sizeof text, "部隊数 %3d/%3d", game->CountTroopsOnMap(side_), game->SideTroopLimit(side_));
  if (count_) SetWindowTextA(count_, text);
}

void NRXCTroopListWindow::ShowSide(int side) {
  NRXCGame* game = TheGame();
  // A side out of range, or no game, becomes -1, which the other methods read as "no side".
  side_ = (game && side >= 0 && side < nrxc::kSideCount) ? side : -1;
  UpdateCountText();
  // An open chooser belongs to a troop of the former side, so its choice is dropped. Its index
  // must not be applied to the new side's table.
  CloseNumberChooser(false);
  if (!list_) return;
  // The list lets go of the old order and rows first, so with no side it ends up empty.
  list_->SetOrder(&empty_);
  list_->SetRowCount(0);
  if (side_ >= 0) {
    game->BuildTroopOrder(side_, lastColumn_, descending_ ? 1 : 0);
    list_->SetOrder(&game->GetTroopOrder(side_));
    list_->SetIconSide(side_);
    // One row for each troop the side may have, not for each it has, so rows can remain empty at
    // the end.
    list_->SetRowCount(game->SideTroopLimit(side_));
  }
  // Resized to itself so that the size limits apply.
  RECT frame{};
  // The greatest height depends on the row count, which may just have changed with the side.
  GetWindowRect(handle, &frame);
  SetWindowPos(handle, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  UpdateButtons();
}

void NRXCTroopListWindow::SortBy(int column, bool restore) {
  if (column < 0 || column >= NRXCTroopListBox::kColumnCount) return;
  // Kept even while no side is shown, so that the next ShowSide builds its order by this column.
  lastColumn_ = column;
  if (side_ < 0) return;
  // The latched header reverses its direction and another header starts ascending. Clicking 6, 6,
  // 9 gives ascending, descending, ascending.
  if (latched_ == column) {
    descending_ = !descending_;
  } else {
    descending_ = restore ? lastDescending_ : false;
    latched_ = column;
    LatchTroopTableHeader(headers_, column);
  }
  NRXCGame* game = TheGame();
  // The list box still points at the game's order for this side, so rebuilding that and repainting
  // is enough; SetOrder is not needed again.
  game->BuildTroopOrder(side_, column, descending_ ? 1 : 0);
  if (list_ && list_->GetHandle()) {
    InvalidateRect(list_->GetHandle(), nullptr, FALSE);
    SetFocus(list_->GetHandle());
  }
  lastDescending_ = descending_;
}

bool NRXCTroopListWindow::SelectedTroop(int* table, int* index) const {
  const NRXCGame* game = TheGame();
  if (!game || side_ < 0 || !list_ || !list_->GetHandle()) return false;
  // Gives -1 when nothing is selected, which is why the row is classified before it is used to
  // index the order.
  const int row = static_cast<int>(SendMessageA(list_->GetHandle(), LB_GETCURSEL, 0, 0));
  const NRXCTroop* troop = nullptr;
  if (list_->ClassifyRow(*game, row, &troop) != NRXCTroopListBox::RowKind::kTroop) return false;
  const uint32_t entry = (*list_->Order())[row];
  *table = TroopRefTable(entry);
  *index = TroopRefIndex(entry);
  return *table == side_;
}

void NRXCTroopListWindow::UpdateButtons() {
  const NRXCGame* game = TheGame();
  int table = 0, index = 0;
  // Each button adds conditions to the one before: detail and show need a selected troop, rename
  // also needs the game to wait for the player, and disband further needs the action phase and the
  // game's consent.
  const bool present = game && SelectedTroop(&table, &index);
  const bool orders = present && WaitsForOrders(*game);
  const bool disband = orders && game->Progress().phase == nrxc::kPhaseAction && game->CanDisband(table, index, 0);
  const bool states[4] = {disband, present, orders, present};
  for (int i = 0; i < 4; ++i)
    if (actions_[i]) EnableWindow(actions_[i], states[i] ? TRUE : FALSE);
}

bool NRXCTroopListWindow::OpenNumberChooser() {
  NRXCGame* game = TheGame();
  int table = 0, index = 0;
  if (!game || !chooser_ || !chooser_->GetHandle() || !SelectedTroop(&table, &index)) return false;
  HWND combo = chooser_->GetHandle();
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  const int own = game->Troops().GetTroop(table, index)->troopNumber;
  const int limit = game->SideTroopLimit(table);
  // One place more than the limit, so that troop numbers can index it directly. Place 0 is never
  // offered.
  std::vector<bool> used(static_cast<size_t>(limit) + 1, false);
  for (int i = 0; i < game->Troops().GetTroopCount(table); ++i) {
    const NRXCTroop* t = game->Troops().GetTroop(table, i);
    // Records in use but off the map also keep their number reserved. Numbers above the limit are
    // skipped, as they would run past the end of the vector.
    if (t->IsUsed() && t->troopNumber <= limit) used[t->troopNumber] = true;
  }
  for (int n = 1; n <= limit; ++n) {
    // The troop's own number stays on offer so that it can be preselected. With a limit of 5,
    // numbers 1, 2 and 4 taken and 2 its own, the choices are 2, 3 and 5.
    if (used[n] && n != own) continue;
    char text[16];
    std::snprintf(text, sizeof text, "%3d", n);
    const LRESULT item = SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    // The number travels as item data, so closing the chooser need not parse the padded text.
    SendMessageA(combo, CB_SETITEMDATA, item, n);
    if (n == own) SendMessageA(combo, CB_SETCURSEL, item, 0);
  }
  const int row = static_cast<int>(SendMessageA(list_->GetHandle(), LB_GETCURSEL, 0, 0));
  const int top = static_cast<int>(SendMessageA(list_->GetHandle(), LB_GETTOPINDEX, 0, 0));
  // Lies over the number cell of the selected row: row 7 with row 4 at the top gives y = 3 * 18 =
  // 54.
  SetWindowPos(combo, HWND_TOP, 0, (row - top) * NRXCTroopListBox::kRowHeight, 42, 256, SWP_SHOWWINDOW);
  SetFocus(combo);
  // Remembers the troop and not the row, so a change of selection while the chooser is open does
  // not redirect the new number.
  renumbered_ = index;
  return true;
}

void NRXCTroopListWindow::CloseNumberChooser(bool store) {
  // ShowSide calls this during Create, before the chooser has been made.
  if (!chooser_ || !chooser_->GetHandle()) {
    renumbered_ = -1;
    return;
  }
  NRXCGame* game = TheGame();
  HWND combo = chooser_->GetHandle();
  // The index is checked again because the table may have shrunk while the chooser was open.
  if (store && game && side_ >= 0 && renumbered_ >= 0 && renumbered_ < game->Troops().GetTroopCount(side_)) {
    const LRESULT item = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    if (item != CB_ERR) {
      const LRESULT number = SendMessageA(combo, CB_GETITEMDATA, item, 0);
      // The order is not rebuilt here, so the troop keeps its row even when the list is sorted by
      // number, until the next rebuild.
      game->Troops().GetTroop(side_, renumbered_)->troopNumber = static_cast<uint16_t>(number);
      if (list_ && list_->GetHandle()) InvalidateRect(list_->GetHandle(), nullptr, FALSE);
    }
  }
  ShowWindow(combo, SW_HIDE);
  // With the index cleared, a second close message finds nothing to store.
  renumbered_ = -1;
}

void NRXCTroopListWindow::ShowDetail() {
  int table = 0, index = 0;
  if (!SelectedTroop(&table, &index)) return;
  auto* main = dynamic_cast<NRXCPlayWindowHost*>(parent);
  if (!main) return;
  // The detail window steps through this side's troops in the list's order.
  std::vector<int> order;
  if (list_ && list_->Order())
    for (uint32_t ref : *list_->Order())
      if (TroopRefTable(ref) == table) order.push_back(TroopRefIndex(ref));
  MainWindowDisabled off(parent);
  main->ShowTroopDetail(table, index, &order);
}

void NRXCTroopListWindow::Rename() {
  NRXCGame* game = TheGame();
  if (!game || !WaitsForOrders(*game) || side_ < 0) return;
  // These states are tested again on the click, since the button was enabled at the last
  // UpdateButtons. Unlike a missing selection, each of them tells the player why nothing happens.
  if (game->actionBusy) {
    Caution(handle, "部隊行動中は、部隊名の変更を行うことはできません。");
    return;
  }
  if (AutoMovesRunning(*game)) {
    Caution(handle, "オート移動実行中は、部隊名の変更を行うことはできません。");
    return;
  }
  if (AutoMovesBeingSet(*game)) {
    Caution(handle, "オート移動設定中は、部隊銘の変更を行うことはできません。");
    return;
  }
  int table = 0, index = 0;
  if (!SelectedTroop(&table, &index)) return;
  int result = 0;
  {
    // The block ends before the list takes the focus, so the dialog and the MainWindowDisabled
    // object are gone by then. The result is copied out for that reason.
    MainWindowDisabled off(parent);
    NRXCTroopRenameDialog dialog(this, table, index);
    dialog.DoModal();
    result = dialog.result;
  }
  if (result == 1) {
    InvalidateRect(list_->GetHandle(), nullptr, FALSE);
    SetFocus(list_->GetHandle());
    if (auto* main = dynamic_cast<NRXCPlayWindowHost*>(parent)) main->RefreshInfoPanelTroop();
  }
}

void NRXCTroopListWindow::Disband() {
  NRXCGame* game = TheGame();
  if (!game || !WaitsForOrders(*game) || side_ < 0 || game->Progress().phase != nrxc::kPhaseAction) return;
  if (AutoMovesBeingSet(*game)) {
    Caution(handle, "オート移動設定中は、部隊表から解散を行うことはできません。");
    return;
  }
  if (AutoMovesRunning(*game)) {
    Caution(handle, "オート移動実行中は、部隊表から解散を行うことはできません。");
    return;
  }
  int table = 0, index = 0;
  if (!SelectedTroop(&table, &index)) return;
  const NRXCTroop* troop = game->Troops().GetTroop(table, index);
  // The game's consent is asked for again here, because the button may show an older state.
  if ((troop->flags & nrxc::kTroopInProduction) || !game->CanDisband(table, index, 0)) return;
  if (game->actionBusy) {
    Caution(handle, "部隊行動中は、部隊表から解散を行うことはできません。");
    return;
  }
  const char* question = "部隊を解散します。\nよろしいですか？";
  // The first matching warning wins, with the last troop ahead of the victory conditions. Cargo
  // goes down with its carrier: with 4 troops on the map and 3 of them inside this one, 3 + 1 = 4
  // makes it the last.
  if (game->CountSideTroopsOnMap(table) == troop->CountCargoDeep(*game, table) + 1)
    question = "部隊を解散します。\n最後の部隊ですがよろしいですか？";
  else if (troop->goalMarks & 0x07)
    question = "部隊を解散します。\n勝敗条件が設定されていますがよろしいですか？";
  else if (game->HasTransportCargo(table, index))
    question = "部隊を解散します。\n勝敗条件が設定された部隊を搭載していますがよろしいですか？";
  int answer = 0;
  {
    MainWindowDisabled off(parent);
    answer = Caution(handle, question, "解散確認", MB_YESNO);
  }
  if (answer != IDYES) return;
  // DisbandActingTroop is handed only the game, so the chosen troop has to be made the current one
  // first.
  game->SetCurrentTroop(table, index);
  DisbandActingTroop(*game);
  game->ResetMapCellBits();
  game->EndTroopAction(0);
  UpdateButtons();
}

int NRXCTroopListWindow::OnCommand(ktCMessage* msg, int id, int code) {
  NRXCGame* game = TheGame();
  if (id == kListId) {
    if (code == LBN_SELCHANGE) {
      UpdateButtons();
      // The number chooser opens only from column 0, so that column must be visible. It is then
      // the leftmost one, 24 pixels wide from x = 0.
      if (game && WaitsForOrders(*game) && (list_->ColumnMask() & 1)) {
        POINT p{};
        // The selection notice carries no position, so the cursor is asked for and converted to
        // this window's coordinates.
        GetCursorPos(&p);
        ScreenToClient(handle, &p);
        if (p.x >= 0 && p.x < 24) OpenNumberChooser();
      }
    } else if (code == LBN_DBLCLK) {
      int table = 0, index = 0;
      if (SelectedTroop(&table, &index))
        if (auto* main = dynamic_cast<NRXCPlayWindowHost*>(parent)) main->ShowTroopAndFlash(table, index);
    }
    msg->result = 0;
    return 1;
  }
  if (id >= kHeaderId && id < kHeaderId + NRXCTroopListBox::kColumnCount) {
    SortBy(id - kHeaderId, false);
    return 1;
  }
  switch (id) {
    case kShowId: {
      int table = 0, index = 0;
      if (SelectedTroop(&table, &index))
        if (auto* main = dynamic_cast<NRXCPlayWindowHost*>(parent)) main->ShowTroopAndFlash(table, index);
      return 1;
    }
    case kDetailId: ShowDetail(); return 1;
    case kRenameId: Rename(); return 1;
    case kDisbandId: Disband(); return 1;
    case kOptionToggleId: {
      if (actions_[3]) SetFocus(actions_[3]);
      bool companionShown = false;
      if (auto* main = dynamic_cast<NRXCPlayWindowHost*>(parent)) {
        // Read before the toggle message is posted, so this is the visibility from before the
        // change.
        ktCWindow* companion = main->TroopListOptionWindow();
        companionShown = companion && companion->GetHandle() && IsWindowVisible(companion->GetHandle());
      }
      // The label shows what a click will do once the toggle has run.
      SetWindowTextA(optionToggle_, companionShown ? "<<" : ">>");
      if (parent && parent->GetHandle()) PostMessageA(parent->GetHandle(), nrxc::kMsgToggleTroopListOption, 0, 0);
      return 1;
    }
    default: return 0;
  }
}

void NRXCTroopListWindow::PlaceColumnWindow() {
  auto* main = dynamic_cast<NRXCPlayWindowHost*>(parent);
  if (!main) return;
  if (auto* columns = dynamic_cast<NRXCTroopListOptionWindow*>(main->TroopListOptionWindow()))
    columns->Place();
}

int NRXCTroopListWindow::OnMessage(ktCMessage* msg) {
  NRXCGame* game = TheGame();
  switch (msg->message) {
    case kRefresh:
      NRXCToolPopupWindow::OnMessage(msg);
      CloseNumberChooser(false);
      // A nonzero wParam asks for a new order. With zero the rows keep their places and are only
      // redrawn.
      if (msg->wParam != 0 && side_ >= 0 && game) game->BuildTroopOrder(side_, lastColumn_, descending_ ? 1 : 0);
      UpdateCountText();
      if (list_ && list_->GetHandle()) {
        InvalidateRect(list_->GetHandle(), nullptr, FALSE);
        SetFocus(list_->GetHandle());
      }
      UpdateButtons();
      return 1;
    case kShowCurrentSide: {
      // Unlike Create, this does not fall back to the viewed side: during a computer side's turn
      // the table is emptied.
      int side = -1;
      if (game) {
        const int current = game->Progress().currentSide;
        if (current < nrxc::kSideCount && game->IsHumanSide(current)) side = current;
      }
      ShowSide(side);
      return 1;
    }
    case kShowSideRequest: ShowSide(static_cast<int>(msg->wParam)); return 1;
    case kColumnsChanged:
      // The list's right edge stays put because the column chooser sits against it. Dropping
      // column 7 from a window at 100 to 860 moves the left edge to 128, if the minimum width
      // allows it.
      LayoutHeaders(true);
      if (list_ && list_->GetHandle()) InvalidateRect(list_->GetHandle(), nullptr, FALSE);
      return 1;
    case kChooserClosed: CloseNumberChooser(true); return 1;
    case kUpdateButtons: UpdateButtons(); return 1;
    case WM_SIZE:
      LayoutControls();
      PlaceColumnWindow();
      return 0;
    case WM_MOVE: PlaceColumnWindow(); return 0;
    case WM_WINDOWPOSCHANGED: {
      const auto* pos = reinterpret_cast<const WINDOWPOS*>(msg->lParam);
      if (pos && !(pos->flags & SWP_NOZORDER)) PlaceColumnWindow();
      // Has to reach the base class, because Windows sends WM_SIZE and WM_MOVE from its default
      // handling of this message.
      return NRXCToolPopupWindow::OnMessage(msg);
    }
    case WM_DESTROY:
      // The children go first: their objects still read this one.
      for (HWND child = GetWindow(handle, GW_CHILD); child; child = GetWindow(handle, GW_CHILD)) DestroyWindow(child);
      // Cleared so that code running during the rest of the teardown finds null and skips these
      // controls.
      list_ = nullptr;
      chooser_ = nullptr;
      for (NRXCImageButton*& header : headers_) header = nullptr;
      return NRXCToolPopupWindow::OnMessage(msg);
    case WM_LBUTTONDOWN: SetWindowPos(handle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); return 1;
    case WM_RBUTTONDOWN: RequestClose(); return 1;
    case WM_RBUTTONUP: return 1;
    // Clicks on child controls do not arrive here as mouse messages, so the parent notice gives
    // them the same effect: right closes, left raises the window.
    case WM_PARENTNOTIFY:
      if (LOWORD(msg->wParam) == WM_RBUTTONDOWN) RequestClose();
      if (LOWORD(msg->wParam) == WM_LBUTTONDOWN) SetWindowPos(handle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
      return 0;
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<MINMAXINFO*>(msg->lParam);
      const int width = TableWidth() + 18 + ncWidth_;
      const int minHeight = ncHeight_ + 2 * GetSystemMetrics(SM_CYBORDER) + 36;
      const int rows = (game && side_ >= 0) ? game->SideTroopLimit(side_) : 0;
      // Equal least and greatest widths stop the player from changing the width. The height runs
      // from no rows to one row of 18 pixels for each troop the side may have.
      info->ptMinTrackSize = {width, minHeight};
      info->ptMaxTrackSize = {width, minHeight + NRXCTroopListBox::kRowHeight * rows};
      msg->result = 0;
      return 1;
    }
    case WM_SIZING: {
      auto* r = reinterpret_cast<RECT*>(msg->lParam);
      const int base = ncHeight_ + 2 * GetSystemMetrics(SM_CYBORDER) + 36;
      // Rounds the dragged height down to whole rows. With a base of 70, a height of 500 holds 23
      // rows and becomes 70 + 414 = 484.
      const int rows = std::max((r->bottom - r->top - base) / NRXCTroopListBox::kRowHeight, 0);
      const int height = base + rows * NRXCTroopListBox::kRowHeight;
      // wParam names the edge being dragged, which SizeToHeight gets along with the rectangle.
      info_page::SizeToHeight(r, static_cast<int>(msg->wParam), height);
      msg->result = TRUE;
      return 1;
    }
    case WM_MOVING:
      return AnswerMovingInWorkArea(msg);
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
      // The hollow brush keeps Windows from filling the background behind these controls.
      msg->result = reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
      return 1;
    default: return NRXCToolPopupWindow::OnMessage(msg);
  }
}

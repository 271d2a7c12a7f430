/*
 * Lets the player place the troops carried over in a campaign, by hand or automatically, and take
 * them back before the game starts. The list shows rows in the order of order_, and SelectedEntry
 * turns the chosen row into a carry-over entry for the commands. The placement rules do the work;
 * AfterPlacementChange then brings the map, the main window's troop list, this list and the
 * buttons up to date. Placing by hand hides the window until a kRefresh message shows it again.
 * The start button only posts a message to the parent.
 */
#include "game/windows/campaign_troop_deploy_window.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "classlib/app.h"
#include "classlib/profile.h"
#include "game/controls/image_button.h"
#include "game/controls/main_window_messages.h"
#include "game/controls/picture_window_support.h"
#include "game/controls/play_window_host.h"
#include "game/rules/carry_over_placement.h"
#include "game/state/game.h"
#include "game/windows/troop_detail_window.h"
#include "game/windows/troop_list_box.h"
#include "game/windows/troop_list_comparator.h"
#include "game/windows/troop_list_window.h"
#include "game/windows/weapon_capability_pages.h"

namespace {

constexpr UINT kRefresh = WM_USER + 105;
constexpr int kButtonFont = 6;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 20;

// The buttons in the order of buttons_ and where they sit: x, and y above
// the bottom of the client area.
struct ButtonPlace {
  int id;
  const char* text;
  int x;
  int above;
};
// The order must match the enum below, since its values index both buttons_ and the enable flags
// in UpdateButtonsAndCounts.
constexpr ButtonPlace kButtons[7] = {
    {NRXCCampaignTroopDeployWindow::kDetailId, "詳細表示", 452, 68},
    {NRXCCampaignTroopDeployWindow::kManualId, "手動配置", 548, 68},
    {NRXCCampaignTroopDeployWindow::kAutoId, "自動配置", 644, 68},
    {NRXCCampaignTroopDeployWindow::kTransformId, "変形", 452, 44},
    {NRXCCampaignTroopDeployWindow::kUnplaceId, "配置ｷｬﾝｾﾙ", 548, 44},
    {NRXCCampaignTroopDeployWindow::kUnplaceAllId, "全配置ｷｬﾝｾﾙ", 644, 44},
    {NRXCCampaignTroopDeployWindow::kStartId, "ｹﾞｰﾑ開始", 644, 20},
};
enum { kDetail, kManual, kAuto, kTransform, kUnplace, kUnplaceAll, kStart };

// Null when the application's data object is missing or of another type, so callers test the
// result.
NRXCGame* TheGame() { return dynamic_cast<NRXCGame*>(theApp.dataObject); }

bool Waiting(const NRXCTroop& t) { return t.Appearance() == nrxc::kAppearCarryOver; }
// A troop in use counts as placed as soon as its appearance is anything but carry-over; an unused
// entry is never placed.
bool Placed(const NRXCTroop& t) { return t.IsUsed() && !Waiting(t); }

}  // namespace

NRXCCampaignTroopDeployWindow::NRXCCampaignTroopDeployWindow(ktCWindow* parent)
    : NRXCToolPopupWindow(kClassName, parent, "部隊配置", 0, kClientWidth, kClientHeight) {
  // Sizable, with a caption but no system menu: no close box.
  style = WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  exStyle = 0;
}

NRXCCampaignTroopDeployWindow::~NRXCCampaignTroopDeployWindow() = default;

// Measures the frame first, because the window heights below are reckoned from it. The controls
// are then created, laid out and filled, and the window is shown last.
bool NRXCCampaignTroopDeployWindow::Create() {
  if (!NRXCToolPopupWindow::Create()) return false;
  const NRXCGame* game = TheGame();
  side_ = game ? game->CampaignSide() % nrxc::kSideCount : 0;
  RECT frame{}, client{};
  GetWindowRect(handle, &frame);
  GetClientRect(handle, &client);
  // A client rectangle starts at 0, 0, so its right and bottom are its width and height; the rest
  // of the window is frame and caption.
  ncWidth_ = (frame.right - frame.left) - client.right;
  ncHeight_ = (frame.bottom - frame.top) - client.bottom;

  // At the top left of the screen unless the player left it elsewhere; each
  // saved edge replaces its default on its own. The width is fixed.
  const int border = GetSystemMetrics(SM_CYBORDER);
  auto key = [&](const char* suffix, int fallback) {
    return ktCProfile("WindowInfo", (std::string(kClassName) + suffix).c_str()).ReadInt(fallback);
  };
  const int left = key("WindowPosLeft", 0), top = key("WindowPosTop", 0);
  const int bottom = key("WindowPosBottom", top + kClientHeight + 2 * border + ncHeight_);
  const int count = game ? game->GetCarryOverCount() : 0;
  // The saved bottom edge may shorten the list but not stretch it beyond its rows: 10 troops give
  // at most 10 row heights plus two borders. A bottom edge too near the top gives 0, not a
  // negative height.
  const int listHeight = std::max(
      0, std::min(bottom - top - ncHeight_ - kBelowList, NRXCTroopListBox::kRowHeight * count + 2 * border));
  MoveInWorkArea(left, top, kClientWidth + ncWidth_, listHeight + kBelowList + ncHeight_, 0, 1);

  // The list box is given the address of order_, so the vector has to stay in place; SortBy
  // refills it rather than supplying another.
  list_ = new NRXCTroopListBox(this, kListId, &order_, true);
  list_->CreateAt({0, 20, kClientWidth, std::max(listHeight, 1)});
  list_->SetIconSide(side_);
  if (game) SendMessageA(list_->GetHandle(), WM_SETFONT, reinterpret_cast<WPARAM>(game->GetFont(4)), 0);
  // Each header starts where the one before it ends: x grows by the width of the current column
  // before c moves on.
  for (int c = 0, x = 0; c < NRXCTroopListBox::kColumnCount; x += NRXCTroopListBox::kColumnWidths[c], ++c)
    headers_[c] = MakeTroopTableHeader(this, c, x);
  for (int i = 0; i < 7; ++i) {
    buttons_[i] = CreateWindowExA(0, "Button", kButtons[i].text, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 0,
                                  kButtonWidth, kButtonHeight, handle,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(kButtons[i].id)), theApp.instance,
                                  nullptr);
    if (buttons_[i] && game)
      SendMessageA(buttons_[i], WM_SETFONT, reinterpret_cast<WPARAM>(game->GetFont(kButtonFont)), 0);
  }
  count_ = CreateWindowExA(WS_EX_STATICEDGE, "Static", "", WS_CHILD | WS_VISIBLE | SS_LEFT, 0, 0, 252, 18, handle,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(kCountId)), theApp.instance, nullptr);
  if (game) SendMessageA(count_, WM_SETFONT, reinterpret_cast<WPARAM>(game->GetFont(kButtonFont)), 0);
  // The buttons and the count field were created at 0, 0 and get their places only here.
  LayoutControls();
  // Fills order_ before the row count is set, so the rows have entries to show.
  SortBy(sortColumn_);
  if (list_->GetHandle()) list_->SetRowCount(count);
  UpdateButtonsAndCounts();
  ShowWindow(handle, SW_SHOW);
  return true;
}

// The minimum is the frame, the borders and the controls with no row at all. The maximum adds one
// row for each carry-over entry, used or not.
int NRXCCampaignTroopDeployWindow::HeightLimit(bool maximum) const {
  const NRXCGame* game = TheGame();
  const int minimum = ncHeight_ + 2 * GetSystemMetrics(SM_CYBORDER) + kBelowList;
  if (!maximum) return minimum;
  return minimum + NRXCTroopListBox::kRowHeight * (game ? game->GetCarryOverCount() : 0);
}

// The buttons and the count field keep their distance from the bottom edge while the list takes up
// the change: with a client height of 400, the upper buttons and the count sit at y = 332.
void NRXCCampaignTroopDeployWindow::LayoutControls() {
  RECT c{};
  GetClientRect(handle, &c);
  const int cy = c.bottom;
  if (list_ && list_->GetHandle())
    SetWindowPos(list_->GetHandle(), nullptr, 0, 20, kClientWidth, std::max(cy - kBelowList, 0),
                 SWP_NOZORDER | SWP_NOACTIVATE);
  for (int i = 0; i < 7; ++i)
    if (buttons_[i])
      SetWindowPos(buttons_[i], nullptr, kButtons[i].x, cy - kButtons[i].above, kButtonWidth, kButtonHeight,
                   SWP_NOZORDER | SWP_NOACTIVATE);
  if (count_) SetWindowPos(count_, nullptr, 0, cy - 68, 252, 18, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Choosing the latched column again reverses the direction; another column starts ascending and
// takes over the latch. A column outside the table changes nothing.
void NRXCCampaignTroopDeployWindow::SortBy(int column) {
  if (column < 0 || column >= NRXCTroopListBox::kColumnCount) return;
  sortColumn_ = column;
  if (latched_ == column) {
    descending_ = !descending_;
  } else {
    descending_ = false;
    latched_ = column;
    LatchTroopTableHeader(headers_, column);
  }
  if (const NRXCGame* game = TheGame()) order_ = BuildCarryOverOrder(*game, column, descending_);
  if (list_ && list_->GetHandle()) {
    InvalidateRect(list_->GetHandle(), nullptr, FALSE);
    SetFocus(list_->GetHandle());
  }
}

// Gives the carry-over entry behind the selected row, or -1 without a usable selection. With
// order_ holding 5, 2, 9, row 1 means entry 2. The list answers a missing selection with a
// negative row, which ends here too.
int NRXCCampaignTroopDeployWindow::SelectedEntry() const {
  const NRXCGame* game = TheGame();
  if (!game || !list_ || !list_->GetHandle()) return -1;
  const LRESULT row = SendMessageA(list_->GetHandle(), LB_GETCURSEL, 0, 0);
  if (row < 0 || static_cast<size_t>(row) >= order_.size()) return -1;
  const int entry = static_cast<int>(order_[row]);
  return entry < game->GetCarryOverCount() ? entry : -1;
}

// Counts the troops and sets the buttons in one pass over the current state, so it has to run
// after a change of selection as well as of placement.
void NRXCCampaignTroopDeployWindow::UpdateButtonsAndCounts() {
  const NRXCGame* game = TheGame();
  int inUse = 0, placed = 0;
  if (game)
    for (int i = 0; i < game->GetCarryOverCount(); ++i) {
      const NRXCTroop* t = game->GetCarryOverTroop(i);
      if (!t->IsUsed()) continue;
      ++inUse;
      if (Placed(*t)) ++placed;
    }
  char text[96];
  std::snprintf(text, sizeof text, "保有部隊数%4d  配置部隊数%4d/%d", inUse, placed,
                game ? game->CarryOverPlacement().carryOverDeploy.roomAtStart : 0);
  if (count_) SetWindowTextA(count_, text);

  // All buttons start off and are switched on by condition; automatic placement and the game start
  // need none.
  bool on[7] = {};
  on[kAuto] = on[kStart] = true;
  on[kUnplaceAll] = placed > 0;
  const int entry = SelectedEntry();
  if (game && entry >= 0 && game->GetCarryOverTroop(entry)->IsUsed()) {
    const NRXCTroop& t = *game->GetCarryOverTroop(entry);
    on[kDetail] = true;
    // A troop that is not free can only be looked at. A free one can be placed while it waits, or
    // taken back once it is placed.
    if (game->CarryOverPlacement().IsCarryOverTroopFree(entry)) {
      if (Waiting(t)) {
        on[kManual] = true;
      } else {
        on[kUnplace] = true;
        const NRXCWeapon* w = game->Master().WeaponById(t.weaponId);
        // Transforming is offered only for a placed troop whose weapon names a base weapon.
        on[kTransform] = w && w->baseWeapon != 0;
      }
    }
  }
  for (int i = 0; i < 7; ++i)
    if (buttons_[i]) EnableWindow(buttons_[i], on[i] ? TRUE : FALSE);
}

// Called after each command here that alters placements. The map's cells are marked before the
// redraw is asked for, and the counts come last so that they show the new state.
void NRXCCampaignTroopDeployWindow::AfterPlacementChange() {
  NRXCGame* game = TheGame();
  if (game && game->GetMapCellBits()) game->GetMapCellBits()->SetAll();
  if (auto* main = dynamic_cast<NRXCPlayWindowHost*>(parent)) {
    main->RedrawMap();
    main->RefreshTroopList(1);  // sorted again: placed troops take their rows
  }
  if (list_ && list_->GetHandle()) InvalidateRect(list_->GetHandle(), nullptr, FALSE);
  UpdateButtonsAndCounts();
}

void NRXCCampaignTroopDeployWindow::PlaceByHand() {
  NRXCGame* game = TheGame();
  const int entry = SelectedEntry();
  if (!game || entry < 0) return;
  const NRXCTroop& t = *game->GetCarryOverTroop(entry);
  // A double click on the list gets here without the button, so the conditions are tested again
  // whatever the button's state. A carried troop is turned away as well.
  if (!Waiting(t) || (t.flags & nrxc::kTroopCarried) || !game->CarryOverPlacement().IsCarryOverTroopFree(entry)) return;
  // With no room left the player is told so and this window stays open; the map is not asked for a
  // click.
  if (game->CarryOverPlacement().carryOverDeploy.room == 0) {
    MessageBoxA(handle, "これ以上部隊を配置することはできません。", "注意", MB_OK);
    return;
  }
  // The map takes one click; its end shows this window again (WM_USER+105).
  if (auto* main = dynamic_cast<NRXCPlayWindowHost*>(parent)) main->StartDeployOnMap(entry);
  ShowWindow(handle, SW_HIDE);
}

void NRXCCampaignTroopDeployWindow::Detail() {
  NRXCGame* game = TheGame();
  const int entry = SelectedEntry();
  if (!game || entry < 0 || !game->GetCarryOverTroop(entry)->IsUsed()) return;
  // A copy of the shown order, so the detail window pages through the troops as the list has them.
  // It is declared before the dialog and so outlives it.
  const std::vector<int> pages(order_.begin(), order_.end());
  // Lives to the end of the method and so spans the whole modal dialog.
  MainWindowDisabled off(parent);
  NRXCTroopInfoWindow detail(this, side_, entry, 1);
  detail.list = &pages;
  detail.DoModal();
}

// Handles list notifications first, then the table headers, then the buttons. The game may be
// missing, so each command tests for it.
int NRXCCampaignTroopDeployWindow::OnCommand(ktCMessage* msg, int id, int code) {
  NRXCGame* game = TheGame();
  if (id == kListId) {
    if (code == LBN_SELCHANGE) UpdateButtonsAndCounts();
    if (code == LBN_DBLCLK) PlaceByHand();
    msg->result = 0;
    return 1;
  }
  if (id >= kHeaderId && id < kHeaderId + NRXCTroopListBox::kColumnCount) {
    // Header ids run on from kHeaderId, so the difference is the column number.
    SortBy(id - kHeaderId);
    return 1;
  }
  switch (id) {
    case kDetailId: Detail(); return 1;
    case kManualId: PlaceByHand(); return 1;
    case kAutoId:
      if (game) game->CarryOverPlacement().CarryOverTroops();
      AfterPlacementChange();
      return 1;
    case kUnplaceAllId:
      if (game) game->CarryOverPlacement().UnplaceAllCarryOverTroops();
      AfterPlacementChange();
      return 1;
    case kUnplaceId: {
      const int entry = SelectedEntry();
      // An empty selection or a troop still waiting ends the command without a change.
      if (!game || entry < 0 || !Placed(*game->GetCarryOverTroop(entry))) return 1;
      game->CarryOverPlacement().UnplaceCarryOverTroop(entry);
      AfterPlacementChange();
      return 1;
    }
    case kTransformId: {
      const int entry = SelectedEntry();
      if (!game || entry < 0 || !Placed(*game->GetCarryOverTroop(entry))) return 1;
      game->CarryOverPlacement().TransformCarryOverTroop(entry);
      AfterPlacementChange();
      return 1;
    }
    case kStartId:
      // The window does not close itself; the parent receives the message and decides what
      // follows.
      if (parent && parent->GetHandle()) PostMessageA(parent->GetHandle(), nrxc::kMsgCampaignDeployDone, 1, 0);
      return 1;
    default: return 0;
  }
}

int NRXCCampaignTroopDeployWindow::OnMessage(ktCMessage* msg) {
  switch (msg->message) {
    case kRefresh:
      // A wParam of 1 also refreshes the lists and counts; with another value the window is merely
      // shown again.
      if (msg->wParam == 1) {
        if (list_ && list_->GetHandle()) InvalidateRect(list_->GetHandle(), nullptr, FALSE);
        UpdateButtonsAndCounts();
        if (auto* main = dynamic_cast<NRXCPlayWindowHost*>(parent)) main->RefreshTroopList(1);
      }
      // Shows the window without activating it.
      ShowWindow(handle, SW_SHOWNA);
      NRXCToolPopupWindow::OnMessage(msg);
      return 1;
    case WM_SIZE: LayoutControls(); return 0;
    // Only "ｹﾞｰﾑ開始" ends the deployment.
    case WM_CLOSE:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      msg->result = 0;
      return 1;
    case WM_LBUTTONDOWN: SetWindowPos(handle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); return 1;
    // A click on a child control does not reach this window as WM_LBUTTONDOWN, so the notification
    // is used to raise the window then too.
    case WM_PARENTNOTIFY:
      if (LOWORD(msg->wParam) == WM_LBUTTONDOWN) SetWindowPos(handle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
      return 0;
    case WM_MOVING:
      return AnswerMovingInWorkArea(msg);
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<MINMAXINFO*>(msg->lParam);
      // The same width as minimum and maximum keeps the player from changing it; only the height
      // can vary.
      const int width = kClientWidth + ncWidth_;
      info->ptMinTrackSize = {width, HeightLimit(false)};
      info->ptMaxTrackSize = {width, HeightLimit(true)};
      msg->result = 0;
      return 1;
    }
    case WM_SIZING: {
      auto* r = reinterpret_cast<RECT*>(msg->lParam);
      const int base = HeightLimit(false);
      // Rounds the dragged height down to whole rows: room for 3.6 rows becomes 3. Anything below
      // the minimum gives 0 rows, so the height does not fall under base.
      const int rows = std::max((r->bottom - r->top - base) / NRXCTroopListBox::kRowHeight, 0);
      const int height = base + rows * NRXCTroopListBox::kRowHeight;
      // The dragged edge is passed along, because the height must be corrected on the side the
      // player is moving.
      info_page::SizeToHeight(r, static_cast<int>(msg->wParam), height);
      msg->result = TRUE;
      return 1;
    }
    case WM_DESTROY:
      // Asks for the first child anew each time, since the handle just destroyed can no longer
      // lead to its sibling.
      for (HWND child = GetWindow(handle, GW_CHILD); child; child = GetWindow(handle, GW_CHILD)) DestroyWindow(child);
      // The list and header windows are gone by now, so their pointers are cleared before the base
      // class handles the message.
      list_ = nullptr;
      for (NRXCImageButton*& header : headers_) header = nullptr;
      return NRXCToolPopupWindow::OnMessage(msg);
    default: return NRXCToolPopupWindow::OnMessage(msg);
  }
}

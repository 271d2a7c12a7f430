#include "game/windows/campaign_troop_deploy_window.h"

#include <algorithm>
#include <cstdio>

#include "classlib/app.h"
#include "game/mainwin/main_window_messages.h"
#include "game/state/game.h"
#include "game/windows/troop_list_box.h"
#include "game/windows/troop_list_comparator.h"

namespace {

constexpr UINT kRefresh = WM_USER + 105;
constexpr int kClientWidth = 742;
constexpr int kClientHeight = 446;
constexpr int kButtonFont = 6;

NRXCGame* TheGame() { return dynamic_cast<NRXCGame*>(theApp.dataObject); }

HWND MakeButton(HWND parent, const char* text, int id, int x, int y, int w, int h, const NRXCGame* game) {
  HWND b = CreateWindowExA(0, "Button", text, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, x, y, w, h, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), theApp.instance, nullptr);
  if (b && game) SendMessageA(b, WM_SETFONT, reinterpret_cast<WPARAM>(game->GetFont(kButtonFont)), 0);
  return b;
}

bool Placed(const NRXCTroop& t) { return t.IsUsed() && t.Appearance() != nrxc::kAppearCarryOver; }

}  // namespace

// Closing it is the answer "done" (0): the troops not placed stay behind.
NRXCCampaignTroopDeployWindow::NRXCCampaignTroopDeployWindow(ktCWindow* parent)
    : NRXCToolPopupWindow(kClassName, parent, "部隊配置", nrxc::kMsgCampaignDeployDone, kClientWidth, kClientHeight) {
  style = WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  exStyle = 0;
}

NRXCCampaignTroopDeployWindow::~NRXCCampaignTroopDeployWindow() = default;

bool NRXCCampaignTroopDeployWindow::Create() {
  if (!NRXCToolPopupWindow::Create()) return false;
  const NRXCGame* game = TheGame();
  side_ = game ? game->CampaignSide() % nrxc::kSideCount : 0;
  RECT frame{}, client{};
  GetWindowRect(handle, &frame);
  GetClientRect(handle, &client);
  ncWidth_ = (frame.right - frame.left) - client.right;
  ncHeight_ = (frame.bottom - frame.top) - client.bottom;
  const int count = game ? game->GetCarryOverCount() : 0;
  const int listHeight = std::min(kClientHeight + 2 * GetSystemMetrics(SM_CYBORDER) - 88,
                                  NRXCTroopListBox::kRowHeight * count + 2 * GetSystemMetrics(SM_CYBORDER));
  SetWindowPos(handle, nullptr, 0, 0, kClientWidth + ncWidth_, listHeight + 88 + ncHeight_,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

  list_ = new NRXCTroopListBox(this, kListId, &order_, true);
  list_->CreateAt({0, 20, kClientWidth, 100});
  list_->SetIconSide(side_);
  if (game) SendMessageA(list_->GetHandle(), WM_SETFONT, reinterpret_cast<WPARAM>(game->GetFont(4)), 0);
  static const char* const headerTexts[NRXCTroopListBox::kColumnCount] = {"No", "種", "状態", "座標", "部隊名",
                                                                           "兵器名", "機数", "Lv", "疲労", "燃料"};
  for (int c = 0, x = 0; c < NRXCTroopListBox::kColumnCount; x += NRXCTroopListBox::kColumnWidths[c], ++c)
    headers_[c] = MakeButton(handle, headerTexts[c], kHeaderId + c, x, 0, NRXCTroopListBox::kColumnWidths[c], 20, game);
  static const char* const texts[7] = {"詳細表示", "手動配置", "自動配置", "変形", "配置ｷｬﾝｾﾙ", "全配置ｷｬﾝｾﾙ", "ｹﾞｰﾑ開始"};
  static const int ids[7] = {kDetailId, kManualId, kAutoId, kTransformId, kUnplaceId, kUnplaceAllId, kStartId};
  for (int i = 0; i < 7; ++i) buttons_[i] = MakeButton(handle, texts[i], ids[i], 0, 0, 80, 20, game);
  count_ = CreateWindowExA(WS_EX_STATICEDGE, "Static", "", WS_CHILD | WS_VISIBLE | SS_LEFT, 0, 0, 252, 18, handle,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(kCountId)), theApp.instance, nullptr);
  if (game) SendMessageA(count_, WM_SETFONT, reinterpret_cast<WPARAM>(game->GetFont(kButtonFont)), 0);
  LayoutControls();
  SortBy(0);
  if (list_->GetHandle()) list_->SetRowCount(count);
  UpdateButtonsAndCounts();
  return true;
}

void NRXCCampaignTroopDeployWindow::LayoutControls() {
  RECT c{};
  GetClientRect(handle, &c);
  const int cy = c.bottom;
  if (list_ && list_->GetHandle())
    SetWindowPos(list_->GetHandle(), nullptr, 0, 20, kClientWidth, std::max(cy - 88, 0), SWP_NOZORDER | SWP_NOACTIVATE);
  static const POINT places[7] = {{452, 68}, {548, 68}, {644, 68}, {452, 44}, {548, 44}, {644, 44}, {644, 20}};
  for (int i = 0; i < 7; ++i)
    if (buttons_[i])
      SetWindowPos(buttons_[i], nullptr, places[i].x, cy - places[i].y, 80, 20, SWP_NOZORDER | SWP_NOACTIVATE);
  if (count_) SetWindowPos(count_, nullptr, 0, cy - 68, 252, 18, SWP_NOZORDER | SWP_NOACTIVATE);
}

void NRXCCampaignTroopDeployWindow::SortBy(int column) {
  if (column < 0 || column >= NRXCTroopListBox::kColumnCount) return;
  sortColumn_ = column;
  if (latched_ == column) {
    descending_ = !descending_;
  } else {
    descending_ = false;
    latched_ = column;
    for (int c = 0; c < NRXCTroopListBox::kColumnCount; ++c)
      if (headers_[c]) SendMessageA(headers_[c], BM_SETSTATE, c == column ? TRUE : FALSE, 0);
  }
  if (const NRXCGame* game = TheGame()) order_ = BuildCarryOverOrder(*game, column, descending_);
  if (list_ && list_->GetHandle()) {
    InvalidateRect(list_->GetHandle(), nullptr, FALSE);
    SetFocus(list_->GetHandle());
  }
}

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
                game ? game->SideTroopLimit(side_) : 0);
  if (count_) SetWindowTextA(count_, text);
  // The placing, taking back and transforming of carried-over troops are
  // not offered by the game yet: their buttons stay off.
  for (int i = 0; i < 6; ++i)
    if (buttons_[i]) EnableWindow(buttons_[i], FALSE);
}

int NRXCCampaignTroopDeployWindow::OnCommand(ktCMessage* msg, int id, int code) {
  if (id == kListId) {
    if (code == LBN_SELCHANGE) UpdateButtonsAndCounts();
    msg->result = 0;
    return 1;
  }
  if (id >= kHeaderId && id < kHeaderId + NRXCTroopListBox::kColumnCount) {
    SortBy(id - kHeaderId);
    return 1;
  }
  if (id == kStartId) {
    if (parent && parent->GetHandle()) PostMessageA(parent->GetHandle(), nrxc::kMsgCampaignDeployDone, 1, 0);
    return 1;
  }
  return 0;
}

int NRXCCampaignTroopDeployWindow::OnMessage(ktCMessage* msg) {
  switch (msg->message) {
    case kRefresh:
      if (msg->wParam == 1) {
        if (list_ && list_->GetHandle()) InvalidateRect(list_->GetHandle(), nullptr, FALSE);
        UpdateButtonsAndCounts();
      }
      ShowWindow(handle, SW_SHOWNA);
      return NRXCToolPopupWindow::OnMessage(msg);
    case WM_SIZE: LayoutControls(); return 0;
    case WM_RBUTTONUP:
    case WM_RBUTTONDOWN: return 1;
    case WM_LBUTTONDOWN: SetWindowPos(handle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); return 1;
    case WM_DESTROY:
      for (HWND child = GetWindow(handle, GW_CHILD); child; child = GetWindow(handle, GW_CHILD)) DestroyWindow(child);
      list_ = nullptr;
      return NRXCToolPopupWindow::OnMessage(msg);
    default: return NRXCToolPopupWindow::OnMessage(msg);
  }
}

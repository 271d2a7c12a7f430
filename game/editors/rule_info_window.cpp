/*
 * Shows the running game's rules in a modeless window built from the shared rule page.
 * OnInitDialog places the window, builds the controls, fills them through Refresh and only then
 * reveals it. Refresh copies the game's rule block into block_ and loads the page from that copy,
 * and a refresh message runs it again later. Closing is left to the main window, which
 * RequestClose asks by message.
 */
#include "game/editors/rule_info_window.h"

#include <cstring>

#include "classlib/app.h"
#include "classlib/profile.h"
#include "game/controls/main_window_messages.h"
#include "game/controls/picture_window_support.h"
#include "game/state/game.h"

namespace {

constexpr int kButtonFont = 4;  // 14 pixels

NRXCGame* Game() { return dynamic_cast<NRXCGame*>(theApp.dataObject); }

}  // namespace

NRXCRuleInfoWindow::NRXCRuleInfoWindow(ktCWindow* parentWindow) : NRXCModelessDialog(kTemplate, parentWindow) {}

NRXCRuleInfoWindow::~NRXCRuleInfoWindow() = default;

std::string NRXCRuleInfoWindow::RuleNameOf(const NRXCGame* game, int ruleClass) {
  // ruleClass must not be negative, since only the upper bounds are tested; the callers here pass
  // a block byte, which is 0-255.
  if (ruleClass > kLastRuleSetClass || !game || ruleClass >= int(game->Master().ruleSets.size())) return "カスタム";
  return game->Master().ruleSets[size_t(ruleClass)].name;
}

void NRXCRuleInfoWindow::Place(int clientHeight) {
  const SIZE outer = OuterSizeForClient(handle, kClientWidth, clientHeight);
  NRXCGame* game = Game();
  // First time: at the left edge of the map area, right of a left info panel.
  POINT corner{game && game->environment.leftInfoPanel ? 216 : GetSystemMetrics(SM_CXVSCROLL), 0};
  if (parent && parent->GetHandle()) ClientToScreen(parent->GetHandle(), &corner);
  const std::string name(kPlacementName);
  // The saved position wins; the corner worked out above is only the default for a missing entry.
  const int left = ktCProfile("WindowInfo", (name + "WindowPosLeft").c_str()).ReadInt(corner.x);
  const int top = ktCProfile("WindowInfo", (name + "WindowPosTop").c_str()).ReadInt(corner.y);
  MoveInWorkArea(left, top, outer.cx, outer.cy, 1, 1);
}

void NRXCRuleInfoWindow::MakeOkButton(int x, int y) {
  NRXCGame* game = Game();
  MakeDialogControl(handle, "Button", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, x, y, 96, 24, kOkId,
                    game ? game->GetFont(kButtonFont) : nullptr);
}

void NRXCRuleInfoWindow::Refresh() {
  NRXCGame* game = Game();
  // Without a game the copy keeps what it held, all zeros at first.
  if (game) std::memcpy(block_, game->ruleBlock, sizeof block_);
  if (controls_.nameBox) SetWindowTextA(controls_.nameBox, RuleNameOf(game, block_[0]).c_str());
  // Neither editable nor guarded: every option is greyed and shows the block's value as it stands.
  NRXCRulePage::Load(&controls_, block_, 0, 0);
}

void NRXCRuleInfoWindow::Reveal() {
  ShowWindow(handle, SW_SHOW);
  SetWindowPos(handle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  UpdateWindow(handle);
}

int NRXCRuleInfoWindow::OnInitDialog() {
  Place(kClientHeight);
  NRXCRulePage::Build(this, block_, 0, 1, &controls_);
  MakeOkButton(296, 404);
  Refresh();
  // Build makes all pages hidden, so one has to be raised here; -1 says there is no old page to
  // hide.
  NRXCRulePage::ShowTab(tab_, -1, &controls_);
  Reveal();
  return 1;
}

void NRXCRuleInfoWindow::RequestClose() {
  // The main window owns the window: it closes it and notes it closed.
  if (parent && parent->GetHandle()) PostMessageA(parent->GetHandle(), nrxc::kMsgCloseRuleInfo, 0, 0);
}

int NRXCRuleInfoWindow::OnMessage(ktCMessage* msg) {
  switch (msg->message) {
    case WM_CLOSE:
    case WM_RBUTTONDOWN:
      RequestClose();
      return 1;
    // A click on a child window goes to the child; this notice lets it close or raise the window
    // like a click on the bare surface.
    case WM_PARENTNOTIFY:
      if (LOWORD(msg->wParam) == WM_RBUTTONDOWN) RequestClose();
      if (LOWORD(msg->wParam) == WM_LBUTTONDOWN)
        SetWindowPos(handle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
      return 0;
    case WM_LBUTTONDOWN:
      SetWindowPos(handle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
      return 1;
    case WM_MOVING:
      return AnswerMovingInWorkArea(msg);
    case WM_DESTROY:
      // The window still exists during WM_DESTROY, so its position can still be read.
      SavePlacement(kPlacementName);
      return 0;
    case nrxc::kMsgWindowRefresh:
      Refresh();
      return 1;
    case NRXCRulePage::kMsgPageCommand: {
      // The page window passes on WM_COMMAND's parameters unchanged, so they are unpacked here
      // like those of a direct command.
      ktCMessage command{WM_COMMAND, msg->wParam, msg->lParam, 0};
      return OnCommand(&command, LOWORD(msg->wParam), HIWORD(msg->wParam));
    }
    default: return 0;
  }
}

int NRXCRuleInfoWindow::OnCommand(ktCMessage*, int commandId, int) {
  switch (commandId) {
    case kOkId:
    case IDOK:
    case IDCANCEL:
      RequestClose();
      return 1;
    default:
      // The page is read-only: its disabled buttons send nothing to act on.
      return 1;
  }
}

int NRXCRuleInfoWindow::OnNotify(ktCMessage*, int notifyId, NMHDR* header) {
  if (notifyId != NRXCRulePage::kTabsId || !header || header->code != UINT(TCN_SELCHANGE)) return 0;
  const int selected = int(SendMessageA(header->hwndFrom, TCM_GETCURSEL, 0, 0));
  // No selection, or the tab already shown, needs no change of page.
  if (selected < 0 || selected == tab_) return 1;
  // tab_ still names the old page here and may change only after ShowTab has hidden it.
  NRXCRulePage::ShowTab(selected, tab_, &controls_);
  tab_ = selected;
  return 1;
}

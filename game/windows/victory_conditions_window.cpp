/*
 * Lets the player view or set what each of eight sides needs to win and what happens when the turn
 * limit passes. Edits go to the working array conditions_, five bytes per side; one page of
 * controls serves all the tabs, with ShowSide loading a side and SaveSide storing it. Clicks on
 * the page are forwarded to the dialog, whose Update methods enable the victory conditions for
 * which a target exists. Changing tabs saves the side being left; OK saves the current one and
 * copies the array to the caller's, which cancel leaves untouched.
 */
#include "game/windows/victory_conditions_window.h"

#include <cstring>

#include "classlib/app.h"
#include "classlib/profile.h"
#include "game/controls/picture_window_support.h"
#include "game/state/environment.h"
#include "game/state/game.h"
#include "game/state/sides/side.h"
#include "game/state/sides/side_colors.h"
#include "game/state/troops/building.h"
#include "game/state/troops/troop.h"
#include "game/windows/weapon_capability_pages.h"

namespace {

constexpr const char* kPlacementName = "WinInfo";

bool SideInGame(const NRXCGame& game, int s) {
  const NRXCSide* side = game.GetSide(s);
  return side->controller != 0 && side->inPlay == 1;
}

}  // namespace

NRXCWinInfoPage::NRXCWinInfoPage(ktCWindow* dialog) : ktCWindow("Static", dialog, NRXCWinInfoWindow::kPage) {
  style = WS_CHILD | WS_VISIBLE;
  x = 4, y = 44, width = 308, height = 190;
  Create();
}

// Controls send WM_COMMAND to their parent, which is this page, so it passes the message on.
// Posting lets the control finish its own click handling before the dialog reacts.
int NRXCWinInfoPage::OnCommand(ktCMessage* msg, int, int) {
  if (parent && parent->handle) PostMessageA(parent->handle, NRXCWinInfoWindow::kMsgPageCommand, msg->wParam, msg->lParam);
  return 1;
}

NRXCWinInfoWindow::NRXCWinInfoWindow(ktCWindow* parentWindow, int modelessFlag, uint8_t* conditions, int readOnly)
    : NRXCDialog(modelessFlag ? kModelessTemplate : kModalTemplate, parentWindow, modelessFlag),
      game_(dynamic_cast<NRXCGame*>(theApp.dataObject)),
      readOnly_(readOnly),
      target_(conditions) {
  // The pointer itself stays in target_ for writing back, so the caller's array must live as long
  // as the window.
  if (conditions) std::memcpy(conditions_, conditions, sizeof conditions_);
}

NRXCWinInfoWindow::~NRXCWinInfoWindow() = default;

// The tabs, the page and the two end buttons are children of the dialog and the other controls are
// children of the page, so their ids find nothing before page_ is set or after it is cleared.
HWND NRXCWinInfoWindow::Item(int id) const {
  if (id == kOk || id == kCancel || id == kTabs || id == kPage) return GetDlgItem(handle, id);
  return page_ ? GetDlgItem(page_->handle, id) : nullptr;
}

bool NRXCWinInfoWindow::Checked(int id) const { return SendMessageA(Item(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
void NRXCWinInfoWindow::Check(int id, bool on) { SendMessageA(Item(id), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0); }
void NRXCWinInfoWindow::Enable(int id, bool on) { EnableWindow(Item(id), on ? TRUE : FALSE); }

int NRXCWinInfoWindow::OnInitDialog() {
  RECT frame{0, 0, 316, 280};
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrA(handle, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtrA(handle, GWL_EXSTYLE)));
  const int w = frame.right - frame.left, h = frame.bottom - frame.top;
  HWND owner = parent ? parent->GetHandle() : nullptr;
  if (modeless) {
    POINT origin{game_ && game_->environment.leftInfoPanel ? 216 : GetSystemMetrics(SM_CXVSCROLL), 0};
    if (owner) ClientToScreen(owner, &origin);
    const std::string name(kPlacementName);
    const int left = ktCProfile("WindowInfo", (name + "WindowPosLeft").c_str()).ReadInt(origin.x);
    const int top = ktCProfile("WindowInfo", (name + "WindowPosTop").c_str()).ReadInt(origin.y);
    MoveInWorkArea(left, top, w, h, 1, 1);
  } else {
    info_page::CentreOnOwner(handle, owner, 316, 280);
    RECT r;
    GetWindowRect(handle, &r);
    MoveInWorkArea(r.left, r.top, w, h, 1, 1);
  }
  HFONT font12 = game_ ? game_->GetFont(kPageFont12) : nullptr, font14 = game_ ? game_->GetFont(kPageFont14) : nullptr;
  // WS_CLIPSIBLINGS keeps the tab control from painting over the page, a sibling lying on top of
  // it.
  HWND tabs = MakeDialogControl(handle, WC_TABCONTROLA, "", WS_CLIPSIBLINGS, 0, 0, 316, 242, kTabs, font14);
  for (int s = 0; s < 8; ++s) {
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<char*>(SideColorName(s));
    SendMessageA(tabs, TCM_INSERTITEMA, WPARAM(s), reinterpret_cast<LPARAM>(&item));
  }
  page_ = new NRXCWinInfoPage(this);
  HWND p = page_->handle;
  struct Def {
    const char* cls;
    const char* text;
    DWORD style;
    int x, y, w, h, id;
  };
  // The order matters: a group runs from one WS_GROUP control to the next, and an auto radio
  // button clears the others in its group. Moving or unflagging entries could let the choice for
  // troops clear the one for buildings.
  const Def defs[] = {
      {"Button", "勝利条件", BS_GROUPBOX, 0, 0, 308, 124, kConditions},
      {"Button", "建物勝利条件", BS_AUTOCHECKBOX, 16, 16, 96, 14, kBuildings},
      {"Button", "すべて", BS_AUTORADIOBUTTON | WS_GROUP, 112, 16, 60, 14, kBuildingsAll},
      {"Button", "どれかひとつ", BS_AUTORADIOBUTTON, 172, 16, 96, 14, kBuildingsAny},
      {"Button", "部隊勝利条件", BS_AUTOCHECKBOX | WS_GROUP, 16, 36, 96, 14, kTroops},
      {"Button", "すべて", BS_AUTORADIOBUTTON | WS_GROUP, 112, 36, 60, 14, kTroopsAll},
      {"Button", "どれかひとつ", BS_AUTORADIOBUTTON, 172, 36, 96, 14, kTroopsAny},
      {"Button", "輸送勝利条件", BS_AUTOCHECKBOX | WS_GROUP, 16, 56, 96, 14, kTransport},
      {"Static", "達成機数", SS_LEFT, 112, 56, 48, 12, kPercentLabel},
      {"Edit", "", ES_RIGHT | ES_NUMBER | WS_BORDER, 160, 53, 30, 18, kPercent},
      {"Static", "%以上", SS_LEFT, 190, 56, 30, 12, kPercentUnit},
      {"Button", "民間人陣営の部隊も含む", BS_AUTOCHECKBOX, 112, 74, 156, 14, kCivilians},
      {"Button", "上記どれかひとつの条件を満たすと勝利となる。", BS_AUTORADIOBUTTON | WS_GROUP, 16, 92, 288, 12, kAnyOne},
      {"Button", "上記すべての条件を満たすと勝利となる。", BS_AUTORADIOBUTTON, 16, 106, 276, 12, kAll},
      {"Button", "ターンオーバー", BS_GROUPBOX | WS_GROUP, 0, 132, 308, 54, kTurnOverGroup},
      {"Static", "ターン制限を越えた場合", SS_LEFT, 16, 148, 132, 12, kTurnOverLabel},
      {"Button", "勝利", BS_AUTORADIOBUTTON | WS_GROUP, 32, 166, 48, 14, kWin},
      {"Button", "敗北", BS_AUTORADIOBUTTON, 80, 166, 48, 14, kLose},
      {"Button", "引分", BS_AUTORADIOBUTTON, 128, 166, 48, 14, kDraw},
  };
  for (const Def& d : defs) MakeDialogControl(p, d.cls, d.text, d.style, d.x, d.y, d.w, d.h, d.id, font12);
  SendMessageA(Item(kPercent), EM_LIMITTEXT, 3, 0);
  if (!readOnly_) MakeDialogControl(handle, "Button", "OK", BS_PUSHBUTTON | WS_TABSTOP, 108, 248, 96, 24, kOk, font14);
  // In read-only mode this is the sole button; it carries the cancel id, so pressing it closes
  // without saving.
  MakeDialogControl(handle, "Button", readOnly_ ? "OK" : "ｷｬﾝｾﾙ", BS_PUSHBUTTON | WS_TABSTOP, 212, 248, 96, 24, kCancel,
                    font14);
  ShowSide(0, -1);
  SetWindowTextA(handle, readOnly_ ? "勝利条件確認" : "勝利条件設定");
  return 1;
}

// The controls still hold the values of previous (-1 when there is nothing to save), so that side
// must be saved before the new one is loaded over it. If its percentage is refused, the tab goes
// back and the controls stay as they were. tab_ must already equal side, because the Update
// methods read tab_.
void NRXCWinInfoWindow::ShowSide(int side, int previous) {
  if (page_ && page_->handle) {
    SetWindowPos(page_->handle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    UpdateWindow(page_->handle);
  }
  if (previous >= 0 && !SaveSide(previous)) {
    SendMessageA(Item(kTabs), TCM_SETCURSEL, WPARAM(previous), 0);
    tab_ = previous;
    return;
  }
  // The bytes are buildings and troops (0 off, 1 all, 2 any one), transport percentage (0 off),
  // flags (1 civilians, 2 all conditions needed) and turn limit (0 draw, 1 win, 2 lose). So {1, 2,
  // 80, 3, 1} means all buildings, any one troop, 80 percent with civilians, all three required,
  // and a win at the limit.
  const uint8_t* c = conditions_ + 5 * side;
  Check(kBuildings, c[0] != 0);
  Check(kBuildingsAny, c[0] == 2);
  Check(kBuildingsAll, c[0] != 2);
  Check(kTroops, c[1] != 0);
  Check(kTroopsAny, c[1] == 2);
  Check(kTroopsAll, c[1] != 2);
  Check(kTransport, c[2] != 0);
  SetWindowTextA(Item(kPercent), std::to_string(c[2] ? c[2] : 100).c_str());
  Check(kCivilians, c[3] & 1);
  Check(kAll, c[3] & 2);
  Check(kAnyOne, !(c[3] & 2));
  Check(kWin, c[4] == 1);
  Check(kLose, c[4] == 2);
  Check(kDraw, c[4] == 0);
  if (readOnly_ || !game_ || !SideInGame(*game_, side)) {
    DisablePage();
    return;
  }
  UpdateBuildingControls();
  UpdateTroopControls();
  UpdateTransportControls();
  EnableTurnOverControls();
  UpdateCombineControls();
}

bool NRXCWinInfoWindow::SaveSide(int side) {
  if (side < 0 || side > 7) return false;
  uint8_t* c = conditions_ + 5 * side;
  uint8_t bytes[5];
  // The new values are built in a copy, so a refused percentage leaves the stored side as it was.
  std::memcpy(bytes, c, 5);
  if (Checked(kTransport)) {
    char text[16] = {};
    GetWindowTextA(Item(kPercent), text, sizeof text);
    // An empty edit gives 0 and is refused, as 150 is; the three-digit limit alone would let 999
    // through.
    const int value = std::atoi(text);
    if (value < 1 || value > 100) {
      info_page::GameMessageBox(game_, handle, "達成機数には1～100までを指定してください。", "注意", MB_OK | MB_ICONWARNING);
      return false;
    }
    bytes[2] = uint8_t(value);
    bytes[3] = uint8_t((bytes[3] & ~1) | (Checked(kCivilians) ? 1 : 0));
  } else {
    bytes[2] = 0;
    bytes[3] = uint8_t(bytes[3] & ~1);
  }
  bytes[0] = !Checked(kBuildings) ? 0 : Checked(kBuildingsAll) ? 1 : 2;
  bytes[1] = !Checked(kTroops) ? 0 : Checked(kTroopsAll) ? 1 : 2;
  bytes[3] = uint8_t((bytes[3] & ~2) | (Checked(kAll) ? 2 : 0));
  bytes[4] = Checked(kWin) ? 1 : Checked(kLose) ? 2 : 0;
  std::memcpy(c, bytes, 5);
  return true;
}

bool NRXCWinInfoWindow::HasBuildingTarget(int side) const {
  if (!game_) return false;
  for (const NRXCBuilding& b : game_->Buildings()) {
    const int label = game_->hexLabels.FindAt(b.col, b.row);
    if (label < 0 || !game_->hexLabels.GetEntry(label)->IsGoal()) continue;
    // owner is one above the side number, so 3 means side 2; 0 stands for no side and counts as a
    // target without an alliance test.
    if (b.owner == 0 || !game_->IsAllied(b.owner - 1, side)) return true;
  }
  return false;
}

bool NRXCWinInfoWindow::HasTroopTarget(int side) const {
  if (!game_) return false;
  for (int s = 0; s < 8; ++s) {
    if (!SideInGame(*game_, s) || game_->IsAllied(side, s)) continue;
    // Either of bits 0 and 2 is enough: a goalMarks of 4 counts, 2 does not.
    for (int i = 0; i < game_->Troops().GetTroopCount(s); ++i)
      if (game_->Troops().GetTroop(s, i)->goalMarks & 0x05) return true;
  }
  return false;
}

bool NRXCWinInfoWindow::HasTransportTarget(int side) const {
  if (!game_) return false;
  return game_->SideHasTransportTarget(side) || (game_->IsAllied(side, 8) && game_->SideHasTransportTarget(8));
}

void NRXCWinInfoWindow::DisablePage() {
  for (int id : {kBuildings, kBuildingsAll, kBuildingsAny, kTroops, kTroopsAll, kTroopsAny, kAnyOne, kAll, kTransport,
                 kPercent, kPercentLabel, kPercentUnit, kCivilians, kTurnOverLabel, kWin, kLose, kDraw})
    Enable(id, false);
  Check(kAnyOne, false);
  Check(kAll, false);
}

// Changes what can be clicked, not the ticks, so a stored condition stays ticked while its target
// is absent.
void NRXCWinInfoWindow::UpdateBuildingControls() {
  const bool b = HasBuildingTarget(tab_);
  Enable(kBuildings, b);
  Enable(kBuildingsAll, b && Checked(kBuildings));
  Enable(kBuildingsAny, b && Checked(kBuildings));
}

void NRXCWinInfoWindow::UpdateTroopControls() {
  const bool b = HasTroopTarget(tab_);
  Enable(kTroops, b);
  Enable(kTroopsAll, b && Checked(kTroops));
  Enable(kTroopsAny, b && Checked(kTroops));
}

// Settles the civilians box in four cases. Transport unticked: cleared and locked. Ticked with no
// transport target of the side's own: ticked and locked. Ticked with its own targets but no
// alliance with 8: locked as it stands. Ticked with both: left to the player.
void NRXCWinInfoWindow::UpdateTransportControls() {
  const bool b = HasTransportTarget(tab_);
  const bool ticked = Checked(kTransport);
  Enable(kTransport, b);
  for (int id : {kPercent, kPercentLabel, kPercentUnit}) Enable(id, b && ticked);
  if (!ticked) Check(kCivilians, false);
  bool civilians = b && ticked;
  if (game_ && ticked) {
    const bool own = game_->SideHasTransportTarget(tab_);
    if (!own) {
      // Only civilian troops can be carried.
      Check(kCivilians, true);
      civilians = false;
    } else if (!game_->IsAllied(tab_, 8)) {
      civilians = false;
    }
  }
  Enable(kCivilians, civilians);
}

void NRXCWinInfoWindow::UpdateCombineControls() {
  if (Checked(kBuildings) || Checked(kTroops) || Checked(kTransport)) {
    Enable(kAnyOne, true);
    Enable(kAll, true);
    // Both buttons are blank after the last condition was unticked. Ticking one again brings back
    // the choice held in conditions_, so a stored flag value of 2 selects kAll.
    if (!Checked(kAnyOne) && !Checked(kAll)) {
      const bool all = conditions_[5 * tab_ + 3] & 2;
      Check(kAll, all);
      Check(kAnyOne, !all);
    }
  } else {
    Enable(kAnyOne, false);
    Enable(kAll, false);
    Check(kAnyOne, false);
    Check(kAll, false);
  }
}

void NRXCWinInfoWindow::EnableTurnOverControls() {
  for (int id : {kWin, kLose, kDraw}) Enable(id, true);
}

// Other tabs were saved when they were left, so only the current one needs SaveSide; on a refusal
// nothing reaches target_ and the window stays open. A modeless window posts the same kMsgClose
// for OK and cancel, so the message itself does not tell the parent which it was.
int NRXCWinInfoWindow::ExchangeData(int save) {
  if (save != 1) return 1;
  if (!SaveSide(tab_)) return 0;
  if (target_) std::memcpy(target_, conditions_, sizeof conditions_);
  if (modeless) {
    if (parent && parent->handle) PostMessageA(parent->handle, kMsgClose, 0, 0);
  } else {
    Close(1);
  }
  return 1;
}

void NRXCWinInfoWindow::Close(int value) {
  result = value;
  Destroy();
}

// TCM_SETCURSEL sends no TCN_SELCHANGE, so the notice is built by hand to take the same path as a
// click. It is sent, not posted, so the switch has been made or refused on return.
void NRXCWinInfoWindow::SelectTab(int side) {
  SendMessageA(Item(kTabs), TCM_SETCURSEL, WPARAM(side), 0);
  NMHDR header{Item(kTabs), UINT_PTR(kTabs), UINT(TCN_SELCHANGE)};
  SendMessageA(handle, WM_NOTIFY, WPARAM(kTabs), reinterpret_cast<LPARAM>(&header));
}

int NRXCWinInfoWindow::OnCommand(ktCMessage*, int id, int) {
  switch (id) {
    case kOk: ExchangeData(1); return 1;
    case kCancel:
    case IDCANCEL:
      if (modeless) {
        if (parent && parent->handle) PostMessageA(parent->handle, kMsgClose, 0, 0);
      } else {
        Close(0);
      }
      return 1;
    // The Enter key can arrive as IDOK; swallowing it here means it neither saves nor closes.
    case IDOK: return 1;
    case kBuildings: UpdateBuildingControls(); UpdateCombineControls(); return 1;
    case kTroops: UpdateTroopControls(); UpdateCombineControls(); return 1;
    case kTransport: UpdateTransportControls(); UpdateCombineControls(); return 1;
    default: return 0;
  }
}

int NRXCWinInfoWindow::OnNotify(ktCMessage*, int, NMHDR* header) {
  if (!header || header->idFrom != UINT_PTR(kTabs) || header->code != UINT(TCN_SELCHANGE)) return 0;
  const int selected = int(SendMessageA(Item(kTabs), TCM_GETCURSEL, 0, 0));
  if (selected < 0 || selected == tab_) return 1;
  const int previous = tab_;
  tab_ = selected;
  ShowSide(selected, previous);
  return 1;
}

int NRXCWinInfoWindow::OnMessage(ktCMessage* msg) {
  switch (msg->message) {
    case WM_DESTROY:
      // The position is saved while the window still exists. Clearing page_ afterwards makes Item
      // return null for the page's controls.
      if (modeless) SavePlacement(kPlacementName);
      if (page_ && page_->handle) DestroyWindow(page_->handle);
      page_ = nullptr;
      return 0;
    case WM_CLOSE:
    case WM_RBUTTONDOWN:
      if (modeless) {
        if (parent && parent->handle) PostMessageA(parent->handle, kMsgClose, 0, 0);
      } else {
        Close(0);
      }
      return 1;
    case WM_PARENTNOTIFY:
      // A right click on a child window reaches the dialog through this notice, not as its own
      // WM_RBUTTONDOWN; the posted WM_CLOSE makes it cancel like a click on the background.
      if (LOWORD(msg->wParam) == WM_RBUTTONDOWN) PostMessageA(handle, WM_CLOSE, 0, 0);
      return 0;
    case WM_MOVING:
      return AnswerMovingInWorkArea(msg);
    case kMsgPageCommand: {
      ktCMessage command{WM_COMMAND, msg->wParam, msg->lParam, 0};
      return OnCommand(&command, LOWORD(msg->wParam), HIWORD(msg->wParam));
    }
    default: return 0;
  }
}

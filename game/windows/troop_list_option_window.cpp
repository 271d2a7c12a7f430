/*
 * Lets the player pick the troop table's columns through check boxes that edit one bit mask in the
 * profile. Create reads the mask to set the boxes, sizes the window to them and places it beside
 * the list. A click rewrites the mask and posts a message to the list window, which reads the
 * profile again, so the profile entry is the only state the two windows share.
 */
#include "game/windows/troop_list_option_window.h"

#include "classlib/app.h"
#include "classlib/profile.h"
#include "game/state/game.h"
#include "game/windows/troop_list_box.h"

namespace {

// Must equal the constant of the same name in troop_list_window.cpp, whose handler lays out the
// headers again.
constexpr UINT kColumnsChanged = WM_USER + 108;

NRXCGame* TheGame() { return dynamic_cast<NRXCGame*>(theApp.dataObject); }

}  // namespace

NRXCTroopListOptionWindow::NRXCTroopListOptionWindow(ktCWindow* parent, ktCWindow* list)
    : NRXCToolPopupWindow(kClassName, parent, "表示項目", 0, 80, 200), list_(list) {
  style = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_DLGFRAME;
  exStyle = WS_EX_TOOLWINDOW;
  windowClass.hbrBackground = GetSysColorBrush(COLOR_MENU);
}

NRXCTroopListOptionWindow::~NRXCTroopListOptionWindow() = default;

bool NRXCTroopListOptionWindow::Create() {
  if (!NRXCToolPopupWindow::Create()) return false;
  const NRXCGame* game = TheGame();
  HFONT font = game ? game->GetFont(6) : nullptr;
  HWND label = CreateWindowExA(0, "Static", "表示項目", WS_CHILD | WS_VISIBLE | SS_LEFT, 4, 4, 48, 12, handle, nullptr,
                               theApp.instance, nullptr);
  if (font) SendMessageA(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
  const int mask = ktCProfile("Environment", "TroopListOption").ReadInt(NRXCTroopListBox::kAllColumns);
  int boxes = 0;
  for (int c = 0; c < NRXCTroopListBox::kColumnCount; ++c) {
    // Columns 7 and 8 get a box only under their rule options. Positions count the boxes made, so
    // no gap is left, while the control id keeps the real column number.
    if (game && ((c == 7 && !game->RuleOption(12)) || (c == 8 && !game->RuleOption(11)))) continue;
    HWND box = CreateWindowExA(0, "Button", NRXCTroopListBox::kColumnNames[c], WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX,
                               4, 20 + 16 * boxes, 66, 14, handle,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(kBoxId + c)), theApp.instance, nullptr);
    if (font) SendMessageA(box, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
    SendMessageA(box, BM_SETCHECK, (mask >> c) & 1 ? BST_CHECKED : BST_UNCHECKED, 0);
    ++boxes;
  }
  // Ten boxes need a client height of 20 + 160 = 180, eight need 148. The frame is then added from
  // the window's actual styles.
  RECT frame{0, 0, 74, 20 + 16 * boxes};
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrA(handle, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtrA(handle, GWL_EXSTYLE)));
  SetWindowPos(handle, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
  Place();
  return true;
}

void NRXCTroopListOptionWindow::Place() {
  // At the list's right edge, level with its client area.
  if (!handle || !list_ || !list_->GetHandle()) return;
  RECT listFrame{};
  GetWindowRect(list_->GetHandle(), &listFrame);
  POINT corner{0, 0};
  ClientToScreen(list_->GetHandle(), &corner);
  SetWindowPos(handle, nullptr, listFrame.right, corner.y, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE);
}

int NRXCTroopListOptionWindow::OnCommand(ktCMessage*, int id, int) {
  if (id < kBoxId || id >= kBoxId + NRXCTroopListBox::kColumnCount) return 0;
  const int c = id - kBoxId;
  ktCProfile setting("Environment", "TroopListOption");
  // Only the clicked bit changes in the stored mask, so columns without a box keep their setting.
  // Clearing column 3 turns 1023 into 1015.
  int mask = setting.ReadInt(NRXCTroopListBox::kAllColumns);
  // An auto check box has already flipped when its click arrives, so this reads the new state.
  if (IsDlgButtonChecked(handle, id) == BST_CHECKED)
    mask |= 1 << c;
  else
    mask &= ~(1 << c);
  setting.WriteInt(mask);
  if (list_ && list_->GetHandle()) PostMessageA(list_->GetHandle(), kColumnsChanged, 0, 0);
  return 1;
}

int NRXCTroopListOptionWindow::OnMessage(ktCMessage* msg) {
  switch (msg->message) {
    case WM_LBUTTONDOWN:
    // A click on a check box goes to the box itself and reaches this window only as
    // WM_PARENTNOTIFY.
    case WM_PARENTNOTIFY:
      // A click on it brings the list to the top.
      if (list_ && list_->GetHandle())
        SetWindowPos(list_->GetHandle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      return msg->message == WM_LBUTTONDOWN ? 1 : 0;
    default: return NRXCToolPopupWindow::OnMessage(msg);
  }
}

/*
 * Builds a small modal box in code on top of a dialog template. Initialisation sizes and shifts
 * the window, then adds the text and the button. The button, IDOK, IDCANCEL and WM_CLOSE all end
 * the same way: result becomes 0 and the window is destroyed.
 */
#include "game/controls/picture_window_support.h"
#include "game/mainwin/version_dialog.h"

#include "classlib/app.h"
#include "game/mainwin/main_window.h"
#include "game/state/game.h"
#include "resources/wargame_ids.h"

namespace {

constexpr int kInterfaceFont = 6;  // 12 pixels
constexpr int kOffsetX = 220;
constexpr int kOffsetY = 40;

}  // namespace

NRXCVersionDialog::NRXCVersionDialog(ktCWindow* owner) : ktCModalDialog(kTemplate, owner, nullptr) {}

int NRXCVersionDialog::OnInitDialog() {
  // The constants give the client area, so the frame is first grown by what the window's own
  // styles take up.
  RECT frame{0, 0, kClientWidth, kClientHeight};
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrA(handle, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtrA(handle, GWL_EXSTYLE)));
  RECT placed{};
  GetWindowRect(handle, &placed);
  MoveInWorkArea(placed.left + kOffsetX, placed.top + kOffsetY, frame.right - frame.left, frame.bottom - frame.top, 1,
                 1);
  // When the application's data object is not a game, the font stays null.
  auto* game = dynamic_cast<NRXCGame*>(theApp.dataObject);
  HFONT font = game ? game->GetFont(kInterfaceFont) : nullptr;
  MakeDialogControl(handle, "Static", kVersionText, SS_LEFT, 48, 26, 308, 14, kTextId, font);
  MakeDialogControl(handle, "Button", "OK", BS_PUSHBUTTON | WS_TABSTOP, 204, 66, 96, 24, kOkId, font);
  return 1;
}

int NRXCVersionDialog::OnMessage(ktCMessage* msg) {
  switch (msg->message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      // BeginPaint also validates the update region; without it Windows would keep sending
      // WM_PAINT.
      HDC dc = BeginPaint(handle, &paint);
      if (HICON icon = LoadIconA(theApp.instance, MAKEINTRESOURCEA(IDI_WARGAME))) DrawIcon(dc, 8, 8, icon);
      EndPaint(handle, &paint);
      msg->result = 0;
      return 1;
    }
    case WM_CLOSE:
      result = 0;
      Destroy();
      return 1;
    case WM_MOVING:
      return AnswerMovingInWorkArea(msg);
    default:
      return 0;
  }
}

int NRXCVersionDialog::OnCommand(ktCMessage*, int id, int) {
  // Dialog keyboard handling can send IDOK for Enter and sends IDCANCEL for Escape, and neither
  // equals the button's own id.
  if (id != kOkId && id != IDCANCEL && id != IDOK) return 0;
  result = 0;
  Destroy();
  return 1;
}

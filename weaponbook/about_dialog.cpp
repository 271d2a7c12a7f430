#include "weaponbook/about_dialog.h"

#include "classlib/app.h"
#include "game/controls/picture_window_support.h"
#include "weaponbook/book_data.h"
#include "weaponbook/viewer_constants.h"

namespace {

// Where the box opens, from its template's place.
constexpr int kOffsetX = 205;
constexpr int kOffsetY = 40;

}  // namespace

NRXWBCAboutDialog::NRXWBCAboutDialog(ktCWindow* parentWindow)
    : ktCModalDialog(nrxwb::kAboutDialogTemplate, parentWindow, nullptr) {}

int NRXWBCAboutDialog::OnInitDialog() {
  RECT frame{0, 0, kClientWidth, kClientHeight};
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrA(handle, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtrA(handle, GWL_EXSTYLE)));
  RECT placed{};
  GetWindowRect(handle, &placed);
  MoveInWorkArea(placed.left + kOffsetX, placed.top + kOffsetY, frame.right - frame.left, frame.bottom - frame.top,
                 0, 1);
  NRXWBCBookData* data = ViewerData();
  HFONT font = data ? data->MediumFont() : nullptr;
  MakeDialogControl(handle, "Static", nrxwb::kMainWindowTitle, SS_LEFT, 48, 8, 588, 14, kTitleId, font);
  MakeDialogControl(handle, "Static", kVersionText, SS_LEFT, 48, 26, 252, 14, kVersionId, font);
  MakeDialogControl(handle, "Static", kMakerText, SS_LEFT, 48, 44, 252, 14, kMakerId, font);
  MakeDialogControl(handle, "Button", "OK", BS_PUSHBUTTON | WS_TABSTOP, 234, 66, 96, 24, kOkId, font);
  return 1;
}

int NRXWBCAboutDialog::OnMessage(ktCMessage* msg) {
  switch (msg->message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(handle, &paint);
      if (HICON icon = LoadIconA(theApp.instance, MAKEINTRESOURCEA(nrxwb::kIcon))) DrawIcon(dc, 8, 8, icon);
      EndPaint(handle, &paint);
      return 0;
    }
    case WM_CLOSE:
      result = 0;
      Destroy();
      return 1;
    default:
      return 0;
  }
}

int NRXWBCAboutDialog::OnCommand(ktCMessage*, int id, int) {
  if (id != kOkId && id != IDCANCEL && id != IDOK) return 0;
  result = 0;
  Destroy();
  return 1;
}

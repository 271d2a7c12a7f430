// Registers the layer's control classes with the window system and answers
// the default WM_CTLCOLOR* messages.
#include "platform/controls/control_support.h"
#include "platform/controls/controls_internal.h"
#include "platform/core/layer_start.h"
#include "platform/user/user_internal.h"

namespace plat::controls {

// Called once as the layer starts (platform/core/layer_start.cpp).
void RegisterControls() {
  RegisterButtonClass();
  RegisterStaticClass();
  RegisterEditClass();
  RegisterListBoxClass();
  RegisterComboBoxClass();
  RegisterScrollBarClass();
  RegisterCommonControlClasses();
  user::AddDefWindowProcExtension(ControlsDefWindowProc);
}

namespace {

HBRUSH DefaultControlColors(UINT msg, HDC dc) {
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  if (msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX) {
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    return GetSysColorBrush(COLOR_WINDOW);
  }
  if (msg == WM_CTLCOLORSCROLLBAR) {
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    return ScrollTrackBrush();
  }
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  return GetSysColorBrush(COLOR_BTNFACE);
}

}  // namespace

bool ControlsDefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC) {
    *result = reinterpret_cast<LRESULT>(DefaultControlColors(msg, reinterpret_cast<HDC>(wParam)));
    return true;
  }
  return WindowScrollBarMessage(hwnd, msg, wParam, lParam, result);
}

}  // namespace plat::controls


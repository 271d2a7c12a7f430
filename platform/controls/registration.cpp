// Registers the layer's control classes with the window system and answers
// the default WM_CTLCOLOR* messages.
#include "platform/controls/control_support.h"
#include "platform/controls/controls_internal.h"
#include "platform/user/user_internal.h"

namespace plat::controls {
namespace {

void RegisterAll() {
  RegisterButtonClass();
  RegisterStaticClass();
  RegisterEditClass();
  RegisterListBoxClass();
  RegisterComboBoxClass();
  RegisterScrollBarClass();
  RegisterCommonControlClasses();
  user::AddDefWindowProcExtension(ControlsDefWindowProc);
}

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

struct Registrar {
  Registrar() { user::AddSystemClassRegistrar(RegisterAll); }
};
Registrar g_registrar;

}  // namespace

bool ControlsDefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC) {
    *result = reinterpret_cast<LRESULT>(DefaultControlColors(msg, reinterpret_cast<HDC>(wParam)));
    return true;
  }
  return WindowScrollBarMessage(hwnd, msg, wParam, lParam, result);
}

}  // namespace plat::controls

// Named by the platform library's link options so that the registrar above is
// always linked in; nothing calls it.
extern "C" void wg_control_classes() {}

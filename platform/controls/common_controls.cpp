// The common controls' registration and their initialisation calls, which
// only need to make sure the classes exist.
#include "platform/controls/control_support.h"
#include "platform/controls/controls_internal.h"

namespace plat::controls {

void RegisterCommonControlClasses() {
  RegisterHeaderClass();
  RegisterListViewClass();
  RegisterTabControlClass();
  RegisterTrackBarClass();
  RegisterToolTipClass();
}

}  // namespace plat::controls

void WINAPI InitCommonControls(void) {
  WNDCLASSA wc{};
  GetClassInfoA(nullptr, WC_LISTVIEWA, &wc);  // the first class lookup registers every control class
}

BOOL WINAPI InitCommonControlsEx(const INITCOMMONCONTROLSEX* init) {
  if (!init || init->dwSize != sizeof(INITCOMMONCONTROLSEX)) return FALSE;
  InitCommonControls();
  return TRUE;
}

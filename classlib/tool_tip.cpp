#include "classlib/tool_tip.h"

ktCToolTip::ktCToolTip(ktCWindow* ownerWindow) : ktCWindow(TOOLTIPS_CLASSA, ownerWindow, 0), owner(ownerWindow) {
  style = TTS_ALWAYSTIP;
}

void ktCToolTip::AddTool(HWND control, const char* text) {
  TOOLINFOA info{};
  info.cbSize = sizeof info;
  info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  info.hwnd = owner ? owner->handle : nullptr;
  info.uId = reinterpret_cast<UINT_PTR>(control);
  info.lpszText = const_cast<LPSTR>(text);
  SendMessageA(handle, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info));
}

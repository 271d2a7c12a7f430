#include "classlib/menu.h"

BOOL ktCMenu::SetItemText(UINT commandId, const char* text) {
  if (!menu || !text) return FALSE;
  MENUITEMINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_STRING;
  info.dwTypeData = const_cast<char*>(text);
  return SetMenuItemInfoA(menu, commandId, FALSE, &info);
}

// A menu handle with the one operation the windows need of it: renaming an
// item found by its command.
#pragma once

#include <windows.h>

class ktCMenu {
 public:
  explicit ktCMenu(HMENU menu = nullptr) : menu(menu) {}

  // Changes only the item's string; its state, check and id stay.
  BOOL SetItemText(UINT commandId, const char* text);

  HMENU menu;
};

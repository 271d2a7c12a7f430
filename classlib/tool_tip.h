// The tooltip window of an owner window and its tools.
#pragma once
#include "classlib/window.h"

class ktCToolTip : public ktCWindow {
 public:
  explicit ktCToolTip(ktCWindow* owner);
  // The control shows `text` while the mouse rests on it.
  void AddTool(HWND control, const char* text);

  ktCWindow* owner = nullptr;
};

// The menu loop: modal tracking of a window's menu bar and of popup menus,
// with the mouse and the keyboard, on the owner window's thread.
#pragma once
#include "windows.h"

namespace plat::menus {

// Runs the loop of a window's menu bar. `mouse` starts it from a press at
// `screen`; otherwise from the keyboard: `key` 0 selects the first item
// (Alt, F10), another key opens the item with that mnemonic.
void TrackMenuBar(HWND hwnd, bool mouse, POINT screen, unsigned char key);
// Runs the loop of a popup menu (TrackPopupMenu); the chosen command, or 0.
UINT TrackPopup(HMENU menu, UINT flags, POINT at, HWND owner, bool system);

// Registers the popup window class with the window system.
void RegisterPopupClass();

}  // namespace plat::menus

// Menus of the window system: the store of menu objects that the menu
// functions, the menu bar and the menu loop share. One lock (MenuLock)
// guards every menu; nothing sends a message while holding it, and it is
// never taken before the window system's own lock is let go.
#pragma once
#include <mutex>
#include <string>
#include <vector>

#include "windows.h"

namespace plat::menus {

struct MenuItem {
  UINT type = 0;   // MFT_ flags
  UINT state = 0;  // MFS_ flags
  UINT id = 0;
  HMENU sub = nullptr;
  std::string text;  // CP932; a tab starts the right-aligned part
  ULONG_PTR data = 0;
  HBITMAP bitmap = nullptr;
};

struct Menu {
  HMENU handle = nullptr;
  bool popup = false;
  std::vector<MenuItem> items;
};

std::mutex& MenuLock();
Menu* FindMenuLocked(HMENU menu);
// The item a (position | command, MF_BYPOSITION | MF_BYCOMMAND) pair names;
// by command the search goes into submenus. False when none.
bool LocateLocked(HMENU menu, UINT item, UINT flags, Menu** owner, size_t* index);
// A copy of a menu's items (empty when the handle is no menu).
std::vector<MenuItem> SnapshotItems(HMENU menu);
bool IsGrayed(const MenuItem& item);

// The text of an item without its '&' marks and tab part, and its mnemonic
// (upper-case, 0 when none).
std::string VisibleLabel(const std::string& text);
unsigned char Mnemonic(const std::string& text);

// Window-specific menus: the system menu copy of a window.
HMENU SystemMenuOf(HWND hwnd, bool create);
void ForgetWindowMenus(HWND hwnd);
// Whether the window's close command is greyed in its system menu.
bool CloseCommandDisabled(HWND hwnd);

}  // namespace plat::menus

// How menus look: the menu font, the sizes of bar and popup items, and the
// drawing of one item, shared by the menu bar and the popup windows.
#pragma once
#include <vector>

#include "platform/menus/menu_store.h"

namespace plat::menus {

constexpr int kPopupBorder = 3;     // raised edge and one pixel of menu colour
constexpr int kPopupItemHeight = 18;
constexpr int kSeparatorHeight = 9;
constexpr int kCheckColumn = 18;    // check marks and bullets left of the text
constexpr int kArrowColumn = 16;    // the submenu arrow right of the text
constexpr int kAccelGap = 16;       // between the text and its right-aligned key name
constexpr int kBarItemPadding = 7;  // each side of a menu bar text

HFONT MenuFont();
// Width of a text in the menu font (without '&' marks).
int TextWidth(const std::string& cp932);

// Bar items in window coordinates, laid out along the bar rectangle.
std::vector<RECT> LayOutBar(const std::vector<MenuItem>& items, const RECT& bar);

enum class BarLook { Plain, Raised, Pressed };
void DrawBarItem(HDC dc, const MenuItem& item, const RECT& r, BarLook look);
// A popup item; owner-drawn items go to their owner as WM_DRAWITEM.
void DrawPopupItem(HDC dc, HWND owner, HMENU menu, const MenuItem& item, const RECT& r, bool selected);

// The bar rectangle of a window in window coordinates (empty without a bar).
RECT BarRectOf(HWND hwnd);
// What the open menu loop shows on a window's bar: the selected item and
// whether its popup is open. -1 clears.
void SetBarSelection(HWND hwnd, int index, bool open);

}  // namespace plat::menus

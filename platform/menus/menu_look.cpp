// Drawing of menu bars and popup items in the classic look.
#include "platform/menus/menu_look.h"

#include <algorithm>
#include <atomic>

#include "platform/user/user_internal.h"

namespace plat::user {
HDC WindowFrameDC(HWND hwnd);
}

namespace plat::menus {
namespace {

// Guards the three values below, which SetBarSelection writes and PaintMenuBar reads. They
// describe one bar at a time; bars of other windows are painted with nothing selected.
std::mutex g_barLock;
HWND g_barWindow = nullptr;
int g_barIndex = -1;
bool g_barOpen = false;

void DrawLabel(HDC dc, const std::string& text, RECT r, UINT format, COLORREF color, bool etched) {
  std::string left = text, right;
  // A tab or a backspace separates the label from the key name, which is drawn right-aligned.
  const size_t tab = text.find_first_of("\t\b");
  if (tab != std::string::npos) {
    left = text.substr(0, tab);
    right = text.substr(tab + 1);
  }
  SetBkMode(dc, TRANSPARENT);
  auto draw = [&](RECT box, COLORREF c) {
    SetTextColor(dc, c);
    DrawTextA(dc, left.c_str(), int(left.size()), &box, format | DT_SINGLELINE | DT_VCENTER);
    if (!right.empty()) {
      // The key name ends before the column kept for the submenu arrow.
      box.right -= kArrowColumn;
      DrawTextA(dc, right.c_str(), int(right.size()), &box, DT_RIGHT | DT_SINGLELINE | DT_VCENTER);
    }
  };
  // Greyed text looks engraved: a light copy one pixel down and right, then the dark copy over it.
  // The order matters, because the dark one must stay on top. The color argument is not used here.
  if (etched) {
    RECT shifted = r;
    OffsetRect(&shifted, 1, 1);
    draw(shifted, GetSysColor(COLOR_3DHILIGHT));
    draw(r, GetSysColor(COLOR_3DSHADOW));
  } else {
    draw(r, color);
  }
}

void FillColor(HDC dc, const RECT& r, int index) { FillRect(dc, &r, GetSysColorBrush(index)); }

void Line(HDC dc, int x0, int y0, int x1, int y1, COLORREF c) {
  // FillRect leaves out the right and bottom edges, hence the + 1: a line from (2,5) to (6,5)
  // fills five pixels. The ends may come in either order, but they must share a row or a column,
  // or a whole box is filled.
  const RECT r{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1) + 1, std::max(y0, y1) + 1};
  HBRUSH b = CreateSolidBrush(c);
  FillRect(dc, &r, b);
  DeleteObject(b);
}

void CheckMark(HDC dc, int cx, int cy, COLORREF c, bool radio) {
  if (radio) {
    for (int dy = -3; dy <= 3; ++dy) {
      // The rows are 3, 5, 7, 7, 7, 5 and 3 pixels wide, which makes a round dot.
      const int half = dy == -3 || dy == 3 ? 1 : dy == -2 || dy == 2 ? 2 : 3;
      Line(dc, cx - half, cy + dy, cx + half, cy + dy, c);
    }
    return;
  }
  // A tick three pixels thick: down-right for three steps, then up-right.
  for (int i = 0; i < 3; ++i) Line(dc, cx - 3 + i, cy - 1 + i, cx - 3 + i, cy + 1 + i, c);
  // This stroke starts at the height where the first one ended, so the tick is unbroken from cx -
  // 3 to cx + 3.
  for (int i = 0; i < 4; ++i) Line(dc, cx + i, cy + 1 - i, cx + i, cy + 3 - i, c);
}

void Arrow(HDC dc, int x, int cy, COLORREF c) {
  // Four columns of 7, 5, 3 and 1 pixels form a triangle that points right.
  for (int i = 0; i < 4; ++i) Line(dc, x + i, cy - 3 + i, x + i, cy + 3 - i, c);
}

}  // namespace

// The font is made at the first call and then shared, so callers must select it out of their DC
// again and must not delete it. The negative height asks for a character height of 12.
HFONT MenuFont() {
  static HFONT font = CreateFontA(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, 0, 0, 0,
                                  VARIABLE_PITCH | FF_SWISS, "ＭＳ Ｐゴシック");
  return font;
}

int TextWidth(const std::string& cp932) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, MenuFont());
  SIZE size{0, 0};
  const std::string label = VisibleLabel(cp932);
  GetTextExtentPoint32A(dc, label.c_str(), int(label.size()), &size);
  // The old font goes back before the DC is deleted, so the shared font is not left selected in
  // it.
  SelectObject(dc, old);
  DeleteDC(dc);
  return size.cx;
}

// The result has one rectangle per item, in the same order. Painting, hit tests and
// GetMenuItemRect all index it by item position.
std::vector<RECT> LayOutBar(const std::vector<MenuItem>& items, const RECT& bar) {
  std::vector<RECT> rects(items.size());
  int x = bar.left;
  size_t rightFrom = items.size();
  for (size_t i = 0; i < items.size(); ++i) {
    if ((items[i].type & MFT_RIGHTJUSTIFY) && rightFrom == items.size()) rightFrom = i;
    const int w = (items[i].type & MFT_SEPARATOR) ? 8 : TextWidth(items[i].text) + 2 * kBarItemPadding;
    rects[i] = RECT{x, bar.top + 1, x + w, bar.bottom - 1};
    x += w;
  }
  // Items from the first right-justified one on sit at the bar's right end.
  if (rightFrom < items.size()) {
    // With the bar ending at 300 and the items at 220, the right group moves by 80. When the items
    // do not fit, nothing moves and they run past the bar's end.
    const int shift = bar.right - x;
    if (shift > 0)
      for (size_t i = rightFrom; i < items.size(); ++i) OffsetRect(&rects[i], shift, 0);
  }
  return rects;
}

void DrawBarItem(HDC dc, const MenuItem& item, const RECT& r, BarLook look) {
  FillColor(dc, r, COLOR_MENU);
  if (item.type & MFT_SEPARATOR) return;
  RECT text = r;
  if (look != BarLook::Plain) {
    const bool pressed = look == BarLook::Pressed;
    // Raised and pressed differ in which edges are light. A pressed item also moves its text by
    // one pixel.
    const COLORREF tl = GetSysColor(pressed ? COLOR_3DSHADOW : COLOR_3DHILIGHT);
    const COLORREF br = GetSysColor(pressed ? COLOR_3DHILIGHT : COLOR_3DSHADOW);
    Line(dc, r.left, r.top, r.right - 1, r.top, tl);
    Line(dc, r.left, r.top, r.left, r.bottom - 1, tl);
    Line(dc, r.left, r.bottom - 1, r.right - 1, r.bottom - 1, br);
    Line(dc, r.right - 1, r.top, r.right - 1, r.bottom - 1, br);
    if (pressed) OffsetRect(&text, 1, 1);
  }
  HGDIOBJ old = SelectObject(dc, MenuFont());
  DrawLabel(dc, item.text, text, DT_CENTER, GetSysColor(COLOR_MENUTEXT), IsGrayed(item));
  SelectObject(dc, old);
}

void DrawPopupItem(HDC dc, HWND owner, HMENU menu, const MenuItem& item, const RECT& r, bool selected) {
  if (item.type & MFT_OWNERDRAW) {
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_MENU;
    dis.itemID = item.id;
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = (selected ? ODS_SELECTED : 0) | ((item.state & MF_GRAYED) ? ODS_GRAYED : 0) |
                    ((item.state & MF_DISABLED) ? ODS_DISABLED : 0) | ((item.state & MF_CHECKED) ? ODS_CHECKED : 0);
    // For menus, hwndItem carries the menu handle and not a window.
    dis.hwndItem = reinterpret_cast<HWND>(menu);
    dis.hDC = dc;
    dis.rcItem = r;
    dis.itemData = item.data;
    FillColor(dc, r, COLOR_MENU);
    // The message must be sent and not posted, because the structure lives on this stack frame.
    SendMessageA(owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
    return;
  }
  if (item.type & MFT_SEPARATOR) {
    FillColor(dc, r, COLOR_MENU);
    // A dark row above a light one forms the groove. For an item from 10 to 19 these are rows 13
    // and 14.
    const int y = (r.top + r.bottom) / 2 - 1;
    Line(dc, r.left + 1, y, r.right - 2, y, GetSysColor(COLOR_3DSHADOW));
    Line(dc, r.left + 1, y + 1, r.right - 2, y + 1, GetSysColor(COLOR_3DHILIGHT));
    return;
  }
  const bool grayed = IsGrayed(item);
  FillColor(dc, r, selected ? COLOR_HIGHLIGHT : COLOR_MENU);
  const COLORREF ink = GetSysColor(selected ? (grayed ? COLOR_GRAYTEXT : COLOR_HIGHLIGHTTEXT) : COLOR_MENUTEXT);
  const int cy = (r.top + r.bottom) / 2;
  if (item.state & MF_CHECKED) CheckMark(dc, r.left + kCheckColumn / 2, cy, ink, item.type & MFT_RADIOCHECK);
  if (item.sub) Arrow(dc, r.right - kArrowColumn / 2 - 2, cy, ink);
  RECT text{r.left + kCheckColumn, r.top, r.right, r.bottom};
  HGDIOBJ old = SelectObject(dc, MenuFont());
  // A greyed item is engraved only while unselected. On the highlight it is drawn flat in
  // COLOR_GRAYTEXT.
  DrawLabel(dc, item.text, text, DT_LEFT, ink, grayed && !selected);
  SelectObject(dc, old);
}

RECT BarRectOf(HWND hwnd) {
  using namespace plat::user;
  Lock lock(S().mutex);
  Window* w = FindLocked(hwnd);
  if (!w || !w->menu || (w->style & WS_CHILD) || (w->style & WS_MINIMIZE)) return RECT{0, 0, 0, 0};
  const FrameMetrics f = FrameMetricsFor(w->style, w->exStyle, true);
  const int width = w->rect.right - w->rect.left;
  const int top = f.border + f.caption;
  // With a border of 4, a caption of 19, a menu height of 19 and a window 300 wide this is {4, 23,
  // 296, 42}.
  return RECT{f.border, top, width - f.border, top + f.menu};
}

void SetBarSelection(HWND hwnd, int index, bool open) {
  {
    std::lock_guard<std::mutex> hold(g_barLock);
    g_barWindow = index >= 0 ? hwnd : nullptr;
    g_barIndex = index;
    g_barOpen = open;
  }
  // Sent after the lock is released, because the repaint can lead to PaintMenuBar, which takes the
  // same lock. The wParam of 1 asks for the whole frame.
  if (IsWindow(hwnd)) SendMessageA(hwnd, WM_NCPAINT, 1, 0);
}

}  // namespace plat::menus

namespace plat::user {

// Called by the frame painter after it filled the bar band.
void PaintMenuBar(HWND hwnd, const RECT& bar) {
  using namespace plat::menus;
  const HMENU menu = GetMenu(hwnd);
  if (!menu) return;
  const std::vector<MenuItem> items = SnapshotItems(menu);
  int selected = -1;
  bool open = false;
  {
    // The selection is copied under the lock, and the drawing then runs without it.
    std::lock_guard<std::mutex> hold(g_barLock);
    if (g_barWindow == hwnd) {
      selected = g_barIndex;
      open = g_barOpen;
    }
  }
  HDC dc = WindowFrameDC(hwnd);
  if (!dc) return;
  const std::vector<RECT> rects = LayOutBar(items, bar);
  for (size_t i = 0; i < items.size(); ++i) {
    RECT r = rects[i];
    // Items beyond the band are skipped, and one that crosses its end is cut there.
    if (r.left >= bar.right) break;
    r.right = std::min(r.right, bar.right);
    BarLook look = BarLook::Plain;
    if (int(i) == selected) look = open ? BarLook::Pressed : BarLook::Raised;
    DrawBarItem(dc, items[i], r, look);
  }
  ReleaseDC(hwnd, dc);
}

}  // namespace plat::user

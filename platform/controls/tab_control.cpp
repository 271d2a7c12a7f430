// "SysTabControl32": a row of tabs over a raised page frame; selection by
// mouse and arrow keys with TCN_SELCHANGING (which may refuse) and TCN_SELCHANGE.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/controls/control_support.h"
#include "platform/controls/controls_internal.h"

namespace plat::controls {
namespace {

// Keeps a list of tabs with one selected index and draws them above a raised page. Nothing about
// positions is stored: Layout works out the rectangles afresh from labels, font, style and client
// width, and painting, hit testing and the size queries all rely on it, so they agree. Mouse,
// arrow keys and TCM_SETCURFOCUS go through UserSelect, which asks and then informs the parent.
// TCM_SETCURSEL, insertion and deletion change the selection without either notification.
constexpr int kRaise = 2;  // the selected tab stands this much higher and wider

struct Tab {
  std::string text;
  LPARAM lParam = 0;
  DWORD state = 0;
};

struct TabState {
  std::vector<Tab> tabs;
  HFONT font = nullptr;
  // An index into tabs, or -1 for no selection. Insertion and deletion must shift it so that it
  // stays on the same tab.
  int current = -1;
  int focusTab = -1;
  // Zero means measured from the text. The width also needs TCS_FIXEDWIDTH to take effect; the
  // height applies with any style.
  int fixedWidth = 0;
  int fixedHeight = 0;
  int paddingX = 6;
  int paddingY = 3;
  bool focus = false;
  bool hollow = false;
};

int Count(const TabState* s) { return int(s->tabs.size()); }

// With a 13 pixel text line and the default padding of 3, a tab is 13 + 2 * 3 + 1 = 20 high.
int TabHeight(HWND hwnd, const TabState* s) {
  if (s->fixedHeight > 0) return s->fixedHeight;
  ControlDC dc(hwnd, s->font);
  return LineHeight(dc.dc()) + 2 * s->paddingY + 1;
}

// Tab rectangles laid out in rows from the top (the selected one not yet raised).
std::vector<RECT> Layout(HWND hwnd, const TabState* s, int* rowsOut = nullptr) {
  std::vector<RECT> rects;
  RECT rc;
  GetClientRect(hwnd, &rc);
  const int h = TabHeight(hwnd, s);
  const bool multi = StyleOf(hwnd) & TCS_MULTILINE;
  ControlDC dc(hwnd, s->font);
  int x = kRaise, row = 0;
  std::vector<int> rowOf;
  for (const Tab& t : s->tabs) {
    int w = (StyleOf(hwnd) & TCS_FIXEDWIDTH) && s->fixedWidth > 0
                ? s->fixedWidth
                : TextWidth(dc.dc(), t.text.c_str(), int(t.text.size())) + 2 * s->paddingX;
    // The last test keeps a tab wider than the control from leaving an empty row before it. With a
    // client width of 100 and tabs 52 wide, the first spans 2 to 54; the second would end at 106,
    // past 98, so it starts a new row at 2.
    if (multi && x + w > rc.right - kRaise && x > kRaise) {
      ++row;
      x = kRaise;
    }
    // Top and bottom are provisional: a row's place depends on the row count and the selected row,
    // known only after the loop.
    rects.push_back(RECT{x, 0, x + w, h});
    rowOf.push_back(row);
    x += w;
  }
  const int rows = row + 1;
  // The row holding the selection sits next to the page.
  const int selRow = s->current >= 0 && s->current < Count(s) ? rowOf[size_t(s->current)] : rows - 1;
  // The selected row moves to the bottom and the rows after it close the gap. With three rows 20
  // high and the selection in row 0, row 0 gets top 42, row 1 gets 2 and row 2 gets 22.
  for (size_t i = 0; i < rects.size(); ++i) {
    int place = rowOf[i];
    if (place == selRow) place = rows - 1;
    else if (place > selRow) place -= 1;
    rects[i].top = kRaise + place * h;
    rects[i].bottom = rects[i].top + h;
  }
  if (rowsOut) *rowsOut = rows;
  return rects;
}

// The page keeps the client's sides and bottom and starts under the last row: one row of height 20
// gives a top of 2 + 20 = 22.
RECT PageRect(HWND hwnd, const TabState* s) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  int rows = 1;
  Layout(hwnd, s, &rows);
  rc.top = kRaise + rows * TabHeight(hwnd, s);
  return rc;
}

int TabAt(HWND hwnd, const TabState* s, POINT p) {
  const std::vector<RECT> rects = Layout(hwnd, s);
  for (size_t i = 0; i < rects.size(); ++i) {
    RECT r = rects[i];
    // Matches the selected tab's raised look, so its protruding edge can be clicked too. The first
    // match in index order wins.
    if (int(i) == s->current) InflateRect(&r, kRaise, kRaise);
    if (PtInRect(&r, p)) return int(i);
  }
  return -1;
}

// The user picks a tab: the parent may refuse in TCN_SELCHANGING.
void UserSelect(HWND hwnd, TabState* s, int index) {
  // Also takes the -1 that TabAt returns for a miss. Picking the tab already selected sends no
  // notification.
  if (index < 0 || index >= Count(s) || index == s->current) return;
  NMHDR h{};
  // Sent while current still holds the old tab, so a parent that asks with TCM_GETCURSEL sees the
  // one being left. TCN_SELCHANGE follows the update, so there it sees the new one.
  if (SendNotify(hwnd, &h, int(TCN_SELCHANGING))) return;
  s->current = index;
  s->focusTab = index;
  InvalidateRect(hwnd, nullptr, TRUE);
  NMHDR h2{};
  SendNotify(hwnd, &h2, int(TCN_SELCHANGE));
}

void Paint(HWND hwnd, TabState* s) {
  PaintScope paint(hwnd, s->font);
  HDC dc = paint.dc();
  if (!dc) return;
  const RECT rc = paint.client();
  HBRUSH brush = ParentColors(hwnd, dc, WM_CTLCOLORSTATIC);
  s->hollow = IsHollowBrush(brush);
  FillBackground(dc, rc, brush);
  RECT page = PageRect(hwnd, s);
  RECT frame = page;
  // The page goes first because the selected tab must later cover part of its top edge.
  DrawEdge(dc, &frame, EDGE_RAISED, BF_RECT | BF_SOFT);
  const std::vector<RECT> rects = Layout(hwnd, s);
  SetBkMode(dc, TRANSPARENT);
  const bool enabled = IsWindowEnabled(hwnd);
  const HBRUSH light = GetSysColorBrush(COLOR_BTNHIGHLIGHT), shadow = GetSysColorBrush(COLOR_BTNSHADOW),
               dark = GetSysColorBrush(COLOR_3DDKSHADOW), face = GetSysColorBrush(COLOR_BTNFACE);
  auto drawTab = [&](int i) {
    RECT r = rects[size_t(i)];
    const bool selected = i == s->current;
    if (selected) {
      r.left -= kRaise;
      r.right += kRaise;
      r.top -= kRaise;
      r.bottom += 1;  // over the page's top line
    }
    RECT inside{r.left + 1, r.top + 1, r.right - 2, r.bottom};
    FillRect(dc, &inside, face);
    // Left and top in the light colour with cut corners, right side in the shadows.
    RECT left{r.left, r.top + 2, r.left + 1, r.bottom};
    // For a tab from x 0 to 50 the top line covers 2 to 47, single pixels at 1 and 48 one row
    // lower cut the corners, and the right side uses columns 48 and 49.
    RECT top{r.left + 2, r.top, r.right - 2, r.top + 1};
    RECT corner{r.left + 1, r.top + 1, r.left + 2, r.top + 2};
    RECT rightIn{r.right - 2, r.top + 2, r.right - 1, r.bottom};
    RECT rightOut{r.right - 1, r.top + 2, r.right, r.bottom};
    RECT rightCorner{r.right - 2, r.top + 1, r.right - 1, r.top + 2};
    FillRect(dc, &left, light);
    FillRect(dc, &top, light);
    FillRect(dc, &corner, light);
    FillRect(dc, &rightIn, shadow);
    FillRect(dc, &rightOut, dark);
    FillRect(dc, &rightCorner, dark);
    // Leaves out the extra bottom pixel of the selected tab, so its label isn't centred over the
    // page's line.
    RECT text{r.left + 1, r.top + 1, r.right - 2, r.bottom - (selected ? 1 : 0)};
    SetTextColor(dc, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    const std::string& t = s->tabs[size_t(i)].text;
    DrawTextA(dc, t.c_str(), int(t.size()), &text, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    if (selected && s->focus) {
      RECT f = text;
      InflateRect(&f, -2, -2);
      DrawFocusRect(dc, &f);
    }
  };
  // The selected tab is drawn last, since it is widened by kRaise on both sides and must cover its
  // neighbours' edges.
  for (int i = 0; i < Count(s); ++i)
    if (i != s->current) drawTab(i);
  if (s->current >= 0 && s->current < Count(s)) drawTab(s->current);
}

void FillItem(const Tab& t, TCITEMA* out) {
  if (out->mask & TCIF_PARAM) out->lParam = t.lParam;
  if (out->mask & TCIF_STATE) out->dwState = t.state & out->dwStateMask;
  if ((out->mask & TCIF_TEXT) && out->pszText && out->cchTextMax > 0) {
    // One place is kept for the terminator: with cchTextMax 5, "General" is returned as "Gene" and
    // a zero.
    const size_t n = std::min(t.text.size(), size_t(out->cchTextMax - 1));
    std::memcpy(out->pszText, t.text.data(), n);
    out->pszText[n] = 0;
  }
}

void SetFromItem(Tab& t, const TCITEMA* in) {
  // LPSTR_TEXTCALLBACKA is a marker value, not a readable address, so the text stays as it was.
  if ((in->mask & TCIF_TEXT) && in->pszText && in->pszText != LPSTR_TEXTCALLBACKA) t.text = in->pszText;
  if (in->mask & TCIF_PARAM) t.lParam = in->lParam;
  // Only bits in the mask change: state 5 with mask 3 and new value 2 gives 4 | 2 = 6.
  if (in->mask & TCIF_STATE) t.state = (t.state & ~in->dwStateMask) | (in->dwState & in->dwStateMask);
}

LRESULT TabMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, TabState* s) {
  const DWORD style = StyleOf(hwnd);
  switch (msg) {
    // Asks the dialog manager to leave the arrow keys to the control; otherwise they would move
    // the focus between controls.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFONT:
      s->font = reinterpret_cast<HFONT>(wParam);
      if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_PAINT: Paint(hwnd, s); return 0;
    // The second press of a double click picks a tab as the first does: a
    // tab the parent refused a moment ago can be clicked again at once.
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      const int i = TabAt(hwnd, s, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      if (!(style & TCS_FOCUSNEVER) && i >= 0) SetFocus(hwnd);
      UserSelect(hwnd, s, i);
      NMHDR h{};
      // Follows any selection notifications, and is sent even if the parent refused the change or
      // the tab was already selected.
      if (i >= 0) SendNotify(hwnd, &h, msg == WM_LBUTTONDBLCLK ? int(NM_DBLCLK) : int(NM_CLICK));
      return 0;
    }
    case WM_KEYDOWN: {
      NMHDR h{};
      SendNotify(hwnd, &h, int(TCN_KEYDOWN));
      // With no tabs the upper bound of the clamp below would be -1, under its lower bound, which
      // std::clamp doesn't allow.
      if (Count(s) == 0) return 0;
      int i = s->current < 0 ? 0 : s->current;
      if (wParam == VK_LEFT || wParam == VK_UP) --i;
      else if (wParam == VK_RIGHT || wParam == VK_DOWN) ++i;
      else if (wParam == VK_HOME) i = 0;
      else if (wParam == VK_END) i = Count(s) - 1;
      else return 0;
      // Movement stops at both ends instead of wrapping: Right on the last tab clamps back to the
      // current index, and UserSelect ignores it.
      UserSelect(hwnd, s, std::clamp(i, 0, Count(s) - 1));
      return 0;
    }
    case TCM_GETITEMCOUNT: return Count(s);
    case TCM_INSERTITEMA: {
      const auto* in = reinterpret_cast<const TCITEMA*>(lParam);
      if (!in) return -1;
      Tab t;
      SetFromItem(t, in);
      // A position past the end appends, and a negative one inserts at the front. The caller gets
      // back the index really used.
      const int index = std::clamp(int(wParam), 0, Count(s));
      s->tabs.insert(s->tabs.begin() + index, std::move(t));
      // With no selection, index 0 becomes current. Otherwise an insert at or before the selection
      // moves it along: current 1 with an insert at 0 becomes 2.
      if (s->current < 0) s->current = 0;
      else if (s->current >= index && Count(s) > 1) ++s->current;
      InvalidateRect(hwnd, nullptr, TRUE);
      return index;
    }
    case TCM_SETITEMA:
    case TCM_GETITEMA: {
      const int i = int(wParam);
      if (!lParam || i < 0 || i >= Count(s)) return FALSE;
      if (msg == TCM_GETITEMA) FillItem(s->tabs[size_t(i)], reinterpret_cast<TCITEMA*>(lParam));
      else {
        SetFromItem(s->tabs[size_t(i)], reinterpret_cast<const TCITEMA*>(lParam));
        InvalidateRect(hwnd, nullptr, TRUE);
      }
      return TRUE;
    }
    case TCM_DELETEITEM: {
      const int i = int(wParam);
      if (i < 0 || i >= Count(s)) return FALSE;
      s->tabs.erase(s->tabs.begin() + i);
      // Deleting the selected tab leaves no selection. Deleting an earlier one shifts the index:
      // current 3 becomes 2 when tab 1 goes.
      if (s->current == i) s->current = -1;
      else if (s->current > i) --s->current;
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    }
    case TCM_DELETEALLITEMS:
      s->tabs.clear();
      s->current = s->focusTab = -1;
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    // Gives the plain layout rectangle, without the enlargement that a selected tab has on screen.
    case TCM_GETITEMRECT: {
      const int i = int(wParam);
      if (!lParam || i < 0 || i >= Count(s)) return FALSE;
      *reinterpret_cast<RECT*>(lParam) = Layout(hwnd, s)[size_t(i)];
      return TRUE;
    }
    case TCM_GETCURSEL: return s->current;
    // Returns the previous index, which is -1 if nothing was selected. An index out of range also
    // gives -1 and changes nothing.
    case TCM_SETCURSEL: {
      const int old = s->current;
      const int i = int(wParam);
      if (i < 0 || i >= Count(s)) return -1;
      s->current = s->focusTab = i;
      InvalidateRect(hwnd, nullptr, TRUE);
      return old;
    }
    case TCM_GETCURFOCUS: return s->focusTab >= 0 ? s->focusTab : s->current;
    case TCM_SETCURFOCUS: UserSelect(hwnd, s, int(wParam)); return 0;
    case TCM_HITTEST: {
      auto* info = reinterpret_cast<TCHITTESTINFO*>(lParam);
      if (!info) return -1;
      const int i = TabAt(hwnd, s, info->pt);
      info->flags = i < 0 ? TCHT_NOWHERE : TCHT_ONITEMLABEL;
      return i;
    }
    // A nonzero wParam turns a page area into the window rectangle around it, zero the reverse.
    // With one row 20 high the top margin is 22 + 2 = 24, so 0, 0, 200, 100 becomes 2, 24, 198,
    // 98.
    case TCM_ADJUSTRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!r) return 0;
      RECT client;
      GetClientRect(hwnd, &client);
      const RECT page = PageRect(hwnd, s);
      const int top = page.top - client.top + 2, side = 2, bottom = 2;
      if (wParam) {
        r->left -= side;
        r->top -= top;
        r->right += side;
        r->bottom += bottom;
      } else {
        r->left += side;
        r->top += top;
        r->right -= side;
        r->bottom -= bottom;
      }
      return 0;
    }
    case TCM_SETITEMSIZE: {
      RECT r0{};
      // The old size is measured before the fields change, as it is the return value. The first
      // tab stands for the width.
      const int oldW = Count(s) ? int(Layout(hwnd, s)[0].right - Layout(hwnd, s)[0].left) : s->fixedWidth;
      const int oldH = TabHeight(hwnd, s);
      // A width of 0 returns to measured widths, while a height of 0 keeps the height in force.
      s->fixedWidth = LOWORD(lParam);
      if (HIWORD(lParam)) s->fixedHeight = HIWORD(lParam);
      (void)r0;
      InvalidateRect(hwnd, nullptr, TRUE);
      return MAKELONG(oldW, oldH);
    }
    case TCM_SETPADDING:
      // Padding counts on both sides, so 6 adds 12 to a measured width. Fixed sizes ignore it.
      s->paddingX = LOWORD(lParam);
      s->paddingY = HIWORD(lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case TCM_GETROWCOUNT: {
      int rows = 1;
      Layout(hwnd, s, &rows);
      return rows;
    }
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

void RegisterTabControlClass() {
  // CS_DBLCLKS turns the second press of a quick pair into WM_LBUTTONDBLCLK, which TabMessage
  // handles like a first press but reports as NM_DBLCLK.
  RegisterControlClass(WC_TABCONTROLA, ControlProc<TabState, TabMessage, true>, CS_DBLCLKS);
}

}  // namespace plat::controls

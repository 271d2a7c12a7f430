// "SysHeader32": the column header of a list view; items with text and
// width, pressed-button clicks, divider dragging and double clicks.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/controls/control_support.h"
#include "platform/controls/controls_internal.h"

namespace plat::controls {
namespace {

// Runs a row of column headings as one window. Item positions are not stored: ItemRect adds up the
// widths to the left, and painting and hit testing go through it, so changing one width moves
// whatever stands to its right. HeaderMessage applies window messages to a HeaderState. A mouse
// press can start a divider drag or a button press, both of which hold the capture until the
// release or its loss ends them. Widths dragged by the user pass through ResizeItem, which asks
// the parent first, while HDM_ requests edit the items directly.
constexpr int kDividerSlop = 4;
constexpr int kTextPadding = 6;

struct HeaderItem {
  std::string text;
  int width = 0;
  int format = HDF_LEFT | HDF_STRING;
  // The caller's own value; handed back for HDI_LPARAM and passed as itemData when the item is
  // owner-drawn.
  LPARAM lParam = 0;
};

struct HeaderState {
  std::vector<HeaderItem> items;
  HFONT font = nullptr;
  int pressed = -1;      // item held down by the mouse
  // Whether the pointer is still over the pressed item; a release counts as a click only while
  // this is true.
  bool pressedIn = false;
  int tracking = -1;     // divider being dragged
  // Pointer position and item width at the start of a drag. Each move computes the width from
  // these two, so rounding or clamping in one step does not carry into the next.
  int trackStartX = 0;
  int trackStartWidth = 0;
  bool hollow = false;
};

int Count(const HeaderState* s) { return int(s->items.size()); }

// Index must not be negative. An index past the end gives an empty rectangle at the right end of
// the last item. With widths 50 and 80, item 1 spans x 50 to 130.
RECT ItemRect(HWND hwnd, const HeaderState* s, int index) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  int x = 0;
  for (int i = 0; i < index && i < Count(s); ++i) x += s->items[size_t(i)].width;
  const int w = index < Count(s) ? s->items[size_t(index)].width : 0;
  return RECT{x, 0, x + w, rc.bottom};
}

// Which item or divider is under x; the divider belongs to the item on its left.
int HitTest(HWND hwnd, const HeaderState* s, POINT p, UINT* flags) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  *flags = 0;
  // A point above or below may also be to the left, so these flags add up; with one of them set no
  // item is looked up.
  if (p.y < 0) *flags |= HHT_ABOVE;
  if (p.y >= rc.bottom) *flags |= HHT_BELOW;
  if (p.x < 0) *flags |= HHT_TOLEFT;
  if (*flags) return -1;
  int x = 0;
  // Dividers are tried before item bodies, from the right, so that a zero-width item can be pulled
  // open again. With widths 50, 0 and 80, two edges lie at 50: x 52 finds item 1, the hidden one,
  // while x 48 fails its p.x test and finds item 0.
  for (int i = Count(s) - 1; i >= 0; --i) {
    const RECT r = ItemRect(hwnd, s, i);
    if (std::abs(int(p.x) - int(r.right)) <= kDividerSlop && (r.right > r.left || i == Count(s) - 1 || p.x >= r.right)) {
      *flags = HHT_ONDIVIDER;
      return i;
    }
    (void)x;
  }
  // Here the point is on no divider. The right edge is excluded, so neighbouring items do not both
  // claim the shared pixel.
  for (int i = 0; i < Count(s); ++i) {
    const RECT r = ItemRect(hwnd, s, i);
    if (p.x >= r.left && p.x < r.right) {
      *flags = HHT_ONHEADER;
      return i;
    }
  }
  *flags = HHT_NOWHERE;
  return -1;
}

// The result is the parent's answer; for the changing and begin-track notices the callers take
// nonzero as a refusal. pitem points at the caller's local struct, which the parent may edit while
// the notice is being sent.
LRESULT Notify(HWND hwnd, HeaderState* s, int code, int item, int button, HDITEMA* pitem) {
  NMHEADERA nm{};
  nm.iItem = item;
  nm.iButton = button;
  nm.pitem = pitem;
  (void)s;
  return SendNotify(hwnd, &nm.hdr, code);
}

// Writes just the fields named in mask and leaves the rest of the caller's struct alone.
void FillItem(const HeaderItem& it, HDITEMA* out, UINT mask) {
  if (mask & HDI_WIDTH) out->cxy = it.width;
  if (mask & HDI_FORMAT) out->fmt = it.format;
  if (mask & HDI_LPARAM) out->lParam = it.lParam;
  if ((mask & HDI_TEXT) && out->pszText && out->cchTextMax > 0) {
    // cchTextMax counts the terminator too: a size of 4 turns "Name" into "Nam" plus the zero.
    const size_t n = std::min(it.text.size(), size_t(out->cchTextMax - 1));
    std::memcpy(out->pszText, it.text.data(), n);
    out->pszText[n] = 0;
  }
}

// Changes an item's width as the user asked, with the changing/changed notices.
void ResizeItem(HWND hwnd, HeaderState* s, int index, int width) {
  width = std::max(0, width);
  // Mouse moves that leave the width as it is send no notices and cause no repaint.
  if (s->items[size_t(index)].width == width) return;
  HDITEMA item{};
  item.mask = HDI_WIDTH;
  item.cxy = width;
  if (Notify(hwnd, s, int(HDN_ITEMCHANGINGA), index, 0, &item)) return;
  // Takes the width from the struct rather than the argument, so a parent can correct it during
  // the changing notice, for example to keep a minimum.
  s->items[size_t(index)].width = item.cxy;
  // The items to the right shift as well, so the whole header is redrawn.
  InvalidateRect(hwnd, nullptr, TRUE);
  Notify(hwnd, s, int(HDN_ITEMCHANGEDA), index, 0, &item);
}

void Paint(HWND hwnd, HeaderState* s) {
  PaintScope paint(hwnd, s->font);
  HDC dc = paint.dc();
  if (!dc) return;
  const DWORD style = StyleOf(hwnd);
  const RECT rc = paint.client();
  FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(IsWindowEnabled(hwnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  int right = 0;
  for (int i = 0; i < Count(s); ++i) {
    RECT r = ItemRect(hwnd, s, i);
    // Recorded before zero-width items are skipped, since the filler after the loop starts at the
    // end of the last item.
    right = r.right;
    if (r.right <= r.left) continue;
    const HeaderItem& it = s->items[size_t(i)];
    const bool down = (style & HDS_BUTTONS) && s->pressed == i && s->pressedIn;
    // The parent paints the whole item; the header adds neither edge nor text to it.
    if (it.format & HDF_OWNERDRAW) {
      DRAWITEMSTRUCT di{};
      di.CtlType = ODT_HEADER;
      di.CtlID = UINT(IdOf(hwnd));
      di.itemID = UINT(i);
      di.itemAction = ODA_DRAWENTIRE;
      di.itemState = down ? ODS_SELECTED : 0;
      di.hwndItem = hwnd;
      di.hDC = dc;
      di.rcItem = r;
      di.itemData = ULONG_PTR(it.lParam);
      if (HWND parent = NotifyTarget(hwnd)) SendMessageA(parent, WM_DRAWITEM, WPARAM(di.CtlID), reinterpret_cast<LPARAM>(&di));
      continue;
    }
    RECT frame = r;
    if (down) {
      FrameRect(dc, &frame, GetSysColorBrush(COLOR_BTNSHADOW));
    } else {
      DrawEdge(dc, &frame, EDGE_RAISED, BF_RECT | BF_SOFT);
    }
    RECT text = r;
    InflateRect(&text, -kTextPadding, 0);
    // Moving the text one pixel down and right makes the button look pushed in.
    if (down) OffsetRect(&text, 1, 1);
    UINT align = DT_LEFT;
    if ((it.format & HDF_JUSTIFYMASK) == HDF_CENTER) align = DT_CENTER;
    if ((it.format & HDF_JUSTIFYMASK) == HDF_RIGHT) align = DT_RIGHT;
    DrawTextA(dc, it.text.c_str(), int(it.text.size()), &text,
              align | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
  }
  // The empty rest of the header still looks like a button row.
  if (right < rc.right) {
    // The extra 2 pixels push the right-hand edge outside the client area, where it is clipped.
    RECT rest{right, 0, rc.right + 2, rc.bottom};
    DrawEdge(dc, &rest, EDGE_RAISED, BF_RECT | BF_SOFT);
  }
}

LRESULT HeaderMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, HeaderState* s) {
  const DWORD style = StyleOf(hwnd);
  switch (msg) {
    case WM_SETFONT:
      s->font = reinterpret_cast<HFONT>(wParam);
      if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_PAINT: Paint(hwnd, s); return 0;
    case WM_SETCURSOR: {
      // WM_SETCURSOR carries no position, so the pointer is read from the screen and converted for
      // HitTest.
      POINT p;
      GetCursorPos(&p);
      ScreenToClient(hwnd, &p);
      UINT flags = 0;
      HitTest(hwnd, s, p, &flags);
      if (flags & HHT_ONDIVIDER) {
        SetCursor(LoadCursorA(nullptr, IDC_SIZEWE));
        return TRUE;
      }
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
    case WM_LBUTTONDOWN: {
      const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      UINT flags = 0;
      const int i = HitTest(hwnd, s, p, &flags);
      if (i < 0) return 0;
      if (flags & HHT_ONDIVIDER) {
        HDITEMA item{};
        item.mask = HDI_WIDTH;
        item.cxy = s->items[size_t(i)].width;
        // A refusal leaves before any state or capture is taken, so the following moves and
        // release find nothing to do.
        if (Notify(hwnd, s, int(HDN_BEGINTRACKA), i, 0, &item)) return 0;
        s->tracking = i;
        s->trackStartX = p.x;
        s->trackStartWidth = s->items[size_t(i)].width;
        SetCapture(hwnd);
        return 0;
      }
      if (style & HDS_BUTTONS) {
        s->pressed = i;
        s->pressedIn = true;
        SetCapture(hwnd);
        InvalidateRect(hwnd, nullptr, TRUE);
      }
      return 0;
    }
    case WM_MOUSEMOVE: {
      const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      // Checked against the count again, because the parent can delete items while a drag is going
      // on.
      if (s->tracking >= 0 && s->tracking < Count(s)) {
        // A width of 100 grabbed at x 200 becomes 130 at x 230; dragging further left than the
        // item is wide stops at 0.
        const int width = std::max(0, s->trackStartWidth + int(p.x) - s->trackStartX);
        HDITEMA item{};
        item.mask = HDI_WIDTH;
        item.cxy = width;
        Notify(hwnd, s, int(HDN_TRACKA), s->tracking, 0, &item);
        ResizeItem(hwnd, s, s->tracking, width);
      } else if (s->pressed >= 0) {
        const RECT r = ItemRect(hwnd, s, s->pressed);
        const bool in = PtInRect(&r, p) != 0;
        if (in != s->pressedIn) {
          s->pressedIn = in;
          InvalidateRect(hwnd, nullptr, TRUE);
        }
      }
      return 0;
    }
    case WM_LBUTTONUP: {
      if (s->tracking >= 0) {
        const int i = s->tracking;
        // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED to this same window before
        // it returns; the local copy keeps the index for the end notice.
        s->tracking = -1;
        if (GetCapture() == hwnd) ReleaseCapture();
        if (i < Count(s)) {
          HDITEMA item{};
          item.mask = HDI_WIDTH;
          item.cxy = s->items[size_t(i)].width;
          Notify(hwnd, s, int(HDN_ENDTRACKA), i, 0, &item);
        }
        return 0;
      }
      if (s->pressed >= 0) {
        const int i = s->pressed;
        const bool in = s->pressedIn;
        // The press is over before the click notice goes out, so a parent that reacts by changing
        // the header does not meet a half-finished press.
        s->pressed = -1;
        if (GetCapture() == hwnd) ReleaseCapture();
        InvalidateRect(hwnd, nullptr, TRUE);
        if (in && i < Count(s)) Notify(hwnd, s, int(HDN_ITEMCLICKA), i, 0, nullptr);
      }
      return 0;
    }
    case WM_CAPTURECHANGED:
      // Losing the capture cancels the drag or press without a notice; a width already dragged
      // stays.
      if (reinterpret_cast<HWND>(lParam) != hwnd) {
        s->tracking = -1;
        if (s->pressed >= 0) {
          s->pressed = -1;
          InvalidateRect(hwnd, nullptr, TRUE);
        }
      }
      return 0;
    // The second press of a double click arrives here instead of as WM_LBUTTONDOWN, so it starts
    // no drag or press of its own.
    case WM_LBUTTONDBLCLK: {
      const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      UINT flags = 0;
      const int i = HitTest(hwnd, s, p, &flags);
      if (i < 0) return 0;
      if (flags & HHT_ONDIVIDER) Notify(hwnd, s, int(HDN_DIVIDERDBLCLICKA), i, 0, nullptr);
      else if (style & HDS_BUTTONS) Notify(hwnd, s, int(HDN_ITEMDBLCLICKA), i, 0, nullptr);
      return 0;
    }
    case HDM_GETITEMCOUNT: return Count(s);
    case HDM_INSERTITEMA: {
      const auto* in = reinterpret_cast<const HDITEMA*>(lParam);
      if (!in) return -1;
      HeaderItem it;
      if (in->mask & HDI_WIDTH) it.width = std::max(0, in->cxy);
      // LPSTR_TEXTCALLBACKA is a marker value and not a readable string, so it must be caught
      // before the copy.
      if ((in->mask & HDI_TEXT) && in->pszText && in->pszText != LPSTR_TEXTCALLBACKA) it.text = in->pszText;
      if (in->mask & HDI_FORMAT) it.format = in->fmt;
      if (in->mask & HDI_LPARAM) it.lParam = in->lParam;
      int index = int(wParam);
      // An index outside the list appends; the return value tells the caller where the item went.
      if (index < 0 || index > Count(s)) index = Count(s);
      s->items.insert(s->items.begin() + index, std::move(it));
      InvalidateRect(hwnd, nullptr, TRUE);
      return index;
    }
    case HDM_DELETEITEM: {
      const int i = int(wParam);
      if (i < 0 || i >= Count(s)) return FALSE;
      s->items.erase(s->items.begin() + i);
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    }
    case HDM_GETITEMA: {
      const int i = int(wParam);
      auto* out = reinterpret_cast<HDITEMA*>(lParam);
      if (!out || i < 0 || i >= Count(s)) return FALSE;
      FillItem(s->items[size_t(i)], out, out->mask);
      return TRUE;
    }
    case HDM_SETITEMA: {
      const int i = int(wParam);
      const auto* in = reinterpret_cast<const HDITEMA*>(lParam);
      if (!in || i < 0 || i >= Count(s)) return FALSE;
      HeaderItem& it = s->items[size_t(i)];
      // Set directly and clamped at 0, without the changing and changed notices that ResizeItem
      // sends.
      if (in->mask & HDI_WIDTH) it.width = std::max(0, in->cxy);
      if ((in->mask & HDI_TEXT) && in->pszText && in->pszText != LPSTR_TEXTCALLBACKA) it.text = in->pszText;
      if (in->mask & HDI_FORMAT) it.format = in->fmt;
      if (in->mask & HDI_LPARAM) it.lParam = in->lParam;
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    }
    case HDM_GETITEMRECT: {
      const int i = int(wParam);
      if (!lParam || i < 0 || i >= Count(s)) return FALSE;
      *reinterpret_cast<RECT*>(lParam) = ItemRect(hwnd, s, i);
      return TRUE;
    }
    case HDM_HITTEST: {
      auto* info = reinterpret_cast<HDHITTESTINFO*>(lParam);
      if (!info) return -1;
      info->iItem = HitTest(hwnd, s, info->pt, &info->flags);
      return info->iItem;
    }
    // Moves nothing itself: it fills in the position for the caller to apply and cuts the header's
    // strip off the caller's rectangle. A line height of 13 gives a header of 19, and top goes
    // from 0 to 19. A hidden header takes 0.
    case HDM_LAYOUT: {
      auto* layout = reinterpret_cast<HDLAYOUT*>(lParam);
      if (!layout || !layout->prc || !layout->pwpos) return FALSE;
      ControlDC dc(hwnd, s->font);
      const int h = (style & HDS_HIDDEN) ? 0 : LineHeight(dc.dc()) + 6;
      RECT* r = layout->prc;
      *layout->pwpos = WINDOWPOS{hwnd, nullptr, r->left, r->top, r->right - r->left, h, SWP_NOZORDER};
      r->top += h;
      return TRUE;
    }
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

// Must run before a header window is created. CS_DBLCLKS is needed for WM_LBUTTONDBLCLK to arrive.
void RegisterHeaderClass() {
  RegisterControlClass(WC_HEADERA, ControlProc<HeaderState, HeaderMessage>, CS_DBLCLKS);
}

}  // namespace plat::controls

// "SysListView32" in report view: columns shown by a "SysHeader32" child,
// items with sub-item texts, parameters and states, selection by mouse and
// keys, owner-drawn rows, grid lines and scrolling.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/controls/control_support.h"
#include "platform/controls/controls_internal.h"

namespace plat::controls {
namespace {

// Child-window id given to the header when it is created in WM_CREATE.
constexpr int kHeaderId = 0;
// Pixels kept free on each side of a cell's text, so measured text widths grow by twice this, 12
// pixels.
constexpr int kCellPadding = 6;
// Negative widths are requests, not sizes: SetColumnWidth swaps this one for the widest item text
// in the column.
constexpr int kAutoSize = -1;
// Like kAutoSize, but the header caption is measured too, so the title also fits.
constexpr int kAutoSizeUseHeader = -2;

// Layout data of one column. The caption is not kept here; it lives in the header control and is
// read from and written to it by message.
struct Column {
  int format = LVCFMT_LEFT;
  int width = 0;
  // Stored on insertion and handed back by LVM_GETCOLUMNA. Cell text is looked up by column
  // position, not by this number.
  int subItem = 0;
};

// One item with everything that must move with it, so sorting or erasing a row keeps its texts,
// parameter and state together.
struct Row {
  // May be shorter than the column list; readers treat a missing entry as empty text, so check the
  // size before indexing.
  std::vector<std::string> texts;  // by column
  LPARAM lParam = 0;
  UINT state = 0;
};

// Per-window state shared by the functions below. Column widths are held here and in the header,
// and both must be kept equal.
struct ViewState {
  HWND header = nullptr;
  std::vector<Column> columns;
  std::vector<Row> rows;
  // Handle from WM_SETFONT, only borrowed: nothing here deletes it. It stays null until that
  // message comes.
  HFONT font = nullptr;
  // Set by MeasureRows on creation and on a font change. Hit testing, scrolling and painting all
  // divide or step by it.
  int rowHeight = 0;
  // Index of the first visible row. Callers may store an out-of-range value as long as Changed or
  // UpdateScroll follows to clamp it.
  int top = 0;
  // Horizontal scroll position in pixels, clamped by UpdateScroll in the same way as top.
  int xOffset = 0;
  // Row a Shift selection starts from, or -1 for none. Inserting and deleting rows shifts it so
  // that it stays on the same item.
  int selectionMark = -1;
  DWORD exStyle = 0;
  COLORREF bkColor = CLR_DEFAULT_VALUE;
  COLORREF textColor = CLR_DEFAULT_VALUE;
  COLORREF textBkColor = CLR_DEFAULT_VALUE;
  bool focus = false;
  bool hollow = false;
  // Marks a colour as not set. RGB() leaves the top byte zero, so no ordinary colour equals it.
  // The members above can use it before its declaration because default initializers see the
  // complete class.
  static constexpr COLORREF CLR_DEFAULT_VALUE = 0xFF000000;
};

int RowCount(const ViewState* s) { return int(s->rows.size()); }
int ColumnCount(const ViewState* s) { return int(s->columns.size()); }

// Takes the difference of two screen coordinates, so no conversion to client space is needed. A
// hidden or absent header counts as zero, which lets the rows start at the top.
int HeaderHeight(HWND hwnd, const ViewState* s) {
  if (!s->header || (StyleOf(hwnd) & LVS_NOCOLUMNHEADER)) return 0;
  RECT r;
  GetWindowRect(s->header, &r);
  return r.bottom - r.top;
}

// Client area below the header. Row positions, page size and hit tests all start from this
// rectangle, so they agree on where row `top` begins.
RECT ItemArea(HWND hwnd, const ViewState* s) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  rc.top += HeaderHeight(hwnd, s);
  return rc;
}

// Counts whole rows only: an area of 165 pixels with 16-pixel rows gives 10. Both limits of 1
// matter, the inner one against division by zero before rows are measured, the outer one so paging
// still moves in a tiny window.
int PerPage(HWND hwnd, const ViewState* s) {
  const RECT a = ItemArea(hwnd, s);
  return std::max(1, int(a.bottom - a.top) / std::max(1, s->rowHeight));
}

int TotalWidth(const ViewState* s) {
  int w = 0;
  for (const Column& c : s->columns) w += c.width;
  return w;
}

// Client x of a column's left edge. Passing the column count gives the right edge of the last
// column, which the grid lines in Paint use. With widths 50 and 80 and an offset of 20, column 1
// starts at 30.
int ColumnLeft(const ViewState* s, int column) {
  int x = 0;
  for (int i = 0; i < column && i < ColumnCount(s); ++i) x += s->columns[size_t(i)].width;
  return x - s->xOffset;
}

// Works for rows outside the view too: a row above `top` gets a y above the item area. The width
// is that of the columns together, not of the window.
RECT RowRect(HWND hwnd, const ViewState* s, int row) {
  const RECT a = ItemArea(hwnd, s);
  const int y = a.top + (row - s->top) * s->rowHeight;
  return RECT{-s->xOffset, y, TotalWidth(s) - s->xOffset, y + s->rowHeight};
}

// A column index past the end gives an empty rectangle at the right edge of the columns instead of
// reading outside the list.
RECT CellRect(HWND hwnd, const ViewState* s, int row, int column) {
  RECT r = RowRect(hwnd, s, row);
  r.left = ColumnLeft(s, column);
  r.right = r.left + (column < ColumnCount(s) ? s->columns[size_t(column)].width : 0);
  return r;
}

// Sends one list view notice and returns the parent's answer, which matters for LVN_ITEMCHANGING
// and LVN_DELETEALLITEMS. Notices about the whole list or a column pass -1 as the item.
LRESULT NotifyItem(HWND hwnd, int code, int item, int subItem, UINT newState, UINT oldState, UINT changed,
                   LPARAM param) {
  NMLISTVIEW nm{};
  nm.iItem = item;
  nm.iSubItem = subItem;
  nm.uNewState = newState;
  nm.uOldState = oldState;
  nm.uChanged = changed;
  nm.lParam = param;
  return SendNotify(hwnd, &nm.hdr, code);
}

// Asks the header where it wants to be, then moves it there. The left edge starts at minus the
// scroll offset so that captions travel with their columns.
void SyncHeader(HWND hwnd, ViewState* s) {
  if (!s->header) return;
  RECT rc;
  GetClientRect(hwnd, &rc);
  WINDOWPOS wp{};
  RECT r{-s->xOffset, 0, std::max<LONG>(rc.right, TotalWidth(s)), rc.bottom};
  HDLAYOUT layout{&r, &wp};
  // The header only fills in `wp` here; the window does not move until SetWindowPos applies the
  // answer.
  SendMessageA(s->header, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&layout));
  const bool hidden = StyleOf(hwnd) & LVS_NOCOLUMNHEADER;
  SetWindowPos(s->header, nullptr, wp.x, wp.y, wp.cx, wp.cy,
               SWP_NOZORDER | SWP_NOACTIVATE | (hidden ? SWP_HIDEWINDOW : SWP_SHOWWINDOW));
}

// Brings scroll bars, scroll positions and header in line with the current rows, columns and
// window size. Call it after a change to any of these, directly or through Changed.
void UpdateScroll(HWND hwnd, ViewState* s) {
  const int page = PerPage(hwnd, s);
  RECT rc;
  GetClientRect(hwnd, &rc);
  const DWORD style = StyleOf(hwnd);
  const bool needV = RowCount(s) > page && !(style & LVS_NOSCROLL);
  // An already visible vertical bar has narrowed the client area, so its width is added back
  // before comparing.
  const bool needH = TotalWidth(s) > rc.right + ((style & WS_VSCROLL) ? GetSystemMetrics(SM_CXVSCROLL) : 0) &&
                     !(style & LVS_NOSCROLL);
  // Called only on a real change, because showing or hiding a bar resizes the client area and can
  // send WM_SIZE, which enters this function again.
  if (bool(style & WS_VSCROLL) != needV) ShowScrollBar(hwnd, SB_VERT, needV);
  if (bool(style & WS_HSCROLL) != needH) ShowScrollBar(hwnd, SB_HORZ, needH);
  // The page size is measured anew since a horizontal bar may just have taken some height. With
  // 100 rows and 10 per page, top may run from 0 to 90.
  s->top = std::clamp(s->top, 0, std::max(0, RowCount(s) - PerPage(hwnd, s)));
  // Fetched again because the bars above may have changed the client width.
  GetClientRect(hwnd, &rc);
  s->xOffset = std::clamp(s->xOffset, 0, std::max(0, TotalWidth(s) - int(rc.right)));
  if (needV) {
    // With a page size set, Windows limits the position to max - page + 1. For 100 rows and a page
    // of 10 that is 99 - 10 + 1 = 90, the same limit as the clamp on top.
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, RowCount(s) - 1, UINT(PerPage(hwnd, s)), s->top, 0};
    SetScrollInfo(hwnd, SB_VERT, &si, TRUE);
  }
  if (needH) {
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, TotalWidth(s) - 1, UINT(std::max<LONG>(1, rc.right)),
                  s->xOffset, 0};
    SetScrollInfo(hwnd, SB_HORZ, &si, TRUE);
  }
  SyncHeader(hwnd, s);
}

// The usual last step after altering rows, columns or scroll position: clamp and sync first, then
// repaint with valid values.
void Changed(HWND hwnd, ViewState* s) {
  UpdateScroll(hwnd, s);
  InvalidateRect(hwnd, nullptr, TRUE);
}

// Sets the state bits of one row under `mask`, with the changing/changed notices.
void SetState(HWND hwnd, ViewState* s, int row, UINT state, UINT mask) {
  Row& r = s->rows[size_t(row)];
  // Bits outside the mask survive. With focused (1) and selected (2) both set, state 0 under mask
  // 2 leaves 1.
  const UINT next = (r.state & ~mask) | (state & mask);
  // Without this early exit, setting a state that is already there would still send notices and
  // repaint.
  if (next == r.state) return;
  // A nonzero answer from the parent refuses the change, so this has to come before the state is
  // written.
  if (NotifyItem(hwnd, int(LVN_ITEMCHANGING), row, 0, next, r.state, LVIF_STATE, r.lParam)) return;
  const UINT old = r.state;
  r.state = next;
  // Focus belongs to one row, so gaining it takes it from the others. The inner call only clears
  // the bit, so it does not enter this branch again and the recursion stops there.
  if ((next & LVIS_FOCUSED) && !(old & LVIS_FOCUSED))
    for (int i = 0; i < RowCount(s); ++i)
      if (i != row && (s->rows[size_t(i)].state & LVIS_FOCUSED)) SetState(hwnd, s, i, 0, LVIS_FOCUSED);
  InvalidateRect(hwnd, nullptr, TRUE);
  NotifyItem(hwnd, int(LVN_ITEMCHANGED), row, 0, next, old, LVIF_STATE, r.lParam);
}

int FocusedRow(const ViewState* s) {
  for (int i = 0; i < RowCount(s); ++i)
    if (s->rows[size_t(i)].state & LVIS_FOCUSED) return i;
  return -1;
}

// Scrolls by the least amount that shows the row. With top 0 and 10 rows per page, row 25 becomes
// the last visible one at top 16. It repaints even when no scrolling was needed.
void EnsureVisible(HWND hwnd, ViewState* s, int row) {
  const int page = PerPage(hwnd, s);
  if (row < s->top) s->top = row;
  else if (row >= s->top + page) s->top = row - page + 1;
  Changed(hwnd, s);
}

// A click or key on `row`: plain selects it alone, Ctrl toggles, Shift takes the range from the mark.
void Choose(HWND hwnd, ViewState* s, int row, bool shift, bool ctrl, bool toggle) {
  const bool single = StyleOf(hwnd) & LVS_SINGLESEL;
  // A single-selection list ignores Shift and Ctrl and always comes here. A row of -1, a click on
  // empty space, clears the selection and the mark.
  if (single || (!shift && !ctrl)) {
    for (int i = 0; i < RowCount(s); ++i)
      if (i != row) SetState(hwnd, s, i, 0, LVIS_SELECTED);
    if (row >= 0) SetState(hwnd, s, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    s->selectionMark = row;
  } else if (shift) {
    // The mark is left where it is, so further Shift clicks grow or shrink the range from the same
    // start. Mark 2 and row 5 select rows 2 to 5; a following Shift click on row 1 selects 1 to 2.
    const int mark = s->selectionMark < 0 ? 0 : s->selectionMark;
    const int a = std::min(mark, row), b = std::max(mark, row);
    // Shift alone deselects rows outside the range; with Ctrl held as well they keep their state.
    for (int i = 0; i < RowCount(s); ++i)
      if ((i >= a && i <= b) || !ctrl) SetState(hwnd, s, i, (i >= a && i <= b) ? LVIS_SELECTED : 0, LVIS_SELECTED);
    SetState(hwnd, s, row, LVIS_FOCUSED, LVIS_FOCUSED);
  } else if (toggle) {
    const UINT sel = s->rows[size_t(row)].state & LVIS_SELECTED;
    SetState(hwnd, s, row, (sel ? 0 : LVIS_SELECTED) | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    s->selectionMark = row;
  } else {
    // Ctrl with a movement key: only the focus moves, so the user can reach a distant row and
    // toggle it with Ctrl+Space.
    SetState(hwnd, s, row, LVIS_FOCUSED, LVIS_FOCUSED);
  }
  if (row >= 0) EnsureVisible(hwnd, s, row);
}

// Turns a client point into a row and column. A point right of the last column still returns its
// row, but with column -1, and callers decide whether that counts as a hit.
int RowAt(HWND hwnd, const ViewState* s, POINT p, int* column) {
  const RECT a = ItemArea(hwnd, s);
  *column = -1;
  // Needed before the division, which rounds toward zero and would otherwise turn a point just
  // above the area into the top row.
  if (p.y < a.top) return -1;
  // With top 10, rows of 16 pixels and the area starting at 20, y 55 gives 10 + 35 / 16 = 12.
  const int row = s->top + (p.y - a.top) / std::max(1, s->rowHeight);
  if (row >= RowCount(s)) return -1;
  for (int c = 0; c < ColumnCount(s); ++c) {
    const RECT r = CellRect(hwnd, s, row, c);
    if (p.x >= r.left && p.x < r.right) *column = c;
  }
  return row;
}

// System colours are looked up at each use, so an unset colour follows a change of the system
// scheme.
COLORREF Resolve(COLORREF c, int sysColor) { return c == ViewState::CLR_DEFAULT_VALUE ? GetSysColor(sysColor) : c; }

// Draws in layers: background, then rows, then grid lines over them. Only rows from `top` down to
// the bottom edge are visited, so the cost depends on the window and not on the item count.
void Paint(HWND hwnd, ViewState* s) {
  PaintScope paint(hwnd, s->font);
  HDC dc = paint.dc();
  if (!dc) return;
  const DWORD style = StyleOf(hwnd);
  const bool enabled = IsWindowEnabled(hwnd);
  const RECT rc = paint.client();
  const HBRUSH back = CreateSolidBrush(Resolve(s->bkColor, COLOR_WINDOW));
  FillRect(dc, &rc, back);
  DeleteObject(back);
  const RECT area = ItemArea(hwnd, s);
  HRGN clip = CreateRectRgnIndirect(&area);
  // Keeps row drawing, including that of the parent, out of the header strip. SelectClipRgn takes
  // a copy, so the region can be deleted at once.
  SelectClipRgn(dc, clip);
  DeleteObject(clip);
  SetBkMode(dc, TRANSPARENT);
  const bool fullRow = (s->exStyle & LVS_EX_FULLROWSELECT) || (style & LVS_OWNERDRAWFIXED);
  const bool showSel = s->focus || (style & LVS_SHOWSELALWAYS);
  for (int row = s->top; row < RowCount(s); ++row) {
    const RECT rr = RowRect(hwnd, s, row);
    // Tests the top edge, so a row cut off by the bottom of the window is still drawn.
    if (rr.top >= area.bottom) break;
    const Row& r = s->rows[size_t(row)];
    const bool selected = (r.state & LVIS_SELECTED) && showSel;
    // The parent draws the whole row, so text, highlight and focus frame below are skipped. It is
    // told of the selection even when the list lacks focus, since showSel is not applied here.
    if (style & LVS_OWNERDRAWFIXED) {
      DRAWITEMSTRUCT di{};
      di.CtlType = ODT_LISTVIEW;
      di.CtlID = UINT(IdOf(hwnd));
      di.itemID = UINT(row);
      di.itemAction = ODA_DRAWENTIRE;
      di.itemState = ((r.state & LVIS_SELECTED) ? ODS_SELECTED : 0) |
                     ((r.state & LVIS_FOCUSED) && s->focus ? ODS_FOCUS : 0) | (enabled ? 0 : ODS_DISABLED);
      di.hwndItem = hwnd;
      di.hDC = dc;
      di.rcItem = rr;
      di.itemData = ULONG_PTR(r.lParam);
      if (HWND parent = NotifyTarget(hwnd)) SendMessageA(parent, WM_DRAWITEM, WPARAM(di.CtlID), reinterpret_cast<LPARAM>(&di));
      continue;
    }
    for (int c = 0; c < ColumnCount(s); ++c) {
      const RECT cell = CellRect(hwnd, s, row, c);
      // The conditional produces a temporary string, whose life the const reference extends to the
      // end of this loop pass.
      const std::string& text = c < int(r.texts.size()) ? r.texts[size_t(c)] : std::string();
      const bool highlight = selected && (fullRow || c == 0);
      RECT fill = cell;
      if (highlight && !fullRow) {
        // Without full-row selection the highlight hugs the first column's text: 40 pixels of text
        // in a 100-pixel cell give a fill of 52, never more than the cell itself.
        fill.right = std::min<LONG>(cell.right, cell.left + TextWidth(dc, text.c_str(), int(text.size())) + 2 * kCellPadding);
      }
      if (highlight) {
        // A selection shown without focus uses the button colours to look inactive. System brushes
        // belong to Windows and must not be deleted.
        FillRect(dc, &fill, GetSysColorBrush(s->focus ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
        SetTextColor(dc, GetSysColor(s->focus ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT));
      } else {
        SetTextColor(dc, enabled ? Resolve(s->textColor, COLOR_WINDOWTEXT) : GetSysColor(COLOR_GRAYTEXT));
      }
      RECT tr = cell;
      InflateRect(&tr, -kCellPadding, 0);
      UINT align = DT_LEFT;
      const int fmt = s->columns[size_t(c)].format & LVCFMT_JUSTIFYMASK;
      if (fmt == LVCFMT_RIGHT) align = DT_RIGHT;
      if (fmt == LVCFMT_CENTER) align = DT_CENTER;
      DrawTextA(dc, text.c_str(), int(text.size()), &tr, align | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    }
    if ((r.state & LVIS_FOCUSED) && s->focus) {
      RECT f = rr;
      if (!fullRow && ColumnCount(s) > 0) f = CellRect(hwnd, s, row, 0);
      DrawFocusRect(dc, &f);
    }
  }
  if (s->exStyle & LVS_EX_GRIDLINES) {
    const HBRUSH grid = GetSysColorBrush(COLOR_BTNFACE);
    // There is no row limit, so lines go on below the last item down to the window edge. The loop
    // ends only because each step moves down by rowHeight, which must therefore stay above zero.
    for (int row = s->top;; ++row) {
      const RECT rr = RowRect(hwnd, s, row);
      if (rr.top >= area.bottom) break;
      RECT line{area.left, rr.bottom - 1, area.right, rr.bottom};
      FillRect(dc, &line, grid);
    }
    for (int c = 0; c < ColumnCount(s); ++c) {
      const int x = ColumnLeft(s, c + 1) - 1;
      RECT line{x, area.top, x + 1, area.bottom};
      FillRect(dc, &line, grid);
    }
  }
  SelectClipRgn(dc, nullptr);
}

// Row height from the font plus 2 pixels. An owner-drawn list also asks the parent, offering that
// height as the default, and an answer of 0 keeps it. The parent is asked on creation and on font
// changes only.
int MeasureRows(HWND hwnd, ViewState* s) {
  ControlDC dc(hwnd, s->font);
  int h = LineHeight(dc.dc()) + 2;
  if (StyleOf(hwnd) & LVS_OWNERDRAWFIXED) {
    if (HWND parent = NotifyTarget(hwnd)) {
      MEASUREITEMSTRUCT mi{};
      mi.CtlType = ODT_LISTVIEW;
      mi.CtlID = UINT(IdOf(hwnd));
      mi.itemHeight = UINT(h);
      SendMessageA(parent, WM_MEASUREITEM, WPARAM(mi.CtlID), reinterpret_cast<LPARAM>(&mi));
      if (mi.itemHeight > 0) h = int(mi.itemHeight);
    }
  }
  return h;
}

// Measures each row's text with the list's own font, so the cost grows with the row count. The
// padding makes the result at least 12, even for an empty column.
int AutoWidth(HWND hwnd, ViewState* s, int column, bool useHeader) {
  ControlDC dc(hwnd, s->font);
  int w = 0;
  for (const Row& r : s->rows)
    if (column < int(r.texts.size()))
      w = std::max(w, TextWidth(dc.dc(), r.texts[size_t(column)].c_str(), int(r.texts[size_t(column)].size())));
  if (useHeader && s->header) {
    char buf[260] = {};
    HDITEMA item{};
    item.mask = HDI_TEXT;
    item.pszText = buf;
    item.cchTextMax = sizeof buf;
    SendMessageA(s->header, HDM_GETITEMA, WPARAM(column), reinterpret_cast<LPARAM>(&item));
    w = std::max(w, TextWidth(dc.dc(), buf, int(std::strlen(buf))));
  }
  return w + 2 * kCellPadding;
}

// Path for setting a width from code, including the two auto-size requests. It updates the column
// first and then the header, so a width notice sent back by the header would carry the value
// already stored.
void SetColumnWidth(HWND hwnd, ViewState* s, int column, int width) {
  if (column < 0 || column >= ColumnCount(s)) return;
  if (width == kAutoSize) width = AutoWidth(hwnd, s, column, false);
  // Cannot act on the result of the line above, because AutoWidth never returns a negative number.
  if (width == kAutoSizeUseHeader) width = AutoWidth(hwnd, s, column, true);
  s->columns[size_t(column)].width = std::max(0, width);
  if (s->header) {
    HDITEMA item{};
    item.mask = HDI_WIDTH;
    item.cxy = s->columns[size_t(column)].width;
    SendMessageA(s->header, HDM_SETITEMA, WPARAM(column), reinterpret_cast<LPARAM>(&item));
  }
  Changed(hwnd, s);
}

// Copies as much as fits and always ends it with a zero. A size of 5 takes 4 characters; a null
// buffer or a size below 1 writes nothing.
void CopyText(const std::string& text, LPSTR out, int size) {
  if (!out || size <= 0) return;
  const size_t n = std::min(text.size(), size_t(size - 1));
  std::memcpy(out, text.data(), n);
  out[n] = 0;
}

// Adds a row and returns its final index, or -1 for null input or a sub-item. The index may differ
// from the requested one through clamping or sorting.
int InsertItem(HWND hwnd, ViewState* s, const LVITEMA* item) {
  if (!item || item->iSubItem != 0) return -1;
  Row r;
  // At least one text exists even before the first column is added, since the item text is stored
  // at index 0.
  r.texts.resize(size_t(std::max(1, ColumnCount(s))));
  if ((item->mask & LVIF_TEXT) && item->pszText && item->pszText != LPSTR_TEXTCALLBACKA) r.texts[0] = item->pszText;
  if (item->mask & LVIF_PARAM) r.lParam = item->lParam;
  // Written straight into the new row, so an initial state sends no change notices.
  if (item->mask & LVIF_STATE) r.state = item->state & item->stateMask;
  // An index past the end, such as INT_MAX, means append.
  int index = std::clamp(item->iItem, 0, RowCount(s));
  const DWORD style = StyleOf(hwnd);
  // A sorted list ignores the requested position. The scan stops at the first row that belongs
  // after the new one, so equal texts keep insertion order: "b" put into a, b, b, c lands at index
  // 3. Ascending wins if both styles are set.
  if (style & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) {
    index = 0;
    const bool up = style & LVS_SORTASCENDING;
    while (index < RowCount(s)) {
      const int cmp = lstrcmpiA(s->rows[size_t(index)].texts[0].c_str(), r.texts[0].c_str());
      if (up ? cmp > 0 : cmp < 0) break;
      ++index;
    }
  }
  s->rows.insert(s->rows.begin() + index, std::move(r));
  // Keeps the mark on its item: mark 2 becomes 3 when a row goes in at 0, 1 or 2.
  if (s->selectionMark >= index) ++s->selectionMark;
  NotifyItem(hwnd, int(LVN_INSERTITEM), index, 0, 0, 0, 0, s->rows[size_t(index)].lParam);
  Changed(hwnd, s);
  return index;
}

// Changes the fields named in the mask. Sub-item 0 is accepted even when there are no columns;
// higher ones need an existing column.
BOOL SetItem(HWND hwnd, ViewState* s, const LVITEMA* item) {
  if (!item || item->iItem < 0 || item->iItem >= RowCount(s)) return FALSE;
  if (item->iSubItem < 0 || (item->iSubItem > 0 && item->iSubItem >= ColumnCount(s))) return FALSE;
  Row& r = s->rows[size_t(item->iItem)];
  if ((item->mask & LVIF_TEXT) && item->pszText != LPSTR_TEXTCALLBACKA) {
    if (r.texts.size() <= size_t(item->iSubItem)) r.texts.resize(size_t(item->iSubItem) + 1);
    r.texts[size_t(item->iSubItem)] = item->pszText ? item->pszText : "";
  }
  // Parameter and state belong to the whole item, so they are ignored when a sub-item is
  // addressed.
  if (item->iSubItem == 0) {
    if (item->mask & LVIF_PARAM) r.lParam = item->lParam;
    if (item->mask & LVIF_STATE) SetState(hwnd, s, item->iItem, item->state, item->stateMask);
  }
  InvalidateRect(hwnd, nullptr, TRUE);
  return TRUE;
}

// Fills the requested fields of the caller's structure. Text goes into the caller's own buffer,
// and a missing sub-item gives an empty string rather than a failure.
BOOL GetItem(const ViewState* s, LVITEMA* item) {
  if (!item || item->iItem < 0 || item->iItem >= RowCount(s)) return FALSE;
  const Row& r = s->rows[size_t(item->iItem)];
  if (item->mask & LVIF_TEXT) {
    const size_t sub = size_t(std::max(0, item->iSubItem));
    CopyText(sub < r.texts.size() ? r.texts[sub] : std::string(), item->pszText, item->cchTextMax);
  }
  if (item->mask & LVIF_PARAM) item->lParam = r.lParam;
  if (item->mask & LVIF_STATE) item->state = r.state & item->stateMask;
  return TRUE;
}

// Notifies first, while the index and parameter still describe the row, so the parent can release
// its data. The caller checks the index and calls Changed afterwards, as this neither clamps nor
// repaints.
void DeleteRow(HWND hwnd, ViewState* s, int row) {
  NotifyItem(hwnd, int(LVN_DELETEITEM), row, 0, 0, 0, 0, s->rows[size_t(row)].lParam);
  s->rows.erase(s->rows.begin() + row);
  // Removing the marked row drops the mark; removing an earlier one moves it up by one.
  if (s->selectionMark == row) s->selectionMark = -1;
  else if (s->selectionMark > row) --s->selectionMark;
}

// Searches after `start`, so -1 begins at row 0, and passing back each result walks through the
// matches. Both flags together require both states; neither flag simply gives the next row.
int NextItem(HWND hwnd, const ViewState* s, int start, UINT flags) {
  (void)hwnd;
  for (int i = std::max(0, start + 1); i < RowCount(s); ++i) {
    const UINT st = s->rows[size_t(i)].state;
    if ((flags & LVNI_SELECTED) && !(st & LVIS_SELECTED)) continue;
    if ((flags & LVNI_FOCUSED) && !(st & LVIS_FOCUSED)) continue;
    return i;
  }
  return -1;
}

// Works out the new position without limits and leaves the clamping to Changed. SB_BOTTOM can
// therefore ask for the row count and end on the last full page.
void Scroll(HWND hwnd, ViewState* s, bool vertical, int code) {
  SCROLLINFO si{sizeof si, SIF_TRACKPOS, 0, 0, 0, 0, 0};
  if (vertical) {
    const int page = PerPage(hwnd, s);
    int top = s->top;
    switch (code) {
      case SB_LINEUP: --top; break;
      case SB_LINEDOWN: ++top; break;
      case SB_PAGEUP: top -= page; break;
      case SB_PAGEDOWN: top += page; break;
      case SB_TOP: top = 0; break;
      case SB_BOTTOM: top = RowCount(s); break;
      case SB_THUMBTRACK:
      case SB_THUMBPOSITION:
        // The position in the scroll message itself has only 16 bits; nTrackPos gives the full
        // value for long lists.
        GetScrollInfo(hwnd, SB_VERT, &si);
        top = si.nTrackPos;
        break;
      default: return;
    }
    s->top = top;
  } else {
    RECT rc;
    GetClientRect(hwnd, &rc);
    int x = s->xOffset;
    switch (code) {
      case SB_LINELEFT: x -= 16; break;
      case SB_LINERIGHT: x += 16; break;
      case SB_PAGELEFT: x -= rc.right; break;
      case SB_PAGERIGHT: x += rc.right; break;
      case SB_LEFT: x = 0; break;
      case SB_RIGHT: x = TotalWidth(s); break;
      case SB_THUMBTRACK:
      case SB_THUMBPOSITION:
        GetScrollInfo(hwnd, SB_HORZ, &si);
        x = si.nTrackPos;
        break;
      default: return;
    }
    s->xOffset = x;
  }
  Changed(hwnd, s);
}

// Header notices: clicks become column clicks, width changes move the columns;
// every notice also goes on to the list view's parent.
LRESULT HeaderNotice(HWND hwnd, ViewState* s, NMHDR* hdr) {
  auto* nm = reinterpret_cast<NMHEADERA*>(hdr);
  const int code = int(hdr->code);
  if (code == int(HDN_ITEMCHANGEDA) && nm->pitem && (nm->pitem->mask & HDI_WIDTH) && nm->iItem >= 0 &&
      nm->iItem < ColumnCount(s)) {
    // Stored and laid out before the notice goes on, so the parent already sees the new width if
    // it asks for it.
    s->columns[size_t(nm->iItem)].width = nm->pitem->cxy;
    Changed(hwnd, s);
  }
  HWND parent = NotifyTarget(hwnd);
  LRESULT answer = parent ? SendMessageA(parent, WM_NOTIFY, hdr->idFrom, reinterpret_cast<LPARAM>(hdr)) : 0;
  if (code == int(HDN_ITEMCLICKA) && !(StyleOf(hwnd) & LVS_NOSORTHEADER))
    NotifyItem(hwnd, int(LVN_COLUMNCLICK), -1, nm->iItem, 0, 0, 0, 0);
  if (code == int(HDN_DIVIDERDBLCLICKA)) SetColumnWidth(hwnd, s, nm->iItem, kAutoSizeUseHeader);
  return answer;
}

LRESULT ListViewMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, ViewState* s) {
  const DWORD style = StyleOf(hwnd);
  switch (msg) {
    // The header has to exist before UpdateScroll places it, and the rows must be measured before
    // the page size is worked out.
    case WM_CREATE:
      s->header = CreateWindowExA(0, WC_HEADERA, "",
                                  WS_CHILD | WS_VISIBLE | HDS_HORZ | ((style & LVS_NOSORTHEADER) ? 0 : HDS_BUTTONS), 0, 0,
                                  10, 10, hwnd, reinterpret_cast<HMENU>(static_cast<intptr_t>(kHeaderId)), nullptr, nullptr);
      s->rowHeight = MeasureRows(hwnd, s);
      UpdateScroll(hwnd, s);
      return 0;
    case WM_DESTROY:
      // A single notice covers the whole list here; its answer is not used and no notices per item
      // follow.
      if (!s->rows.empty()) NotifyItem(hwnd, int(LVN_DELETEALLITEMS), -1, 0, 0, 0, 0, 0);
      s->rows.clear();
      return 0;
    case WM_SIZE: UpdateScroll(hwnd, s); return 0;
    // Without this a dialog would take the arrow keys for moving between its controls.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFONT:
      s->font = reinterpret_cast<HFONT>(wParam);
      // The header gets the same font, which may change its height, so the layout is redone below.
      if (s->header) SendMessageA(s->header, WM_SETFONT, wParam, lParam);
      s->rowHeight = MeasureRows(hwnd, s);
      Changed(hwnd, s);
      return 0;
    case WM_PAINT: Paint(hwnd, s); return 0;
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
      s->focus = msg == WM_SETFOCUS;
      InvalidateRect(hwnd, nullptr, TRUE);
      NMHDR h{};
      SendNotify(hwnd, &h, int(s->focus ? NM_SETFOCUS : NM_KILLFOCUS));
      return 0;
    }
    case WM_NOTIFY: {
      auto* hdr = reinterpret_cast<NMHDR*>(lParam);
      // Only notices from the list's own header are handled; others get 0.
      if (hdr && hdr->hwndFrom == s->header) return HeaderNotice(hwnd, s, hdr);
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN: {
      SetFocus(hwnd);
      const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      int column = -1;
      int row = RowAt(hwnd, s, p, &column);
      const bool fullRow = (s->exStyle & LVS_EX_FULLROWSELECT) || (style & LVS_OWNERDRAWFIXED);
      // Without full-row selection only the first column selects. A click elsewhere counts as
      // empty space and clears the selection, though the notice still reports the column clicked.
      if (row >= 0 && !fullRow && column != 0) row = -1;
      // A right click on a selected row leaves the selection alone, so a context menu can act on
      // several items.
      if (msg != WM_RBUTTONDOWN || row < 0 || !(s->rows[size_t(row)].state & LVIS_SELECTED))
        Choose(hwnd, s, row, (wParam & MK_SHIFT) != 0, (wParam & MK_CONTROL) != 0, true);
      NMITEMACTIVATE nm{};
      nm.iItem = row;
      nm.iSubItem = std::max(column, 0);
      nm.ptAction = p;
      const int code = msg == WM_RBUTTONDOWN ? int(NM_RCLICK) : msg == WM_LBUTTONDBLCLK ? int(NM_DBLCLK) : int(NM_CLICK);
      SendNotify(hwnd, &nm.hdr, code);
      // A double click sends two notices: NM_DBLCLK anywhere, then LVN_ITEMACTIVATE only if it hit
      // an item.
      if (msg == WM_LBUTTONDBLCLK && row >= 0) {
        NMITEMACTIVATE act = nm;
        SendNotify(hwnd, &act.hdr, int(LVN_ITEMACTIVATE));
      }
      return 0;
    }
    case WM_KEYDOWN: {
      NMLVKEYDOWN kd{};
      kd.wVKey = WORD(wParam);
      SendNotify(hwnd, &kd.hdr, int(LVN_KEYDOWN));
      // The parent hears of the key even in an empty list. Past this point at least one row
      // exists, which the clamp below depends on.
      if (s->rows.empty()) return 0;
      const bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
      const int focused = FocusedRow(s);
      int row = focused;
      switch (wParam) {
        case VK_UP: row = focused < 0 ? 0 : focused - 1; break;
        case VK_DOWN: row = focused < 0 ? 0 : focused + 1; break;
        // Moves one row less than a page, so the old focus row stays in view: from row 20 with 10
        // per page to row 11. Overshoot is clamped after the switch.
        case VK_PRIOR: row = focused - PerPage(hwnd, s) + 1; break;
        case VK_NEXT: row = focused + PerPage(hwnd, s) - 1; break;
        case VK_HOME: row = 0; break;
        case VK_END: row = RowCount(s) - 1; break;
        case VK_SPACE:
          // Shift is passed as false, so Space either selects the focused row alone or, with Ctrl,
          // toggles it.
          if (focused >= 0) Choose(hwnd, s, focused, false, ctrl, true);
          return 0;
        case VK_RETURN: {
          NMITEMACTIVATE act{};
          act.iItem = focused;
          SendNotify(hwnd, &act.hdr, int(LVN_ITEMACTIVATE));
          return 0;
        }
        default: return 0;
      }
      row = std::clamp(row, 0, RowCount(s) - 1);
      Choose(hwnd, s, row, shift, ctrl, false);
      return 0;
    }
    case WM_VSCROLL: Scroll(hwnd, s, true, LOWORD(wParam)); return 0;
    case WM_HSCROLL: Scroll(hwnd, s, false, LOWORD(wParam)); return 0;
    case WM_MOUSEWHEEL:
      // One wheel notch of 120 moves three rows, and a positive delta scrolls up. Changed clamps
      // the result.
      s->top -= GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * 3;
      Changed(hwnd, s);
      return 0;
    case LVM_GETHEADER: return reinterpret_cast<LRESULT>(s->header);
    case LVM_INSERTCOLUMNA: {
      const auto* col = reinterpret_cast<const LVCOLUMNA*>(lParam);
      if (!col) return -1;
      // As with items, an index past the end appends.
      int index = std::clamp(int(wParam), 0, ColumnCount(s));
      Column c;
      if (col->mask & LVCF_FMT) c.format = col->fmt;
      if (col->mask & LVCF_WIDTH) c.width = std::max(0, col->cx);
      c.subItem = (col->mask & LVCF_SUBITEM) ? col->iSubItem : index;
      s->columns.insert(s->columns.begin() + index, c);
      // Opens a gap in each row so the later texts stay under their columns. Rows with fewer texts
      // than the index are left alone, as missing entries read as empty.
      for (Row& r : s->rows)
        if (int(r.texts.size()) >= index) r.texts.insert(r.texts.begin() + std::min<size_t>(size_t(index), r.texts.size()), std::string());
      if (s->header) {
        HDITEMA item{};
        item.mask = HDI_WIDTH | HDI_FORMAT | HDI_TEXT;
        item.cxy = c.width;
        item.fmt = (c.format & LVCFMT_JUSTIFYMASK) | HDF_STRING;
        // The header structure takes a non-const pointer, hence the cast. A missing caption is
        // sent as an empty string.
        item.pszText = const_cast<LPSTR>((col->mask & LVCF_TEXT) && col->pszText ? col->pszText : "");
        SendMessageA(s->header, HDM_INSERTITEMA, WPARAM(index), reinterpret_cast<LPARAM>(&item));
      }
      Changed(hwnd, s);
      return index;
    }
    case LVM_DELETECOLUMN: {
      const int index = int(wParam);
      if (index < 0 || index >= ColumnCount(s)) return FALSE;
      s->columns.erase(s->columns.begin() + index);
      // Removes the matching text too, or the texts to its right would show under the wrong
      // columns.
      for (Row& r : s->rows)
        if (size_t(index) < r.texts.size()) r.texts.erase(r.texts.begin() + index);
      if (s->header) SendMessageA(s->header, HDM_DELETEITEM, wParam, 0);
      Changed(hwnd, s);
      return TRUE;
    }
    case LVM_GETCOLUMNA: {
      auto* col = reinterpret_cast<LVCOLUMNA*>(lParam);
      const int index = int(wParam);
      if (!col || index < 0 || index >= ColumnCount(s)) return FALSE;
      const Column& c = s->columns[size_t(index)];
      if (col->mask & LVCF_FMT) col->fmt = c.format;
      if (col->mask & LVCF_WIDTH) col->cx = c.width;
      if (col->mask & LVCF_SUBITEM) col->iSubItem = c.subItem;
      if ((col->mask & LVCF_TEXT) && s->header) {
        HDITEMA item{};
        item.mask = HDI_TEXT;
        item.pszText = col->pszText;
        item.cchTextMax = col->cchTextMax;
        // Column texts are kept only by the header, so it fills the caller's buffer directly.
        SendMessageA(s->header, HDM_GETITEMA, wParam, reinterpret_cast<LPARAM>(&item));
      }
      return TRUE;
    }
    case LVM_SETCOLUMNA: {
      const auto* col = reinterpret_cast<const LVCOLUMNA*>(lParam);
      const int index = int(wParam);
      if (!col || index < 0 || index >= ColumnCount(s)) return FALSE;
      Column& c = s->columns[size_t(index)];
      if (col->mask & LVCF_FMT) c.format = col->fmt;
      if ((col->mask & LVCF_TEXT) && s->header) {
        HDITEMA item{};
        item.mask = HDI_TEXT;
        item.pszText = col->pszText;
        SendMessageA(s->header, HDM_SETITEMA, wParam, reinterpret_cast<LPARAM>(&item));
      }
      // Goes through SetColumnWidth so that auto-size values work here and the header learns the
      // new width.
      if (col->mask & LVCF_WIDTH) SetColumnWidth(hwnd, s, index, col->cx);
      Changed(hwnd, s);
      return TRUE;
    }
    case LVM_GETCOLUMNWIDTH: {
      const int index = int(wParam);
      if (index < 0 || index >= ColumnCount(s)) return 0;
      return s->columns[size_t(index)].width;
    }
    case LVM_SETCOLUMNWIDTH:
      if (int(wParam) < 0 || int(wParam) >= ColumnCount(s)) return FALSE;
      // The width is the low word read as signed, so 0xFFFE arrives as -2, the header auto-size
      // request.
      SetColumnWidth(hwnd, s, int(wParam), int(short(LOWORD(lParam))));
      return TRUE;
    case LVM_GETITEMCOUNT: return RowCount(s);
    case LVM_INSERTITEMA: return InsertItem(hwnd, s, reinterpret_cast<const LVITEMA*>(lParam));
    case LVM_SETITEMA: return SetItem(hwnd, s, reinterpret_cast<const LVITEMA*>(lParam));
    case LVM_GETITEMA: return GetItem(s, reinterpret_cast<LVITEMA*>(lParam));
    case LVM_SETITEMTEXTA: {
      auto* item = reinterpret_cast<LVITEMA*>(lParam);
      if (!item) return FALSE;
      // Works on a copy so the caller's structure stays unchanged. The mask is forced to text,
      // because callers of this message need not fill it in.
      LVITEMA copy = *item;
      copy.mask = LVIF_TEXT;
      copy.iItem = int(wParam);
      return SetItem(hwnd, s, &copy);
    }
    case LVM_GETITEMTEXTA: {
      auto* item = reinterpret_cast<LVITEMA*>(lParam);
      if (!item || int(wParam) < 0 || int(wParam) >= RowCount(s)) return 0;
      const Row& r = s->rows[size_t(wParam)];
      const size_t sub = size_t(std::max(0, item->iSubItem));
      const std::string& t = sub < r.texts.size() ? r.texts[sub] : std::string();
      CopyText(t, item->pszText, item->cchTextMax);
      // Returns the number of characters copied without the final zero: a 10-character text in a
      // buffer of 5 gives 4.
      return LRESULT(std::min(t.size(), size_t(std::max(0, item->cchTextMax - 1))));
    }
    case LVM_SETITEMSTATE: {
      const auto* item = reinterpret_cast<const LVITEMA*>(lParam);
      if (!item) return FALSE;
      // An index of -1 applies the state to all rows, each with its own notices; this is how a
      // caller selects or clears everything.
      if (int(wParam) == -1) {
        for (int i = 0; i < RowCount(s); ++i) SetState(hwnd, s, i, item->state, item->stateMask);
        return TRUE;
      }
      if (int(wParam) < 0 || int(wParam) >= RowCount(s)) return FALSE;
      SetState(hwnd, s, int(wParam), item->state, item->stateMask);
      return TRUE;
    }
    case LVM_GETITEMSTATE:
      if (int(wParam) < 0 || int(wParam) >= RowCount(s)) return 0;
      return s->rows[size_t(wParam)].state & UINT(lParam);
    case LVM_GETSELECTEDCOUNT:
      return std::count_if(s->rows.begin(), s->rows.end(), [](const Row& r) { return (r.state & LVIS_SELECTED) != 0; });
    case LVM_GETNEXTITEM: return NextItem(hwnd, s, int(wParam), UINT(LOWORD(lParam)));
    case LVM_DELETEITEM:
      if (int(wParam) < 0 || int(wParam) >= RowCount(s)) return FALSE;
      DeleteRow(hwnd, s, int(wParam));
      Changed(hwnd, s);
      return TRUE;
    case LVM_DELETEALLITEMS:
      // An answer of TRUE to the first notice means no notice per item.
      if (!NotifyItem(hwnd, int(LVN_DELETEALLITEMS), -1, 0, 0, 0, 0, 0))
        for (int i = RowCount(s) - 1; i >= 0; --i) NotifyItem(hwnd, int(LVN_DELETEITEM), i, 0, 0, 0, 0, s->rows[size_t(i)].lParam);
      // Rows are dropped only after the notices, which still read their parameters.
      s->rows.clear();
      s->top = 0;
      s->selectionMark = -1;
      Changed(hwnd, s);
      return TRUE;
    case LVM_GETITEMRECT:
    case LVM_GETSUBITEMRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!r || int(wParam) < 0 || int(wParam) >= RowCount(s)) return FALSE;
      // The rectangle is also input: `top` holds the sub-item and `left` the part wanted. Sub-item
      // 0 falls through to the tests on `left`.
      if (msg == LVM_GETSUBITEMRECT && r->top > 0) *r = CellRect(hwnd, s, int(wParam), int(r->top));
      else if (r->left == LVIR_LABEL || r->left == LVIR_ICON) *r = CellRect(hwnd, s, int(wParam), 0);
      else *r = RowRect(hwnd, s, int(wParam));
      return TRUE;
    }
    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST: {
      auto* info = reinterpret_cast<LVHITTESTINFO*>(lParam);
      if (!info) return -1;
      int column = -1;
      const int row = RowAt(hwnd, s, info->pt, &column);
      info->iItem = row;
      info->iSubItem = std::max(column, 0);
      info->flags = row < 0 || column < 0 ? LVHT_NOWHERE : LVHT_ONITEMLABEL;
      // Stricter than RowAt: a point right of the last column is reported as no item.
      if (row >= 0 && column < 0) info->iItem = -1;
      return info->iItem;
    }
    case LVM_ENSUREVISIBLE:
      if (int(wParam) < 0 || int(wParam) >= RowCount(s)) return FALSE;
      EnsureVisible(hwnd, s, int(wParam));
      return TRUE;
    case LVM_GETTOPINDEX: return s->top;
    case LVM_GETCOUNTPERPAGE: return PerPage(hwnd, s);
    case LVM_SCROLL:
      s->xOffset += int(wParam);
      // The vertical distance comes in pixels and is cut to whole rows: 40 pixels at 16 per row
      // scrolls 2.
      s->top += int(lParam) / std::max(1, s->rowHeight);
      Changed(hwnd, s);
      return TRUE;
    case LVM_REDRAWITEMS:
    case LVM_UPDATE: InvalidateRect(hwnd, nullptr, TRUE); return TRUE;
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
      const DWORD old = s->exStyle;
      // A zero mask means all bits are replaced; otherwise only the masked ones change. The
      // previous style is returned.
      const DWORD mask = wParam ? DWORD(wParam) : 0xFFFFFFFF;
      s->exStyle = (s->exStyle & ~mask) | (DWORD(lParam) & mask);
      InvalidateRect(hwnd, nullptr, TRUE);
      return old;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE: return s->exStyle;
    case LVM_GETBKCOLOR: return Resolve(s->bkColor, COLOR_WINDOW);
    case LVM_SETBKCOLOR: s->bkColor = COLORREF(lParam); InvalidateRect(hwnd, nullptr, TRUE); return TRUE;
    case LVM_GETTEXTCOLOR: return Resolve(s->textColor, COLOR_WINDOWTEXT);
    case LVM_SETTEXTCOLOR: s->textColor = COLORREF(lParam); InvalidateRect(hwnd, nullptr, TRUE); return TRUE;
    case LVM_GETTEXTBKCOLOR: return Resolve(s->textBkColor, COLOR_WINDOW);
    case LVM_SETTEXTBKCOLOR: s->textBkColor = COLORREF(lParam); InvalidateRect(hwnd, nullptr, TRUE); return TRUE;
    case LVM_GETSELECTIONMARK: return s->selectionMark;
    case LVM_SETSELECTIONMARK: {
      const int old = s->selectionMark;
      s->selectionMark = int(lParam);
      return old;
    }
    case LVM_SORTITEMS: {
      auto compare = reinterpret_cast<PFNLVCOMPARE>(lParam);
      if (!compare) return FALSE;
      // The callback sees only the two item parameters, not indexes or texts. The stable sort
      // keeps equal items in order, and selection and focus travel inside the rows.
      std::stable_sort(s->rows.begin(), s->rows.end(), [&](const Row& a, const Row& b) {
        return compare(a.lParam, b.lParam, LPARAM(wParam)) < 0;
      });
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    }
    case LVM_SETITEMCOUNT:
      // Only reserves memory ahead of many insertions; no rows are created and LVM_GETITEMCOUNT
      // stays the same.
      s->rows.reserve(size_t(std::max<WPARAM>(wParam, 0)));
      return TRUE;
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

// Must run before a window of this class is created. CS_DBLCLKS is required because Windows sends
// WM_LBUTTONDBLCLK only to classes that have it, and item activation by mouse depends on that
// message.
void RegisterListViewClass() {
  RegisterControlClass(WC_LISTVIEWA, ControlProc<ViewState, ListViewMessage>, CS_DBLCLKS);
}

}  // namespace plat::controls

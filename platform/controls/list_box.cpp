// The "ListBox" class (and "ComboLBox", the drop-down list of a combo box):
// string and owner-drawn items, single, multiple and extended selection,
// tab stops, several columns, keyboard, wheel and scroll bars.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/controls/control_support.h"
#include "platform/controls/controls_internal.h"

namespace plat::controls {
namespace {

// Implements a list box that works both as an ordinary control and as the drop-down part of a
// combo box. ListProc turns messages into calls on a ListState made at WM_NCCREATE and freed at
// WM_NCDESTROY. Mouse and keyboard input mostly ends in MoveTo, which applies the selection mode,
// moves the caret, scrolls it into view and then notifies; LB_ messages change the same state
// without selection notices. Layout follows from top, itemHeight and the client size, so code that
// changes these or the item count must also refresh the scroll bar and repaint.
struct Item {
  std::string text;
  ULONG_PTR data = 0;
  bool selected = false;
};

struct ListState {
  std::vector<Item> items;
  HFONT font = nullptr;
  // One height shared by all rows, even in a variable-height owner-drawn list. It has to be
  // positive, because ItemAt divides by it.
  int itemHeight = 0;
  // First item shown. With several columns SetTop keeps it at a multiple of the row count, so that
  // a page starts at the head of a column.
  int top = 0;
  int caret = 0;
  // The fixed end of a Shift selection; the caret is the moving end.
  int anchor = 0;
  // Used without multiple selection, -1 for none; lists with multiple selection use Item::selected
  // instead. IsSelected picks the right one.
  int current = -1;  // single selection
  // 0 means not set; ColumnWidth then uses half the client width.
  int columnWidth = 0;
  int horizontalExtent = 0;
  std::vector<int> tabStops;  // pixels
  bool focus = false;
  bool tracking = false;
  // Noted by Paint from the parent's brush and passed to Redraw at the next repaint.
  bool hollow = false;
  HWND combo = nullptr;  // set for the drop-down list of a combo box
  // The bars the list was made with; they hide while everything fits.
  bool verticalBarAsked = false;
  bool horizontalBarAsked = false;
};

DWORD Style(HWND hwnd) { return StyleOf(hwnd); }
bool OwnerDraw(DWORD style) { return style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE); }
// An owner-drawn list without LBS_HASSTRINGS keeps just the caller's value for each item, so text
// searches, sorting and LB_DIR do not apply to it.
bool HasStrings(DWORD style) { return !OwnerDraw(style) || (style & LBS_HASSTRINGS); }
bool MultiSel(DWORD style) { return style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL); }
int Count(const ListState* s) { return int(s->items.size()); }

int DefaultItemHeight(HWND hwnd, ListState* s) {
  ControlDC dc(hwnd, s->font);
  return LineHeight(dc.dc());
}

// Counts whole rows: 100 pixels at height 16 give 6. The result is at least 1 even in a tiny
// window, because callers divide by it.
int Rows(HWND hwnd, const ListState* s) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  return std::max(1, int(rc.bottom - rc.top) / std::max(1, s->itemHeight));
}

int ColumnWidth(HWND hwnd, const ListState* s) {
  if (s->columnWidth > 0) return s->columnWidth;
  RECT rc;
  GetClientRect(hwnd, &rc);
  return std::max(1, int(rc.right - rc.left) / 2);
}

// How many items fit fully or partly on the page.
int PageItems(HWND hwnd, const ListState* s) {
  if (!(Style(hwnd) & LBS_MULTICOLUMN)) return Rows(hwnd, s);
  RECT rc;
  GetClientRect(hwnd, &rc);
  return Rows(hwnd, s) * std::max(1, int(rc.right - rc.left) / ColumnWidth(hwnd, s));
}

RECT ItemRect(HWND hwnd, const ListState* s, int index) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  if (Style(hwnd) & LBS_MULTICOLUMN) {
    const int rows = Rows(hwnd, s), cw = ColumnWidth(hwnd, s);
    const int rel = index - s->top;
    // Plain division rounds toward zero, which would put items just before top into column 0. With
    // 5 rows, rel -1 gives (-1 - 5 + 1) / 5 = -1 and then row 4, the bottom of the column to the
    // left.
    const int col = rel >= 0 ? rel / rows : (rel - rows + 1) / rows;
    const int row = rel - col * rows;
    return RECT{col * cw, row * s->itemHeight, (col + 1) * cw, (row + 1) * s->itemHeight};
  }
  // Items above top get negative coordinates, which is correct for items scrolled out of view.
  const int y = (index - s->top) * s->itemHeight;
  return RECT{0, y, std::max<LONG>(rc.right, s->horizontalExtent), y + s->itemHeight};
}

// The item under a client point (clamped to the nearest), and whether the point is outside every item.
int ItemAt(HWND hwnd, const ListState* s, POINT p, bool* outside) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  *outside = !PtInRect(&rc, p);
  // The 0 returned here names no real item, so callers must look at outside or at the list before
  // using it.
  if (s->items.empty()) {
    *outside = true;
    return 0;
  }
  int index;
  if (Style(hwnd) & LBS_MULTICOLUMN) {
    const int rows = Rows(hwnd, s), cw = ColumnWidth(hwnd, s);
    const int col = std::max(0, int(p.x) / cw);
    const int row = std::clamp(int(p.y) / s->itemHeight, 0, rows - 1);
    index = s->top + col * rows + row;
  } else {
    // A captured drag can report points far away; this limits them to one step past the page. With
    // top 10, y -50 becomes -1 and gives item 9.
    const int y = std::clamp<int>(p.y, -1, rc.bottom);
    index = s->top + (y >= 0 ? y / s->itemHeight : -1);
  }
  // Set before the clamp below, so a point in the blank space after the last item returns that
  // last item with outside true.
  if (index >= Count(s)) *outside = true;
  if (index < 0) *outside = true;
  return std::clamp(index, 0, Count(s) - 1);
}

void UpdateScroll(HWND hwnd, ListState* s) {
  const DWORD style = Style(hwnd);
  const int n = Count(s);
  if (style & LBS_MULTICOLUMN) {
    if (!s->horizontalBarAsked) return;
    const int rows = Rows(hwnd, s);
    RECT rc;
    GetClientRect(hwnd, &rc);
    // Rounds up so that a part-filled column counts: 11 items in 5 rows make 3 columns. The
    // horizontal bar counts in columns, and Scroll multiplies back to items.
    const int cols = (n + rows - 1) / rows;
    const int visibleCols = std::max(1, int(rc.right - rc.left) / ColumnWidth(hwnd, s));
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS | ((style & LBS_DISABLENOSCROLL) ? UINT(SIF_DISABLENOSCROLL) : 0u),
                  0, std::max(0, cols - 1), UINT(visibleCols), s->top / rows, 0};
    SetScrollInfo(hwnd, SB_HORZ, &si, TRUE);
    return;
  }
  if (!s->verticalBarAsked) return;
  // The range ends at the last item and the page is the row count, so 20 items with 6 rows can
  // scroll to 14, the same limit SetTop uses. Once the page covers the range Windows hides the
  // bar, or greys it with LBS_DISABLENOSCROLL.
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS | ((style & LBS_DISABLENOSCROLL) ? UINT(SIF_DISABLENOSCROLL) : 0u),
                0, std::max(0, n - 1), UINT(Rows(hwnd, s)), s->top, 0};
  SetScrollInfo(hwnd, SB_VERT, &si, TRUE);
}

void Repaint(HWND hwnd, ListState* s) {
  // WM_SETREDRAW switches this style bit, which lets a caller fill the list without a repaint for
  // each item.
  if (Style(hwnd) & LBS_NOREDRAW) return;
  Redraw(hwnd, s->hollow);
}

void SetTop(HWND hwnd, ListState* s, int top) {
  const DWORD style = Style(hwnd);
  int maxTop;
  if (style & LBS_MULTICOLUMN) {
    const int rows = Rows(hwnd, s);
    // Rounds down to the start of a column: with 5 rows, 13 becomes 10.
    top = std::max(0, top) / rows * rows;
    maxTop = std::max(0, (Count(s) - 1) / rows * rows);
  } else {
    // Keeps the last page full where there are enough items: 20 items and 6 rows stop at 14.
    maxTop = std::max(0, Count(s) - Rows(hwnd, s));
  }
  top = std::clamp(top, 0, maxTop);
  // Returns without touching the bar or the screen, so callers that changed the item count or the
  // sizes still call UpdateScroll, and Repaint where needed, themselves.
  if (top == s->top) return;
  s->top = top;
  UpdateScroll(hwnd, s);
  Repaint(hwnd, s);
}

void EnsureVisible(HWND hwnd, ListState* s, int index) {
  if (index < 0 || index >= Count(s)) return;
  const int page = PageItems(hwnd, s);
  if (Style(hwnd) & LBS_MULTICOLUMN) {
    const int rows = Rows(hwnd, s);
    // Scrolls by whole columns and no further than needed. With 5 rows and a page of 10, item 17
    // gives (3 + 1) * 5 - 10 = 10, which makes its column the last one visible.
    if (index < s->top) SetTop(hwnd, s, index / rows * rows);
    else if (index >= s->top + page) SetTop(hwnd, s, (index / rows + 1) * rows - page);
    return;
  }
  // An item above becomes the first row and an item below the last: with a page of 6, item 12 sets
  // top to 7.
  if (index < s->top) SetTop(hwnd, s, index);
  else if (index >= s->top + page) SetTop(hwnd, s, index - page + 1);
}

// The drop-down list of a combo box tells the combo box, any other list its parent.
void Notify(HWND hwnd, ListState* s, int code) {
  // A combo box gets the notice whether or not LBS_NOTIFY is set, since it relies on it to follow
  // the list.
  if (s->combo) {
    SendMessageA(s->combo, WM_COMMAND, MAKEWPARAM(0, code), reinterpret_cast<LPARAM>(hwnd));
    return;
  }
  if (Style(hwnd) & LBS_NOTIFY) SendCommand(hwnd, code);
}

bool IsSelected(HWND hwnd, const ListState* s, int index) {
  if (index < 0 || index >= Count(s)) return false;
  return MultiSel(Style(hwnd)) ? s->items[size_t(index)].selected : index == s->current;
}

// Selects one item only (or none with -1); true when the selection changed.
bool SelectOnly(HWND hwnd, ListState* s, int index) {
  bool changed = false;
  // An index of -1 equals no item, so this loop then clears every flag. Repainting and notifying
  // are left to the caller.
  if (MultiSel(Style(hwnd))) {
    for (int i = 0; i < Count(s); ++i) {
      const bool want = i == index;
      if (s->items[size_t(i)].selected != want) {
        s->items[size_t(i)].selected = want;
        changed = true;
      }
    }
  } else if (s->current != index) {
    s->current = index;
    changed = true;
  }
  return changed;
}

// Takes the ends in either order. Items outside the range keep their state unless clearOthers is
// set, and the result tells whether a flag really changed.
bool SelectRange(ListState* s, int a, int b, bool on, bool clearOthers) {
  if (a > b) std::swap(a, b);
  bool changed = false;
  for (int i = 0; i < Count(s); ++i) {
    const bool inside = i >= a && i <= b;
    bool want = s->items[size_t(i)].selected;
    if (inside) want = on;
    else if (clearOthers) want = false;
    if (want != s->items[size_t(i)].selected) {
      s->items[size_t(i)].selected = want;
      changed = true;
    }
  }
  return changed;
}

// Ignores case. Sorting and searching share it, so both agree on which texts are equal.
int CompareText(const std::string& a, const std::string& b) { return lstrcmpiA(a.c_str(), b.c_str()); }

int Insert(HWND hwnd, ListState* s, int index, LPARAM lParam) {
  const DWORD style = Style(hwnd);
  Item item;
  // lParam is a string or a plain value depending on the style; a null string is stored as empty
  // text.
  if (HasStrings(style)) item.text = lParam ? reinterpret_cast<const char*>(lParam) : "";
  else item.data = ULONG_PTR(lParam);
  if (index < 0 || index > Count(s)) index = Count(s);
  s->items.insert(s->items.begin() + index, std::move(item));
  // Keeps the selection on the same item: with item 3 selected, an insertion at 1 makes it 4.
  if (!MultiSel(style) && s->current >= index) ++s->current;
  // The count test keeps the caret at 0 when the first item enters an empty list; otherwise it
  // would point past the end.
  if (s->caret >= index && Count(s) > 1) ++s->caret;
  UpdateScroll(hwnd, s);
  Repaint(hwnd, s);
  return index;
}

int SortedIndex(HWND hwnd, const ListState* s, LPARAM lParam) {
  const DWORD style = Style(hwnd);
  if (!(style & LBS_SORT) || !HasStrings(style)) return Count(s);
  const std::string text = lParam ? reinterpret_cast<const char*>(lParam) : "";
  // Going past equal texts puts a new duplicate after the existing ones. The scan stops at the
  // first greater text, so it relies on the list being in order already; LB_INSERTSTRING does not
  // keep that order.
  int i = 0;
  while (i < Count(s) && CompareText(s->items[size_t(i)].text, text) <= 0) ++i;
  return i;
}

// LB_DIR: the names in a folder that match a mask (`spec`, "*.*" when
// empty) and the attributes asked for. Files with the read-only, hidden or
// system attribute come only when asked for; with DDL_EXCLUSIVE only files
// that have one of the asked attributes come. DDL_DIRECTORY adds the
// folder's subfolders (whatever the mask) as "[name]", with "[..]" below the
// root. The layer has no drive letters, so DDL_DRIVES adds none. The index
// of the last name added, or LB_ERR when the folder does not exist or
// nothing was added.
int AddDirectoryListing(HWND hwnd, ListState* s, UINT attributes, LPCSTR spec) {
  // Without stored strings the names would have nowhere to go.
  if (!HasStrings(Style(hwnd))) return LB_ERR;
  std::string mask = spec && *spec ? spec : "*.*";
  // A folder alone lists everything in it.
  DWORD kind = GetFileAttributesA(mask.c_str());
  if (kind != INVALID_FILE_ATTRIBUTES && (kind & FILE_ATTRIBUTE_DIRECTORY))
    mask += mask.back() == '\\' || mask.back() == '/' ? "*.*" : "\\*.*";
  // The folder keeps its trailing slash, so "src\*.cpp" splits into "src\" and the mask. Without a
  // slash it stays empty and the current directory is meant.
  const size_t split = mask.find_last_of("\\/");
  const std::string folder = split == std::string::npos ? std::string() : mask.substr(0, split + 1);
  if (!folder.empty()) {
    // The slash is dropped for the attribute query, except for a root that consists of just the
    // slash.
    kind = GetFileAttributesA(folder.size() > 1 ? folder.substr(0, folder.size() - 1).c_str() : folder.c_str());
    if (kind == INVALID_FILE_ATTRIBUTES || !(kind & FILE_ATTRIBUTE_DIRECTORY)) return LB_ERR;
  }
  constexpr DWORD kSelecting = DDL_READONLY | DDL_HIDDEN | DDL_SYSTEM | DDL_ARCHIVE;
  constexpr DWORD kExcluding = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
  const bool exclusive = attributes & DDL_EXCLUSIVE;
  int last = LB_ERR;
  // Each name goes in at its sorted place, so last is the position of the name added last and not
  // necessarily the highest index.
  auto add = [&](const std::string& name) {
    const LPARAM text = reinterpret_cast<LPARAM>(name.c_str());
    last = Insert(hwnd, s, SortedIndex(hwnd, s, text), text);
  };
  WIN32_FIND_DATAA found;
  // An exclusive listing that names no file attribute can match no file, so the search is skipped.
  if (!exclusive || (attributes & kSelecting)) {
    HANDLE h = FindFirstFileA(mask.c_str(), &found);
    if (h != INVALID_HANDLE_VALUE) {
      do {
        const DWORD a = found.dwFileAttributes;
        // In a do-while, continue jumps to the condition, so the search still advances.
        if (a & FILE_ATTRIBUTE_DIRECTORY) continue;
        // The DDL_ flags have the same bit values as the file attributes, so they can be combined
        // directly. A hidden file leaves the hidden bit standing in the second form and is
        // dropped, unless DDL_HIDDEN removes that bit.
        const bool wanted = exclusive ? (a & attributes & kSelecting) != 0 : (a & kExcluding & ~attributes) == 0;
        if (wanted) add(found.cFileName);
      } while (FindNextFileA(h, &found));
      FindClose(h);
    }
  }
  if (attributes & DDL_DIRECTORY) {
    std::string here = folder;
    // The current directory is fetched just to tell whether it is the root; the search below still
    // uses the relative folder.
    if (here.empty()) {
      char current[MAX_PATH] = {};
      GetCurrentDirectoryA(MAX_PATH, current);
      here = current;
    }
    if (here != "/" && here != "\\") add("[..]");
    HANDLE h = FindFirstFileA((folder + "*").c_str(), &found);
    if (h != INVALID_HANDLE_VALUE) {
      do {
        // Hidden subfolders are listed only when DDL_HIDDEN is given.
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
            !(found.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN & ~attributes))
          add(std::string("[") + found.cFileName + "]");
      } while (FindNextFileA(h, &found));
      FindClose(h);
    }
  }
  return last;
}

// Must run while the item still exists, because it reads its data. For a drop-down list the combo
// box stands in as the owner, so the notice goes to the combo's parent with the combo's id.
void DeleteItemNotice(HWND hwnd, ListState* s, int index) {
  // Plain lists send the notice just for items with nonzero data, where the parent may have
  // something to release.
  if (!OwnerDraw(Style(hwnd)) && !s->items[size_t(index)].data) return;
  HWND owner = s->combo ? s->combo : hwnd;
  HWND parent = NotifyTarget(owner);
  if (!parent) return;
  DELETEITEMSTRUCT d{};
  d.CtlType = s->combo ? ODT_COMBOBOX : ODT_LISTBOX;
  d.CtlID = UINT(IdOf(owner));
  d.itemID = UINT(index);
  d.hwndItem = owner;
  d.itemData = s->items[size_t(index)].data;
  SendMessageA(parent, WM_DELETEITEM, WPARAM(d.CtlID), reinterpret_cast<LPARAM>(&d));
}

int Delete(HWND hwnd, ListState* s, int index) {
  if (index < 0 || index >= Count(s)) return LB_ERR;
  DeleteItemNotice(hwnd, s, index);
  s->items.erase(s->items.begin() + index);
  // Deleting the selected item leaves nothing selected; deleting an earlier one moves the index
  // down with its item.
  if (s->current == index) s->current = -1;
  else if (s->current > index) --s->current;
  // With the caret at 4, deleting item 2 moves it to 3. Deleting the caret's own item leaves the
  // index on the one that follows, or steps back if it was the last. An empty list ends at 0.
  if (s->caret > index || s->caret >= Count(s)) s->caret = std::max(0, s->caret - 1);
  if (s->anchor > index || s->anchor >= Count(s)) s->anchor = std::max(0, s->anchor - 1);
  // Clamps top to the shorter list. It may return early, so the bar and the repaint follow
  // separately.
  SetTop(hwnd, s, s->top);
  UpdateScroll(hwnd, s);
  Repaint(hwnd, s);
  return Count(s);
}

void Reset(HWND hwnd, ListState* s) {
  // The notices go out before the items are cleared, since each one reads its item's data.
  for (int i = 0; i < Count(s); ++i) DeleteItemNotice(hwnd, s, i);
  s->items.clear();
  s->top = s->caret = s->anchor = 0;
  s->current = -1;
  UpdateScroll(hwnd, s);
  Repaint(hwnd, s);
}

int Find(const ListState* s, int after, const char* text, bool exact) {
  if (!text || s->items.empty()) return LB_ERR;
  const std::string want = text;
  const int n = Count(s);
  const int start = (after < -1 || after >= n) ? -1 : after;
  for (int k = 1; k <= n; ++k) {
    // Starts after the given item, wraps round and tries that item last: after 2 in a list of 4
    // the order is 3, 0, 1, 2. A start outside the list counts as -1, so the search begins at item
    // 0.
    const int i = (start + k) % n;
    const std::string& t = s->items[size_t(i)].text;
    // The prefix form cuts the item to the length of the wanted text and compares that, still
    // ignoring case.
    if (exact ? CompareText(t, want) == 0
              : (t.size() >= want.size() && CompareText(t.substr(0, want.size()), want) == 0))
      return i;
  }
  return LB_ERR;
}

void DrawTabbed(HDC dc, const ListState* s, const std::string& text, RECT r, bool tabs) {
  if (!tabs || text.find('\t') == std::string::npos) {
    DrawTextA(dc, text.c_str(), int(text.size()), &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT);
    return;
  }
  const int avg = std::max(1, TextWidth(dc, "x", 1));
  size_t start = 0;
  int x = r.left, stop = 0;
  for (;;) {
    const size_t tab = text.find('\t', start);
    const std::string piece = text.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
    RECT pr{x, r.top, r.right, r.bottom};
    DrawTextA(dc, piece.c_str(), int(piece.size()), &pr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT);
    if (tab == std::string::npos) break;
    // Tab positions depend on where the drawn piece ends, so its width is measured before the next
    // stop is chosen.
    const int end = x + TextWidth(dc, piece.c_str(), int(piece.size()));
    // The next tab stop after the text: the set ones, then every 8 average characters.
    int next = 0;
    while (stop < int(s->tabStops.size()) && r.left + s->tabStops[size_t(stop)] <= end) ++stop;
    // Stops already passed are skipped, and the one taken is used up. With stops at 40 and 100,
    // text ending at 55 continues at 100.
    if (stop < int(s->tabStops.size())) next = r.left + s->tabStops[size_t(stop++)];
    else {
      // A single stop repeats at its multiples: a stop at 40 and text ending at 55 give 80.
      // Otherwise, with an average width of 6, the spacing is 48, and text ending at 50 goes on at
      // 96.
      const int every = s->tabStops.size() == 1 ? s->tabStops[0] : avg * 8;
      next = r.left + ((end - r.left) / std::max(1, every) + 1) * std::max(1, every);
    }
    x = next;
    start = tab + 1;
  }
}

void Paint(HWND hwnd, ListState* s) {
  PaintScope paint(hwnd, s->font);
  HDC dc = paint.dc();
  if (!dc) return;
  const DWORD style = Style(hwnd);
  const bool enabled = IsWindowEnabled(hwnd);
  // A dropped list asks for its colours in the name of the combo box.
  HBRUSH brush = ParentColors(s->combo ? s->combo : hwnd, dc, WM_CTLCOLORLISTBOX);
  s->hollow = IsHollowBrush(brush);
  const RECT rc = paint.client();
  FillBackground(dc, rc, brush);
  // Read after ParentColors, because the parent may set the text colour in the DC when it is
  // asked. It is kept because selected rows overwrite the DC's colour.
  const COLORREF textColor = enabled ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
  SetBkMode(dc, TRANSPARENT);
  // PageItems counts whole rows and columns, so one more row, or one more column of items, is
  // added for the part cut off at the edge.
  const int page = PageItems(hwnd, s) + ((style & LBS_MULTICOLUMN) ? Rows(hwnd, s) : 1);
  for (int i = s->top; i < Count(s) && i < s->top + page; ++i) {
    const RECT r = ItemRect(hwnd, s, i);
    if (r.top >= rc.bottom || r.left >= rc.right) continue;
    const bool selected = IsSelected(hwnd, s, i);
    const bool focused = s->focus && i == s->caret;
    if (OwnerDraw(style)) {
      DRAWITEMSTRUCT di{};
      di.CtlType = s->combo ? ODT_COMBOBOX : ODT_LISTBOX;
      di.CtlID = UINT(IdOf(s->combo ? s->combo : hwnd));
      di.itemID = UINT(i);
      di.itemAction = ODA_DRAWENTIRE;
      di.itemState = (selected ? ODS_SELECTED : 0) | (focused ? ODS_FOCUS : 0) | (enabled ? 0 : ODS_DISABLED);
      di.hwndItem = s->combo ? s->combo : hwnd;
      di.hDC = dc;
      di.rcItem = r;
      di.itemData = s->items[size_t(i)].data;
      HWND target = NotifyTarget(s->combo ? s->combo : hwnd);
      if (target) SendMessageA(target, WM_DRAWITEM, WPARAM(di.CtlID), reinterpret_cast<LPARAM>(&di));
      // The parent draws the whole item from the state bits, including selection and focus, so the
      // normal drawing is skipped.
      continue;
    }
    if (selected) {
      FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
      SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else {
      SetTextColor(dc, textColor);
    }
    RECT tr = r;
    tr.left += 2;
    DrawTabbed(dc, s, s->items[size_t(i)].text, tr, style & LBS_USETABSTOPS);
    // A dropped list shows no focus frame of its own.
    if (focused && !s->combo) DrawFocusRect(dc, &r);
  }
  // An empty list with focus frames the place where its first row would be, so the user can see
  // where the keyboard is.
  if (s->items.empty() && s->focus && !s->combo) {
    RECT r{0, 0, rc.right, s->itemHeight};
    DrawFocusRect(dc, &r);
  }
}

// A click or a key moved to `index`: the selection follows the mode and the modifier keys.
void MoveTo(HWND hwnd, ListState* s, int index, bool shift, bool ctrl, bool fromMouse) {
  if (s->items.empty()) return;
  index = std::clamp(index, 0, Count(s) - 1);
  const DWORD style = Style(hwnd);
  bool changed = false;
  // Such a list still moves its caret and scrolls, but selects nothing and sends no LBN_SELCHANGE.
  if (style & LBS_NOSEL) {
  } else if (style & LBS_EXTENDEDSEL) {
    if (shift) {
      // The anchor stays put, so repeated Shift moves stretch or shrink the same range: anchor 3
      // and index 7 select 3 to 7. Holding Ctrl as well keeps the items selected elsewhere.
      changed = SelectRange(s, s->anchor, index, true, !ctrl);
    } else if (ctrl && fromMouse) {
      s->items[size_t(index)].selected = !s->items[size_t(index)].selected;
      changed = true;
      s->anchor = index;
    } else if (!ctrl) {
      changed = SelectOnly(hwnd, s, index);
      s->anchor = index;
    }
  } else if (style & LBS_MULTIPLESEL) {
    // In this mode a click toggles the item, while keys move just the caret; the space bar toggles
    // in KeyDown.
    if (fromMouse) {
      s->items[size_t(index)].selected = !s->items[size_t(index)].selected;
      changed = true;
    }
  } else {
    changed = SelectOnly(hwnd, s, index);
  }
  // The caret, the scroll position and the screen are updated before the notice, so a parent that
  // queries the list in its handler sees the new state.
  s->caret = index;
  EnsureVisible(hwnd, s, index);
  Repaint(hwnd, s);
  if (changed) Notify(hwnd, s, LBN_SELCHANGE);
}

void KeyDown(HWND hwnd, ListState* s, WPARAM vk) {
  if (s->items.empty()) return;
  const DWORD style = Style(hwnd);
  const bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
  // A single column pages by one row less than fits, so one item stays in view: 6 rows move by 5.
  // Several columns move by the full page.
  const int page = std::max(1, PageItems(hwnd, s) - ((style & LBS_MULTICOLUMN) ? 0 : 1));
  const int rows = Rows(hwnd, s);
  int index = s->caret;
  switch (vk) {
    case VK_UP: --index; break;
    case VK_DOWN: ++index; break;
    // Left and right jump a whole column when there are several, otherwise they act like up and
    // down.
    case VK_LEFT: index -= (style & LBS_MULTICOLUMN) ? rows : 1; break;
    case VK_RIGHT: index += (style & LBS_MULTICOLUMN) ? rows : 1; break;
    case VK_PRIOR: index -= page; break;
    case VK_NEXT: index += page; break;
    case VK_HOME: index = 0; break;
    case VK_END: index = Count(s) - 1; break;
    // The space bar toggles the caret item in multiple mode, and in extended mode with Ctrl. It
    // does not move, so it returns before MoveTo.
    case VK_SPACE:
      if (style & LBS_MULTIPLESEL) {
        s->items[size_t(s->caret)].selected = !s->items[size_t(s->caret)].selected;
        Repaint(hwnd, s);
        Notify(hwnd, s, LBN_SELCHANGE);
      } else if ((style & LBS_EXTENDEDSEL) && ctrl) {
        s->items[size_t(s->caret)].selected = !s->items[size_t(s->caret)].selected;
        s->anchor = s->caret;
        Repaint(hwnd, s);
        Notify(hwnd, s, LBN_SELCHANGE);
      }
      return;
    default: return;
  }
  // With nothing selected yet the first arrow key selects the caret item itself.
  if (!MultiSel(style) && s->current < 0 && (vk == VK_UP || vk == VK_DOWN || vk == VK_LEFT || vk == VK_RIGHT))
    index = s->caret;
  // Steps past either end stop at the first or last item.
  index = std::clamp(index, 0, Count(s) - 1);
  // Has to be handled before MoveTo, which would move the caret but also belongs to selecting;
  // here the selection and the anchor stay for a later Ctrl+Space or Shift.
  if ((style & LBS_EXTENDEDSEL) && ctrl && !shift) {
    // Ctrl moves the caret alone.
    s->caret = index;
    EnsureVisible(hwnd, s, index);
    Repaint(hwnd, s);
    return;
  }
  MoveTo(hwnd, s, index, shift, ctrl, false);
}

void Scroll(HWND hwnd, ListState* s, int code, bool horizontal) {
  const int rows = Rows(hwnd, s);
  const int step = horizontal ? rows : 1;
  const int page = PageItems(hwnd, s);
  int top = s->top;
  SCROLLINFO si{sizeof si, SIF_TRACKPOS, 0, 0, 0, 0, 0};
  switch (code) {
    case SB_LINEUP: top -= step; break;
    case SB_LINEDOWN: top += step; break;
    case SB_PAGEUP: top -= std::max(step, page - (horizontal ? 0 : 1)); break;
    case SB_PAGEDOWN: top += std::max(step, page - (horizontal ? 0 : 1)); break;
    case SB_TOP: top = 0; break;
    // Deliberately past the end; SetTop brings it back to the last valid position.
    case SB_BOTTOM: top = Count(s); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      // The message has room for just 16 bits of position, so the full value is asked from the
      // scroll bar.
      GetScrollInfo(hwnd, horizontal ? SB_HORZ : SB_VERT, &si);
      // The horizontal bar counts columns: position 2 with 5 rows means item 10.
      top = si.nTrackPos * step;
      break;
    default: return;
  }
  SetTop(hwnd, s, top);
}

void ApplyIntegralHeight(HWND hwnd, ListState* s) {
  const DWORD style = Style(hwnd);
  if ((style & (LBS_NOINTEGRALHEIGHT | LBS_OWNERDRAWVARIABLE)) || s->combo || s->itemHeight <= 0) return;
  RECT rc, wr;
  GetClientRect(hwnd, &rc);
  // The part of a row left at the bottom: a client height of 100 with rows of 16 leaves 4, and the
  // window shrinks by 4. Afterwards the remainder is 0, so a further call changes nothing.
  const int extra = int(rc.bottom) % s->itemHeight;
  if (extra == 0 || rc.bottom < s->itemHeight) return;
  GetWindowRect(hwnd, &wr);
  // The size is worked out from the outer rectangle, so borders and scroll bars keep their
  // thickness.
  SetWindowPos(hwnd, nullptr, 0, 0, wr.right - wr.left, wr.bottom - wr.top - extra,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void MeasureFixed(HWND hwnd, ListState* s) {
  // The font's line height is offered to the parent as a starting value and stays in force if
  // there is no parent or it answers 0.
  s->itemHeight = DefaultItemHeight(hwnd, s);
  if (!(Style(hwnd) & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE))) return;
  HWND target = NotifyTarget(s->combo ? s->combo : hwnd);
  if (!target) return;
  MEASUREITEMSTRUCT mi{};
  mi.CtlType = s->combo ? ODT_COMBOBOX : ODT_LISTBOX;
  mi.CtlID = UINT(IdOf(s->combo ? s->combo : hwnd));
  mi.itemID = 0;
  RECT rc;
  GetClientRect(hwnd, &rc);
  mi.itemWidth = UINT(rc.right);
  mi.itemHeight = UINT(s->itemHeight);
  SendMessageA(target, WM_MEASUREITEM, WPARAM(mi.CtlID), reinterpret_cast<LPARAM>(&mi));
  // The same upper limit of 255 that LB_SETITEMHEIGHT applies.
  if (mi.itemHeight > 0) s->itemHeight = int(std::min<UINT>(mi.itemHeight, 255));
}

LRESULT CALLBACK ListProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The state must exist before the messages below are handled; those that come earlier, or after
  // it was freed, go to the default procedure.
  if (msg == WM_NCCREATE) {
    ListState* s = CreateState<ListState>(hwnd);
    auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
    // For a drop-down list the creation parameter is the combo box's window handle. Setting it
    // here switches on the combo branches throughout the code.
    if (cs->style & LBS_COMBOBOX) s->combo = static_cast<HWND>(cs->lpCreateParams);
    // A combo box's list gets its bar whenever its items do not fit.
    s->verticalBarAsked = (cs->style & WS_VSCROLL) || s->combo;
    s->horizontalBarAsked = cs->style & WS_HSCROLL;
    // WS_BORDER stays the thin line it asks for: a list sized for its rows
    // plus two border widths shows them all. Lists of dialog templates get
    // their sunken edge from the dialog manager.
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
  ListState* s = StateOf<ListState>(hwnd);
  if (!s) return DefWindowProcA(hwnd, msg, wParam, lParam);
  const DWORD style = Style(hwnd);
  switch (msg) {
    case WM_CREATE:
      // The order matters: the row height comes first, the window height is fitted to it, and the
      // bar depends on both.
      MeasureFixed(hwnd, s);
      ApplyIntegralHeight(hwnd, s);
      UpdateScroll(hwnd, s);
      return 0;
    case WM_NCDESTROY:
      FreeState<ListState>(hwnd);
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_DESTROY:
      // WM_DESTROY comes before WM_NCDESTROY, so the state is still there and the parent can still
      // receive the notices.
      for (int i = 0; i < Count(s); ++i) DeleteItemNotice(hwnd, s, i);
      s->items.clear();
      return 0;
    case WM_SIZE:
      // A taller window shows more rows, so top may have to move back to keep the last page full.
      SetTop(hwnd, s, s->top);
      UpdateScroll(hwnd, s);
      return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFONT:
      s->font = reinterpret_cast<HFONT>(wParam);
      // The height of owner-drawn rows came from the parent and is not replaced by a font's line
      // height.
      if (!OwnerDraw(style)) s->itemHeight = DefaultItemHeight(hwnd, s);
      ApplyIntegralHeight(hwnd, s);
      UpdateScroll(hwnd, s);
      if (LOWORD(lParam)) Repaint(hwnd, s);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    case WM_ENABLE: Repaint(hwnd, s); return 0;
    case WM_SETREDRAW:
      SetWindowLongA(hwnd, GWL_STYLE, LONG(wParam ? (style & ~LBS_NOREDRAW) : (style | LBS_NOREDRAW)));
      if (wParam) Repaint(hwnd, s);
      return 0;
    // Paint fills the background itself; erasing here as well would make the list flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(hwnd, s); return 0;
    case WM_SETFOCUS:
      s->focus = true;
      Repaint(hwnd, s);
      Notify(hwnd, s, LBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      s->focus = false;
      Repaint(hwnd, s);
      Notify(hwnd, s, LBN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN: {
      bool outside = false;
      const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      const int index = ItemAt(hwnd, s, p, &outside);
      if (s->combo) {
        // A press outside the dropped list closes it without a choice.
        RECT rc;
        GetClientRect(hwnd, &rc);
        if (!PtInRect(&rc, p)) {
          SendMessageA(s->combo, CB_SHOWDROPDOWN, FALSE, 0);
          return 0;
        }
        // A press in the dropped list just moves the highlight; the choice is made on release. It
        // takes neither focus nor capture here.
        s->tracking = true;
        if (!outside) MoveTo(hwnd, s, index, false, false, false);
        return 0;
      }
      SetFocus(hwnd);
      if (outside && s->items.empty()) return 0;
      SetCapture(hwnd);
      s->tracking = true;
      // A press in the blank space below the items counts as a press on the last one, because
      // ItemAt clamps the index.
      if (!outside || (p.y >= 0 && !s->items.empty()))
        MoveTo(hwnd, s, index, (wParam & MK_SHIFT) != 0, (wParam & MK_CONTROL) != 0, true);
      return 0;
    }
    case WM_MOUSEMOVE: {
      const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      bool outside = false;
      const int index = ItemAt(hwnd, s, p, &outside);
      if (s->combo) {
        // The dropped list follows the mouse.
        if (!outside && index != s->current) MoveTo(hwnd, s, index, false, false, false);
        return 0;
      }
      if (!s->tracking || GetCapture() != hwnd || s->items.empty()) return 0;
      // Dragging above the list scrolls back by one item per mouse move; dragging below scrolls
      // forward in the same way.
      if (p.y < 0) EnsureVisible(hwnd, s, s->top - 1);
      RECT rc;
      GetClientRect(hwnd, &rc);
      if (p.y >= rc.bottom) EnsureVisible(hwnd, s, s->top + PageItems(hwnd, s));
      if (index == s->caret) return 0;
      // A drag behaves like Shift: the range runs from the anchor set by the press to the item
      // under the pointer. In multiple mode a drag changes nothing.
      if (style & LBS_EXTENDEDSEL) MoveTo(hwnd, s, index, true, (wParam & MK_CONTROL) != 0, false);
      else if (!(style & LBS_MULTIPLESEL)) MoveTo(hwnd, s, index, false, false, false);
      return 0;
    }
    case WM_LBUTTONUP:
      if (s->combo) {
        const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        RECT rc;
        GetClientRect(hwnd, &rc);
        // Also the release of a drag that started on the combo box.
        if (PtInRect(&rc, p) && !s->items.empty())
          SendMessageA(s->combo, WM_COMMAND, MAKEWPARAM(0, kComboListChosen), reinterpret_cast<LPARAM>(hwnd));
        s->tracking = false;
        return 0;
      }
      if (s->tracking) {
        // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED straight back to this
        // window.
        s->tracking = false;
        if (GetCapture() == hwnd) ReleaseCapture();
      }
      return 0;
    case WM_CAPTURECHANGED:
      if (s->combo) {
        // When another window takes the capture, an open list closes. The visibility test keeps a
        // list that is already hidden from asking again.
        if (reinterpret_cast<HWND>(lParam) != hwnd && IsWindowVisible(hwnd)) SendMessageA(s->combo, CB_SHOWDROPDOWN, FALSE, 0);
        return 0;
      }
      s->tracking = false;
      return 0;
    case WM_LBUTTONDBLCLK: {
      // For a dropped list the second press is an ordinary press.
      if (s->combo) return ListProc(hwnd, WM_LBUTTONDOWN, wParam, lParam);
      bool outside = false;
      const int index = ItemAt(hwnd, s, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, &outside);
      if (outside) return 0;
      // In multiple mode the first press has already toggled the item. Passing false for fromMouse
      // keeps the double click from toggling it back.
      MoveTo(hwnd, s, index, false, false, (style & LBS_MULTIPLESEL) == 0);
      Notify(hwnd, s, LBN_DBLCLK);
      return 0;
    }
    case WM_KEYDOWN:
      if (style & LBS_WANTKEYBOARDINPUT) {
        if (HWND parent = NotifyTarget(hwnd)) {
          const LRESULT r = SendMessageA(parent, WM_VKEYTOITEM, MAKEWPARAM(wParam, s->caret), reinterpret_cast<LPARAM>(hwnd));
          // The parent answers -2 when it has handled the key itself and 0 or more to name the
          // item to move to; with -1 the key falls through to KeyDown.
          if (r == -2) return 0;
          if (r >= 0) {
            MoveTo(hwnd, s, int(r), false, false, false);
            return 0;
          }
        }
      }
      KeyDown(hwnd, s, wParam);
      return 0;
    case WM_CHAR: {
      if (!HasStrings(style) || wParam < 0x20) return 0;
      const char prefix[2] = {char(wParam), 0};
      // The search starts after the caret, so typing the same letter again walks through the items
      // that begin with it.
      const int found = Find(s, s->caret, prefix, false);
      if (found != LB_ERR) MoveTo(hwnd, s, found, false, false, false);
      return 0;
    }
    case WM_VSCROLL: Scroll(hwnd, s, LOWORD(wParam), false); return 0;
    case WM_HSCROLL: Scroll(hwnd, s, LOWORD(wParam), (style & LBS_MULTICOLUMN) != 0); return 0;
    case WM_MOUSEWHEEL: {
      const int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
      const int step = (style & LBS_MULTICOLUMN) ? Rows(hwnd, s) : 3;
      // Turning the wheel away from the user gives positive notches and moves back: one notch at
      // top 10 gives 7. With several columns a notch moves one column.
      SetTop(hwnd, s, s->top - notches * step);
      return 0;
    }
    case LB_ADDSTRING: return Insert(hwnd, s, SortedIndex(hwnd, s, lParam), lParam);
    // Uses the given index as it is, even in a sorted list.
    case LB_INSERTSTRING: return Insert(hwnd, s, int(wParam), lParam);
    case LB_DELETESTRING: return Delete(hwnd, s, int(wParam));
    case LB_DIR: return AddDirectoryListing(hwnd, s, UINT(wParam), reinterpret_cast<LPCSTR>(lParam));
    case LB_RESETCONTENT: Reset(hwnd, s); return 0;
    case LB_GETCOUNT: return Count(s);
    case LB_GETTEXT: {
      const int i = int(wParam);
      if (i < 0 || i >= Count(s) || !lParam) return LB_ERR;
      // Without strings the caller's buffer receives the item's value, and the length reported is
      // the size of that value.
      if (!HasStrings(style)) {
        std::memcpy(reinterpret_cast<void*>(lParam), &s->items[size_t(i)].data, sizeof(ULONG_PTR));
        return sizeof(ULONG_PTR);
      }
      const std::string& t = s->items[size_t(i)].text;
      // Copies the terminator too, so the buffer needs one byte more than LB_GETTEXTLEN reports.
      std::memcpy(reinterpret_cast<char*>(lParam), t.c_str(), t.size() + 1);
      return LRESULT(t.size());
    }
    case LB_GETTEXTLEN: {
      const int i = int(wParam);
      if (i < 0 || i >= Count(s)) return LB_ERR;
      return HasStrings(style) ? LRESULT(s->items[size_t(i)].text.size()) : LRESULT(sizeof(ULONG_PTR));
    }
    case LB_GETITEMDATA: {
      const int i = int(wParam);
      if (i < 0 || i >= Count(s)) return LB_ERR;
      return LRESULT(s->items[size_t(i)].data);
    }
    case LB_SETITEMDATA: {
      const int i = int(wParam);
      if (i < 0 || i >= Count(s)) return LB_ERR;
      s->items[size_t(i)].data = ULONG_PTR(lParam);
      return TRUE;
    }
    case LB_GETCURSEL:
      // With multiple selection there is no single current item, so the caret is returned instead.
      if (MultiSel(style)) return Count(s) ? s->caret : LB_ERR;
      return s->current;
    case LB_SETCURSEL: {
      if (MultiSel(style)) return LB_ERR;
      const int i = int(wParam);
      // -1 is the normal way to clear the selection, yet it also returns LB_ERR; an index past the
      // end clears the selection too.
      if (i < -1 || i >= Count(s)) {
        SelectOnly(hwnd, s, -1);
        Repaint(hwnd, s);
        return LB_ERR;
      }
      SelectOnly(hwnd, s, i);
      if (i >= 0) {
        s->caret = i;
        EnsureVisible(hwnd, s, i);
      }
      Repaint(hwnd, s);
      return i < 0 ? LB_ERR : i;
    }
    case LB_GETSEL: {
      const int i = int(wParam);
      if (i < 0 || i >= Count(s)) return LB_ERR;
      return IsSelected(hwnd, s, i) ? 1 : 0;
    }
    case LB_SETSEL: {
      if (!MultiSel(style)) return LB_ERR;
      const int i = int(lParam);
      if (i >= Count(s)) return LB_ERR;
      // A negative index means every item; the caret and anchor then stay where they are.
      if (i < 0) SelectRange(s, 0, Count(s) - 1, wParam != 0, false);
      else {
        s->items[size_t(i)].selected = wParam != 0;
        s->caret = s->anchor = i;
      }
      Repaint(hwnd, s);
      return 0;
    }
    case LB_SELITEMRANGE:
    case LB_SELITEMRANGEEX: {
      if (!MultiSel(style)) return LB_ERR;
      int a, b;
      bool on = true;
      if (msg == LB_SELITEMRANGE) {
        a = LOWORD(lParam);
        b = HIWORD(lParam);
        on = wParam != 0;
      } else {
        a = int(wParam);
        b = int(lParam);
        // The extended form has no on/off argument, so the order of the ends carries it: 3 to 7
        // selects, 7 to 3 deselects the same items.
        if (a > b) {
          std::swap(a, b);
          on = false;
        }
      }
      // With no items the upper limit of the clamps below would be -1, under their lower limit,
      // which std::clamp does not allow.
      if (Count(s) == 0) return 0;
      SelectRange(s, std::clamp(a, 0, Count(s) - 1), std::clamp(b, 0, Count(s) - 1), on, false);
      Repaint(hwnd, s);
      return 0;
    }
    case LB_GETSELCOUNT: {
      if (!MultiSel(style)) return LB_ERR;
      return std::count_if(s->items.begin(), s->items.end(), [](const Item& it) { return it.selected; });
    }
    case LB_GETSELITEMS: {
      if (!MultiSel(style)) return LB_ERR;
      int* out = reinterpret_cast<int*>(lParam);
      int n = 0;
      for (int i = 0; i < Count(s) && n < int(wParam); ++i)
        if (s->items[size_t(i)].selected) {
          // Without a buffer the items are still counted, up to the limit in wParam.
          if (out) out[n] = i;
          ++n;
        }
      return n;
    }
    case LB_GETTOPINDEX: return s->top;
    case LB_SETTOPINDEX:
      // An empty list accepts any index that is not negative; SetTop clamps it to 0.
      if (int(wParam) < 0 || (int(wParam) >= Count(s) && Count(s) > 0)) return LB_ERR;
      SetTop(hwnd, s, int(wParam));
      return 0;
    case LB_GETCARETINDEX: return s->caret;
    case LB_SETCARETINDEX:
      if (int(wParam) < 0 || int(wParam) >= Count(s)) return LB_ERR;
      s->caret = int(wParam);
      EnsureVisible(hwnd, s, s->caret);
      Repaint(hwnd, s);
      return 0;
    case LB_GETANCHORINDEX: return s->anchor;
    case LB_SETANCHORINDEX:
      if (int(wParam) < 0 || int(wParam) >= Count(s)) return LB_ERR;
      s->anchor = int(wParam);
      return 0;
    case LB_GETITEMHEIGHT: return s->itemHeight;
    case LB_SETITEMHEIGHT: {
      const int h = int(LOWORD(lParam));
      // A zero height must be refused, since ItemAt divides by it.
      if (h <= 0 || h > 255) return LB_ERR;
      s->itemHeight = h;
      SetTop(hwnd, s, s->top);
      UpdateScroll(hwnd, s);
      Repaint(hwnd, s);
      return 0;
    }
    case LB_GETITEMRECT: {
      const int i = int(wParam);
      // Index 0 is accepted in an empty list and gives the place where the first item would be.
      if (i < 0 || (i >= Count(s) && !(i == 0 && Count(s) == 0)) || !lParam) return LB_ERR;
      *reinterpret_cast<RECT*>(lParam) = ItemRect(hwnd, s, i);
      return 1;
    }
    case LB_ITEMFROMPOINT: {
      bool outside = false;
      const int i = ItemAt(hwnd, s, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, &outside);
      // The low word is the nearest item and the high word tells whether the point missed: 0x10005
      // means nearest to item 5 but outside.
      return MAKELONG(i, outside ? 1 : 0);
    }
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
      if (!HasStrings(style)) return LB_ERR;
      return Find(s, int(wParam), reinterpret_cast<const char*>(lParam), msg == LB_FINDSTRINGEXACT);
    case LB_SELECTSTRING: {
      if (!HasStrings(style)) return LB_ERR;
      const int i = Find(s, int(wParam), reinterpret_cast<const char*>(lParam), false);
      if (i == LB_ERR) return LB_ERR;
      // Adds the match to a multiple selection, but replaces a single one. Like the other LB_
      // requests it sends no LBN_SELCHANGE.
      if (MultiSel(style)) {
        s->items[size_t(i)].selected = true;
      } else {
        SelectOnly(hwnd, s, i);
      }
      s->caret = i;
      EnsureVisible(hwnd, s, i);
      Repaint(hwnd, s);
      return i;
    }
    case LB_SETTABSTOPS: {
      s->tabStops.clear();
      // Dialog units: a quarter of the average character width.
      ControlDC dc(hwnd, s->font);
      // The same measure DrawTabbed uses. Stops are turned into pixels right away, so they follow
      // the font that is set at this moment.
      const int avg = std::max(1, TextWidth(dc.dc(), "x", 1));
      const int* stops = reinterpret_cast<const int*>(lParam);
      if (wParam == 0 || !stops) {
        // One stop is enough for regular spacing, because DrawTabbed repeats a single stop.
        s->tabStops.push_back(avg * 8);
      } else {
        // With an average width of 6, a stop of 32 units becomes 32 * 6 / 4 = 48 pixels.
        for (WPARAM i = 0; i < wParam; ++i) s->tabStops.push_back(stops[i] * avg / 4);
      }
      Repaint(hwnd, s);
      return TRUE;
    }
    case LB_SETCOLUMNWIDTH:
      s->columnWidth = int(wParam);
      UpdateScroll(hwnd, s);
      Repaint(hwnd, s);
      return 0;
    case LB_GETHORIZONTALEXTENT: return s->horizontalExtent;
    case LB_SETHORIZONTALEXTENT: s->horizontalExtent = int(wParam); return 0;
    case LB_INITSTORAGE:
      s->items.reserve(s->items.size() + size_t(std::max<WPARAM>(wParam, 0)));
      return LRESULT(s->items.capacity());
    case LB_SETCOUNT: return LB_ERR;
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

// Both classes share ListProc. Whether a list acts for a combo box depends on LBS_COMBOBOX and the
// creation parameter, not on the class name. CS_SAVEBITS lets Windows restore what the dropped
// list covered.
void RegisterListBoxClass() {
  RegisterControlClass("ListBox", ListProc, CS_DBLCLKS);
  RegisterControlClass("ComboLBox", ListProc, CS_DBLCLKS | CS_SAVEBITS);
}

}  // namespace plat::controls

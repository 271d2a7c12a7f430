// The "ComboBox" class: a selection field (or an edit field for
// CBS_DROPDOWN) with a drop-down list shown as a pop-up window below it.
#include <algorithm>

#include "platform/controls/control_support.h"
#include "platform/controls/controls_internal.h"

namespace plat::controls {
namespace {

// Builds a combo box from up to three windows: the field, which paints itself and its arrow
// button, a pop-up list that holds the items, and an edit child unless the style is
// CBS_DROPDOWNLIST. Most CB_ messages are passed on to the list as their LB_ counterparts. The
// committed choice is kept apart in ComboState, because the list's own cursor moves freely while
// it is open. Drop opens the list and gives it the mouse capture; CloseUp hides it and either
// commits the cursor's item or puts the cursor back. Step changes the choice while the list is
// closed.
constexpr UINT ODS_COMBOBOXEDIT_STATE = 0x1000;

struct ComboState {
  // A top-level pop-up, not a child, so it can extend past the parent's edges. Created in
  // WM_CREATE and destroyed in WM_DESTROY.
  HWND list = nullptr;
  HWND edit = nullptr;  // CBS_DROPDOWN and CBS_SIMPLE
  HFONT font = nullptr;
  // Covers field and list together, so Drop subtracts the field to get the room for rows.
  int droppedHeight = 0;  // the whole height given at creation
  int fieldHeight = 0;    // 0: follows the font
  // A minimum only: the list is never narrower than the field, and 0 means as wide as the field.
  int droppedWidth = 0;
  // The committed index, or -1 for none. While the list is open its cursor may point elsewhere;
  // CloseUp brings the two together again.
  int selection = -1;
  int selectionOnDrop = -1;
  bool dropped = false;
  // Stays false when there is an edit child, which takes the focus instead.
  bool focus = false;
  bool extendedUI = false;
  bool hollow = false;
};

// The low two bits hold a number: CBS_SIMPLE is 1, CBS_DROPDOWN 2 and CBS_DROPDOWNLIST 3, so they
// cannot be tested as single flags.
DWORD Kind(DWORD style) { return style & 3; }
bool HasEdit(DWORD style) { return Kind(style) != CBS_DROPDOWNLIST; }
bool OwnerDraw(DWORD style) { return style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE); }
// Owner-drawn items without CBS_HASSTRINGS are bare data values, so there is no text to show or
// search.
bool HasStrings(DWORD style) { return !OwnerDraw(style) || (style & CBS_HASSTRINGS); }

int ButtonWidth() { return GetSystemMetrics(SM_CXVSCROLL); }

int FieldHeight(HWND hwnd, ComboState* s) {
  if (s->fieldHeight > 0) return s->fieldHeight;
  ControlDC dc(hwnd, s->font);
  // Without a height set by the program the field is one text line plus 8 pixels: 21 for a line
  // height of 13.
  return LineHeight(dc.dc()) + 8;
}

RECT ButtonRect(HWND hwnd) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  InflateRect(&rc, -2, -2);
  // In a very narrow control the button shrinks to the space there is, and the text part becomes
  // empty rather than negative.
  rc.left = std::max(rc.left, rc.right - ButtonWidth());
  return rc;
}

// The text part inside the sunken edge, left of the button.
RECT TextRect(HWND hwnd) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  InflateRect(&rc, -2, -2);
  rc.right = ButtonRect(hwnd).left;
  return rc;
}

// Makes the window just as high as the field, since the list is a window of its own. Must run
// again whenever the font or the set field height changes.
void FitHeight(HWND hwnd, ComboState* s) {
  RECT wr;
  GetWindowRect(hwnd, &wr);
  const int h = FieldHeight(hwnd, s);
  if (wr.bottom - wr.top != h)
    SetWindowPos(hwnd, nullptr, 0, 0, wr.right - wr.left, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Done even if the height was already right, because a freshly created edit still has its
  // placeholder size.
  if (s->edit) {
    const RECT t = TextRect(hwnd);
    MoveWindow(s->edit, t.left + 1, t.top + 1, t.right - t.left - 2, t.bottom - t.top - 2, TRUE);
  }
}

std::string ItemText(ComboState* s, int index) {
  const LRESULT n = SendMessageA(s->list, LB_GETTEXTLEN, WPARAM(index), 0);
  // An invalid index gives a negative length and so an empty string.
  if (n < 0) return {};
  // LB_GETTEXT also writes the terminating zero, so the buffer gets one extra byte that is cut off
  // afterwards.
  std::string t(size_t(n) + 1, '\0');
  SendMessageA(s->list, LB_GETTEXT, WPARAM(index), reinterpret_cast<LPARAM>(t.data()));
  t.resize(size_t(n));
  return t;
}

// Shows the selected item in the field (and as the window text).
void ShowSelection(HWND hwnd, ComboState* s) {
  const DWORD style = StyleOf(hwnd);
  const std::string text = (s->selection >= 0 && HasStrings(style)) ? ItemText(s, s->selection) : std::string();
  if (s->edit) {
    SetWindowTextA(s->edit, text.c_str());
    SendMessageA(s->edit, EM_SETSEL, 0, -1);
  } else {
    // Goes straight to the default procedure, because ComboProc refuses WM_SETTEXT when there is
    // no edit. Paint later reads this window text back.
    DefWindowProcA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  Redraw(hwnd, s->hollow);
}

// Sets the state, the list's cursor and the shown text together, and sends no CBN_SELCHANGE: user
// actions add that themselves, while CB_SETCURSEL stays silent.
void Select(HWND hwnd, ComboState* s, int index) {
  s->selection = index;
  SendMessageA(s->list, LB_SETCURSEL, WPARAM(index), 0);
  ShowSelection(hwnd, s);
}

void Drop(HWND hwnd, ComboState* s) {
  if (s->dropped || !IsWindowEnabled(hwnd)) return;
  // Sent before the items are counted, because many programs fill the list in this handler. The
  // handler may also destroy the window, hence the check that follows.
  SendCommand(hwnd, CBN_DROPDOWN);
  if (!IsWindow(hwnd)) return;
  RECT wr;
  GetWindowRect(hwnd, &wr);
  const int count = int(SendMessageA(s->list, LB_GETCOUNT, 0, 0));
  // At least 1, as it is used as a divisor below.
  const int itemH = std::max(1, int(SendMessageA(s->list, LB_GETITEMHEIGHT, 0, 0)));
  const int room = std::max(itemH, s->droppedHeight - int(wr.bottom - wr.top));
  // Whole items only; an empty list still shows one empty row.
  const int rows = std::max(1, std::min(count, room / itemH));
  // The two extra pixels are the list's top and bottom border.
  const int height = rows * itemH + 2;
  const int width = std::max<int>(s->droppedWidth, wr.right - wr.left);
  int y = wr.bottom;
  // The list opens above the field only if it would run off the bottom of the screen and fits
  // above; otherwise it stays below.
  if (y + height > GetSystemMetrics(SM_CYSCREEN) && wr.top - height >= 0) y = wr.top - height;
  const DWORD listStyle = DWORD(GetWindowLongA(s->list, GWL_STYLE));
  const DWORD wantScroll = count > rows ? WS_VSCROLL : 0;
  if ((listStyle & WS_VSCROLL) != wantScroll) {
    SetWindowLongA(s->list, GWL_STYLE, LONG((listStyle & ~WS_VSCROLL) | wantScroll));
    // A changed scroll bar style takes effect only once the frame is recalculated, which
    // SWP_FRAMECHANGED forces.
    SetWindowPos(s->list, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }
  s->selectionOnDrop = s->selection;
  // Starts the cursor on the committed item, so accepting without moving changes nothing.
  SendMessageA(s->list, LB_SETCURSEL, WPARAM(s->selection), 0);
  if (s->selection >= 0) SendMessageA(s->list, LB_SETTOPINDEX, WPARAM(s->selection), 0);
  // Shown without activation, so the program's window stays active and the keyboard stays with the
  // field.
  SetWindowPos(s->list, HWND_TOPMOST, wr.left, y, width, height, SWP_SHOWWINDOW | SWP_NOACTIVATE);
  s->dropped = true;
  // With the capture the list also gets clicks made outside it.
  SetCapture(s->list);
  Redraw(hwnd, s->hollow);
}

// Hides the list; `accept` takes the item the list points at as the new selection.
void CloseUp(HWND hwnd, ComboState* s, bool accept) {
  if (!s->dropped) return;
  // Cleared first, so that a nested call, for example from a focus change during a notification,
  // returns at once and the notifications go out only once.
  s->dropped = false;
  const int chosen = int(SendMessageA(s->list, LB_GETCURSEL, 0, 0));
  ShowWindow(s->list, SW_HIDE);
  if (GetCapture() == s->list) ReleaseCapture();
  if (accept && chosen != LB_ERR) {
    // The parent sees CBN_SELENDOK, then CBN_SELCHANGE if the choice really changed, and last
    // CBN_CLOSEUP.
    SendCommand(hwnd, CBN_SELENDOK);
    if (chosen != s->selection) {
      Select(hwnd, s, chosen);
      SendCommand(hwnd, CBN_SELCHANGE);
    }
  } else {
    SendCommand(hwnd, CBN_SELENDCANCEL);
    // Undoes the cursor moves made while the list was open.
    SendMessageA(s->list, LB_SETCURSEL, WPARAM(s->selection), 0);
  }
  Redraw(hwnd, s->hollow);
  SendCommand(hwnd, CBN_CLOSEUP);
}

// A key or the wheel moved the selection of the closed list.
void Step(HWND hwnd, ComboState* s, int to) {
  const int count = int(SendMessageA(s->list, LB_GETCOUNT, 0, 0));
  if (count == 0) return;
  // Lets callers pass any target: with 5 items, a page of 8 down from index 3 asks for 11 and
  // lands on 4. At either end nothing changes, so no notification is sent.
  to = std::clamp(to, 0, count - 1);
  if (to == s->selection) return;
  Select(hwnd, s, to);
  SendCommand(hwnd, CBN_SELCHANGE);
}

void Paint(HWND hwnd, ComboState* s) {
  PaintScope paint(hwnd, s->font);
  HDC dc = paint.dc();
  if (!dc) return;
  const DWORD style = StyleOf(hwnd);
  const bool enabled = IsWindowEnabled(hwnd);
  RECT rc = paint.client();
  HBRUSH brush = ParentColors(hwnd, dc, enabled ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC);
  s->hollow = IsHollowBrush(brush);
  RECT edge = rc;
  DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  RECT text = TextRect(hwnd);
  FillBackground(dc, text, brush);
  RECT button = ButtonRect(hwnd);
  DrawFrameControl(dc, &button, DFC_SCROLL,
                   DFCS_SCROLLCOMBOBOX | (enabled ? 0 : DFCS_INACTIVE) | (s->dropped ? DFCS_PUSHED | DFCS_FLAT : 0));
  // The edit child draws the text itself.
  if (s->edit) return;
  RECT item = text;
  InflateRect(&item, -1, -1);
  // While the list is open the highlight belongs to the row in the list, not to the field.
  const bool highlight = s->focus && !s->dropped && enabled;
  if (OwnerDraw(style)) {
    DRAWITEMSTRUCT di{};
    di.CtlType = ODT_COMBOBOX;
    di.CtlID = UINT(IdOf(hwnd));
    // Without a selection this is -1 as an unsigned number, which tells the owner that there is no
    // item to draw.
    di.itemID = UINT(s->selection);
    di.itemAction = ODA_DRAWENTIRE;
    di.itemState = ODS_COMBOBOXEDIT_STATE | (highlight ? ODS_SELECTED | ODS_FOCUS : 0) | (enabled ? 0 : ODS_DISABLED);
    di.hwndItem = hwnd;
    di.hDC = dc;
    di.rcItem = item;
    di.itemData = ULONG_PTR(SendMessageA(s->list, LB_GETITEMDATA, WPARAM(s->selection), 0));
    if (HWND parent = NotifyTarget(hwnd)) SendMessageA(parent, WM_DRAWITEM, WPARAM(di.CtlID), reinterpret_cast<LPARAM>(&di));
    return;
  }
  if (highlight) {
    FillRect(dc, &item, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
  } else if (!enabled) {
    SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  }
  SetBkMode(dc, TRANSPARENT);
  const std::string t = WindowText(hwnd);
  RECT tr = item;
  tr.left += 2;
  // DT_NOPREFIX shows an ampersand in an item as it is instead of underlining the next letter.
  DrawTextA(dc, t.c_str(), int(t.size()), &tr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT);
  if (highlight) DrawFocusRect(dc, &item);
}

// Passes a message to the list and turns its error codes into those of the combo box.
LRESULT ToList(ComboState* s, UINT msg, WPARAM wParam, LPARAM lParam) {
  const LRESULT r = SendMessageA(s->list, msg, wParam, lParam);
  return r == LB_ERR ? CB_ERR : r == LB_ERRSPACE ? CB_ERRSPACE : r;
}

void Create(HWND hwnd, ComboState* s, const CREATESTRUCTA* cs) {
  DWORD listStyle = WS_POPUP | WS_BORDER | LBS_COMBOBOX | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
  if (cs->style & CBS_OWNERDRAWFIXED) listStyle |= LBS_OWNERDRAWFIXED;
  if (cs->style & CBS_OWNERDRAWVARIABLE) listStyle |= LBS_OWNERDRAWVARIABLE;
  if (cs->style & CBS_HASSTRINGS) listStyle |= LBS_HASSTRINGS;
  if (cs->style & CBS_SORT) listStyle |= LBS_SORT;
  // The root window becomes the pop-up's owner, which keeps the list above it and ties their
  // lifetimes together.
  HWND top = GetAncestor(hwnd, GA_ROOT);
  s->list = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, "ComboLBox", "", listStyle, 0, 0, std::max(1, cs->cx), 10,
                            top, nullptr, nullptr, hwnd);
  if (HasEdit(cs->style))
    s->edit = CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0, 10, 10, hwnd,
                              reinterpret_cast<HMENU>(static_cast<intptr_t>(1001)), nullptr, nullptr);
  // Must be saved from the creation data, because FitHeight shrinks the window to the field
  // straight afterwards.
  s->droppedHeight = cs->cy;
  FitHeight(hwnd, s);
}

LRESULT CALLBACK ComboProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    CreateState<ComboState>(hwnd);
    // The scroll bar styles are meant for the drop-down list, not the field.
    const auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
    if (cs->style & (WS_VSCROLL | WS_HSCROLL)) SetWindowLongA(hwnd, GWL_STYLE, LONG(cs->style & ~(WS_VSCROLL | WS_HSCROLL)));
  }
  ComboState* s = StateOf<ComboState>(hwnd);
  if (!s) return DefWindowProcA(hwnd, msg, wParam, lParam);
  const DWORD style = StyleOf(hwnd);
  switch (msg) {
    case WM_CREATE: Create(hwnd, s, reinterpret_cast<CREATESTRUCTA*>(lParam)); return 0;
    case WM_DESTROY:
      // The list is owned by the root window, so it may already have been destroyed along with it.
      if (IsWindow(s->list)) DestroyWindow(s->list);
      s->list = nullptr;
      return 0;
    case WM_NCDESTROY:
      FreeState<ComboState>(hwnd);
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_SIZE:
      if (s->edit) {
        const RECT t = TextRect(hwnd);
        MoveWindow(s->edit, t.left + 1, t.top + 1, t.right - t.left - 2, t.bottom - t.top - 2, TRUE);
      }
      return 0;
    case WM_GETDLGCODE: {
      // A dropped list takes Enter and Escape itself: they close it, not the dialog.
      const MSG* key = reinterpret_cast<const MSG*>(lParam);
      const bool closesList = s->dropped && key && key->message == WM_KEYDOWN &&
                              (key->wParam == VK_RETURN || key->wParam == VK_ESCAPE);
      return DLGC_WANTARROWS | DLGC_WANTCHARS | (closesList ? DLGC_WANTMESSAGE : 0);
    }
    case WM_SETFONT:
      s->font = reinterpret_cast<HFONT>(wParam);
      SendMessageA(s->list, WM_SETFONT, wParam, FALSE);
      if (s->edit) SendMessageA(s->edit, WM_SETFONT, wParam, FALSE);
      // The field height may follow the font, so the window and the edit are fitted anew.
      FitHeight(hwnd, s);
      if (LOWORD(lParam)) Redraw(hwnd, s->hollow);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    case WM_SETTEXT:
      if (s->edit) return SendMessageA(s->edit, msg, wParam, lParam);
      return CB_ERR;
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
      if (s->edit) return SendMessageA(s->edit, msg, wParam, lParam);
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_ENABLE:
      if (s->edit) EnableWindow(s->edit, BOOL(wParam));
      // A disabled control must not keep an open list that holds the mouse capture.
      if (!wParam) CloseUp(hwnd, s, false);
      Redraw(hwnd, s->hollow);
      return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(hwnd, s); return 0;
    case WM_SETFOCUS:
      if (s->edit) {
        // The parent still gets its CBN_SETFOCUS, by way of the edit's EN_SETFOCUS in WM_COMMAND.
        SetFocus(s->edit);
        return 0;
      }
      s->focus = true;
      Redraw(hwnd, s->hollow);
      SendCommand(hwnd, CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      if (s->edit) return 0;
      s->focus = false;
      // Losing the focus cancels the open list rather than accepting its cursor.
      CloseUp(hwnd, s, false);
      Redraw(hwnd, s->hollow);
      SendCommand(hwnd, CBN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (s->dropped) {
        CloseUp(hwnd, s, false);
        return 0;
      }
      const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      const RECT button = ButtonRect(hwnd);
      // With an edit only the arrow button opens the list; without one the whole field does.
      if (s->edit && !PtInRect(&button, p)) return 0;
      if (!s->edit) SetFocus(hwnd);
      Drop(hwnd, s);
      return 0;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      const bool alt = msg == WM_SYSKEYDOWN;
      if (wParam == VK_F4 || (alt && (wParam == VK_DOWN || wParam == VK_UP))) {
        // The keys that open the list also close it, and closing it this way accepts the item
        // under the cursor.
        if (s->dropped) CloseUp(hwnd, s, true);
        else Drop(hwnd, s);
        return 0;
      }
      if (alt) return DefWindowProcA(hwnd, msg, wParam, lParam);
      if (s->dropped) {
        if (wParam == VK_RETURN) CloseUp(hwnd, s, true);
        else if (wParam == VK_ESCAPE) CloseUp(hwnd, s, false);
        else SendMessageA(s->list, WM_KEYDOWN, wParam, lParam);
        return 0;
      }
      const int count = int(SendMessageA(s->list, LB_GETCOUNT, 0, 0));
      // One row less than fits in the dropped height, and at least 1: 120 / 13 = 9, so a page is 8
      // items.
      const int page = std::max(1, s->droppedHeight / std::max(1, int(SendMessageA(s->list, LB_GETITEMHEIGHT, 0, 0))) - 1);
      switch (wParam) {
        case VK_UP:
        // With nothing selected, up picks the first item; down does too, since -1 + 1 is 0.
        case VK_LEFT: Step(hwnd, s, s->selection < 0 ? 0 : s->selection - 1); break;
        case VK_DOWN:
        case VK_RIGHT:
          if (s->extendedUI) Drop(hwnd, s);
          else Step(hwnd, s, s->selection + 1);
          break;
        case VK_PRIOR: Step(hwnd, s, s->selection - page); break;
        case VK_NEXT: Step(hwnd, s, s->selection + page); break;
        case VK_HOME: Step(hwnd, s, 0); break;
        case VK_END: Step(hwnd, s, count - 1); break;
        default: break;
      }
      return 0;
    }
    case WM_CHAR:
      if (!s->edit && HasStrings(style) && wParam >= 0x20) {
        const char prefix[2] = {char(wParam), 0};
        // LB_FINDSTRING starts after the given index and wraps around, so typing the same letter
        // again goes through all the items beginning with it.
        const LRESULT found = SendMessageA(s->list, LB_FINDSTRING, WPARAM(s->selection), reinterpret_cast<LPARAM>(prefix));
        if (found != LB_ERR) Step(hwnd, s, int(found));
      }
      return 0;
    case WM_MOUSEWHEEL:
      if (!s->dropped && s->focus) {
        const int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
        // Turning the wheel away from the user is positive and moves towards the first item: a
        // delta of 240 is two items up.
        Step(hwnd, s, s->selection - notches);
        return 0;
      }
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_COMMAND: {
      const HWND from = reinterpret_cast<HWND>(lParam);
      const int code = int(short(HIWORD(wParam)));
      if (from == s->list && code == kComboListChosen) CloseUp(hwnd, s, true);
      // The second test matters without an edit: a command from a menu has a null window handle,
      // which would equal the null edit.
      if (from == s->edit && s->edit) {
        switch (code) {
          case EN_CHANGE: SendCommand(hwnd, CBN_EDITCHANGE); break;
          case EN_UPDATE: SendCommand(hwnd, CBN_EDITUPDATE); break;
          case EN_SETFOCUS: SendCommand(hwnd, CBN_SETFOCUS); break;
          case EN_KILLFOCUS:
            CloseUp(hwnd, s, false);
            SendCommand(hwnd, CBN_KILLFOCUS);
            break;
          default: break;
        }
      }
      return 0;
    }
    case CB_ADDSTRING: {
      const LRESULT r = ToList(s, LB_ADDSTRING, wParam, lParam);
      // In a sorted list the new item can land at or before the selected one, so the index is read
      // back from the list.
      if (r >= 0 && s->selection >= r) s->selection = int(SendMessageA(s->list, LB_GETCURSEL, 0, 0));
      return r;
    }
    case CB_INSERTSTRING: {
      const LRESULT r = ToList(s, LB_INSERTSTRING, wParam, lParam);
      if (r >= 0 && s->selection >= r) ++s->selection;
      return r;
    }
    case CB_DELETESTRING: {
      const LRESULT r = ToList(s, LB_DELETESTRING, wParam, lParam);
      if (r >= 0) {
        // Deleting the selected item clears the field. Deleting an earlier one only shifts the
        // index: with 4 selected, removing 2 leaves 3.
        if (s->selection == int(wParam)) {
          s->selection = -1;
          ShowSelection(hwnd, s);
        } else if (s->selection > int(wParam)) {
          --s->selection;
        }
      }
      return r;
    }
    case CB_RESETCONTENT:
      SendMessageA(s->list, LB_RESETCONTENT, 0, 0);
      s->selection = -1;
      ShowSelection(hwnd, s);
      return CB_OKAY;
    case CB_GETCOUNT: return ToList(s, LB_GETCOUNT, 0, 0);
    case CB_GETLBTEXT: return ToList(s, LB_GETTEXT, wParam, lParam);
    case CB_GETLBTEXTLEN: return ToList(s, LB_GETTEXTLEN, wParam, lParam);
    case CB_GETITEMDATA: return ToList(s, LB_GETITEMDATA, wParam, lParam);
    case CB_SETITEMDATA: return ToList(s, LB_SETITEMDATA, wParam, lParam);
    case CB_FINDSTRING: return ToList(s, LB_FINDSTRING, wParam, lParam);
    case CB_FINDSTRINGEXACT: return ToList(s, LB_FINDSTRINGEXACT, wParam, lParam);
    case CB_GETTOPINDEX: return ToList(s, LB_GETTOPINDEX, 0, 0);
    case CB_SETTOPINDEX: return ToList(s, LB_SETTOPINDEX, wParam, 0);
    case CB_GETCURSEL: return s->selection;
    case CB_SETCURSEL: {
      const int count = int(SendMessageA(s->list, LB_GETCOUNT, 0, 0));
      const int index = int(wParam);
      // An index out of range, including -1, clears the selection and returns CB_ERR.
      if (index < 0 || index >= count) {
        Select(hwnd, s, -1);
        return CB_ERR;
      }
      Select(hwnd, s, index);
      return index;
    }
    case CB_SELECTSTRING: {
      const LRESULT found = SendMessageA(s->list, LB_FINDSTRING, wParam, lParam);
      if (found == LB_ERR) return CB_ERR;
      Select(hwnd, s, int(found));
      return found;
    }
    case CB_SHOWDROPDOWN:
      if (wParam) Drop(hwnd, s);
      else CloseUp(hwnd, s, false);
      return TRUE;
    case CB_GETDROPPEDSTATE: return s->dropped;
    case CB_GETDROPPEDCONTROLRECT: {
      if (!lParam) return CB_ERR;
      RECT wr;
      GetWindowRect(hwnd, &wr);
      wr.right = std::max<LONG>(wr.right, wr.left + s->droppedWidth);
      wr.bottom = wr.top + s->droppedHeight;
      *reinterpret_cast<RECT*>(lParam) = wr;
      return CB_OKAY;
    }
    case CB_GETDROPPEDWIDTH: {
      RECT wr;
      GetWindowRect(hwnd, &wr);
      return std::max<LONG>(s->droppedWidth, wr.right - wr.left);
    }
    case CB_SETDROPPEDWIDTH:
      s->droppedWidth = int(wParam);
      // Returns the width in effect, which is that of the field if the new value is smaller.
      return ComboProc(hwnd, CB_GETDROPPEDWIDTH, 0, 0);
    case CB_SETEXTENDEDUI: s->extendedUI = wParam != 0; return CB_OKAY;
    case CB_GETEXTENDEDUI: return s->extendedUI;
    case CB_GETITEMHEIGHT:
      if (int(wParam) == -1) return FieldHeight(hwnd, s);
      return ToList(s, LB_GETITEMHEIGHT, 0, 0);
    case CB_SETITEMHEIGHT:
      if (int(wParam) == -1) {
        if (LOWORD(lParam) == 0 || LOWORD(lParam) > 255) return CB_ERR;
        // The 6 pixels are what Paint takes off again: 2 for the edge and 1 for the inner margin,
        // at top and bottom. A height of 16 gives a field of 22 and leaves 16 for the item.
        s->fieldHeight = int(LOWORD(lParam)) + 6;
        FitHeight(hwnd, s);
        return CB_OKAY;
      }
      return ToList(s, LB_SETITEMHEIGHT, 0, lParam);
    case CB_LIMITTEXT:
      if (!s->edit) return CB_ERR;
      SendMessageA(s->edit, EM_LIMITTEXT, wParam, 0);
      return TRUE;
    case CB_GETEDITSEL:
      if (!s->edit) return CB_ERR;
      return SendMessageA(s->edit, EM_GETSEL, wParam, lParam);
    case CB_SETEDITSEL:
      if (!s->edit) return CB_ERR;
      // Sign extension through short keeps -1 intact: 0xFFFF in either half reaches the edit as
      // -1, not 65535.
      SendMessageA(s->edit, EM_SETSEL, WPARAM(short(LOWORD(lParam))), LPARAM(short(HIWORD(lParam))));
      return TRUE;
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

// CS_DBLCLKS turns the second click of a quick pair into WM_LBUTTONDBLCLK, which ComboProc treats
// like a single one, so it closes the list again.
void RegisterComboBoxClass() { RegisterControlClass("ComboBox", ComboProc, CS_DBLCLKS); }

}  // namespace plat::controls

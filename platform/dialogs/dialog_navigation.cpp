// Keyboard navigation of dialogs: tab stops, groups, mnemonics, Enter and
// Escape, and the default push button that follows the focus.
#include <cctype>
#include <strings.h>

#include "platform/dialogs/dialog_internal.h"
#include "platform/kernel/codepage.h"

namespace plat::dialogs {
namespace {

// Turns keystrokes into focus moves and commands inside a dialog. IsDialogMessageA asks the target
// control through WM_GETDLGCODE which keys it wants, and handles the rest as Tab, arrows, Enter,
// Escape or mnemonics. The moves search the flat list from DialogControls, which is built anew for
// each search. Focus changes made here go through SetDialogFocus, which also moves the default
// button's look and records the control in the dialog's state.
DWORD StyleOf(HWND h) { return DWORD(GetWindowLongA(h, GWL_STYLE)); }

// By the item's own style: a dialog not shown yet still has its tab stops.
bool CanTakeFocus(HWND h) { return (StyleOf(h) & (WS_VISIBLE | WS_DISABLED)) == WS_VISIBLE; }

// Walks depth first in sibling order. A container that is entered is not listed itself; a hidden
// or disabled one is listed as a single item, which keeps its children out of the navigation.
void CollectControls(HWND parent, std::vector<HWND>& out) {
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    const DWORD exStyle = DWORD(GetWindowLongA(c, GWL_EXSTYLE));
    if ((exStyle & WS_EX_CONTROLPARENT) && CanTakeFocus(c))
      CollectControls(c, out);
    else
      out.push_back(c);
  }
}

int IndexOf(const std::vector<HWND>& list, HWND h) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == h) return int(i);
  return -1;
}

bool ClassIs(HWND control, const char* name) {
  char cls[64] = {};
  GetClassNameA(control, cls, sizeof cls);
  return strcasecmp(cls, name) == 0;
}

std::string TextOf(HWND h) {
  const int n = GetWindowTextLengthA(h);
  std::string text(size_t(n) + 1, '\0');
  GetWindowTextA(h, text.data(), n + 1);
  text.resize(size_t(std::max(0, n)));
  return text;
}

bool IsPushButtonCode(LRESULT code) { return code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON); }

// The default look goes to the focused push button, or else to the
// dialog's default id.
void UpdateDefaultLook(HWND dialog, HWND focus) {
  DialogState st;
  GetDialogState(dialog, &st);
  // A focused push button takes the default look for itself; on any other control the look returns
  // to the button with the default id.
  HWND wanted = IsPushButtonCode(DialogCode(focus)) ? focus : (st.defId ? GetDlgItem(dialog, st.defId) : nullptr);
  for (HWND c : DialogControls(dialog))
    if (c != wanted && (DialogCode(c) & DLGC_DEFPUSHBUTTON)) SendMessageA(c, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  if (wanted && (DialogCode(wanted) & DLGC_UNDEFPUSHBUTTON)) SendMessageA(wanted, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

void SendCommand(HWND dialog, int id, HWND control) {
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(WORD(id), BN_CLICKED), reinterpret_cast<LPARAM>(control));
}

// Enter goes to the focused default button first, then to the dialog's default id, and last to
// IDOK.
void PressEnter(HWND dialog) {
  HWND focus = GetFocus();
  if (focus && IsChild(dialog, focus) && (DialogCode(focus) & DLGC_DEFPUSHBUTTON) && IsWindowEnabled(focus)) {
    SendCommand(dialog, GetDlgCtrlID(focus), focus);
    return;
  }
  const LRESULT def = SendMessageA(dialog, DM_GETDEFID, 0, 0);
  if (HIWORD(def) == DC_HASDEFID) {
    HWND button = GetDlgItem(dialog, LOWORD(def));
    // A disabled default button swallows the key, while an id without a control still sends its
    // command.
    if (!button || IsWindowEnabled(button)) SendCommand(dialog, LOWORD(def), button);
    return;
  }
  SendCommand(dialog, IDOK, GetDlgItem(dialog, IDOK));
}

void MoveInGroup(HWND dialog, HWND from, bool previous) {
  HWND next = GetNextDlgGroupItem(dialog, from, previous ? TRUE : FALSE);
  if (!next || next == from) return;
  SetDialogFocus(dialog, next);
  // Radio buttons are chosen by moving onto them.
  if ((DialogCode(next) & DLGC_RADIOBUTTON) && SendMessageA(next, BM_GETCHECK, 0, 0) != LRESULT(BST_CHECKED))
    SendMessageA(next, BM_CLICK, 0, 0);
}

// The control whose text marks `ch` as its mnemonic, searched from the one
// after the focus round the dialog.
bool RunMnemonic(HWND dialog, HWND focus, unsigned char ch) {
  ch = static_cast<unsigned char>(std::tolower(ch));
  const std::vector<HWND> controls = DialogControls(dialog);
  const int n = int(controls.size());
  // This is -1 when nothing in the dialog has the focus, and the search then starts at index 0.
  // With 5 controls and the focus on 3 the order is 4, 0, 1, 2, 3, the focused control last.
  const int start = IndexOf(controls, focus);
  for (int k = 1; k <= n; ++k) {
    HWND c = controls[size_t((start + k + n) % n)];
    if (!CanTakeFocus(c) || MnemonicOf(TextOf(c)) != ch) continue;
    const LRESULT code = DialogCode(c);
    if ((code & DLGC_STATIC) || IsStaticClass(c)) {
      // A label gives the focus to the next control that takes it.
      const int at = IndexOf(controls, c);
      for (int j = 1; j < n; ++j) {
        HWND t = controls[size_t((at + j) % n)];
        if (CanTakeFocus(t) && !(DialogCode(t) & DLGC_STATIC) && !IsStaticClass(t)) {
          SetDialogFocus(dialog, t);
          break;
        }
      }
      // The key counts as used even when no control after the label could take the focus.
      return true;
    }
    const bool groupBox = IsButtonClass(c) && (StyleOf(c) & BS_TYPEMASK) == BS_GROUPBOX;
    if (groupBox) continue;
    if ((code & DLGC_BUTTON) || IsPushButtonCode(code) || IsButtonClass(c)) {
      SetDialogFocus(dialog, c);
      SendMessageA(c, BM_CLICK, 0, 0);
    } else {
      SetDialogFocus(dialog, c);
    }
    return true;
  }
  return false;
}

}  // namespace

LRESULT DialogCode(HWND control, WPARAM key, const MSG* msg) {
  if (!control || !IsWindow(control)) return 0;
  return SendMessageA(control, WM_GETDLGCODE, key, reinterpret_cast<LPARAM>(msg));
}

std::vector<HWND> DialogControls(HWND dialog) {
  std::vector<HWND> out;
  CollectControls(dialog, out);
  return out;
}

bool IsButtonClass(HWND control) { return ClassIs(control, "Button"); }
bool IsStaticClass(HWND control) { return ClassIs(control, "Static"); }

unsigned char MnemonicOf(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (IsCp932LeadByte(c)) {
      ++i;
      continue;
    }
    if (c != '&' || i + 1 >= text.size()) continue;
    const auto next = static_cast<unsigned char>(text[i + 1]);
    // A doubled ampersand is a literal one, so both are skipped: "Save && E&xit" gives 'x'.
    if (next == '&') {
      ++i;
      continue;
    }
    if (IsCp932LeadByte(next)) return 0;
    return static_cast<unsigned char>(std::tolower(next));
  }
  return 0;
}

void SetDialogFocus(HWND dialog, HWND control) {
  if (!control) return;
  // The range 0 to -1 selects the whole text, so typing replaces the old entry.
  if (DialogCode(control) & DLGC_HASSETSEL) SendMessageA(control, EM_SETSEL, 0, -1);
  // Works from the control passed in rather than from GetFocus, so it can run before the focus has
  // moved.
  UpdateDefaultLook(dialog, control);
  SetFocus(control);
  ChangeDialogState(dialog, [&](DialogState& st) { st.savedFocus = control; });
}

}  // namespace plat::dialogs

using namespace plat::dialogs;

HWND WINAPI GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  const std::vector<HWND> controls = DialogControls(dialog);
  const int n = int(controls.size());
  if (n == 0) return nullptr;
  int start = IndexOf(controls, control);
  // Starts just outside the list when the control is null or not in it: with 4 controls, forward
  // then begins at 0 and backward at 3.
  if (start < 0) start = previous ? n : -1;
  for (int k = 1; k <= n; ++k) {
    // Adding n before the second remainder keeps the backward index from being negative: from 0
    // one step back among 4, -1 becomes 3.
    const int i = previous ? ((start - k) % n + n) % n : (start + k) % n;
    HWND c = controls[size_t(i)];
    if ((StyleOf(c) & WS_TABSTOP) && CanTakeFocus(c)) return c;
  }
  // Nothing can take the focus, so the caller gets its own control back, which may be null.
  return control;
}

HWND WINAPI GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  const std::vector<HWND> controls = DialogControls(dialog);
  const int at = IndexOf(controls, control);
  if (at < 0) return nullptr;
  // The group runs from the nearest WS_GROUP control at or before this one up to, but not
  // including, the next; without such marks it reaches the ends of the list.
  int first = at;
  while (first > 0 && !(StyleOf(controls[size_t(first)]) & WS_GROUP)) --first;
  int end = at + 1;
  while (end < int(controls.size()) && !(StyleOf(controls[size_t(end)]) & WS_GROUP)) ++end;
  const int n = end - first;
  for (int k = 1; k < n; ++k) {
    // Wraps inside the group: in a group at indices 2 to 4, one step back from 2 is offset 2,
    // which is index 4.
    const int offset = previous ? ((at - first - k) % n + n) % n : (at - first + k) % n;
    HWND c = controls[size_t(first + offset)];
    if (CanTakeFocus(c)) return c;
  }
  return control;
}

BOOL WINAPI IsDialogMessageA(HWND dialog, LPMSG msg) {
  if (!msg || !dialog || !IsWindow(dialog)) return FALSE;
  // Messages for windows outside the dialog are refused, and the caller's loop must dispatch them
  // itself.
  if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
  const UINT m = msg->message;
  if (m == WM_KEYDOWN || m == WM_CHAR || m == WM_SYSCHAR) {
    // The control sees the actual key and message, so it can claim this one keystroke with
    // DLGC_WANTMESSAGE.
    const LRESULT code = DialogCode(msg->hwnd, msg->wParam, msg);
    if (!(code & (DLGC_WANTMESSAGE | DLGC_WANTALLKEYS))) {
      HWND focus = GetFocus();
      if (focus && !IsChild(dialog, focus)) focus = nullptr;
      if (m == WM_KEYDOWN) {
        const bool shift = GetKeyState(VK_SHIFT) & 0x8000;
        switch (msg->wParam) {
          case VK_TAB:
            // Leaving the switch passes the key on to the control through the dispatch at the end.
            if (code & DLGC_WANTTAB) break;
            SendMessageA(dialog, WM_NEXTDLGCTL, shift ? 1 : 0, 0);
            return TRUE;
          case VK_LEFT:
          case VK_UP:
          case VK_RIGHT:
          case VK_DOWN:
            if (code & DLGC_WANTARROWS) break;
            if (focus) MoveInGroup(dialog, focus, msg->wParam == VK_LEFT || msg->wParam == VK_UP);
            return TRUE;
          case VK_ESCAPE:
          case VK_CANCEL:
            SendCommand(dialog, IDCANCEL, GetDlgItem(dialog, IDCANCEL));
            return TRUE;
          case VK_RETURN: PressEnter(dialog); return TRUE;
          default: break;
        }
      } else if (m == WM_CHAR) {
        const WPARAM ch = msg->wParam;
        // The keys handled above make characters too; they are spent.
        if ((ch == '\t' && !(code & DLGC_WANTTAB)) || ch == '\r' || ch == 27) return TRUE;
        // Printable ASCII is used up here whether or not a mnemonic matches, because the control
        // did not ask for characters.
        if (!(code & DLGC_WANTCHARS) && ch > ' ' && ch < 0x80) {
          RunMnemonic(dialog, focus, static_cast<unsigned char>(ch));
          return TRUE;
        }
      } else if (RunMnemonic(dialog, focus, static_cast<unsigned char>(msg->wParam))) {
        return TRUE;
      }
    }
  }
  // Whatever was not used up is delivered here, so TRUE means the message is finished and the
  // caller must not dispatch it again.
  TranslateMessage(msg);
  DispatchMessageA(msg);
  return TRUE;
}

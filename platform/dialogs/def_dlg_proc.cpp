// The default dialog procedure: calls the program's dialog procedure and
// gives every message it leaves the standard dialog behaviour.
#include <algorithm>

#include "platform/dialogs/dialog_internal.h"

namespace plat::dialogs {
namespace {

// Messages whose answer is the dialog procedure's return value itself
// rather than the DWLP_MSGRESULT slot.
bool IsColorMessage(UINT msg) { return msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC; }

bool AnswersDirectly(UINT msg) {
  if (IsColorMessage(msg)) return true;
  switch (msg) {
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_QUERYDRAGICON:
    case WM_INITDIALOG: return true;
    default: return false;
  }
}

void SaveFocus(HWND dialog) {
  HWND focus = GetFocus();
  // Focus outside the dialog is not recorded, and the control saved earlier stays remembered.
  if (focus && IsChild(dialog, focus)) ChangeDialogState(dialog, [&](DialogState& st) { st.savedFocus = focus; });
}

// Puts the focus back where it was when the dialog last lost it, or on its
// first tab stop.
bool RestoreFocus(HWND dialog) {
  DialogState st;
  if (!GetDialogState(dialog, &st)) return false;
  // The saved control may have been destroyed, moved elsewhere or disabled since; in each case the
  // first tab stop takes its place.
  HWND target = st.savedFocus;
  if (!target || !IsWindow(target) || !IsChild(dialog, target) || !IsWindowEnabled(target))
    target = GetNextDlgTabItem(dialog, nullptr, FALSE);
  // False, for want of a dialog state or a tab stop, makes the callers fall back to
  // DefWindowProcA.
  if (!target) return false;
  HWND focus = GetFocus();
  if (focus != target) SetDialogFocus(dialog, target);
  return true;
}

LRESULT ColorAnswer(UINT msg, HDC dc) {
  const bool field = msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX;
  const int background = field ? COLOR_WINDOW : COLOR_BTNFACE;
  if (dc) {
    SetBkColor(dc, GetSysColor(background));
    SetTextColor(dc, GetSysColor(field ? COLOR_WINDOWTEXT : COLOR_BTNTEXT));
  }
  // A system brush belongs to the system, so whoever receives it must not delete it.
  return reinterpret_cast<LRESULT>(GetSysColorBrush(background));
}

void SetDefaultId(HWND dialog, int id) {
  int old = 0;
  // The stored id changes even when the buttons' look is left alone below, so DM_GETDEFID reports
  // the new one at once.
  ChangeDialogState(dialog, [&](DialogState& st) {
    old = st.defId;
    st.defId = id;
  });
  // The look follows unless the focus sits on another push button, which
  // then stays the one Enter presses.
  HWND focus = GetFocus();
  const bool focusIsButton = focus && IsChild(dialog, focus) &&
                             (DialogCode(focus) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON));
  // With the focus on button 5, making button 1 the default changes only the stored id; the styles
  // stay as they are.
  if (focusIsButton && GetDlgCtrlID(focus) != id) return;
  if (old && old != id)
    if (HWND previous = GetDlgItem(dialog, old))
      if (DialogCode(previous) & DLGC_DEFPUSHBUTTON) SendMessageA(previous, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  if (HWND next = GetDlgItem(dialog, id))
    if (DialogCode(next) & DLGC_UNDEFPUSHBUTTON) SendMessageA(next, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

LRESULT DefaultHandling(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (IsColorMessage(msg)) {
    // For a control's colours, a brush from DefWindowProcA wins and ColorAnswer is the fallback.
    // The dialog's own background goes straight to ColorAnswer.
    if (msg != WM_CTLCOLORDLG)
      if (LRESULT r = DefWindowProcA(dialog, msg, wParam, lParam)) return r;
    return ColorAnswer(msg, reinterpret_cast<HDC>(wParam));
  }
  switch (msg) {
    case WM_ERASEBKGND: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      // Sent to the dialog rather than answered here, so that the program's dialog procedure can
      // choose the background; if it declines, the message comes back to ColorAnswer.
      HBRUSH brush = reinterpret_cast<HBRUSH>(
          SendMessageA(dialog, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(dialog)));
      if (!brush) brush = GetSysColorBrush(COLOR_BTNFACE);
      RECT r;
      GetClientRect(dialog, &r);
      FillRect(dc, &r, brush);
      return 1;
    }
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        SaveFocus(dialog);
        return 0;
      }
      if (!RestoreFocus(dialog)) return DefWindowProcA(dialog, msg, wParam, lParam);
      return 0;
    case WM_SETFOCUS:
      if (!RestoreFocus(dialog)) return DefWindowProcA(dialog, msg, wParam, lParam);
      return 0;
    case WM_SHOWWINDOW:
      if (!wParam) SaveFocus(dialog);
      return DefWindowProcA(dialog, msg, wParam, lParam);
    case WM_CLOSE: {
      // The close box is Cancel, unless a Cancel button is there and greyed.
      HWND cancel = GetDlgItem(dialog, IDCANCEL);
      if (cancel && !IsWindowEnabled(cancel)) {
        MessageBeep(0);
        return 0;
      }
      // Posted, not sent, so WM_CLOSE has returned before the program handles the command and
      // perhaps destroys the dialog. Without a Cancel button the command still goes out, with a
      // null handle.
      PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
      return 0;
    }
    case WM_NEXTDLGCTL: {
      HWND target = nullptr;
      // A nonzero low word means that wParam is the control itself; otherwise wParam only gives
      // the direction, nonzero for the previous tab stop.
      if (LOWORD(lParam)) {
        target = reinterpret_cast<HWND>(wParam);
      } else {
        HWND focus = GetFocus();
        // Focus outside the dialog is no starting point for the search, so it begins as if nothing
        // had the focus.
        if (focus && !IsChild(dialog, focus)) focus = nullptr;
        target = GetNextDlgTabItem(dialog, focus, wParam != 0);
      }
      if (target && IsChild(dialog, target)) SetDialogFocus(dialog, target);
      return 0;
    }
    case DM_GETDEFID: {
      DialogState st;
      // The id is in the low word and DC_HASDEFID in the high word; 0 says there is no default
      // button.
      if (GetDialogState(dialog, &st) && st.defId) return MAKELRESULT(WORD(st.defId), DC_HASDEFID);
      return 0;
    }
    case DM_SETDEFID: SetDefaultId(dialog, int(wParam)); return TRUE;
    case DM_REPOSITION: {
      if (GetWindowLongA(dialog, GWL_STYLE) & WS_CHILD) return 0;
      RECT r, work{};
      GetWindowRect(dialog, &r);
      SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
      const int w = r.right - r.left, h = r.bottom - r.top;
      // The right and bottom limits come first and the left and top ones last, so a dialog too big
      // for the work area keeps its top left corner visible: 1200 wide at left 50 in an area from
      // 0 to 1000 goes to -200, then to 0.
      int x = std::min<int>(r.left, work.right - w), y = std::min<int>(r.top, work.bottom - h);
      x = std::max<int>(x, work.left);
      y = std::max<int>(y, work.top);
      SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_GETFONT: {
      DialogState st;
      return GetDialogState(dialog, &st) ? reinterpret_cast<LRESULT>(st.font) : 0;
    }
    default: return DefWindowProcA(dialog, msg, wParam, lParam);
  }
}

}  // namespace
}  // namespace plat::dialogs

using namespace plat::dialogs;

// The program's procedure sees each message first, and DefaultHandling gets those it answers with
// 0 while the window still exists. For most handled messages the result is read from
// DWLP_MSGRESULT, not from the return value.
LRESULT WINAPI DefDlgProcA(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtrA(dialog, DWLP_DLGPROC));
  if (msg == WM_NCDESTROY) {
    // The last message: the dialog's state goes whoever handles it.
    if (proc) proc(dialog, msg, wParam, lParam);
    // The state is dropped only after both handlers have run, since either may still look it up.
    const LRESULT r = DefWindowProcA(dialog, msg, wParam, lParam);
    ForgetDialog(dialog);
    return r;
  }
  if (proc) {
    // Cleared so that an answer left from an earlier message is not returned for this one. A
    // message that proc sends to the same dialog clears it too, so proc should set its result
    // after such calls.
    SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 0);
    const INT_PTR handled = proc(dialog, msg, wParam, lParam);
    // The procedure may have destroyed the dialog; then the default handling is skipped and the
    // slot is not read.
    if (handled || !IsWindow(dialog)) {
      if (AnswersDirectly(msg)) return handled;
      return IsWindow(dialog) ? GetWindowLongPtrA(dialog, DWLP_MSGRESULT) : 0;
    }
  }
  return DefaultHandling(dialog, msg, wParam, lParam);
}

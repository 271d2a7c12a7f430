/*
 * Forwards the drawing of list rows to the owning window and forces a full repaint after input
 * that can scroll the list. Scrolling would otherwise shift pixels already drawn, including the
 * piece of window picture behind each row, so the picture would move with the text. Messages
 * outside that set go to the base class.
 */
#include "game/editors/my_troop_list_box.h"

#include "game/editors/my_troop_window.h"

NRXCMyTroopListBox::NRXCMyTroopListBox(NRXCMyTroopWindow& window, int listId, bool candidates, int atX, int atY)
    : ktCControl("ListBox", &window, listId,
                 WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_OWNERDRAWFIXED | LBS_EXTENDEDSEL | LBS_NOTIFY |
                     LBS_DISABLENOSCROLL | LBS_NOINTEGRALHEIGHT),
      window_(window),
      candidates_(candidates) {
  CreateAt(ktCWindowRect{atX, atY, kRowWidth + GetSystemMetrics(SM_CXVSCROLL), kRows * kRowHeight});
  if (handle) SendMessageA(handle, LB_SETITEMHEIGHT, 0, kRowHeight);
}

void NRXCMyTroopListBox::OnDrawItem(DRAWITEMSTRUCT* item) {
  if (item) window_.DrawRow(*this, *item);
}

int NRXCMyTroopListBox::OnMessage(ktCMessage* msg) {
  bool repaint = false;
  switch (msg->message) {
    case WM_MOUSEWHEEL: repaint = true; break;
    case WM_KEYDOWN:
      repaint = msg->wParam == VK_PRIOR || msg->wParam == VK_NEXT || msg->wParam == VK_END || msg->wParam == VK_HOME ||
                msg->wParam == VK_LEFT || msg->wParam == VK_RIGHT || msg->wParam == VK_UP || msg->wParam == VK_DOWN;
      break;
    case WM_VSCROLL: repaint = LOWORD(msg->wParam) != SB_ENDSCROLL; break;
    default:
      // The wheel message number is known only at run time, so it can't be a case label.
      if (msg->message == window_.WheelMessage()) repaint = true;
      break;
  }
  if (!repaint) return ktCControl::OnMessage(msg);
  // The control's own procedure scrolls first, so the repaint asked for next shows the new
  // position; returning 1 with msg->result set ends the handling here.
  msg->result = CallWindowProcA(previousProc, handle, msg->message, msg->wParam, msg->lParam);
  InvalidateRect(handle, nullptr, TRUE);
  return 1;
}

NRXCMyTroopCandidateListBox::NRXCMyTroopCandidateListBox(NRXCMyTroopWindow& window, int atX, int atY)
    : NRXCMyTroopListBox(window, NRXCMyTroopWindow::kCandidateListId, true, atX, atY) {}

NRXCMyTroopStoredListBox::NRXCMyTroopStoredListBox(NRXCMyTroopWindow& window, int atX, int atY)
    : NRXCMyTroopListBox(window, NRXCMyTroopWindow::kStoredListId, false, atX, atY) {}

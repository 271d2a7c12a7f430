/*
 * Creates the editor's two owner-drawn list boxes and keeps their picture whole while they scroll.
 * Painting is handed to the dialog's DrawRow, which gets the list itself and can tell the two
 * apart by Candidates(). Messages that may move the rows go first to the list box's own procedure
 * and then invalidate the whole client area; the others take the normal path of the control.
 */
#include "game/editors/product_type_weapon_list_box.h"

#include "game/editors/product_type_edit_dialog.h"

NRXCProductWeaponRows::NRXCProductWeaponRows(NRXCProductTypeEditDialog& dialog, int listId, bool candidates, int x,
                                             int y, int rowWidth)
    : ktCControl("ListBox", &dialog, listId,
                 WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_OWNERDRAWFIXED | LBS_EXTENDEDSEL | LBS_NOTIFY |
                     LBS_NOINTEGRALHEIGHT),
      atX(x),
      atY(y),
      dialog_(dialog),
      candidates_(candidates),
      rowWidth_(rowWidth) {
  style &= ~DWORD(WS_BORDER);
  // The scroll bar's width is added to rowWidth so that it covers no part of a row; the height is
  // 20 rows of 18 pixels, 360.
  CreateAt(ktCWindowRect{x, y, rowWidth + GetSystemMetrics(SM_CXVSCROLL), kRows * kRowHeight});
  if (handle) SendMessageA(handle, LB_SETITEMHEIGHT, 0, kRowHeight);
}

void NRXCProductWeaponRows::OnDrawItem(DRAWITEMSTRUCT* item) {
  if (item) dialog_.DrawRow(*this, *item);
}

int NRXCProductWeaponRows::OnMessage(ktCMessage* msg) {
  bool repaint = false;
  switch (msg->message) {
    case WM_MOUSEWHEEL:
    case LB_SETTOPINDEX: repaint = true; break;
    case WM_KEYDOWN:
      repaint = msg->wParam == VK_PRIOR || msg->wParam == VK_NEXT || msg->wParam == VK_END || msg->wParam == VK_HOME ||
                msg->wParam == VK_LEFT || msg->wParam == VK_RIGHT || msg->wParam == VK_UP || msg->wParam == VK_DOWN;
      break;
    case WM_VSCROLL:
    case WM_HSCROLL: repaint = LOWORD(msg->wParam) != SB_ENDSCROLL; break;
    default:
      // The dialog supplies this message number at run time, so it cannot be a case label.
      if (msg->message == dialog_.WheelMessage()) repaint = true;
      break;
  }
  if (!repaint) return ktCControl::OnMessage(msg);
  // The list box has to scroll before the repaint is asked for, so that the rows are drawn at
  // their new positions.
  msg->result = CallWindowProcA(previousProc, handle, msg->message, msg->wParam, msg->lParam);
  // Whole, and without erasing: the rows bring their own background.
  InvalidateRect(handle, nullptr, FALSE);
  return 1;
}

NRXCProductWeaponListBox::NRXCProductWeaponListBox(NRXCProductTypeEditDialog& dialog, int listId, int x, int y)
    : NRXCProductWeaponRows(dialog, listId, false, x, y, kRowWidth) {}

NRXCProductCandidateListBox::NRXCProductCandidateListBox(NRXCProductTypeEditDialog& dialog, int listId, int x,
                                                         int y)
    : NRXCProductWeaponRows(dialog, listId, true, x, y, kRowWidth) {}

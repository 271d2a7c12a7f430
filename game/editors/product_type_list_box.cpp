/*
 * Creates the owner-drawn list and passes each row's painting back to the dialog. The control
 * keeps only a reference to that dialog, which must therefore outlive it.
 */
#include "game/editors/product_type_list_box.h"

#include "game/editors/product_type_list_dialog.h"

NRXCProductListBox::NRXCProductListBox(NRXCProductTypeListDialog& dialog, int listId, int x, int y, int width,
                                       int height)
    : ktCControl("ListBox", &dialog, listId,
                 WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_OWNERDRAWFIXED | LBS_NOTIFY | LBS_DISABLENOSCROLL |
                     LBS_NOINTEGRALHEIGHT),
      dialog_(dialog) {
  // The border bit goes before CreateAt, which makes the window.
  style &= ~DWORD(WS_BORDER);
  CreateAt(ktCWindowRect{x, y, width, height});
  if (handle) SendMessageA(handle, LB_SETITEMHEIGHT, 0, kRowHeight);
}

void NRXCProductListBox::OnDrawItem(DRAWITEMSTRUCT* item) {
  if (item) dialog_.DrawRow(*item);
}

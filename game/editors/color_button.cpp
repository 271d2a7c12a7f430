/*
 * Draws a push-button frame and two keyed pictures inside it; the setters only change a flag and
 * ask for a repaint, so OnDrawItem alone decides the look.
 */
#include "game/editors/color_button.h"

#include "game/controls/picture_window_support.h"

NRXCColorButton::NRXCColorButton(ktCWindow* parentWindow, int buttonId, int atX, int atY)
    : ktCButton(parentWindow, buttonId, BS_OWNERDRAW | WS_TABSTOP) {
  // Cleared before CreateAt, so that the window is made without them.
  style &= ~DWORD(WS_VISIBLE | WS_BORDER);
  CreateAt(ktCWindowRect{atX, atY, kSize, kSize});
}

void NRXCColorButton::SetSelected(bool on) {
  selected = on;
  if (handle) InvalidateRect(handle, nullptr, FALSE);
}

void NRXCColorButton::SetShowImages(bool on) {
  showImages = on;
  if (handle) InvalidateRect(handle, nullptr, FALSE);
}

void NRXCColorButton::OnDrawItem(DRAWITEMSTRUCT* item) {
  if (!item) return;
  HDC dc = item->hDC;
  RECT r = item->rcItem;
  const bool disabled = item->itemState & ODS_DISABLED;
  UINT state = DFCS_BUTTONPUSH;
  // A chosen button stays pushed in after the mouse is released.
  if ((item->itemState & ODS_SELECTED) || selected) state |= DFCS_PUSHED;
  if (disabled) state |= DFCS_INACTIVE | DFCS_FLAT;
  DrawFrameControl(dc, &r, DFC_BUTTON, state);
  if (!showImages) return;
  // The inset leaves an even margin: 8 + 48 + 8 = 64.
  DrawPicturePiece(dc, kInset, kInset, base, kCell, 0, kCell, kCell, true);
  DrawPicturePiece(dc, kInset, kInset, overlay, 0, 0, kCell, kCell, true);
}

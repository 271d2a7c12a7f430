#include "game/editors/think_slot_button.h"

#include "classlib/app.h"
#include "game/state/game.h"
#include "game/state/master/product_def.h"
#include "game/controls/picture_window_support.h"

namespace {

constexpr int kInterfaceFont = 6;  // 12 pixels
constexpr RECT kSelectedStrip{0, 320, 232, 340};
constexpr COLORREF kWhite = RGB(255, 255, 255);

}  // namespace

NRXCThinkSlotButton::NRXCThinkSlotButton(ktCWindow* parentWindow, int buttonId, int ratio, int x0, int y0,
                                         HBITMAP background, HBITMAP buttons)
    : ktCButton(parentWindow, buttonId, BS_OWNERDRAW), ratioId(ratio), atX(x0), atY(y0), background_(background),
      buttons_(buttons) {
  style &= ~DWORD(WS_BORDER);
  CreateAt(ktCWindowRect{x0, y0, kWidth, kHeight});
}

void NRXCThinkSlotButton::SetSelected(bool on) {
  if ((selected != 0) == on) return;
  selected = on ? 1 : 0;
  if (handle) InvalidateRect(handle, nullptr, FALSE);
}

// A double click arrives as a second click: the list edits on it.
int NRXCThinkSlotButton::OnMessage(ktCMessage* msg) {
  if (msg->message == WM_LBUTTONDBLCLK && parent && parent->GetHandle()) {
    PostMessageA(parent->GetHandle(), WM_COMMAND, MAKEWPARAM(id, BN_DOUBLECLICKED), LPARAM(handle));
    return 1;
  }
  return ktCButton::OnMessage(msg);
}

void NRXCThinkSlotButton::OnDrawItem(DRAWITEMSTRUCT* item) {
  if (!item) return;
  HDC dc = item->hDC;
  if (selected)
    DrawPicturePiece(dc, 0, 0, buttons_, kSelectedStrip.left, kSelectedStrip.top, kWidth, kHeight);
  else
    DrawPicturePiece(dc, 0, 0, background_, atX, atY, kWidth, kHeight);
  auto* game = dynamic_cast<NRXCGame*>(theApp.dataObject);
  const NRXCProductDef* def = game ? game->Master().FindProductDef(ratioId) : nullptr;
  HFONT font = game ? game->GetFont(kInterfaceFont) : nullptr;
  if (def && !def->name.empty()) {
    DrawPlayText(dc, RECT{8, 4, 80, 16}, def->name.c_str(), kWhite, font, DT_LEFT);
    DrawPlayText(dc, RECT{96, 4, 156, 16}, def->date.c_str(), kWhite, font, DT_LEFT);
    DrawPlayText(dc, RECT{172, 4, 220, 16}, def->time.c_str(), kWhite, font, DT_LEFT);
  } else {
    DrawPlayText(dc, RECT{8, 4, 80, 16}, "--------", kWhite, font, DT_CENTER);
  }
}

/*
 * Draws the lines of a slot list and reports double clicks to the parent window. A derived
 * button's constructor sets its own data and then calls Place to create the window; from then on
 * SetSelected changes the flag and asks for a repaint.
 */
#include "game/editors/slot_button.h"

#include "classlib/app.h"
#include "game/controls/picture_window_support.h"
#include "game/state/game.h"

namespace {

constexpr int kInterfaceFont = 6;  // 12 pixels
constexpr RECT kSelectedStrip{0, 320, 232, 340};
constexpr COLORREF kWhite = RGB(255, 255, 255);

}  // namespace

void DrawSlotLine(HDC dc, bool selected, HBITMAP background, HBITMAP buttons, int atX, int atY, const std::string& name,
                  const std::string& date, const std::string& time) {
  constexpr int w = NRXCSlotButton::kWidth, h = NRXCSlotButton::kHeight;
  // An unselected slot copies the part of the list picture it covers, so it blends in: a slot at
  // (8, 96) draws the piece starting at (8, 96) at its own origin.
  if (selected)
    DrawPicturePiece(dc, 0, 0, buttons, kSelectedStrip.left, kSelectedStrip.top, w, h);
  else
    DrawPicturePiece(dc, 0, 0, background, atX, atY, w, h);
  auto* game = dynamic_cast<NRXCGame*>(theApp.dataObject);
  HFONT font = game ? game->GetFont(kInterfaceFont) : nullptr;
  // An empty name alone marks the slot as empty; a date or time is then not drawn.
  if (name.empty()) {
    DrawPlayText(dc, RECT{8, 4, 80, 16}, "--------", kWhite, font, DT_CENTER);
    return;
  }
  DrawPlayText(dc, RECT{8, 4, 80, 16}, name.c_str(), kWhite, font, DT_LEFT);
  DrawPlayText(dc, RECT{96, 4, 156, 16}, date.c_str(), kWhite, font, DT_LEFT);
  DrawPlayText(dc, RECT{172, 4, 220, 16}, time.c_str(), kWhite, font, DT_LEFT);
}

bool ForwardSlotDoubleClick(ktCWindow& button, const ktCMessage& msg) {
  if (msg.message != WM_LBUTTONDBLCLK || !button.parent || !button.parent->GetHandle()) return false;
  // Posted rather than sent, so the button finishes its mouse message before the list opens an
  // editor.
  PostMessageA(button.parent->GetHandle(), WM_COMMAND, MAKEWPARAM(button.id, BN_DOUBLECLICKED), LPARAM(button.GetHandle()));
  return true;
}

NRXCSlotButton::NRXCSlotButton(ktCWindow* parentWindow, int buttonId, int x0, int y0, HBITMAP background,
                               HBITMAP buttons)
    : ktCButton(parentWindow, buttonId, BS_OWNERDRAW), atX(x0), atY(y0), background_(background), buttons_(buttons) {
  // The border is removed while the window does not exist yet, so Place creates it without one.
  style &= ~DWORD(WS_BORDER);
}

void NRXCSlotButton::Place() { CreateAt(ktCWindowRect{atX, atY, kWidth, kHeight}); }

void NRXCSlotButton::SetSelected(bool on) {
  // An unchanged flag causes no repaint, which lets the list call this on all its slots.
  if ((selected != 0) == on) return;
  selected = on ? 1 : 0;
  if (handle) InvalidateRect(handle, nullptr, FALSE);
}

// A double click arrives as a second click: the list edits on it.
int NRXCSlotButton::OnMessage(ktCMessage* msg) {
  if (ForwardSlotDoubleClick(*this, *msg)) return 1;
  return ktCButton::OnMessage(msg);
}

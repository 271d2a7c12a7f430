/*
 * Cuts button pictures out of strip files and draws them by state. ImageButtonCells turns a family
 * and an index into rectangles, from which the protected constructor sizes the window and loads
 * the pictures. On each draw, DrawCell asks ChooseImageButtonCell for the picture and remembers it
 * in currentCell, which OnMessage paints again when the background is erased. A mouse release may
 * set clickMark, which the next draw consumes.
 */
#include "game/controls/image_button.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "classlib/app.h"
#include "classlib/dc.h"
#include "classlib/error.h"
#include "game/state/game.h"
#include "game/state/master/data_path.h"

namespace {

// Right and bottom are exclusive: Cell(48, 32, 48, 32) gives {48, 32, 96, 64}.
RECT Cell(int x, int y, int w, int h) { return RECT{x, y, x + w, y + h}; }

// A strip family: every cell of the button's size at one x, by y.
struct Strip {
  const char* file;
  int w, h;
  int normalY, pushedY, disabledY, focusY;  // focusY < 0: no focus cell
  bool hold, follow;
};

// The states share x and differ only in y, and equal y values reuse one cell. kButton24x20 with n
// = 2 has x = 48: normal is {48, 0, 72, 20}, while pushed and disabled are both {48, 20, 72, 40}.
NRXCImageButtonCells FromStrip(const Strip& s, int x) {
  NRXCImageButtonCells c;
  c.file = s.file;
  c.width = s.w;
  c.height = s.h;
  c.normal = Cell(x, s.normalY, s.w, s.h);
  c.pushed = Cell(x, s.pushedY, s.w, s.h);
  c.disabled = Cell(x, s.disabledY, s.w, s.h);
  if (s.focusY >= 0) {
    c.hasFocus = true;
    c.focus = Cell(x, s.focusY, s.w, s.h);
  }
  c.holdAfterClick = s.hold;
  c.focusFollowsMouse = s.follow;
  return c;
}

NRXCImageButtonCells EditD(int n) {
  NRXCImageButtonCells c;
  c.file = "edit_btn.bmp";
  if (n >= 0 && n <= 5) {
    c.width = 48, c.height = 24;
    c.normal = Cell(48 * n, 0, 48, 24);
    // The pushed and disabled cells are taller; only their upper rows show.
    c.pushed = c.disabled = Cell(48 * n, 32, 48, 32);
    c.holdAfterClick = true;
  } else if (n >= 6 && n <= 10) {
    c = FromStrip({"edit_btn.bmp", 96, 32, 180, 244, 480, 212, false, true}, 96 * (n - 6));
  } else if (n >= 11 && n <= 15) {
    // These cells differ in width, so each has its own entry. For n = 13, i is 2: 118 wide at x 0,
    // normal at y 104 and pushed at y 124.
    static constexpr int kW[] = {118, 200, 118, 200, 44}, kX[] = {0, 118, 0, 118, 318}, kY[] = {64, 64, 104, 104, 104};
    const int i = n - 11;
    c.width = kW[i], c.height = 20;
    c.normal = Cell(kX[i], kY[i], kW[i], 20);
    c.pushed = c.disabled = Cell(kX[i], kY[i] + 20, kW[i], 20);
  } else {
    // The size stays 0 by 0, and the empty name makes the button's constructor load nothing.
    c.file = "";
  }
  return c;
}

NRXCImageButtonCells EditE(int n) {
  NRXCImageButtonCells c;
  c.file = "edit_btn.bmp";
  if (n >= 0 && n <= 5) {
    c = FromStrip({"edit_btn.bmp", 44, 24, 340, 364, 364, -1, true, false}, 44 * n);
  } else if (n >= 6 && n <= 12) {
    // Cells 6, 8 and 9 keep these values and share the disabled row at y 480; 7, 10, 11 and 12 lie
    // elsewhere and have a disabled cell of their own.
    int x = 96 * (n - 6), base = 180;
    bool ownDisabled = true;
    switch (n) {
      case 7: x = 404, base = 340; break;
      case 10: x = 308, base = 340; break;
      case 11: x = 596, base = 388; break;
      case 12: x = 500, base = 388; break;
      default: ownDisabled = false; break;
    }
    // Rows follow base in steps of 32: normal, focus, pushed, own disabled. n = 7 gives 340, 372,
    // 404 and 436 at x 404; n = 8 gives 180, 212, 244 and the shared 480 at x 192.
    c = FromStrip({"edit_btn.bmp", 96, 32, base, base + 64, ownDisabled ? base + 96 : 480, base + 32, false, true}, x);
  } else if (n >= 13 && n <= 16) {
    static constexpr int kW[] = {32, 32, 200, 44}, kX[] = {0, 32, 64, 264};
    const int i = n - 13;
    c.width = kW[i], c.height = 20;
    c.normal = Cell(kX[i], 388, kW[i], 20);
    c.pushed = c.disabled = Cell(kX[i], 408, kW[i], 20);
  } else {
    c.file = "";
  }
  return c;
}

}  // namespace

NRXCImageButtonCells ImageButtonCells(NRXCImageButtonKind kind, int n) {
  using K = NRXCImageButtonKind;
  // Only kWeaponList, kEditD and kEditE check the range of n. Elsewhere the caller must pass an
  // index that the picture has a cell for; kEnv160, kInfo56, kEditC and kIncome ignore n.
  switch (kind) {
    case K::kMark: return FromStrip({"cmark18_14.bmp", 18, 14, 14, 0, 0, -1, true, false}, 18 * n);
    case K::kButton24x20: return FromStrip({"btn24x20.bmp", 24, 20, 0, 20, 20, -1, false, false}, 24 * n);
    case K::kCommand24: return FromStrip({"com_btn.bmp", 24, 24, 0, 24, 48, -1, false, false}, 24 * n);
    case K::kButton28x20: return FromStrip({"btn28x20.bmp", 28, 20, 0, 20, 20, -1, false, false}, 28 * n);
    case K::kButton32x20: return FromStrip({"btn32x20.bmp", 32, 20, 0, 20, 20, -1, false, false}, 32 * n);
    case K::kButton48x16: return FromStrip({"btn48x16.bmp", 48, 16, 0, 16, 32, -1, false, false}, 48 * n);
    case K::kButton48x20: return FromStrip({"btn48x20.bmp", 48, 20, 0, 20, 40, -1, false, false}, 48 * n);
    // The 72-pixel cells share com_btn.bmp with kCommand24 and begin at 576, the width of 24 small
    // cells.
    case K::kCommand72: return FromStrip({"com_btn.bmp", 72, 24, 0, 24, 48, -1, false, false}, 576 + 72 * n);
    case K::kButton68x20: return FromStrip({"btn68x20.bmp", 68, 20, 0, 20, 20, -1, false, false}, 68 * n);
    case K::kEnv80: return FromStrip({"env_btn.bmp", 80, 24, 0, 48, 48, 24, false, true}, 80 * n);
    case K::kButton96x20: return FromStrip({"btn96x20.bmp", 96, 20, 0, 20, 20, -1, false, false}, 96 * n);
    case K::kNews: return FromStrip({"btn_news.bmp", 112, 32, 0, 64, 96, 32, false, false}, 112 * n);
    case K::kEnv160: return FromStrip({"env_btn.bmp", 160, 24, 0, 48, 0, 24, false, true}, 160);
    case K::kButton228x20: return FromStrip({"btn228x20.bmp", 228, 20, 0, 20, 20, -1, false, false}, 228 * n);
    case K::kButton272x20: return FromStrip({"btn272x20.bmp", 272, 20, 0, 20, 20, -1, false, false}, 272 * n);
    case K::kPanel20: return FromStrip({"panel_btn.bmp", 20, 20, 72, 112, 92, -1, false, false}, 480 + 20 * n);
    case K::kPanel30: return FromStrip({"panel_btn.bmp", 30, 20, 0, 20, 0, -1, false, false}, 192 + 30 * n);
    case K::kPanel32: {
      // Cells lie in rows of two, with the pushed pair 64 pixels to the right of the normal pair.
      // n = 3 gives y 36, normal at x 592 and pushed at x 656.
      const int y = 16 + 20 * (n / 2);
      NRXCImageButtonCells c = FromStrip({"panel_btn.bmp", 32, 20, y, y, y, -1, false, false}, 560 + 32 * (n % 2));
      c.pushed = Cell(624 + 32 * (n % 2), y, 32, 20);
      return c;
    }
    case K::kTool40: return FromStrip({"tool_btn.bmp", 40, 22, 0, 22, 44, -1, true, false}, 160 + 40 * n);
    case K::kInfo48: return FromStrip({"info_btn.bmp", 48, 16, 54, 70, 54, -1, false, false}, 344 + 48 * n);
    case K::kInfo56: return FromStrip({"info_btn.bmp", 56, 24, 72, 96, 120, -1, false, false}, 0);
    case K::kPanel64: return FromStrip({"panel_btn.bmp", 64, 20, 0, 20, 0, -1, true, false}, 64 * n);
    case K::kInfo72: return FromStrip({"info_btn.bmp", 72, 24, 72, 96, 96, -1, true, false}, 56 + 72 * n);
    case K::kInfo80: return FromStrip({"info_btn.bmp", 80, 24, 364, 412, 436, 388, false, true}, 80 * n);
    case K::kPanel80: return FromStrip({"panel_btn.bmp", 80, 24, 72, 96, 120, -1, false, false}, 320 + 80 * n);
    case K::kTool80:
      // Cells 0 and 1 lie at x 0 and 80. From n = 2 they continue at 440, just past the 160-pixel
      // cell that kTool160 has at 280, and only these keep their look after a click.
      return FromStrip({"tool_btn.bmp", 80, 22, 0, 22, 44, -1, n >= 2, false}, n <= 1 ? 80 * n : 280 + 80 * n);
    case K::kTool160:
      return FromStrip({"tool_btn.bmp", 160, 22, 0, 22, 44, -1, false, false}, n == 0 ? 280 : 1080 + 160 * n);
    case K::kEditA: return FromStrip({"edit_btn.bmp", 72, 24, 0, 48, 72, 24, false, true}, 424 + 72 * n);
    case K::kEditB: return FromStrip({"edit_btn.bmp", 72, 24, 96, 144, 168, 120, false, true}, 496 + 72 * n);
    case K::kEditC: return FromStrip({"edit_btn.bmp", 96, 24, 96, 144, 168, 120, false, true}, 640);
    case K::kWeaponList: {
      static constexpr int kW[] = {120, 200, 40, 48, 64}, kX[] = {0, 120, 320, 360, 408};
      if (n < 0 || n > 4) return {};
      return FromStrip({"list_weap.bmp", kW[n], 24, 0, 24, 24, -1, false, false}, kX[n]);
    }
    case K::kEditD: return EditD(n);
    case K::kIncome: return FromStrip({"income.bmp", 112, 32, 0, 32, 32, -1, false, false}, 264);
    case K::kFillTroop72: return FromStrip({"filltroop.bmp", 72, 24, 84, 108, 132, -1, true, false}, 288 + 72 * n);
    case K::kSupplyTroop72:
      return FromStrip({"supplytroop.bmp", 72, 24, 84, 108, 132, -1, true, false}, 288 + 72 * n);
    case K::kFillTroop96: return FromStrip({"filltroop.bmp", 96, 24, 156, 180, 204, -1, true, false}, 288 + 96 * n);
    case K::kSupplyTroop96:
      return FromStrip({"supplytroop.bmp", 96, 24, 156, 180, 204, -1, true, false}, 288 + 96 * n);
    case K::kFillTroop104: return FromStrip({"filltroop.bmp", 104, 28, 0, 28, 56, -1, false, false}, 288 + 104 * n);
    case K::kSupplyTroop104:
      return FromStrip({"supplytroop.bmp", 104, 28, 0, 28, 56, -1, false, false}, 288 + 104 * n);
    case K::kEnd: return FromStrip({"end_btn.bmp", 88, 32, 0, 32, 64, -1, false, false}, 88 * n);
    case K::kAutoMoveSub:
      if (n <= 2) return FromStrip({"automove_sub.bmp", 64, 24, 0, 24, 0, -1, true, false}, 64 * n);
      // The wide cells follow three of 64 pixels: n = 3 gives 264 - 72 = 192.
      return FromStrip({"automove_sub.bmp", 88, 24, 0, 24, 0, -1, true, false}, 88 * n - 72);
    case K::kMerge:
      if (n <= 1) return FromStrip({"btn_merge.bmp", 20, 20, 0, 20, 0, -1, false, false}, 20 * n);
      // The wide cells follow two of 20 pixels: n = 2 gives 176 - 136 = 40.
      return FromStrip({"btn_merge.bmp", 88, 24, 0, 24, 0, -1, false, false}, 88 * n - 136);
    case K::kEditE: return EditE(n);
    case K::kEditF: return FromStrip({"edit_btn.bmp", 20, 16, 340, 356, 372, -1, false, false}, 500 + 20 * n);
  }
  return {};
}

int ChooseImageButtonCell(bool selected, bool latched, bool disabled, bool ignoreDisabled, bool hasDisabledCell,
                          bool focused, bool hasFocusCell) {
  // The order of the tests is the priority: a pressed or latched button looks pushed even when
  // disabled. A disabled one without a disabled cell falls through to focus or normal.
  if (selected || latched) return 1;
  if (!ignoreDisabled && disabled && hasDisabledCell) return 2;
  if (focused && hasFocusCell) return 3;
  return 0;
}

NRXCImageButton::NRXCImageButton(ktCWindow* parent, int id, int x, int y, int width, int height)
    : ktCButton(parent, id, BS_OWNERDRAW | WS_TABSTOP) {
  // Cleared before CreateAt, which makes the window.
  style &= ~DWORD(WS_BORDER);
  CreateAt(ktCWindowRect{x, y, width, height});
}

NRXCImageButton::NRXCImageButton(ktCWindow* parent, int id, int x, int y, const NRXCImageButtonCells& cells)
    : NRXCImageButton(parent, id, x, y, cells.width, cells.height) {
  // The delegated constructor has already created the window, so a button without a file still
  // exists but has no pictures, and DrawCell paints nothing for it.
  if (!*cells.file) return;
  std::string path;
  BuildDataPath(path, cells.file, kDataFolderBitmap);
  try {
    SetBitmaps(path.c_str(), cells.normal, cells.pushed, cells.disabled);
    if (cells.hasFocus && normalPicture) SetFocusBitmap(path.c_str(), cells.focus);
  } catch (ktCError* error) {
    // A failed load is reported and the button stays usable as an object; the two flags below are
    // set either way.
    ktCError::ShowAndDelete(error, parent ? parent->handle : nullptr);
  }
  holdAfterClick = cells.holdAfterClick;
  focusOnHover = cells.focusFollowsMouse ? 1 : 0;
}

void NRXCImageButton::DrawCell(DRAWITEMSTRUCT* item) {
  // After a release on a holdAfterClick button one draw is skipped, which leaves the previous
  // picture, usually the pushed one, on screen. The first draw is never skipped, because drawnOnce
  // is still false.
  if (!(clickMark && drawnOnce) && normalPicture && pushedPicture) {
    // The order must match the numbers ChooseImageButtonCell returns. The chosen entry is not
    // null: the test above covers the first two, and the last two are picked only when their
    // picture exists.
    ktCBitmap* cells[4] = {normalPicture, pushedPicture, disabledPicture, focusPicture};
    const UINT state = item->itemState;
    ktCBitmap* cell = cells[ChooseImageButtonCell(state & ODS_SELECTED, latched, state & ODS_DISABLED,
                                                  ignoreDisabled, disabledPicture != nullptr, state & ODS_FOCUS,
                                                  focusPicture != nullptr)];
    ktCDC dc(item->hDC);
    RECT source{0, 0, pictureRect.right - pictureRect.left, pictureRect.bottom - pictureRect.top};
    dc.DrawBitmap(0, 0, cell->Handle(), &source);
    currentCell = cell;
  }
  clickMark = false;
  drawnOnce = true;
}

void NRXCImageButton::OnDrawItem(DRAWITEMSTRUCT* item) {
  if (item) DrawCell(item);
}

int NRXCImageButton::OnMessage(ktCMessage* msg) {
  switch (msg->message) {
    case WM_ERASEBKGND:
      // Painting the last cell in place of a plain background avoids a flash before the next draw.
      // Until a first draw has set currentCell, the base class handles the message.
      if (currentCell) {
        RECT update{};
        if (!GetUpdateRect(handle, &update, FALSE)) return 0;
        ktCDC dc(reinterpret_cast<HDC>(msg->wParam));
        RECT source{0, 0, pictureRect.right - pictureRect.left, pictureRect.bottom - pictureRect.top};
        dc.DrawBitmap(0, 0, currentCell->Handle(), &source);
        // Keeps the area due for painting; FALSE asks for no further erase, which would bring this
        // message back.
        InvalidateRect(handle, &update, FALSE);
        msg->result = 1;
        return 1;
      }
      break;
    case WM_SHOWWINDOW:
      // Clicks made before the button appeared must not reach it.
      if (msg->wParam) {
        MSG pending;
        // The null window takes messages for every window of this thread, and the range covers
        // mouse moves and left, right and middle button messages, so all of these are dropped.
        while (PeekMessageA(&pending, nullptr, WM_MOUSEMOVE, WM_MBUTTONDBLCLK, PM_REMOVE)) {
        }
      }
      break;
    case WM_LBUTTONUP:
      // Set before the base class sees the release, so that a redraw it causes already finds the
      // mark.
      if (holdAfterClick) clickMark = true;
      break;
    default: break;
  }
  return ktCControl::OnMessage(msg);
}

NRXCCommandButton24::NRXCCommandButton24(ktCWindow* parent, int n, int id, int x, int y)
    : NRXCImageButton(parent, id, x, y, ImageButtonCells(NRXCImageButtonKind::kCommand24, n)) {}

void NRXCCommandButton24::OnDrawItem(DRAWITEMSTRUCT* item) {
  if (!item) return;
  DrawCell(item);
  if (!showNumber) return;
  // Room for any 32-bit int: the longest, -2147483648, takes 11 characters and the terminator.
  char text[16];
  std::snprintf(text, sizeof text, "%d", number);
  const int length = int(std::strlen(text));
  // Centring counts 7 pixels per character on the 24-pixel button: 12 gives w = 14 and c = 5. Four
  // characters give c = -2 and start left of the edge.
  const int w = 7 * length;
  const int c = (24 - w) / 2;
  auto* game = dynamic_cast<NRXCGame*>(theApp.dataObject);
  // Without a game object or font, the text uses the font already in the device context.
  HFONT font = game ? game->GetFont(4) : nullptr;
  HDC dc = item->hDC;
  HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF oldColor = SetTextColor(dc, RGB(0, 0, 0));
  // Four black copies, one pixel off diagonally, outline the white text at (c, 5), which must be
  // drawn last to lie on top.
  const int outline[4][2] = {{c - 1, 4}, {c + 1, 4}, {c - 1, 6}, {c + 1, 6}};
  for (const auto& at : outline) {
    RECT r{at[0], at[1], c + w - 1, 18};
    DrawTextA(dc, text, length, &r, DT_NOPREFIX);
  }
  SetTextColor(dc, RGB(255, 255, 255));
  RECT r{c, 5, c + w, 19};
  DrawTextA(dc, text, length, &r, DT_NOPREFIX);
  // The device context belongs to the caller, so its colour, mode and font are put back.
  SetTextColor(dc, oldColor);
  SetBkMode(dc, oldMode);
  if (old) SelectObject(dc, old);
}

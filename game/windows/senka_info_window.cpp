/*
 * Draws twelve figures for the view side into an off-screen bitmap and shows that bitmap. The same
 * picture is loaded twice: one copy stays clean and is laid over the canvas at the start of each
 * redraw, the other receives the text. Create sizes the window and draws the first figures, and
 * the refresh and reload messages draw them again from the running game. Painting and erasing only
 * copy the finished canvas, so they never touch the game state. Both bitmaps exist or neither
 * does, and the window owns them until its destructor.
 */
#include "game/windows/senka_info_window.h"

#include <algorithm>
#include <cstdio>

#include "classlib/app.h"
#include "classlib/bitmap.h"
#include "classlib/error.h"
#include "game/controls/main_window_messages.h"
#include "game/state/game.h"
#include "game/state/master/data_path.h"

namespace {

constexpr int kFigureFont = 2;  // 16 pixels

// Null when the application's data object is absent or of another type; DrawFigures then leaves
// the picture without figures.
NRXCGame* TheGame() { return dynamic_cast<NRXCGame*>(theApp.dataObject); }

// The picture of the folder; null when it cannot be read.
HBITMAP LoadPicture(const char* name) {
  std::string path;
  BuildDataPath(path, name, kDataFolderBitmap);
  ktCBitmap picture;
  try {
    picture.LoadFile(path.c_str(), 0);
  } catch (ktCError* error) {
    // The load error ends here, so the constructor has a null to test instead of an exception to
    // pass on.
    ktCError::Take(error);
    picture.Delete();
    return nullptr;
  }
  return picture.Handle();
}

}  // namespace

NRXCSenkaInfoWindow::NRXCSenkaInfoWindow(ktCWindow* parent)
    : NRXCToolPopupWindow(kClassName, parent, "戦果表", nrxc::kMsgCloseSenkaInfo, kClientWidth, kClientHeight) {
  style |= WS_CLIPSIBLINGS;
  // The captions are the picture's; without it the window shows nothing.
  canvas_ = LoadPicture("senka.bmp");
  clean_ = LoadPicture("senka.bmp");
  // A half-loaded pair is given up, so the other methods can take a non-null canvas to mean a
  // usable window.
  if (!canvas_ || !clean_) {
    if (canvas_) DeleteObject(canvas_);
    if (clean_) DeleteObject(clean_);
    canvas_ = clean_ = nullptr;
  }
}

NRXCSenkaInfoWindow::~NRXCSenkaInfoWindow() {
  if (canvas_) DeleteObject(canvas_);
  if (clean_) DeleteObject(clean_);
}

bool NRXCSenkaInfoWindow::Create() {
  if (!NRXCToolPopupWindow::Create()) return false;
  // The client area has the picture's size whatever the frame is.
  RECT frame{0, 0, kClientWidth, kClientHeight};
  // The styles are read back from the live window, so the border widths added are the ones it
  // really has. The left and top edges become negative, hence the subtraction below.
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrA(handle, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtrA(handle, GWL_EXSTYLE)));
  SetWindowPos(handle, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  DrawFigures();
  InvalidateRect(handle, nullptr, FALSE);
  UpdateWindow(handle);
  return true;
}

// The cap is applied before the cast to int, so 5,000,000,000 gives 999999999 instead of wrapping.
// Differences may be negative: 300 earned and 500 spent give -200, shown as dashes.
std::string NRXCSenkaInfoWindow::FormatFigure(int64_t value) {
  if (value < 0) return "--------";
  char text[32];
  std::snprintf(text, sizeof text, "%9d", static_cast<int>(std::min<int64_t>(value, 999999999)));
  return text;
}

// Four groups of three, each a total, the part to take off and the remainder. The side's record is
// read without a test, so v must be a valid side.
void NRXCSenkaInfoWindow::Figures(const NRXCGame& game, int v, int64_t out[kFigureCount]) {
  const int64_t limit = game.mapHeader.TurnLimit();
  const int64_t turn = game.Progress().turn;
  const NRXCSide* side = game.GetSide(v);
  // Capping the unsigned amounts at half the signed range keeps both casts non-negative and their
  // difference free of overflow.
  const int64_t income = static_cast<int64_t>(std::min<uint64_t>(side->fundsAtStart, INT64_MAX / 2));
  const int64_t spent = static_cast<int64_t>(std::min<uint64_t>(side->totalSpent, INT64_MAX / 2));
  const int64_t produced = side->unitsAtStart;
  const int64_t lost = side->unitsLost;
  int64_t buildings = 0, notHeld = 0;
  for (int i = 0; i < game.GetBuildingCount(); ++i) {
    ++buildings;
    const int owner = game.GetBuilding(i)->owner;  // side + 1, 0 none
    // The test for no owner comes first, so IsAllied is never asked about side -1. With 40
    // buildings, 10 ownerless and 12 held by sides not allied with v, the group reads 40, 22, 18.
    if (owner == 0 || (owner - 1 != v && !game.IsAllied(owner - 1, v))) ++notHeld;
  }
  const int64_t figures[kFigureCount] = {limit,    turn, limit - turn,   income,    spent,   income - spent,
                                         produced, lost, produced - lost, buildings, notHeld, buildings - notHeld};
  std::copy(figures, figures + kFigureCount, out);
}

void NRXCSenkaInfoWindow::DrawFigures() {
  if (!canvas_ || !clean_) return;
  HDC screen = GetDC(nullptr);
  HDC dst = CreateCompatibleDC(screen);
  HDC src = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  HGDIOBJ oldDst = SelectObject(dst, canvas_);
  HGDIOBJ oldSrc = SelectObject(src, clean_);
  // The text is drawn with a transparent background, so without this copy new digits would pile up
  // on the old ones.
  BitBlt(dst, 0, 0, kClientWidth, kClientHeight, src, 0, 0, SRCCOPY);
  const NRXCGame* game = TheGame();
  const int v = game ? game->GetViewSide() : -1;
  if (game && v >= 0 && v < nrxc::kSideCount) {
    int64_t figures[kFigureCount];
    Figures(*game, v, figures);
    SetBkMode(dst, TRANSPARENT);
    SetTextColor(dst, RGB(0, 0, 0));
    HGDIOBJ oldFont = SelectObject(dst, game->GetFont(kFigureFont));
    for (int i = 0; i < kFigureCount; ++i) {
      const std::string text = FormatFigure(figures[i]);
      // Left alignment is enough because the figures are already padded to nine characters.
      RECT r{133, kFigureTops[i], 205, kFigureTops[i] + 16};
      DrawTextA(dst, text.c_str(), -1, &r, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
    }
    SelectObject(dst, oldFont);
  }
  // GDI allows a bitmap in one memory DC at a time, so the canvas must be released here before
  // Paint can select it.
  SelectObject(src, oldSrc);
  SelectObject(dst, oldDst);
  DeleteDC(src);
  DeleteDC(dst);
}

void NRXCSenkaInfoWindow::Paint(HDC dc, const RECT& client) {
  if (!canvas_) {
    NRXCToolPopupWindow::Paint(dc, client);
    return;
  }
  HDC src = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(src, canvas_);
  BitBlt(dc, 0, 0, kClientWidth, kClientHeight, src, 0, 0, SRCCOPY);
  SelectObject(src, old);
  DeleteDC(src);
}

int NRXCSenkaInfoWindow::OnMessage(ktCMessage* msg) {
  switch (msg->message) {
    case nrxc::kMsgWindowRefresh:
    case nrxc::kMsgWindowReload:
      // Redrawn before the base class sees the message, so a repaint it causes already shows the
      // new figures.
      DrawFigures();
      return NRXCToolPopupWindow::OnMessage(msg);
    case WM_ERASEBKGND: {
      // The canvas behind the update rectangle, so nothing flashes grey.
      if (canvas_) {
        HDC dc = reinterpret_cast<HDC>(msg->wParam);
        RECT r{};
        GetClipBox(dc, &r);
        HDC src = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(src, canvas_);
        BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, src, r.left, r.top, SRCCOPY);
        SelectObject(src, old);
        DeleteDC(src);
      }
      // Tells Windows the background is done, so the class brush is not used.
      msg->result = 1;
      return 1;
    }
    case WM_RBUTTONDOWN: RequestClose(); return 1;
    case WM_RBUTTONUP: return 1;
    case WM_LBUTTONDOWN: SetWindowPos(handle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); return 1;
    default: return NRXCToolPopupWindow::OnMessage(msg);
  }
}

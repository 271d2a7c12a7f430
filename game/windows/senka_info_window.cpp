#include "game/windows/senka_info_window.h"

#include <algorithm>
#include <cstdio>

#include "classlib/app.h"
#include "classlib/bitmap.h"
#include "classlib/error.h"
#include "game/mainwin/main_window_messages.h"
#include "game/state/game.h"
#include "game/state/master/data_path.h"

namespace {

constexpr int kFigureFont = 2;  // 16 pixels
constexpr int kCaptionFont = 4;

NRXCGame* TheGame() { return dynamic_cast<NRXCGame*>(theApp.dataObject); }

// The picture of the folder; null when it cannot be read.
HBITMAP LoadPicture(const char* name) {
  std::string path;
  BuildDataPath(path, name, kDataFolderBitmap);
  ktCBitmap picture;
  try {
    picture.LoadFile(path.c_str(), 0);
  } catch (ktCError* error) {
    delete error;
    picture.Delete();
    return nullptr;
  }
  return picture.Handle();
}

// Without "senka.bmp" the window draws the captions of the picture itself,
// so that the figures keep their labels.
HBITMAP MakeCaptionedBackground(const NRXCGame* game) {
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, NRXCSenkaInfoWindow::kClientWidth, NRXCSenkaInfoWindow::kClientHeight);
  HDC dc = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all{0, 0, NRXCSenkaInfoWindow::kClientWidth, NRXCSenkaInfoWindow::kClientHeight};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
  SetBkMode(dc, TRANSPARENT);
  HGDIOBJ oldFont = game ? SelectObject(dc, game->GetFont(kCaptionFont)) : nullptr;
  static const char* const headings[4] = {"【ターン】", "【資金】", "【機数】", "【建物】"};
  static const char* const labels[12] = {"最大ターン", "現在ターン", "残りターン", "総収入",   "総支出", "残金",
                                         "生産機数",   "損失機数",   "残存機数",   "建物総数", "非占領", "占領"};
  for (int g = 0; g < 4; ++g) {
    RECT r{8, NRXCSenkaInfoWindow::kFigureTops[g * 3] - 22, 208, NRXCSenkaInfoWindow::kFigureTops[g * 3] - 6};
    SetTextColor(dc, RGB(0, 0, 128));
    DrawTextA(dc, headings[g], -1, &r, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
  }
  for (int i = 0; i < NRXCSenkaInfoWindow::kFigureCount; ++i) {
    const int y = NRXCSenkaInfoWindow::kFigureTops[i];
    RECT label{16, y, 130, y + 16};
    SetTextColor(dc, RGB(0, 0, 0));
    DrawTextA(dc, labels[i], -1, &label, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    RECT box{131, y - 1, 207, y + 17};
    FillRect(dc, &box, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    FrameRect(dc, &box, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
  }
  if (oldFont) SelectObject(dc, oldFont);
  SelectObject(dc, old);
  DeleteDC(dc);
  return bitmap;
}

}  // namespace

NRXCSenkaInfoWindow::NRXCSenkaInfoWindow(ktCWindow* parent)
    : NRXCToolPopupWindow(kClassName, parent, "戦果表", nrxc::kMsgCloseSenkaInfo, kClientWidth, kClientHeight) {
  style |= WS_CLIPSIBLINGS;
  canvas_ = LoadPicture("senka.bmp");
  clean_ = LoadPicture("senka.bmp");
  if (!canvas_ || !clean_) {
    if (canvas_) DeleteObject(canvas_);
    if (clean_) DeleteObject(clean_);
    canvas_ = MakeCaptionedBackground(TheGame());
    clean_ = MakeCaptionedBackground(TheGame());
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
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrA(handle, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtrA(handle, GWL_EXSTYLE)));
  SetWindowPos(handle, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  DrawFigures();
  InvalidateRect(handle, nullptr, FALSE);
  UpdateWindow(handle);
  return true;
}

std::string NRXCSenkaInfoWindow::FormatFigure(int64_t value) {
  if (value < 0) return "--------";
  char text[32];
  std::snprintf(text, sizeof text, "%9d", static_cast<int>(std::min<int64_t>(value, 999999999)));
  return text;
}

void NRXCSenkaInfoWindow::Figures(const NRXCGame& game, int v, int64_t out[kFigureCount]) {
  const int64_t limit = game.mapHeader.TurnLimit();
  const int64_t turn = game.Progress().turn;
  const NRXCSide* side = game.GetSide(v);
  const int64_t income = static_cast<int64_t>(std::min<uint64_t>(side->fundsAtStart, INT64_MAX / 2));
  const int64_t spent = static_cast<int64_t>(std::min<uint64_t>(side->totalSpent, INT64_MAX / 2));
  const int64_t produced = side->unitsAtStart;
  const int64_t lost = side->unitsLost;
  int64_t buildings = 0, notHeld = 0;
  for (int i = 0; i < game.GetBuildingCount(); ++i) {
    ++buildings;
    const int owner = game.GetBuilding(i)->owner;  // side + 1, 0 none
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
      RECT r{133, kFigureTops[i], 205, kFigureTops[i] + 16};
      DrawTextA(dst, text.c_str(), -1, &r, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
    }
    SelectObject(dst, oldFont);
  }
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
      DrawFigures();
      return NRXCToolPopupWindow::OnMessage(msg);
    case WM_ERASEBKGND: msg->result = 1; return 1;
    case WM_RBUTTONDOWN: RequestClose(); return 1;
    case WM_RBUTTONUP: return 1;
    case WM_LBUTTONDOWN: SetWindowPos(handle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); return 1;
    default: return NRXCToolPopupWindow::OnMessage(msg);
  }
}

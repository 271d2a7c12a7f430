#include "game/windows/think_progress_window.h"

#include <algorithm>
#include <cstdio>

#include "game/mainwin/main_window_messages.h"
#include "game/state/think_progress.h"

using namespace nrxc;

NRXCThinkProgressWindow::NRXCThinkProgressWindow(ktCWindow* owner, int kind)
    : ktCWindow(kClassName, owner, 0), kind_(kind) {
  // Owned, not a child: it floats over the map.
  style = WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS;
  exStyle = WS_EX_TOOLWINDOW;
  title = "思考中";
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
}

NRXCThinkProgressWindow::~NRXCThinkProgressWindow() = default;

bool NRXCThinkProgressWindow::Create() {
  RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (parent && parent->GetHandle()) GetWindowRect(parent->GetHandle(), &area);
  x = area.left + (area.right - area.left - kWidth) / 2;
  y = area.top + (area.bottom - area.top - kHeight) / 2;
  width = kWidth;
  height = kHeight;
  if (!ktCWindow::Create()) return false;
  ShowWindow(handle, SW_SHOWNOACTIVATE);
  UpdateWindow(handle);
  return true;
}

void NRXCThinkProgressWindow::SetPercent(int value) {
  percent_ = std::clamp(value, 0, 100);
  if (handle) InvalidateRect(handle, nullptr, FALSE);
}

void NRXCThinkProgressWindow::SetProgress(int percentage, int release) {
  SetPercent(percentage);
  if (!release) return;
  if (handle) UpdateWindow(handle);
  ReleaseThinkProgressWait();
}

int NRXCThinkProgressWindow::OnMessage(ktCMessage* msg) {
  switch (msg->message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(handle, &ps);
      Paint(dc);
      EndPaint(handle, &ps);
      msg->result = 0;
      return 1;
    }
    case kMsgThinkResume:
      paused_ = false;
      InvalidateRect(handle, nullptr, FALSE);
      return 1;
    case kMsgThinkPauseLook:
      paused_ = true;
      InvalidateRect(handle, nullptr, FALSE);
      return 1;
    default:
      return 0;
  }
}

void NRXCThinkProgressWindow::Paint(HDC dc) {
  RECT client;
  GetClientRect(handle, &client);
  FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
  const int w = client.right - 16;
  RECT bar{8, 8, 8 + w, 20};
  FrameRect(dc, &bar, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  RECT done{9, 9, 9 + (w - 2) * percent_.load() / 100, 19};
  HBRUSH blue = CreateSolidBrush(RGB(0, 64, 192));
  FillRect(dc, &done, blue);
  DeleteObject(blue);
  char text[64];
  std::snprintf(text, sizeof text, paused_ ? "一時停止中 %d%%" : "思考中 %d%%", percent_.load());
  SetBkMode(dc, TRANSPARENT);
  TextOutA(dc, 8, 24, text, static_cast<int>(std::char_traits<char>::length(text)));
}

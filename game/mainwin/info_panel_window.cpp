#include "game/mainwin/info_panel_window.h"

#include <cstdio>
#include <cstring>

#include "classlib/app.h"
#include "classlib/profile.h"
#include "game/mainwin/main_window_messages.h"
#include "game/state/game.h"

using namespace nrxc;

NRXCInfoPanelWindow::NRXCInfoPanelWindow(ktCWindow* owner) : ktCWindow(kClassName, owner, 0) {
  style = WS_CHILD | WS_CLIPSIBLINGS;
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  atLeft_ = ktCProfile("Environment", "LeftInfoPanel").ReadInt(1) == 1;
}

NRXCInfoPanelWindow::~NRXCInfoPanelWindow() = default;

bool NRXCInfoPanelWindow::Create() {
  x = 0;
  y = 0;
  width = kInfoPanelWidth;
  height = 0;
  return ktCWindow::Create();
}

void NRXCInfoPanelWindow::Resize(int clientWidth, int clientHeight, int show) {
  if (!handle) return;
  const int left = atLeft_ ? 0 : clientWidth - kInfoPanelWidth;
  MoveWindow(handle, left, 0, kInfoPanelWidth, clientHeight, TRUE);
  ShowWindow(handle, show ? SW_SHOW : SW_HIDE);
}

int NRXCInfoPanelWindow::OnMessage(ktCMessage* msg) {
  if (msg->message == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(handle, &ps);
    Paint(dc);
    EndPaint(handle, &ps);
    return 1;
  }
  // Every request of the panel renews what it shows.
  if (msg->message >= kMsgPanelFirst && msg->message <= kMsgPanelLast) {
    InvalidateRect(handle, nullptr, FALSE);
    return 1;
  }
  return 0;
}

void NRXCInfoPanelWindow::Paint(HDC dc) {
  RECT client;
  GetClientRect(handle, &client);
  HBRUSH back = CreateSolidBrush(RGB(32, 40, 56));
  FillRect(dc, &client, back);
  DeleteObject(back);
  auto* game = dynamic_cast<NRXCGame*>(theApp.dataObject);
  if (!game || !game->gameRunning) return;
  char text[64];
  std::snprintf(text, sizeof text, "ターン %d", int(game->Progress().turn));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(255, 255, 255));
  TextOutA(dc, 8, 8, text, static_cast<int>(std::strlen(text)));
}

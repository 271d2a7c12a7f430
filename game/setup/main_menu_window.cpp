#include "game/setup/main_menu_window.h"

#include <cstring>

NRXCMainMenuWindow::NRXCMainMenuWindow(ktCWindow* owner) : ktCWindow(kClassName, owner, 0) {
  style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
}

NRXCMainMenuWindow::~NRXCMainMenuWindow() = default;

bool NRXCMainMenuWindow::Create() {
  RECT client{0, 0, 0, 0};
  if (parent && parent->GetHandle()) GetClientRect(parent->GetHandle(), &client);
  x = 0;
  y = 0;
  width = client.right;
  height = client.bottom;
  return ktCWindow::Create();
}

void NRXCMainMenuWindow::Resize(int w, int h) {
  if (handle) MoveWindow(handle, 0, 0, w, h, TRUE);
}

int NRXCMainMenuWindow::OnMessage(ktCMessage* msg) {
  if (msg->message != WM_PAINT) return 0;
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(handle, &ps);
  Paint(dc);
  EndPaint(handle, &ps);
  return 1;
}

void NRXCMainMenuWindow::Paint(HDC dc) {
  RECT client;
  GetClientRect(handle, &client);
  HBRUSH back = CreateSolidBrush(RGB(8, 16, 40));
  FillRect(dc, &client, back);
  DeleteObject(back);
  HFONT font = CreateFontA(48, 0, 0, 0, FW_BOLD, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, "ＭＳ ゴシック");
  HGDIOBJ old = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(224, 224, 255));
  const char* title = "Varnholt2005";
  RECT band = client;
  band.bottom = client.bottom / 2;
  DrawTextA(dc, title, -1, &band, DT_CENTER | DT_BOTTOM | DT_SINGLELINE);
  SelectObject(dc, old);
  DeleteObject(font);
  SetTextColor(dc, RGB(160, 160, 200));
  RECT hint = client;
  hint.top = client.bottom / 2 + 16;
  const char* text = "ファイルメニューから新規ゲームを始めてください";
  DrawTextA(dc, text, -1, &hint, DT_CENTER | DT_TOP | DT_SINGLELINE);
}

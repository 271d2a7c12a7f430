#include "game/liveclash/live_clash.h"

#include <atomic>
#include <cstring>

#include "game/controls/main_window_messages.h"

using namespace nrxc;

namespace {

constexpr const char* kWindowClass = "NRXCLiveClashWindow";
constexpr UINT_PTR kShowTimer = 1;
constexpr int kWindowWidth = 320;
constexpr int kWindowHeight = 240;

struct Film {
  HWND windows[2] = {};
  HWND main = nullptr;
  std::atomic<bool> showing{false};
};
Film g_film;

void EndShow(bool notify) {
  if (!g_film.showing.exchange(false)) return;
  if (g_film.windows[0]) KillTimer(g_film.windows[0], kShowTimer);
  for (HWND w : g_film.windows)
    if (w) ShowWindow(w, SW_HIDE);
  if (notify && g_film.main) PostMessageA(g_film.main, kMsgBattleShowDone, 0, 0);
}

LRESULT CALLBACK FilmProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_TIMER:
      if (wParam == kShowTimer) EndShow(true);
      return 0;
    case kMsgBattleWindowClose:
      ShowWindow(window, SW_HIDE);
      return 0;
    case kMsgBattleWindowRewind:
      if (window == g_film.windows[0]) SetTimer(window, kShowTimer, kLiveClashShowMs, nullptr);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      RECT client;
      GetClientRect(window, &client);
      const bool attacker = window == g_film.windows[0];
      HBRUSH back = CreateSolidBrush(attacker ? RGB(96, 24, 24) : RGB(24, 32, 96));
      FillRect(dc, &client, back);
      DeleteObject(back);
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, RGB(255, 255, 255));
      const char* text = attacker ? "攻撃側" : "防御側";
      DrawTextA(dc, text, -1, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_CLOSE:
      // The film's windows close with the film, not on their own.
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

}  // namespace

void LiveClashInit(HINSTANCE instance, HWND mainWindow) {
  if (g_film.windows[0]) return;
  WNDCLASSA wc{};
  if (!GetClassInfoA(instance, kWindowClass, &wc)) {
    wc.lpfnWndProc = FilmProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = kWindowClass;
    RegisterClassA(&wc);
  }
  g_film.main = mainWindow;
  const int cx = GetSystemMetrics(SM_CXSCREEN) / 2, cy = GetSystemMetrics(SM_CYSCREEN) / 2;
  const char* titles[2] = {"攻撃側", "防御側"};
  for (int i = 0; i < 2; ++i) {
    const int left = i == 0 ? cx - kWindowWidth : cx;
    g_film.windows[i] = CreateWindowExA(WS_EX_TOOLWINDOW, kWindowClass, titles[i], WS_POPUP | WS_CAPTION, left,
                                        cy - kWindowHeight / 2, kWindowWidth, kWindowHeight, mainWindow, nullptr,
                                        instance, nullptr);
  }
}

bool LiveClashStart(const void*, int) {
  if (!g_film.windows[0]) return false;
  // The host dialog may start the show from another thread than the one
  // that owns the windows.
  for (HWND w : g_film.windows)
    if (w) {
      SendMessageA(w, kMsgBattleWindowRewind, 0, 0);
      ShowWindow(w, SW_SHOWNOACTIVATE);
      InvalidateRect(w, nullptr, TRUE);
    }
  // Told only once both windows are up, so that a watcher who sees the show
  // running also sees its windows.
  g_film.showing = true;
  return true;
}

void LiveClashTerm() {
  EndShow(false);
  for (HWND& w : g_film.windows) {
    if (w && IsWindow(w)) DestroyWindow(w);
    w = nullptr;
  }
  g_film.main = nullptr;
}

HWND LiveClashWindow(int which) { return which == 0 || which == 1 ? g_film.windows[which] : nullptr; }

bool LiveClashShowing() { return g_film.showing.load(); }

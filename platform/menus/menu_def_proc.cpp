// What the default window procedure does with menus: the menu bar under the
// mouse and from the keyboard (Alt, F10, Alt+letter), the system menu, the
// greyed close command, the class menu and the menus that go with a window.
#include <cctype>

#include "platform/core/layer_start.h"
#include "platform/menus/menu_loop.h"
#include "platform/menus/menu_store.h"
#include "platform/user/user_internal.h"

namespace plat::menus {
namespace {

// Alt went down and nothing else happened before it came up.
thread_local bool t_altAlone = false;

HWND TopOf(HWND hwnd) {
  HWND top = GetAncestor(hwnd, GA_ROOT);
  return top ? top : hwnd;
}

void ShowSystemMenu(HWND hwnd, POINT at) {
  HMENU sys = SystemMenuOf(hwnd, true);
  if (!sys) return;
  const UINT cmd = TrackPopup(sys, TPM_RETURNCMD, at, hwnd, true);
  if (cmd && IsWindow(hwnd)) PostMessageA(hwnd, WM_SYSCOMMAND, cmd, 0);
}

// A window made without a menu of its own gets its class's menu.
void LoadClassMenu(HWND hwnd) {
  using namespace plat::user;
  HINSTANCE instance = nullptr;
  LPCSTR name = nullptr;
  std::string text;
  {
    Lock lock(S().mutex);
    Window* w = FindLocked(hwnd);
    if (!w || (w->style & WS_CHILD) || w->menu || !w->cls || !w->cls->menuName) return;
    instance = w->cls->instance;
    if (IS_INTRESOURCE(w->cls->menuName)) {
      name = w->cls->menuName;
    } else {
      text = w->cls->menuName;
      name = text.c_str();
    }
  }
  HMENU menu = LoadMenuA(instance, name);
  if (!menu) return;
  Lock lock(S().mutex);
  Window* w = FindLocked(hwnd);
  if (w && !w->menu)
    w->menu = menu;
  else
    DestroyMenu(menu);
}

bool MenuDefProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  *result = 0;
  switch (msg) {
    case WM_NCCREATE: LoadClassMenu(hwnd); return false;
    case WM_NCDESTROY: {
      // A window takes its menu bar and its system menu with it.
      ForgetWindowMenus(hwnd);
      if (!(GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD))
        if (HMENU bar = GetMenu(hwnd)) DestroyMenu(bar);
      return false;
    }
    case WM_NCLBUTTONDOWN:
      if (wParam == HTMENU) {
        SendMessageA(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU + HTMENU, lParam);
        return true;
      }
      return wParam == HTCLOSE && CloseCommandDisabled(hwnd);
    case WM_NCRBUTTONUP:
      if (wParam != HTCAPTION) return false;
      ShowSystemMenu(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return true;
    case WM_SYSCOMMAND: {
      const WPARAM cmd = wParam & 0xFFF0;
      if (cmd == SC_CLOSE) return CloseCommandDisabled(hwnd);
      if (cmd == SC_MOUSEMENU) {
        TrackMenuBar(hwnd, true, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, 0);
        return true;
      }
      if (cmd == SC_KEYMENU) {
        if (lParam == ' ') {
          RECT wr;
          GetWindowRect(hwnd, &wr);
          ShowSystemMenu(hwnd, POINT{wr.left + GetSystemMetrics(SM_CXFRAME), wr.top + GetSystemMetrics(SM_CYCAPTION)});
        } else if (GetMenu(hwnd)) {
          TrackMenuBar(hwnd, false, POINT{0, 0}, static_cast<unsigned char>(lParam));
        }
        return true;
      }
      return false;
    }
    case WM_SYSKEYDOWN:
      if (wParam == VK_MENU) {
        if (!(lParam & (LPARAM(1) << 30))) t_altAlone = true;
        return true;
      }
      t_altAlone = false;
      if (wParam == VK_F10 && !(GetKeyState(VK_SHIFT) & 0x8000) && GetMenu(TopOf(hwnd))) {
        SendMessageA(TopOf(hwnd), WM_SYSCOMMAND, SC_KEYMENU, 0);
        return true;
      }
      return false;
    case WM_SYSKEYUP:
      if (wParam == VK_MENU && t_altAlone) {
        t_altAlone = false;
        if (GetMenu(TopOf(hwnd))) SendMessageA(TopOf(hwnd), WM_SYSCOMMAND, SC_KEYMENU, 0);
        return true;
      }
      return false;
    case WM_KEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: t_altAlone = false; return false;
    case WM_SYSCHAR:
      t_altAlone = false;
      if (!(lParam & (LPARAM(1) << 29))) return false;
      if (wParam == ' ' || GetMenu(TopOf(hwnd))) SendMessageA(TopOf(hwnd), WM_SYSCOMMAND, SC_KEYMENU, wParam);
      return true;
    default: return false;
  }
}

}  // namespace

// Called once as the layer starts (platform/core/layer_start.cpp).
void RegisterMenus() {
  plat::user::AddDefWindowProcExtension(MenuDefProc);
  RegisterPopupClass();
}

}  // namespace plat::menus

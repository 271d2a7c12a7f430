#include "classlib/window.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#include "classlib/app.h"
#include "classlib/profile.h"

namespace {

// The object ktCWindow::operator new allocated last on this thread; the
// constructor that runs next on the same thread claims it.
thread_local void* t_heapMarker = nullptr;

// Window lookups from any thread take turns; the property itself is written
// only on the user-interface thread.
std::mutex& LookupLock() {
  static std::mutex lock;
  return lock;
}

constexpr char kObjectProp[] = "w+";
constexpr char kPlacementSection[] = "WindowInfo";

int ReadPlacementKey(const std::string& name, const char* suffix, int defaultValue) {
  const std::string key = name + suffix;
  return ktCProfile(kPlacementSection, key.c_str()).ReadInt(defaultValue);
}

void WritePlacementKey(const std::string& name, const char* suffix, int value) {
  const std::string key = name + suffix;
  ktCProfile(kPlacementSection, key.c_str()).WriteInt(value);
}

BOOL CALLBACK CollectChild(HWND child, LPARAM out) {
  reinterpret_cast<std::vector<HWND>*>(out)->push_back(child);
  return TRUE;
}

}  // namespace

void* ktCWindow::operator new(std::size_t size) {
  void* p = ::operator new(size);
  t_heapMarker = p;
  return p;
}

void ktCWindow::operator delete(void* p) { ::operator delete(p); }

ktCWindow::ktCWindow(const char* name, ktCWindow* parentWindow, int controlId)
    : className(name ? name : ""), parent(parentWindow), id(controlId) {
  heapOwned = (t_heapMarker == this) ? 1 : 0;
  t_heapMarker = nullptr;
  windowClass.style = CS_CLASSDC | CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = DefWindowProcA;
  windowClass.hInstance = theApp.instance;
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  windowClass.lpszClassName = className.c_str();
  style = parent ? (WS_CHILD | WS_VISIBLE) : 0;
}

ktCWindow::~ktCWindow() {
  // The application keeps no pointer to a main window that is gone.
  if (theApp.mainWindow == this) theApp.mainWindow = nullptr;
  Detach(0);
}

void ktCWindow::Destroy() {
  if (handle) DestroyWindow(handle);
}

bool ktCWindow::Create() {
  WNDCLASSA existing{};
  if (!GetClassInfoA(windowClass.hInstance, className.c_str(), &existing) &&
      !GetClassInfoA(nullptr, className.c_str(), &existing)) {
    windowClass.lpszClassName = className.c_str();
    RegisterClassA(&windowClass);
  }
  HWND created = CreateWindowExA(exStyle, className.c_str(), title, style, x, y, width, height,
                                 parent ? parent->handle : nullptr, reinterpret_cast<HMENU>(static_cast<intptr_t>(id)),
                                 windowClass.hInstance, &createParam);
  if (created) Attach(created, 0);
  return handle != nullptr;
}

int ktCWindow::OnMessage(ktCMessage*) { return 0; }
int ktCWindow::OnCommand(ktCMessage*, int, int) { return 0; }
int ktCWindow::OnNotify(ktCMessage*, int, NMHDR*) { return 0; }
void ktCWindow::OnDrawItem(DRAWITEMSTRUCT*) {}

int ktCWindow::CreateAt(const ktCWindowRect& rect) {
  x = rect.x;
  y = rect.y;
  width = rect.width;
  height = rect.height;
  if (AttachDialogItem()) return 1;
  title = nullptr;
  return Create() ? 1 : 0;
}

int ktCWindow::CreateWithText(const char* text, const ktCWindowRect& rect) {
  x = rect.x;
  y = rect.y;
  width = rect.width;
  height = rect.height;
  if (AttachDialogItem()) return 1;
  title = text;
  return Create() ? 1 : 0;
}

int ktCWindow::AttachDialogItem() {
  if (handle) return 1;
  if (!parent || !parent->handle) return 0;
  HWND item = GetDlgItem(parent->handle, id);
  if (!item) return 0;
  Attach(item, 0);
  return 1;
}

void ktCWindow::Attach(HWND window, int noSubclass) {
  handle = window;
  SetPropA(window, kObjectProp, this);
  if (!noSubclass) {
    previousProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC));
    SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ktCWindow::WindowProc));
  }
}

void ktCWindow::Detach(int keepProcedure) {
  if (!handle) return;
  if (!keepProcedure && previousProc) {
    SetWindowLongPtrA(handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previousProc));
    previousProc = nullptr;
  }
  RemovePropA(handle, kObjectProp);
  handle = nullptr;
}

ktCWindow* ktCWindow::FromHandle(HWND window) {
  if (!window) return nullptr;
  std::lock_guard<std::mutex> guard(LookupLock());
  return static_cast<ktCWindow*>(GetPropA(window, kObjectProp));
}

int ktCWindow::Dispatch(ktCMessage* msg) {
  switch (msg->message) {
    case WM_NOTIFY: return OnNotify(msg, int(msg->wParam), reinterpret_cast<NMHDR*>(msg->lParam));
    case WM_COMMAND: return OnCommand(msg, LOWORD(msg->wParam), HIWORD(msg->wParam));
    default: return OnMessage(msg);
  }
}

LRESULT ktCWindow::HandleMessage(ktCMessage* msg) {
  // A handler may destroy the window, and with it a heap-owned object.
  const WNDPROC proc = previousProc;
  HWND window = handle;
  if (Dispatch(msg)) return msg->result;
  return CallWindowProcA(proc, window, msg->message, msg->wParam, msg->lParam);
}

LRESULT CALLBACK ktCWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  ktCWindow* object = FromHandle(window);
  if (!object) return DefWindowProcA(window, message, wParam, lParam);
  ktCMessage msg{message, wParam, lParam, 0};
  switch (message) {
    case WM_NCDESTROY: {
      // The last message, after every child has had its WM_DESTROY: children
      // may still read their parent object until then.
      const LRESULT result = object->HandleMessage(&msg);
      if (object->heapOwned)
        delete object;
      else
        object->Detach(0);
      return result;
    }
    case WM_DRAWITEM:
      if (DrawControlItem(window, reinterpret_cast<DRAWITEMSTRUCT*>(lParam))) return 1;
      break;
    case WM_SETCURSOR:
      if (ShowAppCursor()) return 1;
      break;
    case WM_MOUSEMOVE: ShowAppCursor(); break;
    default: break;
  }
  return object->HandleMessage(&msg);
}

bool ktCWindow::DrawControlItem(HWND window, DRAWITEMSTRUCT* item) {
  ktCWindow* control = item ? FromHandle(GetDlgItem(window, int(item->CtlID))) : nullptr;
  if (!control) return false;
  control->OnDrawItem(item);
  return true;
}

bool ktCWindow::ShowAppCursor() {
  if (!theApp.cursor) return false;
  ::SetCursor(theApp.cursor);
  return true;
}

int ktCWindow::MoveInWorkArea(int px, int py, int w, int h, int repaint, int mode) {
  RECT area{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
  const int L = area.left, T = area.top, R = area.right, B = area.bottom;
  const int ox = px, oy = py;
  switch (mode) {
    case 1:
      if (px < L) px = L;
      if (py < T) py = T;
      if (px + w > R) px = (R - w > L) ? R - w : L;
      if (py + h > B) py = (B - h > T) ? B - h : T;
      break;
    case 2:
      if (px < L)
        px = L;
      else if (px >= R)
        px = R - 1;
      if (py < T)
        py = T;
      else if (py >= B)
        py = B - 1;
      break;
    case 3: {
      auto inside = [&](int cx, int cy) { return L <= cx && cx < R && T <= cy && cy < B; };
      if (!inside(px, py) && !inside(px + w - 1, py) && !inside(px, py + h - 1) && !inside(px + w - 1, py + h - 1)) {
        px = L;
        py = T;
      }
      break;
    }
    default: break;
  }
  MoveWindow(handle, px, py, w, h, repaint);
  return (px != ox || py != oy) ? 1 : 0;
}

void ktCWindow::SavePlacement(const char* name) {
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  GetWindowPlacement(handle, &wp);
  const std::string n = name ? name : "";
  WritePlacementKey(n, "WindowZoomed", wp.showCmd == SW_SHOWMAXIMIZED ? 1 : 0);
  WritePlacementKey(n, "WindowIconic", wp.showCmd == SW_SHOWMINIMIZED ? 1 : 0);
  WritePlacementKey(n, "WindowPosLeft", wp.rcNormalPosition.left);
  WritePlacementKey(n, "WindowPosTop", wp.rcNormalPosition.top);
  WritePlacementKey(n, "WindowPosRight", wp.rcNormalPosition.right);
  WritePlacementKey(n, "WindowPosBottom", wp.rcNormalPosition.bottom);
}

void ktCWindow::RestorePlacement(const char* name, int withSize, int show) {
  const std::string n = name ? name : "";
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  wp.showCmd = SW_SHOWNORMAL;
  bool complete = true;
  const int zoomed = ReadPlacementKey(n, "WindowZoomed", -1);
  if (zoomed == -1) complete = false;
  if (zoomed == 1) wp.showCmd = SW_SHOWMAXIMIZED;
  const int iconic = ReadPlacementKey(n, "WindowIconic", -1);
  if (iconic == -1) complete = false;
  if (iconic == 1) wp.showCmd = SW_SHOWMINIMIZED;
  const int left = ReadPlacementKey(n, "WindowPosLeft", -1);
  const int top = ReadPlacementKey(n, "WindowPosTop", -1);
  if (left == -1 || top == -1) complete = false;
  int right, bottom;
  if (withSize == 1) {
    right = ReadPlacementKey(n, "WindowPosRight", -1);
    bottom = ReadPlacementKey(n, "WindowPosBottom", -1);
    if (right == -1 || bottom == -1) complete = false;
  } else {
    RECT now{};
    GetWindowRect(handle, &now);
    right = left + (now.right - now.left);
    bottom = top + (now.bottom - now.top);
  }
  if (complete) {
    if (show == 0) wp.showCmd = SW_HIDE;
    wp.rcNormalPosition = RECT{left, top, right, bottom};
    SetWindowPlacement(handle, &wp);
  } else {
    ShowWindow(handle, show == 1 ? SW_SHOW : SW_HIDE);
  }
}

int ktCWindow::GetFixedPointText(int scale) {
  char text[256] = {};
  GetWindowTextA(handle, text, sizeof text);
  const char* dot = std::strchr(text, '.');
  const int whole = std::atoi(text);
  // The sign belongs to the whole number; "-0.5" is negative too.
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  const bool negative = whole < 0 || (*p == '-');
  long long value = (whole < 0 ? -static_cast<long long>(whole) : whole) * static_cast<long long>(scale);
  if (dot) value += std::abs(std::atoi(dot + 1));
  return static_cast<int>(negative ? -value : value);
}

void ktCWindow::SetFixedPointText(int value, int scale) {
  char text[64];
  const char* format = scale == 1000 ? "%d.%03d" : scale == 100 ? "%d.%02d" : scale == 10 ? "%d.%01d" : nullptr;
  if (format)
    std::snprintf(text, sizeof text, format, value / scale, std::abs(value % scale));
  else
    std::snprintf(text, sizeof text, "%d", value);
  SetWindowTextA(handle, text);
}

HWND ktCWindow::FindChildByClass(const char* name) {
  std::vector<HWND> children;
  GetChildWindows(children);
  const size_t length = name ? std::strlen(name) : 0;
  for (HWND child : children) {
    char buffer[256] = {};
    const int n = GetClassNameA(child, buffer, 255);
    if (size_t(n) == length && std::memcmp(buffer, name, length) == 0) return child;
  }
  return nullptr;
}

void ktCWindow::GetChildWindows(std::vector<HWND>& out) {
  if (handle) EnumChildWindows(handle, CollectChild, reinterpret_cast<LPARAM>(&out));
}

ktCFrameWindow::ktCFrameWindow(const char* name) : ktCWindow(name, nullptr, 0) {
  style = WS_OVERLAPPEDWINDOW;
  if (!windowClass.hIcon) windowClass.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
}

ktCFrameWindow::~ktCFrameWindow() { PostQuitMessage(0); }

int ktCFrameWindow::OnMessage(ktCMessage*) { return 0; }

ktCAttachedWindow::ktCAttachedWindow(HWND window) : ktCWindow("", nullptr, 0) {
  x = y = width = height = 0;
  Attach(window, 0);
  // Found by FromHandle, but the window's messages stay with its own procedure.
  SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previousProc));
}

ktCAttachedWindow::~ktCAttachedWindow() = default;

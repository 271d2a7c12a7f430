/*
 * Gives the picture windows their shared plumbing: loading a bitmap, sizing and placing the
 * window, painting pieces of the picture, and answering the messages they have in common. A window
 * passes its messages to AnswerPictureWindowMessage, which goes through PaintPicturePiece or
 * EraseWithPicturePiece to DrawPicturePiece, where an NRXCPictureDC holds the bitmap for one copy.
 * The two guard classes put back in their destructors what their constructors changed, so their
 * scope decides how long the change lasts.
 */
#include "game/windows/picture_window_support.h"

#include <algorithm>
#include <string>

#include "classlib/app.h"
#include "classlib/bitmap.h"
#include "classlib/error.h"
#include "classlib/window.h"
#include "game/state/game.h"
#include "game/state/master/data_path.h"

std::unique_ptr<ktCBitmap> LoadPlayPicture(const char* name) {
  std::string path;
  BuildDataPath(path, name, kDataFolderBitmap);
  auto picture = std::make_unique<ktCBitmap>();
  // Errors are thrown as pointers and end here, so a caller has only the null result to check.
  try {
    picture->LoadFile(path.c_str(), 0);
  } catch (ktCError* e) {
    ktCError::Take(e);
    return nullptr;
  }
  if (!picture->Handle()) return nullptr;
  return picture;
}

SIZE OuterSizeForClient(HWND window, int width, int height) {
  RECT frame{0, 0, width, height};
  // The FALSE says that the window has no menu bar; the frame is taken from the styles the window
  // has at this moment.
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtrA(window, GWL_EXSTYLE)));
  return SIZE{frame.right - frame.left, frame.bottom - frame.top};
}

void CentreOnParent(ktCWindow& window, HWND parent, int width, int height) {
  RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (parent) {
    GetClientRect(parent, &area);
    // GetClientRect answers in client coordinates. The rectangle is passed as two points to turn
    // both corners into screen coordinates, which the centring below needs.
    MapWindowPoints(parent, nullptr, reinterpret_cast<POINT*>(&area), 2);
  }
  const int x = area.left + (area.right - area.left - width) / 2;
  const int y = area.top + (area.bottom - area.top - height) / 2;
  window.MoveInWorkArea(x, y, width, height, 0, 1);
}

NRXCPictureDC::NRXCPictureDC(HBITMAP picture) {
  if (!picture) return;
  dc_ = CreateCompatibleDC(nullptr);
  // A bitmap can be selected into only one DC at a time. When the selection fails, old_ stays null
  // and the object tests false.
  if (dc_) old_ = SelectObject(dc_, picture);
}

NRXCPictureDC::~NRXCPictureDC() {
  if (!dc_) return;
  // The picture must leave the DC before the DC goes, since its owner still uses the bitmap.
  if (old_) SelectObject(dc_, old_);
  DeleteDC(dc_);
}

void DrawPicturePiece(HDC dest, int x, int y, HBITMAP source, int sx, int sy, int width, int height, bool keyed) {
  if (!dest || !source || width <= 0 || height <= 0) return;
  NRXCPictureDC from(source);
  if (!from) return;
  if (keyed)
    TransparentBlt(dest, x, y, width, height, from.dc(), sx, sy, width, height, RGB(255, 0, 255));
  else
    BitBlt(dest, x, y, width, height, from.dc(), sx, sy, SRCCOPY);
}

void DrawPlayText(HDC dc, const RECT& box, const char* text, COLORREF color, HFONT font, UINT format) {
  if (!dc || !text) return;
  HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF oldColor = SetTextColor(dc, color);
  // DrawTextA takes a rectangle it may write to, so it gets a copy of the caller's box.
  RECT r = box;
  DrawTextA(dc, text, -1, &r, DT_NOPREFIX | DT_SINGLELINE | format);
  SetTextColor(dc, oldColor);
  SetBkMode(dc, oldMode);
  if (oldFont) SelectObject(dc, oldFont);
}

bool PaintPicturePiece(HWND window, HBITMAP picture, int sx, int sy) {
  // Returning before BeginPaint leaves the update region as it is for the default handling.
  if (!picture) return false;
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(window, &ps);
  RECT client{};
  GetClientRect(window, &client);
  DrawPicturePiece(dc, 0, 0, picture, sx, sy, client.right, client.bottom);
  EndPaint(window, &ps);
  return true;
}

bool EraseWithPicturePiece(HWND window, HDC dc, HBITMAP picture, int sx, int sy) {
  if (!picture) return false;
  RECT update{};
  // Only the part to be repainted is copied, with the source moved by the same offset. With sx 100
  // and an update area from (10, 20) to (50, 60), 40 by 40 pixels come from (110, 20).
  if (!GetUpdateRect(window, &update, FALSE) || IsRectEmpty(&update)) GetClientRect(window, &update);
  DrawPicturePiece(dc, update.left, update.top, picture, sx + update.left, sy + update.top,
                   update.right - update.left, update.bottom - update.top);
  return true;
}

void DrawUnitIconOver(const NRXCGame& game, HDC dc, int x, int y, int side, int weaponId) {
  try {
    game.DrawUnitIcon(dc, x, y, side, weaponId, 1);
  } catch (ktCError* e) {
    ktCError::Take(e);
  }
}

void DrawTerrainTileOver(const NRXCGame& game, HDC dc, int x, int y, int col, int row) {
  try {
    game.DrawTerrainTile32(dc, x, y, col, row);
  } catch (ktCError* e) {
    ktCError::Take(e);
  }
}

HWND MakeDialogControl(HWND dialog, const char* cls, const char* text, DWORD style, int x, int y, int w, int h, int id,
                       HFONT font) {
  // For a child window the menu argument carries the control id.
  HWND control = CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, dialog,
                                 reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), theApp.instance, nullptr);
  if (control && font) SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
  return control;
}

MainWindowDisabled::MainWindowDisabled(ktCWindow* main) : main_(main ? main->GetHandle() : nullptr) {
  // EnableWindow returns nonzero when the window was already disabled. A nested guard therefore
  // remembers "disabled" and does not enable the window too early.
  if (main_) wasEnabled_ = !EnableWindow(main_, FALSE);
}

MainWindowDisabled::~MainWindowDisabled() {
  if (main_) EnableWindow(main_, wasEnabled_ ? TRUE : FALSE);
}

// The answer 0 means the message is one of these but there was no picture to draw, while -1 leaves
// the message entirely to the caller.
int AnswerPictureWindowMessage(HWND window, ktCMessage* msg, HBITMAP picture, int sx) {
  switch (msg->message) {
    case WM_PAINT:
      return PaintPicturePiece(window, picture, sx, 0) ? 1 : 0;
    case WM_ERASEBKGND:
      if (!EraseWithPicturePiece(window, reinterpret_cast<HDC>(msg->wParam), picture, sx, 0)) return 0;
      msg->result = 1;
      return 1;
    case WM_MOVING:
      ClampRectToWorkArea(reinterpret_cast<RECT*>(msg->lParam));
      msg->result = 1;
      return 1;
    default:
      return -1;
  }
}

bool IsCloseOrRightClick(const ktCMessage& msg) {
  switch (msg.message) {
    case WM_CLOSE:
    case WM_RBUTTONDOWN: return true;
    // The low word of a parent notification holds the child's event.
    case WM_PARENTNOTIFY: return LOWORD(msg.wParam) == WM_RBUTTONDOWN;
    default: return false;
  }
}

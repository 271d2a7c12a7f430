/*
 * Helps windows and dialogs that use a bitmap as their background: it loads and places them,
 * paints them and answers their common messages. A dialog's message goes first to the answers
 * shared by all picture windows and then to the optional ones its settings switch on; -1 tells the
 * caller that nothing here dealt with it. Copying from a bitmap goes through DrawPicturePiece,
 * which selects the source into a short-lived DC, so that bitmap must not be selected elsewhere at
 * the time.
 */
#include "game/controls/picture_window_support.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "classlib/app.h"
#include "classlib/bitmap.h"
#include "classlib/button.h"
#include "classlib/error.h"
#include "classlib/window.h"
#include "game/state/game.h"
#include "game/state/master/data_path.h"
#include "game/state/pictures/game_pictures.h"

// A load that throws and one that leaves no bitmap handle both give null, so callers have a single
// failure to test.
std::unique_ptr<ktCBitmap> LoadPlayPicture(const char* name) {
  std::string path;
  BuildDataPath(path, name, kDataFolderBitmap);
  auto picture = std::make_unique<ktCBitmap>();
  try {
    picture->LoadFile(path.c_str(), 0);
  } catch (ktCError* e) {
    ktCError::Take(e);
    return nullptr;
  }
  if (!picture->Handle()) return nullptr;
  return picture;
}

// Reads the window's current styles, so they must be final before the call. The FALSE means no
// menu bar is allowed for.
SIZE OuterSizeForClient(HWND window, int width, int height) {
  RECT frame{0, 0, width, height};
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtrA(window, GWL_EXSTYLE)));
  return SIZE{frame.right - frame.left, frame.bottom - frame.top};
}

POINT CentredOnOwner(HWND owner, int width, int height) {
  RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  // A minimised owner has no useful client area, so the whole primary screen serves instead. The
  // two corners are then mapped to screen coordinates: for an owner spanning 100 to 900, a width
  // of 200 gives x = 100 + (800 - 200) / 2 = 400.
  if (owner && !IsIconic(owner)) {
    GetClientRect(owner, &area);
    MapWindowPoints(owner, nullptr, reinterpret_cast<POINT*>(&area), 2);
  }
  return POINT{area.left + (area.right - area.left - width) / 2, area.top + (area.bottom - area.top - height) / 2};
}

void CentreOnParent(ktCWindow& window, HWND parent, int width, int height) {
  RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (parent) {
    GetClientRect(parent, &area);
    MapWindowPoints(parent, nullptr, reinterpret_cast<POINT*>(&area), 2);
  }
  const int x = area.left + (area.right - area.left - width) / 2;
  const int y = area.top + (area.bottom - area.top - height) / 2;
  // The centre is only the wanted position; the move goes through the window's own work area
  // method.
  window.MoveInWorkArea(x, y, width, height, 0, 1);
}

NRXCPictureDC::NRXCPictureDC(HBITMAP picture) {
  // With no picture no DC is made, which is why users test the object before drawing.
  if (!picture) return;
  dc_ = CreateCompatibleDC(nullptr);
  if (dc_) old_ = SelectObject(dc_, picture);
}

NRXCPictureDC::~NRXCPictureDC() {
  if (!dc_) return;
  // The bitmap must leave the DC before its owner can delete it or select it into another.
  if (old_) SelectObject(dc_, old_);
  DeleteDC(dc_);
}

void DrawPicturePiece(HDC dest, int x, int y, HBITMAP source, int sx, int sy, int width, int height, bool keyed) {
  if (!dest || !source || width <= 0 || height <= 0) return;
  NRXCPictureDC from(source);
  if (!from) return;
  // Keyed copies skip pure magenta pixels. Source and target sizes are equal, so neither call
  // scales.
  if (keyed)
    TransparentBlt(dest, x, y, width, height, from.dc(), sx, sy, width, height, RGB(255, 0, 255));
  else
    BitBlt(dest, x, y, width, height, from.dc(), sx, sy, SRCCOPY);
}

void DrawItemOffScreen(const DRAWITEMSTRUCT& item, int width, int height, const std::function<void(HDC)>& draw) {
  HBITMAP picture = CreateCompatibleBitmap(item.hDC, width, height);
  if (!picture) return;
  {
    // This inner scope ends the DC before DrawPicturePiece selects the same bitmap again and
    // DeleteObject frees it. The callback draws with 0, 0 as the item's corner, on black, and the
    // finished item reaches the screen in one copy, without flicker.
    NRXCPictureDC dc(picture);
    if (!dc) {
      DeleteObject(picture);
      return;
    }
    RECT all{0, 0, width, height};
    FillRect(dc.dc(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    draw(dc.dc());
  }
  DrawPicturePiece(item.hDC, item.rcItem.left, item.rcItem.top, picture, 0, 0, width, height);
  DeleteObject(picture);
}

void DrawPlayText(HDC dc, const RECT& box, const char* text, COLORREF color, HFONT font, UINT format) {
  if (!dc || !text) return;
  // The DC belongs to the caller, so font, background mode and text colour are all put back
  // afterwards.
  HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF oldColor = SetTextColor(dc, color);
  RECT r = box;
  DrawTextA(dc, text, -1, &r, DT_NOPREFIX | DT_SINGLELINE | format);
  SetTextColor(dc, oldColor);
  SetBkMode(dc, oldMode);
  if (oldFont) SelectObject(dc, oldFont);
}

bool PaintPicturePiece(HWND window, HBITMAP picture, int sx, int sy) {
  // Returning before BeginPaint leaves the update region pending, so another handler can still
  // paint.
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
  // With no update rectangle pending, the whole client area is erased. The picture offset moves
  // with the rectangle: an update at 30, 40 copies from sx + 30, sy + 40, so the background stays
  // aligned.
  if (!GetUpdateRect(window, &update, FALSE) || IsRectEmpty(&update)) GetClientRect(window, &update);
  DrawPicturePiece(dc, update.left, update.top, picture, sx + update.left, sy + update.top,
                   update.right - update.left, update.bottom - update.top);
  return true;
}

bool EraseUpdateFromPicture(HWND window, HDC dc, HBITMAP picture, RECT& update) {
  // Has no client area fallback: without a pending update it draws nothing and returns false. On
  // success the caller gets the rectangle back in update, to draw on top of it.
  if (!picture || !GetUpdateRect(window, &update, FALSE)) return false;
  DrawPicturePiece(dc, update.left, update.top, picture, update.left, update.top, update.right - update.left,
                   update.bottom - update.top);
  return true;
}

void DrawUnitIconOver(const NRXCGame& game, HDC dc, int x, int y, int side, int weaponId) {
  // A failed icon is skipped so that the rest of the caller's painting goes on.
  try {
    game.Pictures().DrawUnitIcon(dc, x, y, side, weaponId, 1);
  } catch (ktCError* e) {
    ktCError::Take(e);
  }
}

void DrawTerrainTileOver(const NRXCGame& game, HDC dc, int x, int y, int col, int row) {
  try {
    game.Pictures().DrawTerrainTile32(dc, x, y, col, row);
  } catch (ktCError* e) {
    ktCError::Take(e);
  }
}

HWND MakeDialogControl(HWND dialog, const char* cls, const char* text, DWORD style, int x, int y, int w, int h, int id,
                       HFONT font) {
  // For a child window the menu argument carries the control's id. The font is only lent to the
  // control, so it must outlive it.
  HWND control = CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, dialog,
                                 reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), theApp.instance, nullptr);
  if (control && font) SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
  return control;
}

MainWindowDisabled::MainWindowDisabled(ktCWindow* main) : main_(main ? main->GetHandle() : nullptr) {
  // EnableWindow returns nonzero if the window was already disabled. With nested objects the inner
  // one thus restores the disabled state, and only the outermost enables the window again.
  if (main_) wasEnabled_ = !EnableWindow(main_, FALSE);
}

MainWindowDisabled::~MainWindowDisabled() {
  if (main_) EnableWindow(main_, wasEnabled_ ? TRUE : FALSE);
}

int AnswerMovingInWorkArea(ktCMessage* msg) {
  // WM_MOVING passes the drag rectangle by pointer, so changing it in place changes where the
  // window goes.
  if (msg->lParam) ClampRectToWorkArea(reinterpret_cast<RECT*>(msg->lParam));
  msg->result = 1;
  return 1;
}

int AnswerPictureWindowMessage(HWND window, ktCMessage* msg, HBITMAP picture, int sx) {
  switch (msg->message) {
    case WM_PAINT:
      // Without a picture the paint and erase cases answer 0, not -1, so
      // AnswerPictureDialogMessage returns at once and skips its own cases.
      return PaintPicturePiece(window, picture, sx, 0) ? 1 : 0;
    case WM_ERASEBKGND:
      if (!EraseWithPicturePiece(window, reinterpret_cast<HDC>(msg->wParam), picture, sx, 0)) return 0;
      msg->result = 1;
      return 1;
    case WM_MOVING:
      return AnswerMovingInWorkArea(msg);
    default:
      return -1;
  }
}

void EnableDialogItem(HWND dialog, int id, bool on) {
  if (HWND item = GetDlgItem(dialog, id)) EnableWindow(item, on ? TRUE : FALSE);
}

void LatchDialogButton(HWND dialog, int id, bool on) {
  // A missing item, or one that is not a ktCButton, ends up null here and is ignored.
  auto* b = dynamic_cast<ktCButton*>(ktCWindow::FromHandle(GetDlgItem(dialog, id)));
  if (!b) return;
  b->latched = on ? 1 : 0;
  InvalidateRect(b->GetHandle(), nullptr, FALSE);
}

int AnswerPictureDialogMessage(ktCWindow& dialog, ktCMessage* msg, HBITMAP picture, const std::function<void(int)>& end,
                               const NRXCPictureDialogAnswers& answers) {
  if (const int answered = AnswerPictureWindowMessage(dialog.GetHandle(), msg, picture); answered >= 0) return answered;
  switch (msg->message) {
    case WM_NCHITTEST:
      if (!answers.dragByAnyPoint) return -1;
      // Reporting a caption hit lets Windows drag the dialog from this point. Right clicks there
      // then arrive as non-client messages, which is why the next cases exist.
      msg->result = HTCAPTION;
      return 1;
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONUP:
      // Only one half of the click ends the dialog: with endOnRightRelease set the press gives -1
      // and the release ends it, otherwise the reverse.
      if (!answers.dragByAnyPoint || answers.endOnRightRelease != (msg->message == WM_NCRBUTTONUP)) return -1;
      end(0);
      return 1;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      if (answers.endOnRightRelease != (msg->message == WM_RBUTTONUP)) return -1;
      end(0);
      return 1;
    case WM_CLOSE:
      end(0);
      return 1;
    case WM_PARENTNOTIFY:
      // A right click on a child goes to the child, and the parent learns of it only through this
      // notice. It reports presses, so endOnRightRelease plays no part.
      if (!answers.endOnChildRightClick || LOWORD(msg->wParam) != WM_RBUTTONDOWN) return -1;
      end(0);
      return 1;
    case WM_CTLCOLORBTN:
      if (!answers.transparentButtons) return -1;
      // The null brush paints nothing, so the picture stays visible behind the buttons. Being a
      // stock object, it needs no deletion.
      msg->result = reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
      return 1;
    case WM_DESTROY:
      if (!answers.placement) return -1;
      // The window still exists during WM_DESTROY, so its position can still be read.
      dialog.SavePlacement(answers.placement);
      return 0;
    default:
      return -1;
  }
}

void DrawTroopGauges(HDC dc, int x0, HBITMAP badges, int experience, int fuel, int fatigue, HBRUSH blocks, HFONT font) {
  // Badges run right to left in the sheet: level 0 is at x 320, level 5 at 240.
  DrawPicturePiece(dc, x0, 6, badges, 320 - 16 * ExperienceLevel(experience), 54, 16, 16);
  const int p = ExperienceProgress(experience);
  // Each full ten of progress is a block 6 pixels wide, 8 apart, and the remainder a narrower one.
  // With x0 = 0, progress 37 fills 25-31, 33-39 and 41-47, then 49-53, as 6 * 7 / 10 is 4. A
  // remainder of 1 rounds down to no width.
  for (int b = 0; b < p / 10; ++b) {
    RECT r{x0 + 25 + 8 * b, 10, x0 + 31 + 8 * b, 20};
    FillRect(dc, &r, blocks);
  }
  if (p % 10 > 0) {
    const int b = p / 10;
    RECT r{x0 + 25 + 8 * b, 10, x0 + 25 + 8 * b + 6 * (p % 10) / 10, 20};
    FillRect(dc, &r, blocks);
  }
  char text[16];
  std::snprintf(text, sizeof text, "%3d", fuel);
  DrawPlayText(dc, RECT{x0, 27, x0 + 22, 39}, text, RGB(255, 255, 255), font, DT_CENTER);
  std::snprintf(text, sizeof text, "%3d", fatigue);
  DrawPlayText(dc, RECT{x0 + 57, 27, x0 + 79, 39}, text, RGB(255, 255, 255), font, DT_CENTER);
}

bool IsCloseOrRightClick(const ktCMessage& msg) {
  switch (msg.message) {
    case WM_CLOSE:
    case WM_RBUTTONDOWN: return true;
    // Catches right presses on child controls, which the window itself does not receive as
    // WM_RBUTTONDOWN.
    case WM_PARENTNOTIFY: return LOWORD(msg.wParam) == WM_RBUTTONDOWN;
    default: return false;
  }
}

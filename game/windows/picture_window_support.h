// What the captionless picture windows of play share: their pictures from
// the bitmap folder (a missing one is dropped without a message), drawing
// into a picture through a memory DC, and their placement over the parent.
#pragma once
#include <memory>

#include "windows.h"

class ktCBitmap;
class ktCWindow;
struct ktCMessage;
class NRXCGame;

// The picture of the bitmap folder, or null when it cannot be loaded.
std::unique_ptr<ktCBitmap> LoadPlayPicture(const char* name);

// Keeps a window rectangle of a WM_MOVING reachable: its top at least 20
// pixels above the bottom of the work area, its bottom at least 20 below the
// screen top, its left at least 20 left of the work area's right edge and its
// right at least 30 right of the screen's left edge. The size never changes.
// One definition serves every window: the main window's placement code.
void ClampRectToWorkArea(RECT* rect);

// Places `window` with the outer size (width, height) centred on the client
// area of `parent` (the screen when there is none) and inside the work area.
void CentreOnParent(ktCWindow& window, HWND parent, int width, int height);

// The outer size of a window whose client area is (width, height).
SIZE OuterSizeForClient(HWND window, int width, int height);

// A child control of a window laid out in code, in the given font (none:
// the system's).
HWND MakeDialogControl(HWND dialog, const char* cls, const char* text, DWORD style, int x, int y, int w, int h, int id,
                       HFONT font);

// The close box, or a right click on the window or (through the parent
// notification) on one of its children: what ends a dialog as a cancel.
bool IsCloseOrRightClick(const ktCMessage& msg);

// Disables the main window while a modal window runs, and gives back the
// state it had.
class MainWindowDisabled {
 public:
  explicit MainWindowDisabled(ktCWindow* main);
  ~MainWindowDisabled();
  MainWindowDisabled(const MainWindowDisabled&) = delete;
  MainWindowDisabled& operator=(const MainWindowDisabled&) = delete;

 private:
  HWND main_;
  bool wasEnabled_ = true;
};

// A memory DC with a picture selected, restored and freed at the end.
class NRXCPictureDC {
 public:
  explicit NRXCPictureDC(HBITMAP picture);
  ~NRXCPictureDC();
  NRXCPictureDC(const NRXCPictureDC&) = delete;
  NRXCPictureDC& operator=(const NRXCPictureDC&) = delete;
  HDC dc() const { return dc_; }
  explicit operator bool() const { return dc_ != nullptr && old_ != nullptr; }

 private:
  HDC dc_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

// Copies a piece of `source` to (x, y) of `dest`; with `keyed` the magenta
// pixels are left out. Nothing happens for a null source.
void DrawPicturePiece(HDC dest, int x, int y, HBITMAP source, int sx, int sy, int width, int height,
                      bool keyed = false);

// Text in a rectangle with DrawTextA (DT_NOPREFIX | DT_SINGLELINE plus
// `format`), transparent, in the colour, with the font.
void DrawPlayText(HDC dc, const RECT& box, const char* text, COLORREF color, HFONT font, UINT format);

// WM_PAINT and WM_ERASEBKGND of a window that shows one picture piece at
// its client origin; false when there is no picture (default handling).
bool PaintPicturePiece(HWND window, HBITMAP picture, int sx, int sy);
bool EraseWithPicturePiece(HWND window, HDC dc, HBITMAP picture, int sx, int sy);

// What every picture-backed window of play answers alike: WM_PAINT and
// WM_ERASEBKGND from its picture (from column sx on), WM_MOVING kept inside
// the work area. The window procedure's answer, or -1 for any other message.
int AnswerPictureWindowMessage(HWND window, ktCMessage* msg, HBITMAP picture, int sx = 0);

// The game's unit icon and terrain tile over a picture; a unit or terrain
// picture that cannot be read leaves the place as it was.
void DrawUnitIconOver(const NRXCGame& game, HDC dc, int x, int y, int side, int weaponId);
void DrawTerrainTileOver(const NRXCGame& game, HDC dc, int x, int y, int col, int row);

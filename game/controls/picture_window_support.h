// What the captionless picture windows of play share: their pictures from
// the bitmap folder (a missing one is dropped without a message), drawing
// into a picture through a memory DC, and their placement over the parent.
#pragma once
#include <functional>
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

// WM_MOVING's answer (1): the dragged rectangle kept reachable as above;
// a message without its rectangle is answered alike.
int AnswerMovingInWorkArea(ktCMessage* msg);

// Places `window` with the outer size (width, height) centred on the client
// area of `parent` (the screen when there is none) and inside the work area.
void CentreOnParent(ktCWindow& window, HWND parent, int width, int height);

// The outer size of a window whose client area is (width, height).
SIZE OuterSizeForClient(HWND window, int width, int height);

// Where a frame of (width, height) stands centred on the client area of
// `owner`, or on the screen when there is no owner or it is minimised.
POINT CentredOnOwner(HWND owner, int width, int height);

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

// An owner-drawn item painted off-screen: `draw` paints a (width, height)
// picture that starts black, which is then copied to the item's place.
// Nothing is drawn when no picture can be made.
void DrawItemOffScreen(const DRAWITEMSTRUCT& item, int width, int height, const std::function<void(HDC)>& draw);

// Text in a rectangle with DrawTextA (DT_NOPREFIX | DT_SINGLELINE plus
// `format`), transparent, in the colour, with the font.
void DrawPlayText(HDC dc, const RECT& box, const char* text, COLORREF color, HFONT font, UINT format);

// WM_PAINT and WM_ERASEBKGND of a window that shows one picture piece at
// its client origin; false when there is no picture (default handling).
bool PaintPicturePiece(HWND window, HBITMAP picture, int sx, int sy);
bool EraseWithPicturePiece(HWND window, HDC dc, HBITMAP picture, int sx, int sy);

// WM_ERASEBKGND of a window whose picture stands at its client origin: the
// update rectangle copied from the picture, and handed back in `update`;
// false when there is no picture or nothing to update (default handling).
bool EraseUpdateFromPicture(HWND window, HDC dc, HBITMAP picture, RECT& update);

// What every picture-backed window of play answers alike: WM_PAINT and
// WM_ERASEBKGND from its picture (from column sx on), WM_MOVING kept inside
// the work area. The window procedure's answer, or -1 for any other message.
int AnswerPictureWindowMessage(HWND window, ktCMessage* msg, HBITMAP picture, int sx = 0);

// The dialog's control `id` enabled or greyed; nothing when there is none.
void EnableDialogItem(HWND dialog, int id, bool on);

// The dialog's button `id` shown held down (latched) or not, and repainted;
// nothing when there is no such button.
void LatchDialogButton(HWND dialog, int id, bool on);

// Which of the shared answers of a dragged picture dialog a dialog gives.
struct NRXCPictureDialogAnswers {
  // WM_NCHITTEST answers HTCAPTION: the dialog is dragged by any point, so
  // its right clicks arrive as non-client ones and end it as well.
  bool dragByAnyPoint = true;
  // A right click ends the dialog when its button is released rather than
  // pressed.
  bool endOnRightRelease = false;
  // A right click on a child control ends the dialog too.
  bool endOnChildRightClick = true;
  // The buttons stand on the picture: WM_CTLCOLORBTN gives the null brush.
  bool transparentButtons = true;
  // The placement saved under this name when the dialog goes; none when null.
  const char* placement = nullptr;
};

// The paged picture dialogs (the briefing, the news): dragged by any point,
// gone when a right click is released.
inline constexpr NRXCPictureDialogAnswers kPageDialogAnswers{
    .endOnRightRelease = true, .endOnChildRightClick = false, .transparentButtons = false};

// What the picture dialogs answer alike: their picture as
// AnswerPictureWindowMessage paints it (nothing without one), WM_MOVING kept
// inside the work area; the close box and a right click end them with 0
// through `end`; and what `answers` adds. The dialog procedure's answer, or
// -1 for any other message.
int AnswerPictureDialogMessage(ktCWindow& dialog, ktCMessage* msg, HBITMAP picture, const std::function<void(int)>& end,
                               const NRXCPictureDialogAnswers& answers);

// A troop card's gauges from x0: the experience badge at (x0, 6), the
// progress to the next level as 6 × 10 blocks from x0 + 25, the fuel centred
// in (x0, 27)-(x0 + 22, 39) and the fatigue in (x0 + 57, 27)-(x0 + 79, 39),
// in white.
void DrawTroopGauges(HDC dc, int x0, HBITMAP badges, int experience, int fuel, int fatigue, HBRUSH blocks, HFONT font);

// The game's unit icon and terrain tile over a picture; a unit or terrain
// picture that cannot be read leaves the place as it was.
void DrawUnitIconOver(const NRXCGame& game, HDC dc, int x, int y, int side, int weaponId);
void DrawTerrainTileOver(const NRXCGame& game, HDC dc, int x, int y, int col, int row);

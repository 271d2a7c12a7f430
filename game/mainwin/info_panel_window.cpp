/*
 * Draws the information panel beside the map: mini-map, turn area, troop area and hex area, all
 * painted into one off-screen picture, backPicture, which WM_PAINT copies to the window. An area
 * is redrawn by wiping it with a clean piece cut from the background, drawing over that and
 * invalidating its rectangle. BuildBackground has to run first, since the drawing methods give up
 * without backPicture and the pieces. Messages from WM_USER + 105 to + 119 ask for redraws; the
 * last troop and hex asked for are remembered so they can be drawn again. Page buttons are handled
 * here, while clicks on the other buttons are posted to the parent window.
 */
#include "game/mainwin/info_panel_window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "classlib/app.h"
#include "classlib/bitmap.h"
#include "classlib/error.h"
#include "classlib/profile.h"
#include "game/controls/image_button.h"
#include "game/controls/main_window_messages.h"
#include "game/controls/picture_window_support.h"
#include "game/mainwin/main_window.h"
#include "game/mainwin/map_window.h"
#include "game/state/game.h"
#include "game/state/master/data_path.h"
#include "game/state/master/land_type.h"
#include "game/state/master/weapon.h"
#include "game/state/master/weapon_queries.h"
#include "game/state/pictures/game_pictures.h"
#include "game/state/sides/side_colors.h"
#include "game/state/troops/building.h"
#include "game/state/troops/troop.h"

using namespace nrxc;

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kOrange = RGB(255, 160, 64);
constexpr COLORREF kCyan = RGB(0, 255, 255);
constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr COLORREF kLightBlue = RGB(150, 200, 255);
// Pixels of exactly this colour are left out by a keyed copy, so the plate, icon or background
// below shows through.
constexpr COLORREF kKey = RGB(255, 0, 255);

// Ids double as positions in buttons_ after subtracting 1000. The groups cover 1000 to 1002, 1004
// to 1009, 1010 to 1015, 1016 to 1018 and 1019 to 1021; 1003 gets no button, which is one reason
// why users of Button() test for null.
constexpr int kFirstButton = 1000;
constexpr int kPageButton = 1000;
constexpr int kSearchButton = 1004;
constexpr int kTroopLayerButton = 1010;
constexpr int kSetAButton = 1016;
constexpr int kSetBButton = 1019;

// Areas: top and height, normal mode and simple mode.
constexpr int kTurnTop[2] = {196, 172}, kTurnHeight[2] = {64, 68};
// Index 0 is normal mode, 1 simple mode. The areas must not overlap, or wiping one would erase
// part of another: in normal mode they end at 260, 540 and 672 and the next starts at 265 and 546;
// in simple mode they end at 240, 536 and 636.
constexpr int kTroopTop[2] = {265, 249}, kTroopHeight[2] = {275, 287};
constexpr int kHexTop[2] = {546, 546}, kHexHeight[2] = {126, 90};

// A rule of the running game; with no game running every rule counts.
bool RuleOn(const NRXCGame& game, int option) { return !game.gameRunning || game.RuleOption(option) != 0; }

// A memory DC on a picture for the length of one drawing.
class PictureDC {
 public:
  // GDI lets a bitmap be selected into one DC at a time. While a PictureDC on a picture is alive,
  // that picture can be neither opened by a second PictureDC nor used as the source of Copy, so
  // callers end the scope first.
  explicit PictureDC(ktCBitmap* picture) {
    dc_ = CreateCompatibleDC(nullptr);
    old_ = SelectObject(dc_, picture->Handle());
    SetBkMode(dc_, TRANSPARENT);
  }
  // The original font and bitmap go back before the DC is deleted, which releases the picture for
  // its next user. Neither the font nor the picture is owned here, so neither is deleted.
  ~PictureDC() {
    if (font_) SelectObject(dc_, font_);
    SelectObject(dc_, old_);
    DeleteDC(dc_);
  }
  PictureDC(const PictureDC&) = delete;
  PictureDC& operator=(const PictureDC&) = delete;
  HDC Get() const { return dc_; }
  // Remembers just the first font it replaces, the DC's own, so the destructor restores the right
  // one even after several calls. A null font leaves the current one in use.
  void UseFont(HFONT font) {
    if (!font) return;
    HGDIOBJ old = SelectObject(dc_, font);
    if (!font_) font_ = old;
  }
  // Text in a rectangle: align DT_LEFT, DT_RIGHT or DT_CENTER.
  void Text(int l, int t, int r, int b, const char* text, COLORREF color = kWhite, UINT align = DT_LEFT) {
    SetTextColor(dc_, color);
    RECT rect{l, t, r, b};
    // DT_NOCLIP lets text wider than its rectangle run on instead of being cut, and DT_NOPREFIX
    // draws an ampersand as it is.
    DrawTextA(dc_, text, -1, &rect, align | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
  }
  // Copies the part of a picture to (x, y), keyed on magenta when asked.
  void Copy(int x, int y, const ktCBitmap* source, RECT part, bool keyed = false) {
    // A missing picture or an empty part draws nothing, so callers can pass a null strip or a bar
    // of width 0 without testing first.
    if (!source || !source->Handle() || part.right <= part.left || part.bottom <= part.top) return;
    HDC src = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(src, source->Handle());
    const int w = part.right - part.left, h = part.bottom - part.top;
    if (keyed)
      TransparentBlt(dc_, x, y, w, h, src, part.left, part.top, w, h, kKey);
    else
      BitBlt(dc_, x, y, w, h, src, part.left, part.top, SRCCOPY);
    SelectObject(src, old);
    DeleteDC(src);
  }

 private:
  HDC dc_ = nullptr;
  HGDIOBJ old_ = nullptr;
  HGDIOBJ font_ = nullptr;
};

// Gives 0 for a null or unloaded picture, which makes the part passed to Copy empty.
int PictureWidth(const ktCBitmap* b) {
  int size[2] = {0, 0};
  if (b && b->Handle()) b->GetSize(size);
  return size[0];
}
int PictureHeight(const ktCBitmap* b) {
  int size[2] = {0, 0};
  if (b && b->Handle()) b->GetSize(size);
  return size[1];
}

// The bitmap is made compatible with the screen because a fresh memory DC holds a monochrome
// bitmap and would yield a picture without colours. Sizes below 1 are raised to 1. The caller owns
// the result and gives it to FreePicture.
ktCBitmap* NewPicture(int width, int height) {
  HDC screen = GetDC(nullptr);
  auto* b = new ktCBitmap;
  b->CreateCompatible(screen, std::max(1, width), std::max(1, height));
  ReleaseDC(nullptr, screen);
  return b;
}

// Takes the pointer by reference and clears it, so freeing the same member again does nothing and
// the drawing methods see that the picture is gone.
void FreePicture(ktCBitmap*& b) {
  if (!b) return;
  b->Delete();
  delete b;
  b = nullptr;
}

// Loads a picture of the bitmap folder; a file that cannot be read is
// dropped (null) after the library's error is caught.
ktCBitmap* LoadPicture(const char* name) {
  std::string path;
  BuildDataPath(path, name, kDataFolderBitmap);
  auto b = std::make_unique<ktCBitmap>();
  try {
    b->LoadFile(path.c_str(), 0);
  } catch (ktCError* error) {
    ktCError::Take(error);
    return nullptr;
  }
  // The unique_ptr deletes the object on both null returns; release() hands it to the caller on
  // success.
  if (!b->Handle()) return nullptr;
  return b.release();
}

// A copy of part of a picture as a picture of its own.
ktCBitmap* CutPiece(const ktCBitmap* from, int top, int width, int height) {
  // The source must not be selected into a DC at this moment, since Copy selects it into one of
  // its own.
  ktCBitmap* piece = NewPicture(width, height);
  PictureDC dc(piece);
  dc.Copy(0, 0, from, RECT{0, top, width, top + height});
  return piece;
}

// Folds an empty slot and a picture without a handle into null, so one test is enough. The picture
// stays with the game and must not be freed here.
const ktCBitmap* GamePicture(const NRXCGame& game, int slot) {
  const ktCBitmap* b = game.Pictures().Get(slot);
  return b && b->Handle() ? b : nullptr;
}

}  // namespace

// ---- Pure geometry ----

NRXCMiniMapGeometry MiniMapGeometry(int mapWidth, int mapHeight) {
  NRXCMiniMapGeometry g;
  // The mini-map lives in a 128 by 128 box whose corner is at (8, 8). Maps up to 64 by 64 get 2
  // pixels a hex: a 40 by 30 map becomes 80 by 60 at left 32, top 42.
  g.scale = mapWidth <= 64 && mapHeight <= 64 ? 2 : 1;
  int w = std::max(0, mapWidth), h = std::max(0, mapHeight);
  // If either side exceeds 128, one pixel stands for a block of 2 by 2 hexes. A 200 by 150 map
  // becomes 100 by 75 at left 22, top 34. Halving rounds down, so the last column or row of an odd
  // size has no pixel.
  if (w > 128 || h > 128) {
    w /= 2;
    h /= 2;
    g.step = 2;
  }
  g.left = (128 - w * g.scale) / 2 + 8;
  g.top = (128 - h * g.scale) / 2 + 8;
  g.width = w * g.scale;
  g.height = h * g.scale;
  return g;
}

// Turns the visible part of the map into a rectangle relative to the mini-map picture, not to the
// panel. It returns false, leaving frame untouched, when the whole map is visible or nothing of
// the rectangle remains.
bool MiniMapViewFrame(const NRXCMiniMapGeometry& g, int mapWidth, int mapHeight, int originCol, int originRow,
                      int visibleCols, int visibleRows, RECT* frame) {
  if (visibleCols >= mapWidth && visibleRows >= mapHeight) return false;
  const int d = g.step, s = g.scale;
  int x = s * originCol / d, y = s * originRow / d;
  // Sizes round up so that a partly covered block still counts. With step 2 and scale 1, origin
  // column 31 and 15 visible columns give x = 15 and w = (15 + 1) / 2 = 8.
  int w = (s * visibleCols + d - 1) / d, h = (s * visibleRows + d - 1) / d;
  x = std::max(0, x);
  y = std::max(0, y);
  // Trims the frame at the right and bottom edges of the picture. An origin beyond the map makes
  // the width or height zero or negative, which the next test catches.
  w = std::min(w, g.width - x);
  h = std::min(h, g.height - y);
  if (w <= 0 || h <= 0) return false;
  *frame = RECT{x, y, x + w, y + h};
  return true;
}

// The inverse of the frame calculation: takes a point in panel coordinates and returns the map
// origin that centres the view on it. The point may lie outside the mini-map, as it can during a
// drag, because the result is clamped.
void MiniMapPointToOrigin(const NRXCMiniMapGeometry& g, int mapWidth, int mapHeight, int visibleCols,
                          int visibleRows, int x, int y, int* col, int* row) {
  const int d = g.step;
  // On a 100 by 80 map, left is 22 and scale and step are 1: x = 72 with 20 visible columns gives
  // 50 - 10 = 40. At x = 119 the result 87 would run past the edge and becomes 100 - 20 = 80. A
  // view wider than the map ends at 0.
  int c = d * (x - g.left) / g.scale - visibleCols / 2;
  int r = d * (y - g.top) / g.scale - visibleRows / 2;
  if (c < 0)
    c = 0;
  else if (c + visibleCols > mapWidth)
    c = std::max(0, mapWidth - visibleCols);
  if (r < 0)
    r = 0;
  else if (r + visibleRows > mapHeight)
    r = std::max(0, mapHeight - visibleRows);
  *col = c;
  *row = r;
}

// The limits use whole-number division: of 10, values to 2 are red and to 5 orange; of 3, just 0
// is red and 1 orange. Without a positive maximum there is nothing to compare with and the text
// stays white.
COLORREF LowValueColor(int value, int maximum) {
  if (maximum <= 0) return kWhite;
  if (value <= maximum / 4) return kRed;
  if (value <= maximum / 2) return kOrange;
  return kWhite;
}

// ---- The window ----

NRXCInfoPanelWindow::NRXCInfoPanelWindow(ktCWindow* owner) : ktCWindow(kClassName, owner, 0) {
  if (NRXCGame* game = Game()) panelWidth = game->GetInfoPanelWidth();
}

// Frees the pictures the panel made or loaded itself. Those obtained through GamePicture belong to
// the game, and the button windows are taken down earlier, in WM_DESTROY.
NRXCInfoPanelWindow::~NRXCInfoPanelWindow() {
  FreePicture(backPicture);
  FreePicture(buttonsPicture);
  FreePicture(miniPicture);
  FreePicture(miniFramePicture);
  FreePicture(turnAreaPiece);
  FreePicture(troopAreaPiece);
  FreePicture(hexAreaPiece);
}

// Looked up at each use instead of being stored. The result is null when the application's data
// object is not a game, so callers have to check it.
NRXCGame* NRXCInfoPanelWindow::Game() { return dynamic_cast<NRXCGame*>(theApp.dataObject); }

// Prefers the game's picture and falls back on the panel's own. With neither it returns null, and
// the turn, troop and hex areas are then not drawn.
const ktCBitmap* NRXCInfoPanelWindow::PanelButtons() const {
  if (const NRXCGame* game = Game())
    if (const ktCBitmap* shared = GamePicture(*game, NRXCGamePictures::kPicturePanelButtons)) return shared;
  return buttonsPicture;
}

// Chooses index 1 of the area tables, the other background and the shifted coordinates. Without a
// game the panel uses normal mode.
bool NRXCInfoPanelWindow::Simple() const {
  NRXCGame* game = Game();
  return game && game->Master().simpleMode;
}

bool NRXCInfoPanelWindow::AtLeft() const { return ktCProfile("Environment", "LeftInfoPanel").ReadInt(1) != 0; }

// The order matters: the background is sized from the window's client area and needs its handle,
// and the buttons are children of that window. Place(0) at the end sets the position alone.
bool NRXCInfoPanelWindow::Create() {
  // The game keeps the same picture for its lists: a copy of our own only
  // when it has none.
  if (!Game() || !GamePicture(*Game(), NRXCGamePictures::kPicturePanelButtons)) buttonsPicture = LoadPicture("panel_btn.bmp");
  RECT client{0, 0, 0, 0};
  if (parent && parent->GetHandle()) GetClientRect(parent->GetHandle(), &client);
  // WS_CLIPCHILDREN keeps the panel's painting off its buttons. WS_VISIBLE is absent because
  // showing the panel is left to Place(1).
  style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
  x = 0;
  y = 0;
  width = panelWidth;
  height = client.bottom;
  if (!ktCWindow::Create()) return false;
  BuildBackground(0);
  MakeButtons();
  Place(0);
  return true;
}

void NRXCInfoPanelWindow::MakeButtons() {
  // Every button's cells come from a few strip pictures: each is read once.
  ktCBitmap::PartFiles strips;
  // Files the button under its id and disables it; StartView enables the ones that the rules of
  // the game permit.
  auto put = [this](int id, NRXCImageButton* b) {
    buttons_[id - kFirstButton] = b;
    if (b->GetHandle()) EnableWindow(b->GetHandle(), FALSE);
  };
  for (int i = 0; i < 3; ++i) put(kPageButton + i, new NRXCPanelButton64(this, i, kPageButton + i, 144, 8 + 20 * i));
  // Sets A and B stand side by side in three rows, at x 144 and 176. They share one numbering of
  // cells: A takes 0, 2, 4 and B takes 1, 3, 5.
  for (int i = 0; i < 3; ++i) {
    put(kSetAButton + i, new NRXCPanelButton32(this, 2 * i, kSetAButton + i, 144, 76 + 20 * i));
    put(kSetBButton + i, new NRXCPanelButton32(this, 2 * i + 1, kSetBButton + i, 176, 76 + 20 * i));
  }
  const bool simple = Simple();
  // In simple mode the troop layer row moves up to y 144, the place of the search row. The search
  // buttons are still created, just hidden, so code that addresses them by id works the same in
  // both modes.
  for (int i = 0; i < 6; ++i) {
    put(kSearchButton + i, new NRXCPanelButton30(this, i, kSearchButton + i, 30 * (i + 1), 144));
    put(kTroopLayerButton + i, new NRXCPanelButton30(this, i, kTroopLayerButton + i, 30 * (i + 1), simple ? 144 : 168));
    if (simple) ShowWindow(buttons_[kSearchButton + i - kFirstButton]->GetHandle(), SW_HIDE);
  }
}

// Maps ids 1000 to 1021 to their slot and returns null for the rest. A slot can be null too, for
// instance after WM_DESTROY has cleared it.
NRXCImageButton* NRXCInfoPanelWindow::Button(int id) const {
  if (id < kFirstButton || id >= kFirstButton + 22) return nullptr;
  return buttons_[id - kFirstButton];
}

void NRXCInfoPanelWindow::RepaintButton(int id) {
  NRXCImageButton* b = Button(id);
  if (!b || !b->GetHandle()) return;
  InvalidateRect(b->GetHandle(), nullptr, FALSE);
  // Sends WM_PAINT at once, so the new look appears even while other messages are waiting.
  UpdateWindow(b->GetHandle());
}

// Sets both states before repainting, so the button is drawn once with its final look. Ids without
// a button are skipped.
void NRXCInfoPanelWindow::SetButton(int id, bool latched, bool enabled) {
  NRXCImageButton* b = Button(id);
  if (!b) return;
  b->latched = latched ? 1 : 0;
  if (b->GetHandle()) EnableWindow(b->GetHandle(), enabled ? TRUE : FALSE);
  RepaintButton(id);
}

// Bit i of the mask drives button first + i: mask 5 on the search group latches 1004 and 1006 and
// releases the other four. Whether a button is enabled is left as it was.
void NRXCInfoPanelWindow::LatchGroup(int first, int count, int mask) {
  for (int i = 0; i < count; ++i) {
    NRXCImageButton* b = Button(first + i);
    if (!b) continue;
    b->latched = (mask >> i) & 1 ? 1 : 0;
    RepaintButton(first + i);
  }
}

// Moves the panel to the left or right edge of the parent's client area. A show value of 1 also
// applies the FixedInfoPanel setting, showing or hiding the window; other values leave its
// visibility alone.
void NRXCInfoPanelWindow::Place(int show) {
  if (!handle) return;
  RECT client{0, 0, 0, 0};
  if (parent && parent->GetHandle()) GetClientRect(parent->GetHandle(), &client);
  // For the right edge, a client width of 1024 and a panel width of 212 would give 812.
  const int left = AtLeft() ? 0 : client.right - panelWidth;
  SetWindowPos(handle, nullptr, left, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (show != 1) return;
  const bool fixed = ktCProfile("Environment", "FixedInfoPanel").ReadInt(1) != 0;
  ShowWindow(handle, fixed ? SW_SHOW : SW_HIDE);
  UpdateWindow(handle);
}

// The client width is ignored because Place reads it from the parent. A change of size here brings
// WM_SIZE, which rebuilds the background while keeping what is drawn on it.
void NRXCInfoPanelWindow::Resize(int, int clientHeight, int show) {
  if (!handle) return;
  Place(show);
  SetWindowPos(handle, nullptr, 0, 0, panelWidth, clientHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Marks the rectangle for painting without erasing it. The new content appears with the next
// WM_PAINT, or sooner if the caller uses UpdateWindow.
void NRXCInfoPanelWindow::InvalidateArea(int left, int top, int right, int bottom) {
  if (!handle) return;
  RECT r{left, top, right, bottom};
  InvalidateRect(handle, &r, FALSE);
}

// Makes a new backPicture for the present window size. With keep 1 the old picture is laid over
// it, so the drawn areas survive a resize; with any other value the panel starts empty. Without a
// window it does nothing.
void NRXCInfoPanelWindow::BuildBackground(int keep) {
  if (!handle) return;
  const bool simple = Simple();
  std::unique_ptr<ktCBitmap, void (*)(ktCBitmap*)> top(LoadPicture(simple ? "panel_bg_e.bmp" : "panel_bg.bmp"),
                                                       [](ktCBitmap* b) { FreePicture(b); });
  std::unique_ptr<ktCBitmap, void (*)(ktCBitmap*)> under(LoadPicture("panel_under.bmp"),
                                                         [](ktCBitmap* b) { FreePicture(b); });
  RECT client;
  GetClientRect(handle, &client);
  const int topHeight = PictureHeight(top.get());
  const int w = std::max<int>(client.right, panelWidth);
  // The picture is at least as high as the top background, even in a lower window, so the strips
  // for the areas can still be cut from it.
  const int h = std::max<int>(client.bottom, topHeight);
  ktCBitmap* fresh = NewPicture(w, h);
  {
    PictureDC dc(fresh);
    RECT all{0, 0, w, h};
    FillRect(dc.Get(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    if (top) dc.Copy(0, 0, top.get(), RECT{0, 0, PictureWidth(top.get()), topHeight});
    const int underHeight = PictureHeight(under.get());
    // Repeats the lower background down to the window's bottom edge. The height test also keeps
    // the loop from running forever on a step of 0.
    if (under && underHeight > 0)
      for (int y = topHeight; y < client.bottom; y += underHeight)
        dc.Copy(0, y, under.get(), RECT{0, 0, PictureWidth(under.get()), underHeight});
    // Copied last, so it covers the same part of the fresh background and leaves the newly added
    // space visible.
    if (keep == 1 && backPicture)
      dc.Copy(0, 0, backPicture, RECT{0, 0, PictureWidth(backPicture), PictureHeight(backPicture)});
  }
  // The block above has ended, so fresh is no longer selected in a DC and CutPiece can use it as a
  // source below.
  FreePicture(backPicture);
  backPicture = fresh;
  const int m = simple ? 1 : 0;
  // The pieces are cut once, while the background carries no text or pictures. Cutting them again
  // after a call with keep 1 would capture drawn content, and Wipe would then bring it back.
  if (!turnAreaPiece) turnAreaPiece = CutPiece(backPicture, kTurnTop[m], panelWidth, kTurnHeight[m]);
  if (!troopAreaPiece) troopAreaPiece = CutPiece(backPicture, kTroopTop[m], panelWidth, kTroopHeight[m]);
  if (!hexAreaPiece) hexAreaPiece = CutPiece(backPicture, kHexTop[m], panelWidth, kHexHeight[m]);
}

// Opens its own DC on backPicture, so it must be called before the caller opens one. backPicture
// must exist; top has to be the height from which the piece was cut.
void NRXCInfoPanelWindow::Wipe(ktCBitmap* piece, int top) {
  PictureDC dc(backPicture);
  dc.Copy(0, top, piece, RECT{0, 0, PictureWidth(piece), PictureHeight(piece)});
}

// ---- Start and end of a game's view ----

void NRXCInfoPanelWindow::StartView() {
  NRXCGame* game = Game();
  if (!game || !handle) return;
  // Comes first because it replaces backPicture; whatever had been drawn before it would be lost.
  // The turn area is not drawn here but on WM_USER + 115.
  BuildBackground(0);
  PrepareMiniMap();
  for (int i = 0; i < 3; ++i) SetButton(kPageButton + i, i == page, true);
  for (int i = 0; i < 3; ++i) SetButton(kSetAButton + i, (game->ecmDisplayBits >> i) & 1, true);
  const bool intercept = game->RuleOption(kRuleInterception) != 0;
  // Without the interception rule the three buttons are released and disabled, whatever bits are
  // stored in the game.
  for (int i = 0; i < 3; ++i)
    SetButton(kSetBButton + i, intercept && ((game->interceptDisplayBits >> i) & 1), intercept);
  // There are three cases. Without the search rule the buttons are released and disabled; with
  // search but no layers all six are latched and disabled; with both rules each follows its bit in
  // searchLayerMask and can be clicked.
  const bool search = game->RuleOption(kRuleSearch) != 0, layers = game->RuleOption(kRuleLayeredSearch) != 0;
  for (int i = 0; i < 6; ++i) {
    if (!search)
      SetButton(kSearchButton + i, false, false);
    else if (!layers)
      SetButton(kSearchButton + i, true, false);
    else
      SetButton(kSearchButton + i, (game->searchLayerMask >> i) & 1, true);
  }
  for (int i = 0; i < 6; ++i) SetButton(kTroopLayerButton + i, (game->troopLayerMask >> i) & 1, true);
  // The pair -1, -1 clears both the area and the remembered troop; ShowHex below does the same for
  // the hex.
  ShowTroop(-1, -1);
  ShowHex(-1, -1);
  InvalidateRect(handle, nullptr, FALSE);
  UpdateWindow(handle);
}

void NRXCInfoPanelWindow::EndView() {
  if (!handle) return;
  BuildBackground(0);
  // Without these pictures the mini-map drawing returns early and OnMouse treats no point as
  // inside the mini-map until PrepareMiniMap makes new ones.
  FreePicture(miniPicture);
  FreePicture(miniFramePicture);
  for (int id = kFirstButton; id < kFirstButton + 22; ++id) SetButton(id, false, false);
  InvalidateRect(handle, nullptr, FALSE);
  UpdateWindow(handle);
}

// This and the next three methods copy a mask from the game to the latches. They leave the enabled
// state that StartView chose.
void NRXCInfoPanelWindow::RefreshSearchLayerButtons() {
  if (NRXCGame* game = Game()) LatchGroup(kSearchButton, 6, game->searchLayerMask);
}
void NRXCInfoPanelWindow::RefreshTroopLayerButtons() {
  if (NRXCGame* game = Game()) LatchGroup(kTroopLayerButton, 6, game->troopLayerMask);
}
void NRXCInfoPanelWindow::RefreshDisplaySetAButtons() {
  if (NRXCGame* game = Game()) LatchGroup(kSetAButton, 3, game->ecmDisplayBits);
}
void NRXCInfoPanelWindow::RefreshDisplaySetBButtons() {
  if (NRXCGame* game = Game()) LatchGroup(kSetBButton, 3, game->interceptDisplayBits);
}

// ---- Mini-map ----

void NRXCInfoPanelWindow::PrepareMiniMap() {
  NRXCGame* game = Game();
  // Freed before the size is known, so an empty map or a missing game leaves no old mini-map
  // behind.
  FreePicture(miniPicture);
  FreePicture(miniFramePicture);
  if (!game) return;
  mini_ = MiniMapGeometry(game->Map().width, game->Map().height);
  miniScale = mini_.scale;
  miniLeft = mini_.left;
  miniTop = mini_.top;
  miniWidth = mini_.width;
  miniHeight = mini_.height;
  if (miniWidth <= 0 || miniHeight <= 0) return;
  miniPicture = NewPicture(miniWidth, miniHeight);
  miniFramePicture = NewPicture(miniWidth, miniHeight);
  DrawMiniMap();
  DrawViewFrame();
  // Covers the whole 128 by 128 box, margins included, whereas DrawViewFrame invalidates just the
  // mini-map's own rectangle.
  InvalidateArea(8, 8, 136, 136);
}

// Paints miniPicture alone. DrawViewFrame has to follow to add the frame and bring the result to
// backPicture. Each cell is settled in this order: a troop seen on page 2, then a building, then
// the terrain.
void NRXCInfoPanelWindow::DrawMiniMap() {
  NRXCGame* game = Game();
  if (!miniPicture || !game) return;
  const int s = miniScale, step = mini_.step;
  const ktCBitmap* terrain = GamePicture(*game, s == 1 ? NRXCGamePictures::kPictureMiniTerrain1 : NRXCGamePictures::kPictureMiniTerrain2);
  const ktCBitmap* sides = GamePicture(*game, s == 1 ? NRXCGamePictures::kPictureMiniSide1 : NRXCGamePictures::kPictureMiniSide2);
  PictureDC dc(miniPicture);
  RECT all{0, 0, miniWidth, miniHeight};
  FillRect(dc.Get(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  const int viewer = game->Progress().viewSide;
  std::vector<NRXCHexTroopRef> list;
  const int points[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  // With step 2 a cell stands for four hexes, so troops and buildings are looked for in all of
  // them; otherwise just the hex itself counts. Positions off the map are skipped.
  const int blockCount = step == 1 ? 1 : 4;
  for (int j = 0; j * s < miniHeight; ++j)
    for (int k = 0; k * s < miniWidth; ++k) {
      const int col = k * step, row = j * step;
      if (!game->Map().IsOnMap(col, row)) continue;
      const int t = game->EffectiveTerrain(col, row);
      const NRXCLandType* land = game->Master().LandType(t);
      const NRXCBuilding* building = nullptr;
      int kind = land ? land->kind : 0;
      // Stops at the first building of the block. The kind then comes from that building's hex,
      // while the terrain colour further down still comes from the block's first hex.
      for (int i = 0; i < blockCount && !building; ++i) {
        const int c = col + points[i][0], r = row + points[i][1];
        if (!game->Map().IsOnMap(c, r)) continue;
        if ((building = game->BuildingAt(c, r)) != nullptr) {
          const NRXCLandType* bl = game->Master().LandType(game->EffectiveTerrain(c, r));
          kind = bl ? bl->kind : kind;
        }
      }
      // Page 2 shows troops, limited to those the viewing side can see. A viewSide above 7 gets
      // none. The first visible troop of the block decides the colour.
      if (page == 2 && viewer <= 7) {
        int seenSide = -1;
        for (int i = 0; i < blockCount && seenSide < 0; ++i) {
          const int c = col + points[i][0], r = row + points[i][1];
          if (!game->Map().IsOnMap(c, r)) continue;
          list.clear();
          game->ListHexTroops(c, r, &list);
          for (const NRXCHexTroopRef& ref : list)
            if (game->IsTroopSeenBy(viewer, ref.table, ref.index)) {
              seenSide = ref.side;
              break;
            }
        }
        // The side is used as a column of the strip, so values outside 0 to 8 fall through to
        // building or terrain.
        if (seenSide >= 0 && seenSide <= 8) {
          dc.Copy(k * s, j * s, sides, RECT{s * seenSide, 0, s * seenSide + s, s});
          continue;
        }
      }
      if (kind > 11 && building) {
        // Owners 1 to 8 use columns 0 to 7, all others column 8. On page 2 buildings take column 8
        // whoever owns them. Owner 3 at scale 2 reads column 2, that is x 4 to 6 of the strip.
        const int owner = page == 2 ? 8 : (building->owner >= 1 && building->owner <= 8 ? building->owner - 1 : 8);
        dc.Copy(k * s, j * s, sides, RECT{s * owner, 0, s * owner + s, s});
      } else {
        const int colour = land ? land->overviewPicture : 0;
        // Page 0 reads the strip's first row, the other two pages its second.
        const int band = page == 0 ? 0 : 1;
        dc.Copy(k * s, j * s, terrain, RECT{s * colour, s * band, s * colour + s, s * band + s});
      }
    }
}

// Returns false and leaves the outputs alone when the parent is not the main window or has no map
// window yet.
bool NRXCInfoPanelWindow::ViewOf(int* originCol, int* originRow, int* visibleCols, int* visibleRows) const {
  auto* main = dynamic_cast<NRXCMainWindow*>(parent);
  NRXCMapWindow* map = main ? main->MapWindow() : nullptr;
  if (!map) return false;
  *originCol = map->OriginCol();
  *originRow = map->OriginRow();
  map->VisibleHexCounts(visibleCols, visibleRows);
  return true;
}

// Copies the unframed miniPicture to miniFramePicture, draws the frame there and puts the result
// on the panel. A moved frame thus leaves no trace, and the hexes need not be evaluated again.
void NRXCInfoPanelWindow::DrawViewFrame() {
  NRXCGame* game = Game();
  if (!backPicture || !miniPicture || !miniFramePicture || !game) return;
  {
    PictureDC dc(miniFramePicture);
    dc.Copy(0, 0, miniPicture, RECT{0, 0, miniWidth, miniHeight});
    int oc = 0, orow = 0, vc = 0, vr = 0;
    if (ViewOf(&oc, &orow, &vc, &vr)) {
      // During a drag the map itself has not moved yet, so the frame follows the drag position
      // instead of the map's origin.
      if (dragging) oc = dragCol, orow = dragRow;
      RECT f;
      if (MiniMapViewFrame(mini_, game->Map().width, game->Map().height, oc, orow, vc, vr, &f)) {
        HBRUSH white = CreateSolidBrush(kWhite);
        FrameRect(dc.Get(), &f, white);
        DeleteObject(white);
      }
    }
  }
  // Opened after the block above so that miniFramePicture is out of its DC and can serve as a
  // source.
  PictureDC back(backPicture);
  back.Copy(miniLeft, miniTop, miniFramePicture, RECT{0, 0, miniWidth, miniHeight});
  InvalidateArea(miniLeft, miniTop, miniLeft + miniWidth, miniTop + miniHeight);
}

// A press on the mini-map starts a drag, each move shifts just the frame, and the release tells
// the map window where to go. A press elsewhere is tested against the picture of the shown troop,
// which opens the troop's details.
void NRXCInfoPanelWindow::OnMouse(UINT message, int px, int py) {
  NRXCGame* game = Game();
  if (!game || !game->gameRunning) return;
  int oc = 0, orow = 0, vc = 0, vr = 0;
  const bool inside = miniPicture && px >= miniLeft && px < miniLeft + miniWidth && py >= miniTop &&
                      py < miniTop + miniHeight;
  if (message == WM_LBUTTONDOWN && inside && ViewOf(&oc, &orow, &vc, &vr)) {
    // With the mouse captured, moves and the release arrive even when the pointer leaves the
    // panel.
    SetCapture(handle);
    MiniMapPointToOrigin(mini_, game->Map().width, game->Map().height, vc, vr, px, py, &dragCol, &dragRow);
    dragging = true;
    DrawViewFrame();
    UpdateWindow(handle);
    return;
  }
  if (message == WM_MOUSEMOVE && dragging && ViewOf(&oc, &orow, &vc, &vr)) {
    MiniMapPointToOrigin(mini_, game->Map().width, game->Map().height, vc, vr, px, py, &dragCol, &dragRow);
    DrawViewFrame();
    UpdateWindow(handle);
    return;
  }
  if (message == WM_LBUTTONUP && dragging) {
    dragging = false;
    auto* main = dynamic_cast<NRXCMainWindow*>(parent);
    // Row and column travel in one value, row in the upper 16 bits: row 12, column 34 is sent as
    // 0x000C0022.
    if (main && main->MapWindow() && main->MapWindow()->GetHandle())
      PostMessageA(main->MapWindow()->GetHandle(), WM_USER + 109,
                   static_cast<WPARAM>((dragRow << 16) | (dragCol & 0xFFFF)), 0);
    ReleaseCapture();
    return;
  }
  if (message != WM_LBUTTONDOWN || inside || shownTable < 0) return;
  const bool simple = Simple();
  // Must match the place where ShowTroop draws the unit icon: plateX + 2 across and 312 down, or
  // 296 in simple mode.
  const RECT picture = simple ? RECT{14, 296, 46, 328} : RECT{20, 312, 52, 344};
  if (px < picture.left || px >= picture.right || py < picture.top || py >= picture.bottom) return;
  // Tables 100 to 107 can be shown in the panel but do not open details. The index and the troop
  // are checked again because the game may have changed since the troop was drawn.
  if (shownTable > 8 || shownIndex < 0 || shownIndex >= game->Troops().GetTroopCount(shownTable)) return;
  const NRXCTroop* troop = game->Troops().GetTroop(shownTable, shownIndex);
  if (!troop || !troop->IsOnMap()) return;
  if (auto* main = dynamic_cast<NRXCMainWindow*>(parent)) main->ShowTroopDetail(shownTable, shownIndex, nullptr);
}

// ---- Turn area ----

void NRXCInfoPanelWindow::DrawTurnArea() {
  NRXCGame* game = Game();
  if (!backPicture || !turnAreaPiece || !PanelButtons() || !game) return;
  const bool simple = Simple();
  const int m = simple ? 1 : 0;
  // Done before the DC below is opened, as Wipe selects backPicture itself.
  Wipe(turnAreaPiece, kTurnTop[m]);
  const NRXCGameProgress& progress = game->Progress();
  const int side = progress.currentSide;
  if (game->gameRunning && side >= 0 && side <= 8) {
    PictureDC dc(backPicture);
    dc.UseFont(game->GetFont(6));
    // Upward shifts for simple mode: c for text, p for the day or night and phase pictures, q for
    // the row of sides.
    const int c = simple ? -26 : 0, p = simple ? -24 : 0, q = simple ? -22 : 0;
    const int viewer = progress.viewSide;
    // Decides whether funds and price rate appear as numbers or as question marks: the rule opens
    // them to everyone, otherwise the viewer must be the side on turn.
    const bool visible = game->RuleOption(kRuleOpenSideInfo) != 0 || viewer == side;
    char text[64];
    // A game that ran to its limit has counted one turn past it: the panel
    // shows the last turn played.
    const int limit = game->mapHeader.TurnLimit();
    // With a limit of 30, a counter of 31 is shown as 030/030. Without a limit the counter is
    // shown as it is, against 000.
    const int turn = limit > 0 ? std::min(int(progress.turn), limit) : int(progress.turn);
    std::snprintf(text, sizeof text, "%03d/%03d", turn, limit);
    dc.Text(52, 206 + c, 94, 218 + c, text, kWhite, DT_RIGHT);
    // With a period of 1000 and no night at the start, neither the day nor the night picture is
    // drawn.
    if (game->mapHeader.DayNightPeriod() != 1000 || game->mapHeader.NightFirst()) {
      const RECT part = game->IsNightTurn() ? RECT{542, 32, 560, 50} : RECT{524, 32, 542, 50};
      dc.Copy(98, 200 + p, PanelButtons(), part);
    }
    const int phase = progress.phase;
    if (phase >= kPhaseMissile && phase <= kPhaseProduction) {
      // The strip has a column for each side and a row for each phase. Side 2 reads x 80 to 120;
      // side 8 lies apart, at x 500.
      const int x = side == 8 ? 500 : 40 * side;
      dc.Copy(164, 204 + p, PanelButtons(), RECT{x, 14 * phase + 58, x + 40, 14 * phase + 72});
    }
    if (viewer <= 7) {
      if (side == 8) {
        dc.Text(52, 226 + c, 112, 238 + c, "--", kWhite, DT_RIGHT);
        if (!simple) dc.Text(168, 226, 192, 238, "--", kWhite, DT_RIGHT);
      } else {
        const NRXCSide& s = *game->GetSide(side);
        if (visible)
          std::snprintf(text, sizeof text, "%u", unsigned(s.funds));
        else
          std::snprintf(text, sizeof text, "?????????");
        // Funds are widened to 64 bits so that the comparison with the alarm limit uses their true
        // value.
        const bool alarm = game->environment.playMoneyAlarm && int64_t(s.funds) < game->environment.moneyAlarm &&
                           game->IsHumanSide(side);
        dc.Text(52, 226 + c, 112, 238 + c, text, alarm ? kRed : kWhite, DT_RIGHT);
        if (!simple) {
          if (game->RuleOption(kRulePriceRate)) {
            if (visible)
              std::snprintf(text, sizeof text, "%d%%", int(s.priceRate));
            else
              std::snprintf(text, sizeof text, "???%%");
          } else {
            std::snprintf(text, sizeof text, "--");
          }
          dc.Text(168, 226, 192, 238, text, kWhite, DT_RIGHT);
        }
      }
    }
    for (int i = 0; i < 8; ++i) {
      const NRXCSide& s = *game->GetSide(i);
      // A side that is absent or out of play leaves a gap, so the others keep their places. The
      // side on turn takes its picture from the row at y 60 instead of 48.
      if (s.controller == 0 || s.inPlay != 1) continue;
      const int y = i == side ? 60 : 48;
      dc.Copy(12 + 24 * i, 244 + q, PanelButtons(), RECT{24 * i, y, 24 * i + 24, y + 12});
    }
  }
  InvalidateArea(0, kTurnTop[m], panelWidth, kTurnTop[m] + kTurnHeight[m]);
  if (!game->gameRunning) return;
  // When the side on turn is not played by a human, the hex and troop areas are cleared. The DC
  // above is closed by now, which ShowHex and ShowTroop need in order to open backPicture. The
  // tests for -1 spare a redraw of areas already empty.
  if (side <= 7 && game->IsHumanSide(side)) return;
  if (shownCol != -1) ShowHex(-1, -1);
  if (shownTable != -1) ShowTroop(-1, -1);
}

// ---- Troop area ----

void NRXCInfoPanelWindow::ShowTroop(int table, int index) {
  NRXCGame* game = Game();
  if (!backPicture || !troopAreaPiece || !PanelButtons() || !game) return;
  // Stored before the checks, so WM_USER + 109 can repeat the request later. The area is wiped in
  // any case, which is how an invalid pair such as -1, -1 empties it.
  shownTable = table;
  shownIndex = index;
  const bool simple = Simple();
  const int m = simple ? 1 : 0;
  Wipe(troopAreaPiece, kTroopTop[m]);
  InvalidateArea(0, kTroopTop[m], panelWidth, kTroopTop[m] + kTroopHeight[m]);
  // Two ranges of tables are accepted, 0 to 8 and 100 to 107. The check comes before GetTroopCount
  // so that no other table number reaches it.
  const bool tableOk = (table >= 0 && table <= 8) || (table >= 100 && table <= 107);
  if (!tableOk || index < 0 || index >= game->Troops().GetTroopCount(table)) return;
  const NRXCTroop* troop = game->Troops().GetTroop(table, index);
  if (!troop || !troop->IsOnMap()) return;
  const NRXCWeapon* w = game->Master().WeaponById(troop->weaponId);
  if (!w) return;
  // Tables from 100 on take the colours of the side 100 lower: table 103 is drawn as side 3.
  const int side = table >= 100 ? table - 100 : table;
  // A pack number out of range falls back to pack 0, which keeps the array access below within
  // bounds.
  const int k = troop->pack < kWeaponPackCount ? troop->pack : 0;
  const NRXCWeaponPack& pack = w->packs[k];
  const int v = simple ? -16 : 0;
  const ktCBitmap* category = GamePicture(*game, NRXCGamePictures::kPictureCategory);
  const ktCBitmap* digits = GamePicture(*game, NRXCGamePictures::kPictureDigits);
  PictureDC dc(backPicture);
  dc.UseFont(game->GetFont(6));
  char text[64];

  dc.Text(12, 272 + v, 204, 284 + v, troop->name, troop->distinction > 0 ? kCyan : kWhite);
  const int L = w->Layer();
  const int plateX = simple ? 12 : 18, plateY = simple ? 294 : 310;
  // Layers 1 to 5 pick a plate from the row at y 76, layer 1 at x 540; other values use the plate
  // below it. The plate is drawn first because the icon and the unit count go on top.
  dc.Copy(plateX, plateY, PanelButtons(),
          L >= 1 && L <= 5 ? RECT{504 + 36 * L, 76, 540 + 36 * L, 112} : RECT{540, 112, 576, 148}, true);
  game->Pictures().DrawUnitIcon(dc.Get(), plateX + 2, 312 + v, side, w->id, 1);
  dc.Copy(12, 306 + v, PanelButtons(), RECT{468 + 20 * side, 0, 488 + 20 * side, 12}, true);
  const int n = troop->LivingUnits();
  // The strip holds the counts 1 to 10 in cells of 10 pixels: 3 units read x 20 to 30. Other
  // counts get no number.
  if (n >= 1 && n <= 10) dc.Copy(plateX + 2, 326 + v, digits, RECT{10 * n - 10, 0, 10 * n, 10}, true);
  dc.Copy(44, simple ? 318 : 333, PanelButtons(), RECT{576 + 24 * L, 112, 600 + 24 * L, 125}, true);
  const int g = w->IconIndex(*game, 0);
  // Side 8 uses the top row of the category picture and side s row s + 1, so side 0 starts at y
  // 16.
  const int catRow = side == 8 ? 0 : 16 * (side + 1);
  dc.Copy(12, 288 + v, category, RECT{16 * g, catRow, 16 * g + 16, catRow + 16}, true);
  dc.Text(32, 292 + v, 128, 304 + v, WeaponTypeName(w->weaponType));
  const int maxUnits = troop->maxUnits;
  std::snprintf(text, sizeof text, "%2d", n);
  dc.Text(172, 292 + v, 184, 304 + v, text, LowValueColor(n, maxUnits), DT_RIGHT);
  std::snprintf(text, sizeof text, "/%2d", maxUnits);
  dc.Text(184, 292 + v, 202, 304 + v, text, kWhite, DT_RIGHT);
  std::snprintf(text, sizeof text, "%3d", int(troop->fuel));
  dc.Text(108, 312 + v, 126, 324 + v, text, LowValueColor(troop->fuel, pack.fuel), DT_RIGHT);
  std::snprintf(text, sizeof text, "/%3d", int(pack.fuel));
  dc.Text(126, 312 + v, 150, 324 + v, text, kWhite, DT_RIGHT);
  const ktCBitmap* gamePanel = GamePicture(*game, NRXCGamePictures::kPicturePanelButtons);
  if (!gamePanel) gamePanel = PanelButtons();
  if (!simple) {
    if (game->RuleOption(kRuleFatigue)) {
      std::snprintf(text, sizeof text, "%2d", int(troop->fatigue));
      dc.Text(190, 312, 202, 324, text, troop->fatigue >= 50 ? kRed : kWhite, DT_RIGHT);
    } else {
      dc.Text(190, 312, 202, 324, "--", kWhite, DT_RIGHT);
    }
    dc.Copy(108, 329, gamePanel, RECT{372, 16, 400, 31}, true);
  }
  std::snprintf(text, sizeof text, "%2d", int(pack.movePoints));
  dc.Text(138, 332 + v, 150, 344 + v, text, kWhite, DT_RIGHT);
  // The second movement value appears when its rule is on and it exceeds the normal one; simple
  // mode leaves it out.
  if (!simple && game->RuleOption(kRuleFastMove) && pack.secondMovePoints > pack.movePoints) {
    dc.Copy(160, 329, gamePanel, RECT{400, 16, 428, 31}, true);
    std::snprintf(text, sizeof text, "%2d", int(pack.secondMovePoints));
    dc.Text(190, 332, 202, 344, text, kWhite, DT_RIGHT);
  }
  dc.Copy(12, 368 + v, category, RECT{16 * g, 0, 16 * g + 16, 16}, true);
  std::snprintf(text, sizeof text, "%2d", int(w->strengthPerUnit));
  dc.Text(29, 372 + v, 41, 384 + v, text, kWhite, DT_RIGHT);
  for (int u = 0; u < 10; ++u) {
    // Empty units are skipped but keep their place, five to a row. Unit 7 stands in the second
    // row, third column: in normal mode x 49 + 62 = 111, y 348 + 20 = 368.
    if (troop->units[u] == 0) continue;
    const int ix = 49 + 31 * (u % 5), iy = 348 + v + 20 * (u / 5);
    dc.Copy(ix, iy, category, RECT{16 * g, catRow, 16 * g + 16, catRow + 16}, true);
    std::snprintf(text, sizeof text, "%2d", int(troop->units[u]));
    dc.Text(66 + 31 * (u % 5), iy + 4, 78 + 31 * (u % 5), iy + 16, text, kWhite, DT_RIGHT);
  }
  const int e = std::clamp(troop->ExperienceLevel(), 0, 5);
  // The level pictures run from right to left, level 0 at x 544 and level 5 at x 464, so the clamp
  // keeps the source within those six.
  dc.Copy(32, 388 + v, PanelButtons(), RECT{544 - 16 * e, 16, 560 - 16 * e, 32});
  if (game->RuleOption(kRuleExperience)) {
    // The bar is 64 pixels wide: progress 50 gives 32 filled pixels from the row at y 42 and 32
    // empty ones from y 52. Without the experience rule the whole bar is empty.
    const int r = std::clamp(ExperienceProgress(troop->experience) * 64 / 100, 0, 64);
    dc.Copy(50, 390 + v, PanelButtons(), RECT{444, 42, 444 + r, 52});
    if (r < 64) dc.Copy(50 + r, 390 + v, PanelButtons(), RECT{444, 52, 508 - r, 62});
  } else {
    dc.Copy(50, 390 + v, PanelButtons(), RECT{444, 52, 508, 62});
  }
  dc.Copy(154, 388 + v, PanelButtons(), troop->jammedBy ? RECT{420, 0, 468, 16} : RECT{372, 0, 420, 16});
  for (int j = 0; j < kWeaponSlotCount; ++j) {
    if (!w->HasArmamentSlot(j)) continue;
    // The line depends on the slot number, so a slot without armament leaves a gap instead of
    // moving the later ones up.
    const int y = (simple ? 432 : 440) + 16 * j;
    const int P = w->PackSlotCount(*game, k, j);
    // A slot for which the current pack carries nothing stays listed, but all its texts turn grey.
    const bool empty = P == 0;
    const NRXCArmament* arm = w->SlotArmament(*game, j);
    dc.Text(12, y, 108, y + 12, arm ? arm->name : "", empty ? kGrey : kWhite);
    const int flags = w->SlotArmamentFlags(*game, j);
    // Bits 8 and 0x10 together give 全, 8 alone 攻, 0x10 alone 防, and neither leaves the column
    // blank.
    const char* mark = flags & 8 ? (flags & 0x10 ? "全" : "攻") : (flags & 0x10 ? "防" : "");
    dc.Text(116, y, 128, y + 12, mark, empty ? kGrey : kWhite);
    if (flags & 0x40) dc.Text(128, y, 140, y + 12, "Ｅ", empty ? kGrey : kWhite);
    const int kind = w->SlotArmamentKind(*game, j);
    // Kinds 2 and 3 show the fuel of the launched weapon's first pack in place of a range, or 0 if
    // that weapon is not found. Kinds 6 and 11 show no number.
    if (kind == 2 || kind == 3) {
      const NRXCWeapon* missile = game->Master().WeaponById(w->SlotArmamentLaunchedWeapon(*game, j));
      std::snprintf(text, sizeof text, "%2d", missile ? int(missile->packs[0].fuel) : 0);
    } else if (kind == 6 || kind == 11) {
      std::snprintf(text, sizeof text, "--");
    } else {
      std::snprintf(text, sizeof text, "%2d", w->SlotRange(*game, j));
    }
    dc.Text(156, y, 168, y + 12, text, empty ? kGrey : kWhite, DT_RIGHT);
    std::snprintf(text, sizeof text, "%2d", int(troop->ammo[j]));
    dc.Text(188, y, 200, y + 12, text, empty ? kGrey : LowValueColor(troop->ammo[j], P), DT_RIGHT);
  }
  for (int i = 0; i < kWeaponPackCount; ++i) {
    if (!w->HasPack(i)) continue;
    // The pack in use takes its picture from the row at y 56, the others from y 40.
    const int y = i == k ? 56 : 40;
    dc.Copy(16 + 48 * i, simple ? 516 : 520, PanelButtons(), RECT{192 + 40 * i, y, 232 + 40 * i, y + 16});
  }
}

// ---- Hex area ----

void NRXCInfoPanelWindow::ShowHex(int col, int row) {
  NRXCGame* game = Game();
  if (!backPicture || !hexAreaPiece || !PanelButtons() || !game) return;
  // Kept even for a hex that cannot be shown, so WM_USER + 111 redraws the same request. A column
  // of -1 just empties the area.
  shownCol = col;
  shownRow = row;
  const bool simple = Simple();
  const int m = simple ? 1 : 0;
  Wipe(hexAreaPiece, kHexTop[m]);
  InvalidateArea(0, kHexTop[m], panelWidth, kHexTop[m] + kHexHeight[m]);
  if (col == -1 || !game->Map().IsOnMap(col, row)) return;
  const NRXCLandType* T = game->EffectiveLandType(col, row);
  if (!T) return;
  const NRXCBuilding* B = game->BuildingAt(col, row);
  PictureDC dc(backPicture);
  dc.UseFont(game->GetFont(6));
  char text[64];
  // The name may fill its array without a closing zero. The extra byte, zeroed beforehand, ends
  // the copy.
  char name[sizeof T->name + 1] = {};
  std::memcpy(name, T->name, sizeof T->name);
  // Adds one letter for the owner: owners 1 to 8 take it from the side's colour name, owner 9 from
  // the name of side 8. Other owners leave the plain name, and a road is mentioned just where no
  // building stands.
  if (B && B->owner >= 1 && B->owner <= 9) {
    const char* colour = B->owner == 9 ? game->GetSide(8)->name : SideColorName(B->owner - 1);
    std::snprintf(text, sizeof text, "%s(%c)", name, colour && *colour ? colour[0] : ' ');
  } else if (!B && game->Map().MapCell(col, row)->HasRoad()) {
    std::snprintf(text, sizeof text, "%s（道路）", name);
  } else {
    std::snprintf(text, sizeof text, "%s", name);
  }
  dc.Text(40, 552, 136, 564, text, kWhite, DT_CENTER);
  // Without a running game the income is shown regardless of the map's setting. A building that is
  // not intact shows 0.
  const bool income = !game->gameRunning || game->mapHeader.BuildingIncome() != 0;
  if (income && B)
    std::snprintf(text, sizeof text, "%4d", B->IsIntact() ? int(T->income) : 0);
  else
    std::snprintf(text, sizeof text, " --");
  dc.Text(176, 552, 200, 564, text, kWhite, DT_RIGHT);
  // A tile that cannot be drawn is left out, and the rest of the area is still written.
  try {
    game->Pictures().DrawTerrainTile32(dc.Get(), 12, 574, col, row);
  } catch (ktCError* error) {
    ktCError::Take(error);
  }
  const bool detection = RuleOn(*game, kRuleSearch);
  // Layers count just together with the search rule itself.
  const bool layered = detection && RuleOn(*game, kRuleLayeredSearch);
  if (detection && B) {
    if (layered) {
      std::snprintf(text, sizeof text, "%d/%d/%d/%d/%d/%d", T->sight[0], T->sight[1], T->sight[2], T->sight[3],
                    T->sight[4], T->sight[5]);
    } else {
      int most = 0;
      // Without layers a single number stands for the building: the highest of its sight values.
      for (int i = 0; i < kLayerCount; ++i) most = std::max<int>(most, T->sight[i]);
      std::snprintf(text, sizeof text, "%d", most);
    }
  } else {
    std::snprintf(text, sizeof text, "%s", detection && layered ? "-/-/-/-/-/-" : "-");
  }
  dc.Text(104, 572, 170, 584, text, kWhite, DT_CENTER);
  if (!simple && (B || T->kind == 7 || T->kind == 10)) {
    if (game->RuleOption(kRuleBombing)) {
      int b = 0;
      if (B) {
        b = B->durability;
      } else {
        // Land of kinds 7 and 10 has durability without a building, kept in a list for each kind.
        // If the hex is not in its list, b stays 0 and is shown in red.
        const int i = T->kind == 7 ? game->FindKind7Hex(col, row) : game->FindKind10Hex(col, row);
        if (i >= 0) b = T->kind == 7 ? game->GetKind7Hex(i)->durability : game->GetKind10Hex(i)->durability;
      }
      const bool reinforce = game->RuleOption(kRuleReinforce) != 0;
      // The land type's destruction durability is its normal maximum; its
      // maximum durability is what reinforcement may reach.
      const int normal = T->destructionDurability;
      // Suppose normal is 50 and the maximum 80. With reinforcement, 60 is light blue and fills 60
      // * 64 / 80 = 48 pixels, and 40 is orange with 32. Without it the maximum is 50, and 40
      // fills 51 pixels.
      const int M = reinforce ? T->maxDurability : normal;
      COLORREF colour = kWhite;
      if (b == 0)
        colour = kRed;
      else if (b < normal)
        colour = kOrange;
      else if (reinforce && b > normal)
        colour = kLightBlue;
      std::snprintf(text, sizeof text, "%3d", b);
      dc.Text(76, 632, 94, 644, text, colour, DT_CENTER);
      std::snprintf(text, sizeof text, "/%3d", M);
      dc.Text(94, 632, 118, 644, text, kWhite, DT_CENTER);
      // A maximum of 0 gets no bar, which also avoids dividing by it.
      if (M > 0) {
        const int r = std::clamp(b * 64 / M, 0, 64);
        if (r > 0) dc.Copy(124, 633, PanelButtons(), RECT{444, 42, 444 + r, 52});
        if (r < 64) dc.Copy(124 + r, 633, PanelButtons(), RECT{444 + r, 52, 508, 62});
      }
    } else {
      dc.Text(76, 632, 118, 644, "---/---", kWhite, DT_CENTER);
      // Without the bombing rule there are no numbers: the bar is empty for a building that is not
      // intact and full otherwise.
      dc.Copy(124, 633, PanelButtons(), B && !B->IsIntact() ? RECT{444, 52, 508, 62} : RECT{444, 42, 508, 52});
    }
  }
  if (!simple && B) {
    if (game->RuleOption(kRuleCaptureDurability)) {
      const int o = B->captureDurability, Q = T->captureDurability;
      std::snprintf(text, sizeof text, "%3d/%3d", o, Q);
      dc.Text(76, 612, 118, 624, text, kWhite, DT_CENTER);
      // Built like the durability bar, but its filled part comes from the row at y 32.
      if (Q > 0) {
        const int r = std::clamp(o * 64 / Q, 0, 64);
        if (r > 0) dc.Copy(124, 613, PanelButtons(), RECT{444, 32, 444 + r, 42});
        if (r < 64) dc.Copy(124 + r, 613, PanelButtons(), RECT{444 + r, 52, 508, 62});
      }
    } else {
      dc.Text(76, 612, 118, 624, "---/---", kWhite, DT_CENTER);
      dc.Copy(124, 613, PanelButtons(), RECT{444, 32, 508, 42});
    }
  }
  std::snprintf(text, sizeof text, "X:%03d，Y:%03d", col, row);
  // In simple mode the hex area ends at 636, so the coordinates move up from 652 to 612 to stay
  // where Wipe can remove them.
  if (simple)
    dc.Text(56, 612, 128, 624, text);
  else
    dc.Text(56, 652, 128, 664, text);
}

// Combines the hex kept by ShowHex with the troop kept by ShowTroop. It has to come after ShowHex,
// which wipes the whole area, this line included.
void NRXCInfoPanelWindow::ShowTerrainEffect(int sameHexOnly) {
  NRXCGame* game = Game();
  if (!backPicture || !hexAreaPiece || !PanelButtons() || !game) return;
  const int hexTop = kHexTop[Simple() ? 1 : 0];
  PictureDC dc(backPicture);
  // Restores just this line's strip. The piece starts at the top of the hex area, so panel height
  // 592 is 592 - 546 = 46 within it.
  dc.Copy(104, 592, hexAreaPiece, RECT{104, 592 - hexTop, 200, 604 - hexTop});
  InvalidateArea(104, 592, 200, 604);
  if (shownCol < 0 || shownTable < 0 || !game->Map().IsOnMap(shownCol, shownRow)) return;
  const bool tableOk = (shownTable >= 0 && shownTable <= 8) || (shownTable >= 100 && shownTable <= 107);
  if (!tableOk || shownIndex < 0 || shownIndex >= game->Troops().GetTroopCount(shownTable)) return;
  const NRXCTroop* troop = game->Troops().GetTroop(shownTable, shownIndex);
  if (!troop || !troop->IsUsed()) return;
  // With sameHexOnly the effect appears just when the troop stands on the shown hex; otherwise it
  // is given for any hex shown.
  if (sameHexOnly && (troop->col != shownCol || troop->row != shownRow)) return;
  const NRXCWeapon* w = game->Master().WeaponById(troop->weaponId);
  const NRXCLandType* T = game->EffectiveLandType(shownCol, shownRow);
  // The movement type indexes the evasion table below, so a value out of range ends here.
  if (!w || !T || w->moveType >= kMoveTypeCount) return;
  dc.UseFont(game->GetFont(6));
  dc.Text(104, 592, 176, 604, MoveTypeName(w->moveType));
  char text[16];
  const int effect = T->evasion[w->moveType];
  std::snprintf(text, sizeof text, effect == 30 ? " %2d%%" : "%3d%%", effect);
  dc.Text(176, 592, 200, 604, text, kWhite, DT_RIGHT);
}

// ---- Messages ----

int NRXCInfoPanelWindow::OnMessage(ktCMessage* msg) {
  const UINT m = msg->message;
  switch (m) {
    case WM_DESTROY:
      // The buttons go first: they still reach this object while they die.
      for (NRXCImageButton*& b : buttons_) {
        if (b && b->GetHandle()) DestroyWindow(b->GetHandle());
        // Makes Button() return null for messages that still arrive during destruction.
        b = nullptr;
      }
      return 0;
    case WM_SIZE:
      // Keeps the drawn areas, since a resize does not cause them to be drawn again.
      BuildBackground(1);
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(handle, &ps);
      if (backPicture)
        DrawPicturePiece(dc, 0, 0, backPicture->Handle(), 0, 0, PictureWidth(backPicture), PictureHeight(backPicture));
      EndPaint(handle, &ps);
      return 1;
    }
    case WM_ERASEBKGND: {
      RECT update{};
      if (!EraseUpdateFromPicture(handle, reinterpret_cast<HDC>(msg->wParam),
                                  backPicture ? backPicture->Handle() : nullptr, update))
        return 0;
      // Erasing from the picture must not cancel the painting, so the same rectangle is marked
      // again for WM_PAINT. The result 1 tells Windows that the background is done.
      InvalidateRect(handle, &update, FALSE);
      msg->result = 1;
      return 1;
    }
    case WM_CTLCOLORBTN:
      // The empty brush keeps Windows from filling the background behind the buttons.
      msg->result = reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
      return 1;
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
      // The casts to short keep the sign: during a captured drag the pointer may be left of or
      // above the panel, and -5 would otherwise arrive as 65531.
      OnMouse(m, static_cast<short>(LOWORD(msg->lParam)), static_cast<short>(HIWORD(msg->lParam)));
      return 1;
    default: break;
  }
  if (m < WM_USER + 105 || m > WM_USER + 119) return 0;
  const int wp = static_cast<int>(msg->wParam), lp = static_cast<int>(msg->lParam);
  // True for requests that change backPicture and should show at once. StartView, EndView, the
  // button refreshes and Place do their own updating, and the turn area waits for the next
  // WM_PAINT.
  bool update = true;
  switch (m - WM_USER) {
    // In this order, because DrawViewFrame copies the finished miniPicture.
    case 105: DrawMiniMap(); DrawViewFrame(); break;
    case 106: DrawViewFrame(); break;
    case 107: StartView(); update = false; break;
    case 108: ShowTroop(wp, lp); break;
    case 109: ShowTroop(shownTable, shownIndex); break;
    case 110: ShowHex(wp, lp); break;
    case 111: ShowHex(shownCol, shownRow); break;
    case 112: EndView(); update = false; break;
    case 113: RefreshSearchLayerButtons(); update = false; break;
    case 114: RefreshTroopLayerButtons(); update = false; break;
    case 115: DrawTurnArea(); update = false; break;
    case 116: RefreshDisplaySetAButtons(); update = false; break;
    case 117: RefreshDisplaySetBButtons(); update = false; break;
    case 118: ShowTerrainEffect(wp != 0); break;
    case 119: Place(1); update = false; break;
    default: update = false; break;
  }
  if (update && handle) UpdateWindow(handle);
  return 1;
}

int NRXCInfoPanelWindow::OnCommand(ktCMessage*, int id, int) {
  if (id >= kPageButton && id <= kPageButton + 2) {
    const int chosen = id - kPageButton;
    // A click on the current page changes nothing, so the mini-map is not drawn again.
    if (chosen == page) return 1;
    page = chosen;
    // Exactly one page button stays latched, the one just chosen.
    for (int i = 0; i < 3; ++i) {
      if (NRXCImageButton* b = Button(kPageButton + i)) b->latched = i == page ? 1 : 0;
      RepaintButton(kPageButton + i);
    }
    DrawMiniMap();
    DrawViewFrame();
    if (handle) UpdateWindow(handle);
    return 1;
  }
  struct Group {
    int first, count;
    UINT request;
  };
  // Each group has its own request to the parent, with the position in the group as wParam: button
  // 1012 posts WM_USER + 154 with 2.
  static constexpr Group kGroups[] = {{kSearchButton, 6, WM_USER + 153},
                                      {kTroopLayerButton, 6, WM_USER + 154},
                                      {kSetAButton, 3, WM_USER + 158},
                                      {kSetBButton, 3, WM_USER + 159}};
  for (const Group& g : kGroups) {
    if (id < g.first || id >= g.first + g.count) continue;
    // Latches the clicked button at once. The game's mask is not touched here; the group's latches
    // are set from it when the matching refresh message arrives.
    if (NRXCImageButton* b = Button(id); b && !b->latched) {
      b->latched = 1;
      RepaintButton(id);
    }
    if (parent && parent->GetHandle()) PostMessageA(parent->GetHandle(), g.request, WPARAM(id - g.first), 0);
    return 1;
  }
  return 0;
}

// The child window that shows the hex map: its surface manager and picture
// surfaces, the view origin, the arithmetic between hexes and client pixels,
// the redraw of dirty hexes, scrolling, zoom, day and night, its requests and
// the short animations of attacks and level changes.
//
// One lock guards the back buffer and every picture surface: the user-
// interface thread takes it to scroll, reload and present, the thread that
// runs an action takes it for the animations.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "classlib/window.h"
#include "game/mainwin/hover_panel.h"
#include "game/mainwin/map_host.h"
#include "game/mainwin/map_tile_cache.h"
#include "game/mainwin/map_viewport.h"
#include "game/mainwin/weapon_slot_menu.h"
#include "game/rules/game_view.h"
#include "windows.h"

class ktCDirectDraw;
class ktCEvent;
class NRXCGame;
class NRXCMapInput;

class NRXCMapWindow : public ktCWindow {
 public:
  // Creates the window as a child of `parent` over its client area (right of
  // the fixed info panel) and makes its surfaces. Picture files that cannot
  // be read throw the library's errors to the creator.
  // host: answers the map's notices; it outlives the window.
  NRXCMapWindow(ktCWindow* parent, NRXCGame* game, NRXCMapHost& host);
  ~NRXCMapWindow() override;

  bool Create() override;
  int OnMessage(ktCMessage* msg) override;
  // The map input's menus: weapon-menu items and the hidden edit popup.
  int OnCommand(ktCMessage* msg, int id, int code) override;

  // The window the keyboard hook and the game's requests reach; null when
  // none exists.
  static NRXCMapWindow* Instance();

  // ---- Surfaces and pictures ----
  void CreateSurfaces(int width, int height);
  void LoadTerrainBitmaps(int night, int force);
  void LoadEffectBitmaps();
  void LoadUnitBitmaps();
  void LoadEcmBitmaps();
  ktCDirectDraw* Surfaces() const { return surfaces_.get(); }
  NRXCMapViewport* Viewport() const { return viewport_.get(); }
  // Whether hexes are drawn from the tile cache's copies of the sheets and
  // its kept pictures of hexes (on unless turned off), or by the layer's
  // keyed copies one by one; both give the very same pixels.
  void UseTileCache(bool on);

  // ---- Geometry (cell size c = 16, 32 or 48 by the game's zoom) ----
  int CellSize() const;
  static int CellSizeOfZoom(int zoom) { return zoom <= 0 ? 16 : zoom == 1 ? 32 : 48; }
  void HexToClient(int col, int row, int* x, int* y) const;
  void ClientToHex(int x, int y, int* col, int* row) const;
  // The same arithmetic for any cell size and origin.
  static void HexToClientAt(int c, int originCol, int originRow, int col, int row, int* x, int* y);
  static void ClientToHexAt(int c, int originCol, int originRow, int x, int y, int* col, int* row);
  void VisibleHexCounts(int* cols, int* rows) const;
  bool IsHexInView(int col, int row) const;
  void MapPixelSize(int* width, int* height) const;
  int OriginCol() const;
  int OriginRow() const;
  void SetOrigin(int col, int row);
  const RECT& ClientRect() const { return clientRect; }

  // ---- Drawing into screen 0 ----
  void BlitSurface(int x, int y, int id, const RECT& source);
  // A sheet's rectangle with the production mask's hatch over its drawn
  // pixels (troops in production, ships under bridges).
  void BlitThroughMask(int x, int y, int id, const RECT& source);
  void SaveArea(int x, int y, int id, const RECT& clientArea);
  // Full redraw of the view, reusing the last picture after a scroll.
  void RedrawAll(bool lockHeld);
  // A hex when it is marked for redrawing; PaintCell whether or not.
  void DrawCell(int x, int y, int col, int row);
  void PaintCell(int x, int y, int col, int row);
  void RedrawCellArea(int col, int row, bool lockHeld);
  void RedrawCell(int col, int row);
  void DrawVisualHex(int x, int y, int col, int row);
  void RequestRedraw(ktCEvent* event);
  void Refresh();
  void RedrawAndPresent();
  void BeginText();
  void EndText();
  HDC TextDC();
  // Copies the back buffer to the window.
  void InvalidateMap(bool locked);
  void TileBackground();
  // The tiles go into the back buffer when it is first shown or drawn on,
  // not when it is made: a program at its title never touches it.
  void TileBackgroundIfPending() {
    if (backgroundPending_) TileBackground();
  }
  void RedrawBackgroundLocked();
  // The quick panel over a resting mouse (its state and pictures: hover).
  void HideQuickPanel();
  void OnMouseMove(int x, int y);
  void ShowQuickPanelNow();
  NRXCHoverPanel hover;

  // ---- View, scrolling, zoom, day and night ----
  void StartGameView();
  void EndGameView();
  void UpdateScrollBars();
  void ScrollToPacked(uint32_t packed);
  void CentreOn(int col, int row, bool lockHeld);
  void CentreOnLocked(int col, int row);
  void ScrollByKey(int virtualKey);
  void ApplyNightSetting(int flag);
  void ReloadTerrainForNight(int flag);
  void Resize(int width, int height);
  void MoveScreen();
  void ApplyPanelLayout();

  // ---- Animations (hold the lock for their whole run) ----
  void FlashCell(int col, int row);
  void FlashTroop(int table, int index);
  void AnimateBombing(int col, int row, int table, int index);
  void AnimateExplosion(int col, int row, int sound, int large);
  void AnimateExchange(int col, int row, int col2, int row2);
  void AnimateAreaBlast(int col, int row);
  void AnimateLevelChange(const NRXCLevelChange& record, ktCEvent* event);
  NRXCMapHost& Host() const { return host_; }

  // Each hex's troop picture at (x, y); normal false for the level-change
  // animation.
  void DrawTroopPicture(int x, int y, int table, int index, bool normal);

  // The lock of the back buffer and picture surfaces.
  void Lock() { EnterCriticalSection(&lock_); }
  void Unlock() { LeaveCriticalSection(&lock_); }

  NRXCGame* Game() const { return game_; }

  // The three armament menus of the map input while one is open (fire,
  // use, second use); freed when the menu loop ends.
  std::unique_ptr<NRXCWeaponSlotMenu> weaponMenus[3];
  bool AnyWeaponMenuOpen() const { return AnyWeaponMenu(); }

  // The mouse play on the map (map_input.h).
  NRXCMapInput& Input() { return *input_; }

  // ---- Fields of the drawing side ----
  RECT clientRect{};
  uint8_t inputEnabled = 0;
  int drawnOriginCol = -1;
  int drawnOriginRow = -1;
  int drawnCellSize = -1;
  int dragStartX = 0;
  int dragStartY = 0;
  int dragOriginCol = 0;
  int dragOriginRow = 0;
  uint8_t dragging = 0;
  HCURSOR savedCursor = nullptr;
  HDC backDC = nullptr;
  HGDIOBJ savedFont = nullptr;
  int savedBkMode = 0;
  int textDepth = 0;
  int frameExtraW = 0;
  int frameExtraH = 0;
  UINT wheelMessage = 0;
  std::atomic<uint8_t> paintEnabled{1};
  uint8_t skipNextPaint = 0;

 private:
  struct Painter;
  friend struct Painter;

  void DrawTerrain(int x, int y, int col, int row, bool dim, int f);
  void DrawRiver(int x, int y, int mask, int kind, bool dim, int f);
  void DrawLinks(int x, int y, int col, int row, bool dim, int f);
  void DrawBuildingMarks(int x, int y, int col, int row, bool dim);
  void DrawMines(int x, int y, int col, int row);
  void DrawRanges(int x, int y, int col, int row);
  void DrawHexTroop(int x, int y, int col, int row);
  void DrawHexFlags(int x, int y, int col, int row);
  void DrawBorders(int x, int y, int col, int row);
  void DrawSymbols(int x, int y, int col, int row, bool dim);
  void DrawLayerPips(int x, int y, int pips);
  void DrawLabels(int x, int y, int col, int row, int pass);
  void DrawLabelText(int x, int y, int col, int row, const char* text, int type, int size, int colorIndex,
                     COLORREF mainColor);
  void DrawDigit(int x, int y, int digit);
  void DrawStatusIcon(int x, int y, int iconX);
  void DrawLabelPasses(int firstRow, int lastRow, int cols);
  bool HasVisualPicture() const;
  void MarkAllDirty();
  void MarkDirty(int col, int row);
  void SetHexDisplayFlag(int col, int row, uint16_t bits, bool on);
  void PlayEffect(int effect);
  bool AnyWeaponMenu() const { return weaponMenus[0] || weaponMenus[1] || weaponMenus[2]; }
  bool EnsureInView(int col, int row);
  void ScrollAxis(int bar, int code, int thumb);
  void ScrollRowsBy(int delta);
  void StartDrag(int x, int y);
  void DragTo(int x, int y);
  void EndDrag();
  void SetMapWaitEvent();
  void Present() { InvalidateMap(true); }
  void PresentFrame(DWORD sleepMs);
  RECT BombFrame(int k, bool large) const;
  void Sleep(DWORD ms);
  // Hands the keyed sheets to the fast hex drawing after they changed.
  void ReindexTiles();
  // The terrain sheets are made for the first map shown, not with the
  // window: true once they are there (made now on the window's own thread).
  bool TerrainReady();
  void Guarded(const std::function<void()>& work);
  struct LoadBatch;

  NRXCGame* game_;
  NRXCMapHost& host_;
  std::unique_ptr<NRXCMapInput> input_;
  std::unique_ptr<ktCDirectDraw> surfaces_;
  std::unique_ptr<NRXCMapViewport> viewport_;
  NRXCMapTileCache tiles_;
  int loadDepth_ = 0;
  bool tileCacheOn_ = true;
  bool terrainLoaded_ = false;
  bool backgroundPending_ = false;
  CRITICAL_SECTION lock_{};
  HHOOK keyboardHook_ = nullptr;
  // Side and sheet of each unit picture surface that loaded (a bit a sheet).
  bool unitSheet_[8][100] = {};
};

// The panel beside the map: a mini-map with the view rectangle, the page and
// display-mask buttons, the turn, the troop and the hex the map window last
// showed. Everything is drawn into one back picture; the panel is driven by
// the requests WM_USER+105 to +119 of the main window and the map window.
#pragma once
#include <windows.h>

#include "classlib/window.h"

class ktCBitmap;
class NRXCGame;
class NRXCImageButton;

// Where the mini-map of a map of the given size stands in the panel.
struct NRXCMiniMapGeometry {
  int scale = 1;  // pixels per mini-map point
  int step = 1;   // hexes per point and direction (2 for maps above 128)
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};
NRXCMiniMapGeometry MiniMapGeometry(int mapWidth, int mapHeight);

// The view rectangle in mini-map pixels: corner and size; false when the
// whole map is visible (no frame is drawn).
bool MiniMapViewFrame(const NRXCMiniMapGeometry& g, int mapWidth, int mapHeight, int originCol, int originRow,
                      int visibleCols, int visibleRows, RECT* frame);

// The view origin that centres the map window on mini-map point (x, y) of
// the panel, kept on the map.
void MiniMapPointToOrigin(const NRXCMiniMapGeometry& g, int mapWidth, int mapHeight, int visibleCols,
                          int visibleRows, int x, int y, int* col, int* row);

// Numbers that run low: red at a quarter, orange at half of the maximum,
// else white (a maximum of 0 never colours).
COLORREF LowValueColor(int value, int maximum);

class NRXCInfoPanelWindow : public ktCWindow {
 public:
  static constexpr const char* kClassName = "NRXC_INFOPANELWINDOW_CNAME";

  explicit NRXCInfoPanelWindow(ktCWindow* parent);
  ~NRXCInfoPanelWindow() override;

  bool Create() override;
  int OnMessage(ktCMessage* msg) override;
  int OnCommand(ktCMessage* msg, int id, int code) override;

  // x 0 with "LeftInfoPanel", else at the right edge; with show 1 shown
  // when "FixedInfoPanel" is on, hidden otherwise.
  void Place(int show);
  // The main window's resize: placed, then panelWidth × height.
  void Resize(int width, int height, int show);
  bool AtLeft() const;

  void BuildBackground(int keep);
  void StartView();
  void EndView();
  void PrepareMiniMap();
  void DrawMiniMap();
  void DrawViewFrame();
  void DrawTurnArea();
  void ShowTroop(int table, int index);
  void ShowHex(int col, int row);
  void ShowTerrainEffect(int sameHexOnly);
  void RefreshSearchLayerButtons();
  void RefreshTroopLayerButtons();
  void RefreshDisplaySetAButtons();
  void RefreshDisplaySetBButtons();

  NRXCImageButton* Button(int id) const;
  const NRXCMiniMapGeometry& MiniMap() const { return mini_; }

  // Members in the panel's order.
  ktCBitmap* backPicture = nullptr;
  ktCBitmap* buttonsPicture = nullptr;  // only when the game has no panel buttons of its own
  // The panel's button strip picture: the game's, else our own copy.
  const ktCBitmap* PanelButtons() const;
  int panelWidth = 216;
  int page = 0;
  int miniScale = 1;
  int miniLeft = 0, miniTop = 0, miniWidth = 0, miniHeight = 0;
  ktCBitmap* miniPicture = nullptr;
  ktCBitmap* miniFramePicture = nullptr;
  bool dragging = false;
  int dragCol = 0, dragRow = 0;
  ktCBitmap* turnAreaPiece = nullptr;
  ktCBitmap* troopAreaPiece = nullptr;
  int shownTable = -1, shownIndex = -1;
  ktCBitmap* hexAreaPiece = nullptr;
  int shownCol = -1, shownRow = -1;

 private:
  static NRXCGame* Game();
  bool Simple() const;
  void MakeButtons();
  void LatchGroup(int first, int count, int mask);
  void RepaintButton(int id);
  void SetButton(int id, bool latched, bool enabled);
  void OnMouse(UINT message, int x, int y);
  bool ViewOf(int* originCol, int* originRow, int* visibleCols, int* visibleRows) const;
  void InvalidateArea(int left, int top, int right, int bottom);
  void Wipe(ktCBitmap* piece, int top);

  NRXCMiniMapGeometry mini_;
  NRXCImageButton* buttons_[22] = {};
};

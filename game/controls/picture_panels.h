// Small owner-drawn controls that show a picture their owner asks them to
// redraw: a map's thumbnail, its building count table, a caption plate and
// one hex's terrain tile. None takes input.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "classlib/button.h"
#include "classlib/control.h"

class ktCBitmap;
class NRXCGame;

// The thumbnail's scale for a map of w × h hexes: pixels per point and
// hexes per point. The running game and a map file halve in different
// order (a halved file map may keep two pixels a point).
struct NRXCPreviewScale {
  int pixels = 1;
  int step = 1;
  int width = 0;   // points
  int height = 0;  // points
};
NRXCPreviewScale PreviewScaleOfGame(int w, int h);
NRXCPreviewScale PreviewScaleOfFile(int w, int h);

// A map file's cell in the map files' 22-byte hex form.
using NRXCMapFileCell = std::array<uint8_t, 22>;

class NRXCMapPreviewPanel : public ktCControl {
 public:
  static constexpr int kSize = 144;
  NRXCMapPreviewPanel(ktCWindow* parent, int id, int x, int y, DWORD style);
  ~NRXCMapPreviewPanel() override;
  void Clear();
  void Draw();
  void OnDrawItem(DRAWITEMSTRUCT* item) override;

  ktCBitmap* picture = nullptr;
  bool drawable = false;
  int secondColours = 0;
  bool fromGame = false;
  // The map file's header (598 bytes: width at 580, height at 582) and its
  // cells, row by row; not owned. Fewer cells than the header promises
  // draw nothing.
  const uint8_t* mapHeader = nullptr;
  const NRXCMapFileCell* mapCells = nullptr;
  size_t mapCellCount = 0;
};

class NRXCBuildingCountPanel : public ktCControl {
 public:
  NRXCBuildingCountPanel(ktCWindow* parent, int id, int x, int y, DWORD style);
  ~NRXCBuildingCountPanel() override;
  void Draw();
  void Clear();
  void OnDrawItem(DRAWITEMSTRUCT* item) override;
  // The counts as drawn: [owner 0-8][row 0-5].
  int counts[9][6] = {};

  ktCBitmap* picture = nullptr;
  bool fromGame = false;
  const uint8_t* mapHeader = nullptr;
  const NRXCMapFileCell* mapCells = nullptr;
  size_t mapCellCount = 0;
};

class NRXCTitlePanel : public ktCControl {
 public:
  NRXCTitlePanel(ktCWindow* parent, int id, int x, int y, DWORD style);
  ~NRXCTitlePanel() override;
  void SetStyle(int style, int shade);
  void SetText(const char* text);
  void Draw();
  void OnDrawItem(DRAWITEMSTRUCT* item) override;
  // The font Draw chose last: 0 16-pixel bold, 1 14-pixel bold, 2 14-pixel.
  int fontChoice = 0;

  uint8_t style = 0;
  uint8_t shade = 0;
  char text[40] = {};
  ktCBitmap* picture = nullptr;
};

class NRXCTerrainTilePanel : public ktCButton {
 public:
  NRXCTerrainTilePanel(ktCWindow* parent, int id, int x, int y, int col, int row);
  ~NRXCTerrainTilePanel() override = default;
};

// The view of the map window: its origin, its client rectangle, the visual
// map picture with its placement, and whether the night pictures are loaded.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "game/mainwin/dib_image.h"
#include "windows.h"

class ktCDirectDraw;
class NRXCGame;

class NRXCMapViewport {
 public:
  NRXCMapViewport(ktCDirectDraw* surfaces, const RECT& clientRect, NRXCGame* game);

  ktCDirectDraw* surfaces;
  RECT clientRect;
  std::unique_ptr<NRXCDibImage> backgroundImage;
  int originCol = 0;
  int originRow = 0;
  uint8_t fitToMap = 1;
  int anchorCol = 0;
  int anchorRow = 0;
  uint8_t night = 0;

  // Stores the origin; a changed origin redraws the visual map's picture
  // when the visual map is on.
  void SetOrigin(int col, int row);
  // A picture that is no usable packed DIB is dropped (no picture).
  void SetBackgroundImage(const std::vector<uint8_t>& packedDib);
  void FreeBackgroundImage() { backgroundImage.reset(); }
  std::vector<uint8_t> ExportBackgroundImage() const;
  // In map pixels at the current cell size.
  RECT BackgroundRect() const;
  RECT ViewRect() const;
  // The picture's part under the view into surface 834.
  void DrawBackground();
  // Outside the viewing side's sight (with the search rule on).
  bool IsHexDim(int col, int row) const;
  // A surface rectangle onto screen 0 at client (x, y), clipped to the view.
  void Blit(int x, int y, int id, const RECT& source);

 private:
  int CellSize() const;
  NRXCGame* game_;
};

/*
 * Tracks which part of the map shows in the window and draws the optional picture behind the map.
 * Picture and view both become rectangles in map pixels at the current cell size, and their
 * overlap is drawn into the background surface, not onto the screen. SetOrigin repeats this when
 * the origin moves; Blit copies parts of surfaces to the screen, cut to the client area.
 */
#include "game/mainwin/map_viewport.h"

#include <algorithm>

#include "classlib/direct_draw.h"
#include "classlib/error.h"
#include "game/mainwin/map_window_constants.h"
#include "game/state/game.h"

NRXCMapViewport::NRXCMapViewport(ktCDirectDraw* s, const RECT& r, NRXCGame* game)
    : surfaces(s), clientRect(r), game_(game) {}

int NRXCMapViewport::CellSize() const {
  const int z = game_ ? game_->zoomLevel : 1;
  return z <= 0 ? 16 : z == 1 ? 32 : 48;
}

void NRXCMapViewport::SetOrigin(int col, int row) {
  const bool changed = col != originCol || row != originRow;
  originCol = col;
  originRow = row;
  // Only a changed origin redraws; after a change to the zoom, the placement or clientRect the
  // caller has to call DrawBackground itself.
  if (changed && game_ && game_->mapDisplaySwitches[0] && backgroundImage) DrawBackground();
}

void NRXCMapViewport::SetBackgroundImage(const std::vector<uint8_t>& dib) {
  backgroundImage.reset();
  if (dib.empty()) return;
  // The new picture is built aside and taken over only when it was read without error, so a bad
  // one leaves none.
  auto image = std::make_unique<NRXCDibImage>();
  try {
    image->CreateFromPackedDib(dib.data(), dib.size());
  } catch (ktCError* e) {
    ktCError::Take(e);
    return;
  }
  backgroundImage = std::move(image);
}

std::vector<uint8_t> NRXCMapViewport::ExportBackgroundImage() const {
  return backgroundImage ? backgroundImage->ExportPackedDib() : std::vector<uint8_t>{};
}

RECT NRXCMapViewport::BackgroundRect() const {
  const int c = CellSize();
  const int p = 3 * c / 4;
  if (fitToMap || !backgroundImage) {
    const int w = game_ ? game_->Map().width : 0, h = game_ ? game_->Map().height : 0;
    // At cell size 32 a map of 10 by 8 hexes gives 336 by 200: 320 plus half a cell for the
    // shifted odd rows, and 192 plus the quarter cell below the last row.
    return RECT{0, 0, c * w + c / 2, c * h * 3 / 4 + c / 4};
  }
  const int left = c * anchorCol + ((anchorRow & 1) ? c / 2 : 0);
  const int top = anchorRow * p;
  // The picture is measured for cells of 48 pixels, so at cell size 32 one 480 wide covers 320 map
  // pixels.
  return RECT{left, top, left + c * backgroundImage->Width() / 48, top + c * backgroundImage->Height() / 48};
}

RECT NRXCMapViewport::ViewRect() const {
  const int c = CellSize();
  const int left = c * originCol + ((anchorRow & 1) ? c / 2 : 0);
  const int top = originRow * (3 * c / 4);
  return RECT{left, top, left + (clientRect.right - clientRect.left), top + (clientRect.bottom - clientRect.top)};
}

void NRXCMapViewport::DrawBackground() {
  if (!backgroundImage || !surfaces || !surfaces->SurfaceById(nrxc::kSurfBackground)) return;
  const RECT pic = BackgroundRect();
  const RECT view = ViewRect();
  const int vw = view.right - view.left, vh = view.bottom - view.top;
  HDC dc = surfaces->GetSurfaceDC(nrxc::kSurfBackground);
  if (!dc) return;
  const bool inside =
      view.left >= pic.left && view.top >= pic.top && view.right <= pic.right && view.bottom <= pic.bottom;
  // The surface still holds the last view, so it is blackened first when the picture will not
  // cover it all.
  if (!inside) {
    RECT all{0, 0, vw, vh};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  }
  // The covered part of the view in map pixels.
  const int l = std::max(view.left, pic.left), t = std::max(view.top, pic.top);
  const int r = std::min(view.right, pic.right), b = std::min(view.bottom, pic.bottom);
  if (r > l && b > t) {
    const int pw = pic.right - pic.left, ph = pic.bottom - pic.top;
    const int iw = backgroundImage->Width(), ih = backgroundImage->Height();
    // Turns a map pixel into a picture pixel, rounded to the nearest; 64 bits keep the product
    // from overflowing. With iw 480 and pw 320, offset 101 gives (48480 + 160) / 320 = 152.
    auto sx = [&](int v) { return pw > 0 ? int((int64_t(v - pic.left) * iw + pw / 2) / pw) : 0; };
    auto sy = [&](int v) { return ph > 0 ? int((int64_t(v - pic.top) * ih + ph / 2) / ph) : 0; };
    const int dx = l - view.left, dy = t - view.top;
    if (!fitToMap && CellSize() == 48) {
      BitBlt(dc, dx, dy, r - l, b - t, backgroundImage->DC(), l - pic.left, t - pic.top, SRCCOPY);
    } else {
      SetStretchBltMode(dc, COLORONCOLOR);
      StretchBlt(dc, dx, dy, r - l, b - t, backgroundImage->DC(), sx(l), sy(t), sx(r) - sx(l), sy(b) - sy(t),
                 SRCCOPY);
    }
  }
  surfaces->ReleaseSurfaceDC(nrxc::kSurfBackground, dc);
}

bool NRXCMapViewport::IsHexDim(int col, int row) const {
  if (!game_ || !game_->RuleOption(3)) return false;
  const int side = static_cast<int8_t>(game_->Progress().viewSide);
  // With no valid side to look for, the whole map is dim; a missing sight grid does the same
  // below.
  if (side < 0 || side >= 8) return true;
  const NRXCLayerMaskGrid* sight = game_->GetSightGrid();
  return !sight || !sight->IsSeenInLayers(side, col, row, game_->searchLayerMask);
}

void NRXCMapViewport::Blit(int x, int y, int id, const RECT& source) {
  if (!surfaces) return;
  const ktCDDSurface* sheet = surfaces->SurfaceById(id);
  // A tile outside its sheet (a bad picture number) draws nothing.
  if (!sheet || source.left < 0 || source.top < 0 || source.right > sheet->width || source.bottom > sheet->height)
    return;
  RECT src = source;
  const int w = clientRect.right - clientRect.left, h = clientRect.bottom - clientRect.top;
  // What is cut off at the left or top moves the source start along: x -5 skips five source pixels
  // and draws at 0.
  if (x < 0) src.left -= x, x = 0;
  if (y < 0) src.top -= y, y = 0;
  if (x + (src.right - src.left) > w) src.right = src.left + (w - x);
  if (y + (src.bottom - src.top) > h) src.bottom = src.top + (h - y);
  if (src.right <= src.left || src.bottom <= src.top) return;
  const POINT at{x, y};
  const bool unkeyed = id == nrxc::kSurfSaveOne || id == nrxc::kSurfSaveTwo || id == nrxc::kSurfSaveSeven ||
                       id == nrxc::kSurfBackground;
  surfaces->BltToScreen(0, &at, id, &src, unkeyed ? DDBLTFAST_NOCOLORKEY : kDDKeyedCopyFlags);
}

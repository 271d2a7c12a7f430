/*
 * These tests open a map window over a shipped map or a small map made in memory, drive it with
 * direct calls and window messages, and check the pixels, scroll origin, surfaces and dirty bits
 * that result. Most drawing tests share one path: change game state, mark the hexes in the cell
 * bits, redraw, then read the back buffer. The marking matters because a redraw skips clean hexes,
 * so a changed flag, troop or weapon stays unseen until its hex is dirty. Reference pictures come
 * from the window itself, as a second redraw under other settings or as tiles read from its
 * sheets. Settings that the window reads while it starts, such as zoom and view origin, go into
 * the game before the window is made.
 */
#include "game/mainwin/map_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "classlib/direct_draw.h"
#include "classlib/event.h"
#include "game/mainwin/map_window_fixture.h"

namespace {

// The selected troop's move range, its route to a hex three steps east and
// the troop drawn at the route's end, as the map input leaves them.
void MarkRangeAndRoute(NRXCGame& game, int table, int index) {
  const NRXCTroop* troop = game.Troops().GetTroop(table, index);
  const NRXCHexPoint at{troop->col, troop->row};
  // The troop's table and index become the game's current troop, which is what ties the route's
  // end hex, flagged below, to this troop.
  game.currentTroopTable = int16_t(table);
  game.currentTroopIndex = int16_t(index);
  for (int row = 0; row < game.Map().height; ++row)
    for (int col = 0; col < game.Map().width; ++col) {
      // Distances 0 to 3 get the first reach flag, 4 and 5 the second, and hexes from 6 on get
      // neither. The flags are or-ed in, so bits already set on a hex stay.
      const int d = HexDistance(at, NRXCHexPoint{col, row});
      uint16_t& f = game.DisplayFlags()[col + row * game.Map().width];
      if (d <= 3) f |= nrxc::kHexReach;
      else if (d <= 5) f |= nrxc::kHexReachSecond;
    }
  game.DisplayFlags()[at.col + at.row * game.Map().width] |= nrxc::kHexActor;
  NRXCHexPoint step = at;
  // Each step starts from the hex found by the last one, because a neighbour's column can depend
  // on the row in a hex grid. The starting hex gets no route flag, and after the loop step holds
  // the third hex, which receives the end flag as well.
  for (int i = 0; i < 3; ++i) {
    NRXCHexPoint next;
    game.Map().HexNeighbor(&next, step.col, step.row, 3);
    step = next;
    game.DisplayFlags()[step.col + step.row * game.Map().width] |= nrxc::kHexRoute;
  }
  game.DisplayFlags()[step.col + step.row * game.Map().width] |= nrxc::kHexRouteEnd;
  // Writing display flags does not mark their hexes, so the whole map is made dirty here for the
  // next redraw to pick them up.
  game.GetMapCellBits()->SetAll();
}

// The parameter holds the zoom level first and the night switch, 0 or 1, second.
class MapPictures : public MapWindowTest, public ::testing::WithParamInterface<std::tuple<int, int>> {};

TEST_P(MapPictures, ShippedScenarioWithRangeAndRoute) {
  const int zoom = std::get<0>(GetParam()), night = std::get<1>(GetParam());
  Open("qpmap/Heiya.n5m", 800, 600, zoom);
  MarkRangeAndRoute(*game_, 0, 2);
  // The view centres four columns east of the troop, one past the route's end, so that range and
  // route both come into the picture.
  map_->CentreOn(game_->Troops().GetTroop(0, 2)->col + 4, game_->Troops().GetTroop(0, 2)->row, false);
  map_->LoadTerrainBitmaps(night, 1);
  // The hexes were drawn with the earlier sheets when the window opened. Marking them all makes
  // the redraw use the sheets just loaded.
  game_->GetMapCellBits()->SetAll();
  map_->RedrawAndPresent();
  plat::testing::PumpMessages();
  const int c = NRXCMapWindow::CellSizeOfZoom(zoom);
  SavePng("heiya_" + std::to_string(c) + (night ? "_night" : "_day"));
  // The route's end shows the moving troop, its own hex only the range.
  const NRXCTroop* troop = game_->Troops().GetTroop(0, 2);
  int x, y;
  map_->HexToClient(troop->col, troop->row, &x, &y);
  EXPECT_TRUE(map_->IsHexInView(troop->col, troop->row));
  plat::Surface back = Back();
  // The back buffer may be wider than the client area but not narrower, so the check is for at
  // least the client's width.
  EXPECT_GE(back.width, map_->ClientRect().right);
}

TEST_F(MapWindowTest, EveryOverlayOnALargeMap) {
  game_ = NewGame();
  ASSERT_TRUE(game_->LoadMap(Shipped("qpmap/Bench255.n5m").c_str()));
  game_->environment.fixedInfoPanel = 0;
  game_->Progress().viewSide = 0;
  // The display switches and the view origin are set before the window exists. The check on column
  // 100 further down shows that the window takes its first origin from viewCol and does not start
  // at 0.
  for (uint8_t& on : game_->mapDisplaySwitches) on = 1;
  game_->mapDisplaySwitches[0] = 0;
  game_->viewCol = 100;
  game_->viewRow = 100;
  // The target flag goes first, the reach flag only to hexes that miss it. Hex (100, 96) has the
  // sum 196, a multiple of 7, and becomes a target; hex (99, 100) has the sum 199, which is not,
  // but its product 9900 divides by 11, so it gets reach. The block starts five hexes before the
  // view's origin, so hexes cut by the window's edge carry flags too.
  for (int row = 95; row < 130; ++row)
    for (int col = 95; col < 130; ++col)
      Flags(col, row) = (col + row) % 7 == 0 ? nrxc::kHexTarget : (col * row) % 11 == 0 ? nrxc::kHexReach : 0;
  host_ = new MapHost(1000, 700);
  map_ = new NRXCMapWindow(host_, game_.get(), *host_);
  map_->StartGameView();
  plat::testing::PumpMessages();
  EXPECT_EQ(map_->OriginCol(), 100);
  SavePng("bench255_overlays_32");
}

TEST_F(MapWindowTest, VisualMapShowsThePictureWithSymbols) {
  game_ = NewGame();
  ASSERT_TRUE(game_->LoadMap(Shipped("qpVmap/Heigen.n5s").c_str()));
  ASSERT_FALSE(game_->BackgroundImage().empty());
  game_->environment.fixedInfoPanel = 0;
  game_->Progress().viewSide = 0;
  game_->mapDisplaySwitches[0] = 1;
  game_->mapDisplaySwitches[1] = 1;
  host_ = new MapHost(800, 600);
  map_ = new NRXCMapWindow(host_, game_.get(), *host_);
  map_->StartGameView();
  plat::testing::PumpMessages();
  SavePng("heigen_visual_32");
  ASSERT_NE(map_->Viewport()->backgroundImage, nullptr);
  // The view shows surface 834 under the symbols: a hex without a building
  // or troop keeps the picture's pixels inside its outline.
  const plat::Surface back = Back();
  // The background surface is read through its own DC, which is given back before the comparison.
  // The pixel chosen there, x 5 on row 300, is compared on its low 24 bits only, as the top byte
  // holds no colour.
  const plat::Surface picture = [&] {
    HDC dc = map_->Surfaces()->GetSurfaceDC(nrxc::kSurfBackground);
    plat::Surface s = plat::testing::DCPixels(dc);
    map_->Surfaces()->ReleaseSurfaceDC(nrxc::kSurfBackground, dc);
    return s;
  }();
  EXPECT_EQ(back.Row(300)[5] & 0xFFFFFF, picture.Row(300)[5] & 0xFFFFFF);
  // The picture goes back out as the same packed DIB rows.
  const std::vector<uint8_t>& stored = game_->BackgroundImage();
  const std::vector<uint8_t> exported = map_->Viewport()->ExportBackgroundImage();
  // The sizes must agree before the bytes are compared, since the three-iterator std::equal reads
  // the stored picture for as long as the exported one lasts. The first 40 bytes, the length of a
  // BITMAPINFOHEADER, are left out, so header fields may differ while the rest must match.
  ASSERT_EQ(exported.size(), stored.size());
  EXPECT_TRUE(std::equal(exported.begin() + 40, exported.end(), stored.begin() + 40));
}

// Three zoom levels by day and by night make six runs.
INSTANTIATE_TEST_SUITE_P(ZoomsDayAndNight, MapPictures,
                         ::testing::Combine(::testing::Values(0, 1, 2), ::testing::Values(0, 1)));

// Every pixel of the back buffer set from its position, so that a pixel a
// redraw leaves alone shows as itself.
void PaintBackPattern(NRXCMapWindow* map, uint32_t seed) {
  DDSURFACEDESC2 desc;
  ktCDDScreen* screen = map->Surfaces()->FirstScreen();
  // A failed lock ends only this helper, as a fatal assertion returns from the function it stands
  // in; the calling test goes on with the failure recorded.
  ASSERT_TRUE(SUCCEEDED(screen->Lock(nullptr, &desc)));
  // Row addresses are worked out in bytes from lPitch, which can be larger than four times the
  // width, and only then read as 32-bit pixels. The products wrap at 32 bits, which is harmless
  // here. With seed 1 the pixel at (1, 0) is 0x9E3779B1 ^ 1, cut to 24 bits: 0x3779B0.
  for (DWORD y = 0; y < desc.dwHeight; ++y)
    for (DWORD x = 0; x < desc.dwWidth; ++x)
      reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(desc.lpSurface) + y * desc.lPitch)[x] =
          ((x * 2654435761u) ^ (y * 40503u) ^ seed) & 0xFFFFFF;
  screen->Unlock();
}

class MapFastPath : public MapWindowTest, public ::testing::WithParamInterface<int> {};

// The redraw through the tile cache (hexes laid down as kept pictures, row
// by row) gives the very pixels of the layer's keyed copies drawn one by
// one: on the large map with its troops, every overlay flag, mines, labels,
// a troop in production, hexes cut by the window's edges, and a second
// frame that reuses the kept pictures.
TEST_P(MapFastPath, FullRedrawEqualsTheKeyedCopiesOneByOne) {
  const int zoom = GetParam();
  game_ = NewGame();
  ASSERT_TRUE(game_->LoadMap(Shipped("qpmap/Bench255.n5m").c_str()));
  game_->environment.fixedInfoPanel = 0;
  game_->zoomLevel = zoom;
  game_->Progress().viewSide = 0;
  for (uint8_t& on : game_->mapDisplaySwitches) on = 1;
  game_->mapDisplaySwitches[0] = 0;
  game_->viewCol = 100;
  game_->viewRow = 100;
  const uint16_t kEvery[] = {nrxc::kHexReach,        nrxc::kHexReachFurther, nrxc::kHexTarget,    nrxc::kHexReachSecond,
                             nrxc::kHexCursor,       nrxc::kHexRoute,        nrxc::kHexSupportTarget, nrxc::kHexChoice,
                             nrxc::kHexAllyTarget,   nrxc::kHexAutoMove,     nrxc::kHexWayPointB, nrxc::kHexWayPointA};
  int inProduction = 0;
  // The value k runs from 0 to 14: 0 to 11 pick one flag from the table, 12 sets three flags at
  // once to test how they combine, 13 and 14 leave the hex plain. Hex (100, 100) gives 1000 % 15 =
  // 10, the eleventh entry. Mines go where the column and row sum to a multiple of 9, of kind 1 on
  // even columns and kind 2 on odd ones.
  for (int row = 80; row < 140; ++row)
    for (int col = 80; col < 150; ++col) {
      const int k = (col * 7 + row * 3) % 15;
      Flags(col, row) = k < 12 ? kEvery[k] : k == 12 ? uint16_t(nrxc::kHexReach | nrxc::kHexTarget | nrxc::kHexRoute) : 0;
      NRXCMapCell* cell = game_->Map().MapCell(col, row);
      if ((col + row) % 9 == 0) cell->mineKind = 1 + (col & 1), cell->mineCount = 2, cell->minesKnown = 1;
    }
  // Up to three troops of side 0 are put in production. They are looked for in columns and rows
  // 102 to 114, close to the view's origin at (100, 100), so that their hexes are among those
  // drawn.
  for (int i = 0; i < game_->Troops().GetTroopCount(0) && inProduction < 3; ++i) {
    NRXCTroop* troop = game_->Troops().GetTroop(0, i);
    if (troop && troop->col >= 102 && troop->col < 115 && troop->row >= 102 && troop->row < 115) {
      troop->flags |= nrxc::kTroopInProduction;
      troop->productionTurns = 2;
      ++inProduction;
    }
  }
  host_ = new MapHost(1000, 700);
  map_ = new NRXCMapWindow(host_, game_.get(), *host_);
  map_->StartGameView();
  plat::testing::PumpMessages();
  // The pattern goes down first and the redraw over it. With the same seed, pixels no redraw
  // reaches are equal in two frames, so a difference between them comes from the drawing alone.
  // Marking every hex is needed because the frame before has left the drawn ones clean.
  auto redraw = [&](uint32_t seed) {
    PaintBackPattern(map_, seed);
    game_->GetMapCellBits()->SetAll();
    map_->RedrawAll(false);
    return Back();
  };
  // The first two frames use the tile cache, the second with pictures already kept. The third,
  // with the cache off, is the reference for both. The cache is switched on again so that the
  // later frame with another seed tests it too.
  plat::Surface fast = redraw(1);
  const plat::Surface again = redraw(1);
  map_->UseTileCache(false);
  plat::Surface plain = redraw(1);
  map_->UseTileCache(true);
  ASSERT_EQ(fast.width, plain.width);
  ASSERT_EQ(fast.height, plain.height);
  int differing = 0, firstX = -1, firstY = -1;
  // The counter is raised only for a differing pixel, and its old value is 0 just once, so firstX
  // and firstY keep the first difference in reading order for the failure message.
  for (int y = 0; y < fast.height; ++y)
    for (int x = 0; x < fast.width; ++x)
      if ((fast.Row(y)[x] & 0xFFFFFF) != (plain.Row(y)[x] & 0xFFFFFF) && differing++ == 0) firstX = x, firstY = y;
  EXPECT_EQ(differing, 0) << "first at (" << firstX << ", " << firstY << ")";
  EXPECT_TRUE(std::equal(fast.pixels.begin(), fast.pixels.end(), again.pixels.begin())) << "kept pictures reused";
  // A full redraw covers the whole view: what was there before shows nowhere.
  plat::Surface other = redraw(2);
  int shown = 0;
  // Seed 2 changes the pattern under the drawing, so a pixel that the redraw missed now differs
  // from the first frame. Only the client area is checked, because the buffer can reach beyond it
  // and still show the pattern there.
  for (int y = 0; y < map_->ClientRect().bottom; ++y)
    for (int x = 0; x < map_->ClientRect().right; ++x) shown += other.Row(y)[x] != fast.Row(y)[x];
  EXPECT_EQ(shown, 0);
  SavePng("fast_path_every_overlay_" + std::to_string(NRXCMapWindow::CellSizeOfZoom(zoom)));
}

INSTANTIATE_TEST_SUITE_P(Zooms, MapFastPath, ::testing::Values(0, 1, 2));

}  // namespace


namespace {

plat::Surface SurfacePixels(NRXCMapWindow* map, int id) {
  HDC dc = map->Surfaces()->GetSurfaceDC(id);
  plat::Surface s = plat::testing::DCPixels(dc);
  // The DC goes back before the pixels are used, so what is returned must not depend on it.
  map->Surfaces()->ReleaseSurfaceDC(id, dc);
  return s;
}

// Sheet pixels of this colour are see-through. They are left out of the comparison, because
// whatever was drawn beneath shows there.
constexpr uint32_t kKey = 0xFF00FF;

// Whether every non-key pixel of tile (i, j) of a sheet is on the back
// buffer at (x, y); counts the pixels compared.
int TileShownAt(const plat::Surface& sheet, int i, int j, int c, const plat::Surface& back, int x, int y) {
  // There are three kinds of result: -1 at the first pixel that differs, 0 when the tile holds
  // nothing but the key colour, and otherwise the number of matching pixels. Callers that ask for
  // more than 0 therefore demand a visible tile. Coordinates are not checked, so the tile must lie
  // wholly inside both the sheet and the back buffer.
  int compared = 0;
  for (int py = 0; py < c; ++py)
    for (int px = 0; px < c; ++px) {
      // Tiles are counted in cells from the sheet's top left. Tile (1, 3) at a cell size of 32
      // starts at pixel (32, 96).
      const uint32_t v = sheet.Row(j * c + py)[i * c + px] & 0xFFFFFF;
      if (v == kKey) continue;
      if ((back.Row(y + py)[x + px] & 0xFFFFFF) != v) return -1;
      ++compared;
    }
  return compared;
}

// One case: the display flags put on a hex, and the column i and row j of the effects sheet tile
// expected there.
struct FlagCase {
  uint16_t flags;
  int i, j;
};

class MapFlagPixels : public MapWindowTest, public ::testing::WithParamInterface<std::tuple<int, FlagCase>> {};

TEST_P(MapFlagPixels, EachDisplayFlagDrawsItsOverlayTile) {
  const int zoom = std::get<0>(GetParam());
  const FlagCase f = std::get<1>(GetParam());
  OpenFixture(8, 6, zoom, 300, 200);
  const int c = NRXCMapWindow::CellSizeOfZoom(zoom);
  Flags(3, 2) = f.flags;
  // Only this hex is marked, so the redraw has just one hex to draw. The neighbour checked further
  // down keeps the pixels from the window's start, which shows that the overlay did not spill over
  // or replace its terrain.
  game_->GetMapCellBits()->Set(3, 2);
  map_->RedrawAll(false);
  int x, y;
  map_->HexToClient(3, 2, &x, &y);
  const plat::Surface back = Back();
  const int shown = TileShownAt(SurfacePixels(map_, nrxc::kSurfEffects), f.i, f.j, c, back, x, y);
  EXPECT_GT(shown, 0) << "flags " << f.flags << " at " << c;
  // The neighbour without flags shows the plain terrain tile.
  int nx, ny;
  map_->HexToClient(4, 2, &nx, &ny);
  EXPECT_GT(TileShownAt(SurfacePixels(map_, nrxc::kSurfLand), game_->Map().MapCell(4, 2)->tile, 0, c, back, nx, ny), 0);
  // Drawing a hex that lies whole in the view clears its dirty bit.
  EXPECT_FALSE(game_->GetMapCellBits()->Test(3, 2));
}

// Fourteen cases at three zooms make 42 runs. Two cases set a pair of flags to fix which one wins:
// 0x0009 is 0x0001 with 0x0008 and must show the tile of 0x0001, while 0x000A is 0x0008 with
// 0x0002 and must show the tile of 0x0008. Flags 0x2000 and 0x0200 share one tile.
INSTANTIATE_TEST_SUITE_P(
    ZoomsAndFlags, MapFlagPixels,
    ::testing::Combine(::testing::Values(0, 1, 2),
                       ::testing::Values(FlagCase{0x0001, 0, 0}, FlagCase{0x0008, 1, 0}, FlagCase{0x0002, 6, 0},
                                         FlagCase{0x0009, 0, 0}, FlagCase{0x000A, 1, 0}, FlagCase{0x0004, 2, 0},
                                         FlagCase{0x1000, 3, 0}, FlagCase{0x0400, 1, 3}, FlagCase{0x0800, 0, 3},
                                         FlagCase{0x0040, 4, 0}, FlagCase{0x8000, 9, 0}, FlagCase{0x4000, 9, 1},
                                         FlagCase{0x2000, 8, 0}, FlagCase{0x0200, 8, 0})));

TEST_F(MapWindowTest, OnlyDirtyHexesAreDrawnAndCutHexesStayDirty) {
  OpenFixture(40, 30, 1, 330, 250);
  NRXCMapCellBits* bits = game_->GetMapCellBits();
  // After the start every hex inside the view is clean; those cut by the
  // client edge and those outside it stay dirty.
  int cols, rows;
  map_->VisibleHexCounts(&cols, &rows);
  const RECT client = map_->ClientRect();
  int cut = 0;
  for (int row = 0; row < 30; ++row)
    for (int col = 0; col < 40; ++col) {
      int hx, hy;
      map_->HexToClient(col, row, &hx, &hy);
      // A hex is whole when its 32-pixel square fits, the far edge included. In a client 320 wide,
      // a hex at x 288 ends exactly at 320 and is whole, while one at 304 is cut. A cut hex has to
      // stay dirty, because its hidden part has not been drawn when a scroll brings it in.
      const bool whole = hx >= 0 && hy >= 0 && hx + 32 <= client.right && hy + 32 <= client.bottom;
      EXPECT_EQ(bits->Test(col, row), !whole) << col << "," << row;
      cut += !whole && hx < client.right && hy < client.bottom;
    }
  EXPECT_GT(cut, 0);
  EXPECT_GT(cols, 0);
  EXPECT_GT(rows, 0);
  // A flag set without marking its hex is not drawn until the hex is dirty.
  Flags(2, 2) = nrxc::kHexTarget;
  map_->RedrawAll(false);
  int x, y;
  map_->HexToClient(2, 2, &x, &y);
  const int c = 32;
  // The result -1 means the target tile is not on the hex: the flag is set, but the hex was clean
  // and the redraw passed it by.
  EXPECT_EQ(TileShownAt(SurfacePixels(map_, nrxc::kSurfEffects), 2, 0, c, Back(), x, y), -1);
  bits->Set(2, 2);
  map_->RedrawAll(false);
  EXPECT_GT(TileShownAt(SurfacePixels(map_, nrxc::kSurfEffects), 2, 0, c, Back(), x, y), 0);
}

TEST_F(MapWindowTest, ScrollReusesThePictureAndMatchesAFullRedraw) {
  OpenFixture(40, 30, 1, 330, 250);
  // Some variety so that a wrong copy shows.
  for (int row = 0; row < 30; ++row)
    for (int col = 0; col < 40; ++col) {
      // Terrain numbers run from 1 to 20; hex (1, 0) gets 8 and hex (0, 1) gets 4. Neighbours
      // mostly differ, so a copy shifted by one hex cannot look right. The derived cell data must
      // be rebuilt afterwards, as it was made for the uniform map.
      game_->Map().MapCell(col, row)->terrain = uint8_t(1 + (col * 7 + row * 3) % 20);
      Flags(col, row) = (col + row) % 5 == 0 ? nrxc::kHexReach : 0;
    }
  game_->RebuildCellDerivedData();
  game_->GetMapCellBits()->SetAll();
  map_->RedrawAll(false);
  // The steps add up, as each starts from the origin the last one left. From (0, 0) the view goes
  // to (0, 1), (1, 1), (0, 3) and (3, 2), which covers scrolling down, right, and along both axes
  // at once in opposite directions.
  for (auto [dc, dr] : {std::pair{0, 1}, std::pair{1, 0}, std::pair{-1, 2}, std::pair{3, -1}}) {
    map_->SetOrigin(map_->OriginCol() + dc, map_->OriginRow() + dr);
    // No hex is marked by the test here, so the redraw depends on the dirty bits that scrolling
    // leaves: a hex wrongly left clean would keep old pixels.
    map_->RedrawAll(false);
    const plat::Surface scrolled = Back();
    // Whole hexes in view are clean, the rest stays dirty for the next view.
    const RECT client = map_->ClientRect();
    for (int row = 0; row < 30; ++row)
      for (int col = 0; col < 40; ++col) {
        int hx, hy;
        map_->HexToClient(col, row, &hx, &hy);
        const bool whole = hx >= 0 && hy >= 0 && hx + 32 <= client.right && hy + 32 <= client.bottom;
        ASSERT_EQ(game_->GetMapCellBits()->Test(col, row), !whole) << col << "," << row;
      }
    // With every hex marked, the same view is drawn from nothing and serves as the reference for
    // the scrolled picture.
    game_->GetMapCellBits()->SetAll();
    map_->RedrawAll(false);
    const plat::Surface fresh = Back();
    ASSERT_EQ(scrolled.pixels.size(), fresh.pixels.size());
    int differing = 0;
    for (size_t i = 0; i < fresh.pixels.size(); ++i) differing += (scrolled.pixels[i] & 0xFFFFFF) != (fresh.pixels[i] & 0xFFFFFF);
    EXPECT_EQ(differing, 0) << "after scrolling by " << dc << "," << dr;
  }
}

TEST_F(MapWindowTest, AMapNarrowerThanTheViewIsCentredWithANegativeOrigin) {
  OpenFixture(6, 40, 1, 400, 300);
  int cols, rows;
  map_->VisibleHexCounts(&cols, &rows);
  // Half of the spare columns go to the left, rounded down. If 12 columns fit, the origin is -((12
  // - 6) / 2) = -3.
  EXPECT_EQ(map_->OriginCol(), -((cols - 6) / 2));
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  GetScrollInfo(map_->handle, SB_HORZ, &info);
  // A page of 2 covers the whole range from 0 to 1, so the scroll bar has nowhere to go. The
  // scroll message after it must likewise leave the centred origin alone.
  EXPECT_EQ(info.nMax, 1);
  EXPECT_EQ(int(info.nPage), 2);
  SendMessageA(map_->handle, WM_HSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(map_->OriginCol(), -((cols - 6) / 2));
  // Hexes at negative columns lie off the map and show the outside tile.
  int x, y;
  map_->HexToClient(-1, 1, &x, &y);
  // A result of 0 would be a tile of key colour only and is accepted; -1, a pixel that differs, is
  // not.
  EXPECT_GE(TileShownAt(SurfacePixels(map_, nrxc::kSurfEffects), 8, 2, 32, Back(), x, y), 0);
}

TEST_F(MapWindowTest, PageScrollMovesThreeQuartersAndTheWheelOneRowANotch) {
  OpenFixture(60, 60, 1, 400, 300);
  int cols, rows;
  map_->VisibleHexCounts(&cols, &rows);
  SendMessageA(map_->handle, WM_VSCROLL, SB_PAGEDOWN, 0);
  // The division drops the remainder: with 9 rows in view, a page moves 27 / 4 = 6 rows.
  EXPECT_EQ(map_->OriginRow(), rows * 3 / 4);
  SendMessageA(map_->handle, WM_VSCROLL, SB_LINEUP, 0);
  EXPECT_EQ(map_->OriginRow(), rows * 3 / 4 - 1);
  const int before = map_->OriginRow();
  // The wheel's movement is a signed number in the upper word of wParam. The cast to 16 bits turns
  // -120 into 0xFF88 and keeps the sign from spreading into higher bits. Turning down by one notch
  // of 120 moves the map one row down, and the half notch of 60 sent next moves nothing.
  SendMessageA(map_->handle, WM_MOUSEWHEEL, WPARAM(uint32_t(uint16_t(-120)) << 16), 0);
  EXPECT_EQ(map_->OriginRow(), before + 1);
  SendMessageA(map_->handle, WM_MOUSEWHEEL, WPARAM(uint32_t(60) << 16), 0);
  EXPECT_EQ(map_->OriginRow(), before + 1);
  // A thumb position of 500 lies far beyond the map, so the origin stops where the last column is
  // still in view. The game's viewCol has to follow the origin, since that is the value a saved
  // game keeps.
  SendMessageA(map_->handle, WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 500), 0);
  EXPECT_EQ(map_->OriginCol(), 60 - cols);
  EXPECT_EQ(game_->viewCol, 60 - cols);
}

TEST_F(MapWindowTest, DraggingBackReturnsToTheStartOrigin) {
  OpenFixture(60, 60, 1, 400, 300);
  map_->SetOrigin(10, 10);
  SendMessageA(map_->handle, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(200, 150));
  EXPECT_TRUE(map_->dragging);
  // The mouse moves 70 pixels left, and 70 / 32 gives two whole columns, so the origin goes from
  // 10 to 12. Going back to the point of the press must give exactly (10, 10) again, which would
  // fail if the rounding of each move added up.
  SendMessageA(map_->handle, WM_MOUSEMOVE, MK_RBUTTON, MAKELPARAM(200 - 70, 150 - 50));
  EXPECT_EQ(map_->OriginCol(), 12);
  EXPECT_EQ(map_->OriginRow(), 12);
  SendMessageA(map_->handle, WM_MOUSEMOVE, MK_RBUTTON, MAKELPARAM(200, 150));
  EXPECT_EQ(map_->OriginCol(), 10);
  EXPECT_EQ(map_->OriginRow(), 10);
  SendMessageA(map_->handle, WM_RBUTTONUP, 0, MAKELPARAM(200, 150));
  EXPECT_FALSE(map_->dragging);
}

TEST_F(MapWindowTest, ArrowKeysScrollThroughTheHookWhileInputIsAllowed) {
  OpenFixture(60, 60, 1, 400, 300);
  map_->SetOrigin(10, 10);
  map_->UpdateScrollBars();
  SetActiveWindow(host_->handle);
  // The key goes through the message queue and the hook, so the host must be the active window and
  // the messages must be pumped before the origin is read.
  plat::testing::KeyPress(VK_RIGHT);
  plat::testing::PumpMessages();
  EXPECT_EQ(map_->OriginCol(), 11);
  plat::testing::KeyPress(VK_UP);
  plat::testing::PumpMessages();
  EXPECT_EQ(map_->OriginRow(), 9);
  game_->mapInputFlag = 0;
  // The scroll message is sent straight to the window, past the hook, so that the handler's own
  // check of mapInputFlag is tested.
  SendMessageA(map_->handle, nrxc::kMapScrollKey, VK_LEFT, 0);
  EXPECT_EQ(map_->OriginCol(), 11);
  // The flag is set again first, so that the end of the game view is the one remaining reason for
  // the key to be ignored.
  game_->mapInputFlag = 1;
  SendMessageA(map_->handle, nrxc::kMapEndGameView, 0, 0);
  SendMessageA(map_->handle, nrxc::kMapScrollKey, VK_LEFT, 0);
  EXPECT_EQ(map_->OriginCol(), 11);
}

TEST_F(MapWindowTest, ZoomReloadsTheSheetsAtTheNewCellSize) {
  OpenFixture(20, 20, 1, 400, 300);
  int size[2] = {0, 0};
  map_->Surfaces()->GetSurfaceSize(nrxc::kSurfBuildings, size);
  // The buildings sheet is 27 cells wide and 18 high, so its pixel size tells which zoom was
  // loaded: 27 * 32 = 864 before, 27 * 48 = 1296 after. Setting zoomLevel does not load anything
  // by itself; the reload message does.
  EXPECT_EQ(size[0], 27 * 32);
  game_->zoomLevel = 2;
  game_->GetMapCellBits()->SetAll();
  SendMessageA(map_->handle, nrxc::kMapReloadAll, 0, 0);
  map_->Surfaces()->GetSurfaceSize(nrxc::kSurfBuildings, size);
  EXPECT_EQ(size[0], 27 * 48);
  EXPECT_EQ(size[1], 18 * 48);
  EXPECT_NE(map_->Surfaces()->SurfaceById(nrxc::kSurfBlendMasks), nullptr);
  EXPECT_EQ(map_->Viewport()->night, 0);
  map_->LoadTerrainBitmaps(1, 0);
  EXPECT_EQ(map_->Viewport()->night, 1);
  EXPECT_NE(map_->Surfaces()->SurfaceById(nrxc::kSurfLand)->fileName.find("land48_basen.bmp"), std::string::npos);
}

}  // namespace

namespace {

// A troop of side 0 with weapon 200 on hex (3, 2) of the fixture map.
void PlaceTroop(NRXCGame& game) {
  NRXCTroop* troop = game.Troops().GetTroop(0, 0);
  troop->SetAppearance(1);
  troop->weaponId = 200;
  troop->col = 3;
  troop->row = 2;
  troop->units[0] = 1;
  game.Troops().SetTroopCount(0, 1);
  const NRXCWeapon* weapon = game.Master().WeaponById(200);
  // The troop's own column and row and the hex's record of its occupant are kept apart, so both
  // have to be set to the same hex. The layer comes from the weapon, so weapon 200 must exist in
  // the master data.
  game.SetHexTroop(3, 2, weapon->Layer(), OccupancyTableRef(0), 0);
  game.GetMapCellBits()->SetAll();
}

TEST_F(MapWindowTest, IconNumbersOutsideTheSideBlockDrawNothing) {
  OpenFixture(8, 6, 1, 300, 200);
  game_->environment.showUnitIcon = 0;
  SendMessageA(map_->handle, nrxc::kMapReloadUnits, 0, 0);
  // The hex is captured before a troop stands there. Later frames are compared with this picture,
  // so a count of 0 means that no part of a troop picture was drawn.
  const plat::Surface empty = Back();
  PlaceTroop(*game_);
  NRXCWeapon* weapon = game_->Master().WeaponById(200);
  ASSERT_NE(weapon, nullptr);
  int x, y;
  map_->HexToClient(3, 2, &x, &y);
  auto changed = [&] {
    game_->GetMapCellBits()->SetAll();
    map_->RedrawAll(false);
    const plat::Surface now = Back();
    int n = 0;
    // The layer pip at the right of the hex belongs to the hex, not to the
    // troop's picture.
    for (int py = 0; py < 32; ++py)
      for (int px = 0; px < 24; ++px) n += (now.Row(y + py)[x + px] & 0xFFFFFF) != (empty.Row(y + py)[x + px] & 0xFFFFFF);
    return n;
  };
  game_->environment.mapOnTroopNum = 0;
  weapon->displayIds[1] = 5;
  EXPECT_GT(changed(), 0);
  // A side's block holds 16 * 4 = 64 icons, so 66 falls into the following one. The window must
  // draw nothing then, not another side's icon.
  weapon->displayIds[1] = 16 * 4 + 2;  // the next side's block
  EXPECT_EQ(changed(), 0);
  weapon->displayIds[1] = 0;
  weapon->displayIds[3] = 0;  // unit picture column -1
  game_->environment.showUnitIcon = 1;
  // The unit sheets are loaded again because showUnitIcon has changed from 0 to 1; the bad number
  // is now tested with the other kind of picture.
  SendMessageA(map_->handle, nrxc::kMapReloadUnits, 0, 0);
  EXPECT_EQ(changed(), 0);
}

TEST_F(MapWindowTest, MissingPicturesShowTheirErrorAndTheWindowDrawsNothing) {
  game_ = NewGame();
  ASSERT_TRUE(game_->LoadMap(Shipped("qpmap/Heiya.n5m").c_str()));
  // The picture folder is swapped for an empty one after the map is loaded and before the window
  // is made, so that the window's own loading is what fails.
  std::filesystem::remove(box_.Dir() / "qpbmp");
  std::filesystem::create_directories(box_.Dir() / "qpbmp");
  plat::testing::ClearMessageBoxCalls();
  host_ = new MapHost(400, 300);
  map_ = new NRXCMapWindow(host_, game_.get(), *host_);
  EXPECT_NE(map_->handle, nullptr);
  EXPECT_EQ(map_->Surfaces(), nullptr);
  EXPECT_EQ(Boxes(), 1u);
  // With no surfaces to draw on, each of these calls must return without touching them. The
  // message box count is checked again at the end, since none of them may show the error a second
  // time.
  SendMessageA(map_->handle, nrxc::kMapStartGameView, 0, 0);
  SendMessageA(map_->handle, nrxc::kMapReloadAll, 0, 0);
  map_->RedrawAll(false);
  map_->AnimateExplosion(1, 1, 1, 1);
  ktCEvent done;
  map_->AnimateLevelChange(NRXCLevelChange{}, &done);
  // The event has to be signalled even though no animation runs, or a caller waiting for its end
  // would hang. A wait of 0 only polls, so a failure here does not block the test.
  EXPECT_EQ(done.Wait(0), WAIT_OBJECT_0);
  EXPECT_EQ(Boxes(), 1u);
}

// A terrain picture that is no picture, or is cut short, is named in the
// one box the window shows when the map is first shown (the terrain sheets
// are not made with the window), which says what is wrong with it.
TEST_F(MapWindowTest, ADamagedTerrainPictureIsNamedInItsMessage) {
  // Each case damages the files differently: bytes that are no bitmap, a file with two thirds of
  // it gone, and 20 bytes, which end inside the 54 bytes of a bitmap's two headers. All three must
  // give the same reason text.
  const struct {
    const char* what;
    std::function<std::string(const std::string&)> damage;
    const char* why;
  } cases[] = {
      {"random bytes", [](const std::string&) {
         // The bytes come from a fixed start value, so each run writes the same file. The
         // arithmetic wraps at 32 bits and the top byte is taken. The first byte is 0xD3, so the
         // file does not begin with the "BM" of a bitmap.
         std::string bytes(5000, '\0');
         uint32_t x = 12345;
         for (char& c : bytes) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
         return bytes;
       },
       "画像が壊れているため、表示できません。"},
      {"cut short", [](const std::string& good) { return good.substr(0, good.size() / 3); },
       "画像が壊れているため、表示できません。"},
      {"header only", [](const std::string& good) { return good.substr(0, 20); },
       "画像が壊れているため、表示できません。"},
  };
  // The sandbox's picture folder becomes a folder of links to the shipped
  // pictures, so that a damaged copy never touches a shipped one.
  const std::filesystem::path shipped = std::filesystem::path(WG_PROGRAM_DIR) / "qpbmp";
  const std::filesystem::path folder = box_.Dir() / "qpbmp";
  std::filesystem::remove(folder);
  std::filesystem::create_directories(folder);
  std::vector<std::string> terrain;
  for (const auto& e : std::filesystem::directory_iterator(shipped)) {
    const std::string name = e.path().filename().string();
    std::filesystem::create_symlink(e.path(), folder / name);
    // A search from the back limited to position 0 tests how the name starts. The names kept start
    // with "land" and hold "_base", whatever the cell size and whether by day or night, so the
    // sheet the window picks is damaged in any case.
    if (name.rfind("land", 0) == 0 && name.find("_base") != std::string::npos) terrain.push_back(name);
  }
  ASSERT_FALSE(terrain.empty());
  for (const auto& c : cases) {
    game_ = NewGame();
    ASSERT_TRUE(game_->LoadMap(Shipped("qpmap/Heiya.n5m").c_str()));
    for (const std::string& name : terrain) {
      std::ifstream in(shipped / name, std::ios::binary);
      const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      // The link must go before the file is written. Opening the link for writing would follow it
      // and overwrite the shipped picture. The temporary stream closes at the end of its
      // statement, so the bytes are on disk before the window reads them.
      std::filesystem::remove(folder / name);
      std::ofstream(folder / name, std::ios::binary) << c.damage(good);
    }
    plat::testing::ClearMessageBoxCalls();
    host_ = new MapHost(400, 300);
    map_ = new NRXCMapWindow(host_, game_.get(), *host_);
    EXPECT_NE(map_->handle, nullptr) << c.what;
    // Making the window must not show a box yet. The start message below loads the terrain sheets
    // and causes the one box, and the redraw after it must not add another.
    EXPECT_TRUE(plat::testing::MessageBoxCalls().empty()) << c.what;
    SendMessageA(map_->handle, nrxc::kMapStartGameView, 0, 0);
    map_->RedrawAll(false);
    const auto boxes = plat::testing::MessageBoxCalls();
    ASSERT_EQ(boxes.size(), 1u) << c.what;
    const std::string& text = boxes[0].text;
    const size_t cut = text.find('\n');
    ASSERT_NE(cut, std::string::npos) << text;
    EXPECT_EQ(text.substr(cut + 1), c.why) << c.what;
    const std::string named = text.substr(0, cut);
    // The message names the file by its full path, with backslashes around the picture folder,
    // then a line break and the reason. The file name is cut off after the last separator of
    // either kind and must be one of the damaged ones.
    EXPECT_EQ(named.rfind(box_.Dir().string() + "\\qpbmp\\", 0), 0u) << named;
    EXPECT_NE(std::find(terrain.begin(), terrain.end(), named.substr(named.find_last_of("\\/") + 1)), terrain.end())
        << named;
    EXPECT_EQ(boxes[0].caption, "警告");
    // Destroying the host's window deletes the host and the map window. The pointer is cleared so
    // that TearDown does not use it again, and the links are put back for the next case.
    DestroyWindow(host_->handle);
    host_ = nullptr;
    for (const std::string& name : terrain) {
      std::filesystem::remove(folder / name);
      std::filesystem::create_symlink(shipped / name, folder / name);
    }
  }
}

// A window without a map makes none of the terrain sheets (nor copies of
// them for the hex drawing); the first map shown makes them, and new
// surfaces (a new screen size) leave them to the next map again.
TEST_F(MapWindowTest, TerrainSheetsWaitForTheFirstMapShown) {
  game_ = NewGame();
  host_ = new MapHost(400, 300);
  map_ = new NRXCMapWindow(host_, game_.get(), *host_);
  ASSERT_NE(map_->Surfaces(), nullptr);
  const int terrain[] = {nrxc::kSurfLand, nrxc::kSurfBuildings, nrxc::kSurfBridges, nrxc::kSurfRoads,
                         nrxc::kSurfBorders, nrxc::kSurfMarkHex};
  // FindSurface gives a negative number for a surface that does not exist. The effects sheet, by
  // contrast, is made together with the window.
  for (int id : terrain) EXPECT_LT(map_->Surfaces()->FindSurface(id), 0) << id;
  EXPECT_GE(map_->Surfaces()->FindSurface(nrxc::kSurfEffects), 0);
  ASSERT_TRUE(game_->LoadMap(Shipped("qpmap/Heiya.n5m").c_str()));
  game_->Progress().viewSide = 0;
  map_->StartGameView();
  for (int id : terrain) EXPECT_GE(map_->Surfaces()->FindSurface(id), 0) << id;
  const plat::Surface shown = Back();
  map_->CreateSurfaces(640, 480);
  for (int id : terrain) EXPECT_LT(map_->Surfaces()->FindSurface(id), 0) << id;
  // A redraw on the window's own thread makes them when it needs them.
  game_->GetMapCellBits()->SetAll();
  map_->RedrawAll(false);
  for (int id : terrain) EXPECT_GE(map_->Surfaces()->FindSurface(id), 0) << id;
  const plat::Surface again = Back();
  // The remade sheets must give the same picture as before. A grid of points is compared, every
  // seventh row and fifth column of a 300 by 200 area: 29 * 60 = 1740 pixels.
  for (int y = 0; y < 200; y += 7)
    for (int x = 0; x < 300; x += 5) ASSERT_EQ(again.Row(y)[x] & 0xFFFFFF, shown.Row(y)[x] & 0xFFFFFF) << x << "," << y;
}

TEST_F(MapWindowTest, NightTurnsSwitchToTheNightPictures) {
  OpenFixture(8, 6, 1, 300, 200);
  game_->environment.stageNight = 1;
  game_->mapHeader.SetDayNightPeriod(1000);
  game_->mapHeader.bytes[534] = 1;  // night from the start, no cycle
  // If the header settings did not make this a night turn, the checks on the night pictures would
  // say nothing, so the test stops here in that case.
  ASSERT_TRUE(game_->IsNightTurn());
  map_->ApplyNightSetting(1);
  plat::testing::PumpMessages();
  EXPECT_EQ(map_->Viewport()->night, 1);
  EXPECT_NE(map_->Surfaces()->SurfaceById(nrxc::kSurfLand)->fileName.find("land32_basen.bmp"), std::string::npos);
  EXPECT_NE(map_->Surfaces()->SurfaceById(nrxc::kSurfRoads)->fileName.find("road_32n.bmp"), std::string::npos);
  // Without "StageNight" the day pictures come back.
  game_->environment.stageNight = 0;
  map_->ApplyNightSetting(1);
  plat::testing::PumpMessages();
  EXPECT_EQ(map_->Viewport()->night, 0);
  // A clean hex shows that switching the pictures also redrew the view, as the test itself asks
  // for no redraw.
  EXPECT_FALSE(game_->GetMapCellBits()->Test(2, 2));
}

TEST_F(MapWindowTest, AFloatingInfoPanelFollowsTheMouseAtTheMapsEdge) {
  OpenFixture(20, 20, 1, 400, 300);
  game_->environment.leftInfoPanel = 1;
  // The edge zone is 16 pixels wide: 15 asks for the panel, 16 asks to hide it. On the right, the
  // client width less 16 is already inside the zone. The last move is at the left edge but brings
  // no request, because the panel is fixed, so three answers come from four moves.
  SendMessageA(map_->handle, WM_MOUSEMOVE, 0, MAKELPARAM(15, 50));
  SendMessageA(map_->handle, WM_MOUSEMOVE, 0, MAKELPARAM(16, 50));
  game_->environment.leftInfoPanel = 0;
  SendMessageA(map_->handle, WM_MOUSEMOVE, 0, MAKELPARAM(map_->ClientRect().right - 16, 50));
  game_->environment.fixedInfoPanel = 1;
  SendMessageA(map_->handle, WM_MOUSEMOVE, 0, MAKELPARAM(5, 50));
  EXPECT_EQ(host_->edgeAsks, (std::vector<bool>{true, false, true}));
}

TEST_F(MapWindowTest, EraseBackgroundPresentsAndTheNextPaintOnlyValidates) {
  OpenFixture(8, 6, 1, 300, 200);
  SendMessageA(map_->handle, WM_ERASEBKGND, 0, 0);
  // The erase has already put the picture on the screen, so the paint that follows may skip it.
  // The flag must fall back to 0 with that paint, or a later one that is needed would be skipped
  // as well.
  EXPECT_EQ(map_->skipNextPaint, 1);
  InvalidateRect(map_->handle, nullptr, FALSE);
  plat::testing::PumpMessages();
  EXPECT_EQ(map_->skipNextPaint, 0);
}

TEST_F(MapWindowTest, ResizeFollowsTheParentsClientArea) {
  OpenFixture(40, 40, 1, 400, 300);
  int cols, rows;
  map_->VisibleHexCounts(&cols, &rows);
  // The host is a popup without a frame, so its client area is the full 600 by 500. It is resized
  // before the map window is told, because the map window fits itself to its parent.
  SetWindowPos(host_->handle, nullptr, 0, 0, 600, 500, SWP_NOMOVE | SWP_NOZORDER);
  map_->Resize(600, 500);
  int cols2, rows2;
  map_->VisibleHexCounts(&cols2, &rows2);
  EXPECT_GT(cols2, cols);
  EXPECT_GT(rows2, rows);
  RECT client{};
  GetClientRect(map_->handle, &client);
  EXPECT_EQ(map_->ClientRect().right, client.right);
  EXPECT_EQ(map_->ClientRect().bottom, client.bottom);
}

}  // namespace

namespace {

TEST_F(MapWindowTest, ALabelAtTheMapsEdgeIsShiftedInsideTheMap) {
  OpenFixture(6, 6, 1, 500, 300);
  // The map must be narrower than the view, so that there is space beside it into which a long
  // label could run.
  ASSERT_LT(map_->OriginCol(), 0);
  game_->hexLabels.GetEntry(0)->Set("ABCDEFGHIJKLMNOP", 0, 2);
  game_->hexLabels.GetEntry(1)->Set("QRSTUVWXYZABCDEF", 5, 4);
  game_->hexLabels.MarkOccupancy(*game_);
  game_->GetMapCellBits()->SetAll();
  map_->RedrawAll(false);
  const plat::Surface back = Back();
  int left, top, right, unused;
  map_->HexToClient(0, 2, &left, &top);
  map_->HexToClient(6, 4, &right, &unused);  // the map's right edge on row 4 (shifted rows start half a cell in)
  right -= 16;
  int whiteInside = 0, whiteOutside = 0;
  // White pixels stand for the label's letters. The first label begins at column 0 and could run
  // out on the left, so the row is split at the map's left edge: white must appear inside and be
  // absent outside.
  for (int y = top; y < top + 32; ++y)
    for (int x = 0; x < map_->ClientRect().right; ++x)
      if ((back.Row(y)[x] & 0xFFFFFF) == 0xFFFFFF) (x < left ? whiteOutside : whiteInside)++;
  EXPECT_GT(whiteInside, 0);
  EXPECT_EQ(whiteOutside, 0);
  int y4;
  map_->HexToClient(5, 4, &unused, &y4);
  whiteInside = whiteOutside = 0;
  // The second label sits in the last column and could run out on the right. The 16 taken from
  // right earlier is added back, so the outside begins where a hex in column 6 would start.
  for (int y = y4; y < y4 + 32; ++y)
    for (int x = 0; x < map_->ClientRect().right; ++x)
      if ((back.Row(y)[x] & 0xFFFFFF) == 0xFFFFFF) (x >= right + 16 ? whiteOutside : whiteInside)++;
  EXPECT_GT(whiteInside, 0);
  EXPECT_EQ(whiteOutside, 0);
  SavePng("labels_at_edges");
}

TEST_F(MapWindowTest, ATroopInProductionShowsTheMaskAndItsCounter) {
  OpenFixture(8, 6, 1, 300, 200);
  game_->environment.showUnitIcon = 0;
  SendMessageA(map_->handle, nrxc::kMapReloadUnits, 0, 0);
  NRXCTroop* troop = game_->Troops().GetTroop(0, 0);
  troop->SetAppearance(1);
  troop->weaponId = 200;
  troop->col = 3;
  troop->row = 2;
  troop->units[0] = 1;
  game_->Troops().SetTroopCount(0, 1);
  game_->SetHexTroop(3, 2, game_->Master().WeaponById(200)->Layer(), OccupancyTableRef(0), 0);
  game_->GetMapCellBits()->SetAll();
  map_->RedrawAll(false);
  // The troop is drawn once while ready, so that the later difference is due to production alone
  // and not to the troop itself.
  const plat::Surface ready = Back();
  troop->flags |= nrxc::kTroopInProduction;
  troop->productionTurns = 3;
  game_->GetMapCellBits()->SetAll();
  map_->RedrawAll(false);
  const plat::Surface producing = Back();
  int x, y;
  map_->HexToClient(3, 2, &x, &y);
  int differing = 0, white = 0;
  for (int py = 0; py < 32; ++py)
    for (int px = 0; px < 32; ++px) {
      differing += (ready.Row(y + py)[x + px] & 0xFFFFFF) != (producing.Row(y + py)[x + px] & 0xFFFFFF);
      white += (producing.Row(y + py)[x + px] & 0xFFFFFF) == 0xFFFFFF;
    }
  EXPECT_GT(differing, 0);
  EXPECT_GT(white, 0);  // the counter's white digits
  SavePng("troop_in_production");
}

}  // namespace

namespace {

TEST_F(MapWindowTest, ASavedGameKeepsTheViewWhereThePlayerLeftIt) {
  Open("qpmap/Bench255.n5m", 600, 400);
  // The thumb position travels in the upper word of wParam. Different values for row and column
  // would show up a swap of the two in the saved file.
  SendMessageA(map_->handle, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 77), 0);
  SendMessageA(map_->handle, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 41), 0);
  ASSERT_EQ(map_->OriginCol(), 41);
  ASSERT_EQ(map_->OriginRow(), 77);
  ASSERT_TRUE(game_->SaveGame(Temp("view.sav").c_str(), false));
  // A second game reads the file, so the values come from the save and not from the game still in
  // memory.
  auto loaded = NewGame();
  ASSERT_TRUE(loaded->LoadGame(Temp("view.sav").c_str()));
  EXPECT_EQ(loaded->viewCol, 41);
  EXPECT_EQ(loaded->viewRow, 77);
}

}  // namespace

namespace {

// A capital's label is drawn in the label passes, after every hex's
// pictures: a troop standing on the capital, or on a hex whose square
// reaches under the label, does not cover it, whether the whole view is
// drawn again or only the troop's hex.
TEST_F(MapWindowTest, ACapitalsLabelIsDrawnOverTheTroopStandingOnIt) {
  // A case without a png name saves no picture. The zoom 0 case puts the troop one row below the
  // capital, where its square reaches under the label.
  struct Case {
    int zoom;
    int rowOffset;  // where the troop stands: 0 on the capital, 1 the hex below
    bool singleHex;
    const char* png;
  };
  static constexpr Case kCases[] = {
      {1, 0, false, "capital_label_over_troop"},
      {1, 0, true, nullptr},
      {2, 0, true, nullptr},
      {0, 1, true, "capital_label_over_troop_below_16"},
  };
  for (const Case& k : kCases) {
    Open("qpmap/Heiya.n5m", 640, 480, k.zoom);
    int capital = -1;
    const auto& buildings = game_->Buildings();
    for (size_t i = 0; i < buildings.size() && capital < 0; ++i) {
      const NRXCBuilding& b = buildings[i];
      const NRXCLandType* land = game_->Master().LandType(b.terrainType);
      // The capital needs an owner from 1 to 8 and a row beneath it, because one case places the
      // troop on the hex below.
      if (land && land->kind == nrxc::kTerrainKindCapital && b.owner >= 1 && b.owner <= 8 &&
          b.row + 1 < game_->Map().height)
        capital = int(i);
    }
    ASSERT_GE(capital, 0) << "the map has a capital";
    const NRXCBuilding& b = buildings[capital];
    game_->environment.mapOnLabel = 0;
    game_->environment.mapOnWinLabelSize = 0;
    map_->CentreOn(b.col, b.row, false);
    auto draw = [&](bool labels) {
      game_->environment.mapOnWinLabel = labels ? 1 : 0;
      game_->GetMapCellBits()->SetAll();
      map_->RedrawAll(false);
      return Back();
    };
    // The two frames differ in the label alone, so their differing pixels are the label's. The
    // labelled frame has to come last: it leaves labels switched on and its picture in the back
    // buffer, and the single-hex case draws on top of that.
    const plat::Surface plain = draw(false), labelled = draw(true);

    // The first troop of side 0 on the map moves there.
    NRXCTroop* troop = nullptr;
    int index = -1;
    for (int i = 0; i < game_->Troops().GetTroopCount(0) && !troop; ++i)
      if (game_->Troops().GetTroop(0, i)->IsOnMap()) troop = game_->Troops().GetTroop(0, index = i);
    ASSERT_NE(troop, nullptr);
    const int col = b.col, row = b.row + k.rowOffset;
    // All six layers of the hex are emptied first, so that the troop moved there is its only
    // occupant.
    for (int L = 0; L < 6; ++L) game_->SetHexTroop(col, row, L, 0, 0);
    troop->col = col;
    troop->row = row;
    game_->SetHexTroop(col, row, game_->Master().WeaponById(troop->weaponId)->Layer(), OccupancyTableRef(0), index);
    plat::Surface occupied;
    // Only the troop's hex is marked and redrawn. Its pictures land on a frame that already has
    // the label, so the label must be drawn again after them or it would be partly covered.
    if (k.singleHex) {
      game_->GetMapCellBits()->Set(col, row);
      map_->RedrawCell(col, row);
      occupied = Back();
    } else {
      occupied = draw(true);
    }
    if (k.png) SavePng(k.png);

    // Every pixel the label draws in the capital's row band stays as drawn.
    int x, y;
    map_->HexToClient(b.col, b.row, &x, &y);
    const int c = map_->CellSize();
    int label = 0, covered = 0;
    // The search covers five cells across, from two left of the capital to two right of it,
    // clipped to the client area. At a cell size of 32 that is x - 64 up to x + 96. Pixels the
    // label did not change are passed over, since the troop may alter those.
    for (int py = std::max(y, 0); py < y + c && py < map_->ClientRect().bottom; ++py)
      for (int px = std::max(x - 2 * c, 0); px < x + 3 * c && px < map_->ClientRect().right; ++px) {
        if ((labelled.Row(py)[px] & 0xFFFFFF) == (plain.Row(py)[px] & 0xFFFFFF)) continue;
        ++label;
        if ((occupied.Row(py)[px] & 0xFFFFFF) != (labelled.Row(py)[px] & 0xFFFFFF)) ++covered;
      }
    EXPECT_GT(label, 0) << "the capital's label shows at zoom " << k.zoom;
    EXPECT_EQ(covered, 0) << "zoom " << k.zoom << " offset " << k.rowOffset << " single " << k.singleHex;
    // The window and game are closed here because Open makes new ones for the next case. The
    // framework's own call at the end then finds the host pointer empty and has nothing left to
    // destroy.
    TearDown();
  }
}

}  // namespace

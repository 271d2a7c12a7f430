// The map window's picture surfaces: loaded and composed once per load,
// side colour, zoom and day or night, so that drawing a hex reads no file.
#include <cstdio>
#include <memory>
#include <string>

#include "classlib/dc.h"
#include "classlib/direct_draw.h"
#include "classlib/error.h"
#include "game/mainwin/color_filter.h"
#include "game/mainwin/map_window.h"
#include "game/mainwin/map_window_constants.h"
#include "game/state/files/unreadable_file.h"
#include "game/state/game.h"
#include "game/state/master/data_path.h"

namespace {

// Key colour of nearly all the sheets. Sheet fills a new surface with it and CopyKeyed skips it,
// so a pixel left magenta stays see-through when the sheet is drawn.
constexpr COLORREF kMagenta = RGB(255, 0, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlack = RGB(0, 0, 0);

std::string BitmapPath(const std::string& name, int folder = kDataFolderBitmap) {
  std::string path;
  BuildDataPath(path, name.c_str(), folder);
  return path;
}

// The pattern must take exactly one int. Callers add the night letter and extension themselves:
// "land%d_base" at 48 becomes "land48_base", and by night "land48_basen.bmp".
std::string Sized(const char* pattern, int c) {
  char name[64];
  std::snprintf(name, sizeof name, pattern, c);
  return name;
}

bool FileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Runs Delete on the bitmap before freeing the object, so a Picture that leaves scope by return or
// by exception goes through both steps.
struct BitmapDeleter {
  void operator()(ktCBitmap* b) const {
    b->Delete();
    delete b;
  }
};
using Picture = std::unique_ptr<ktCBitmap, BitmapDeleter>;

// A picture file, recoloured on the way by the filter when one is given.
// Unreadable files throw an error that names the file to the caller.
Picture Load(const std::string& path, ktCBitmap* into = nullptr) {
  // Ownership of the filter is taken before the file is opened, so a load that throws still frees
  // it.
  Picture p(into ? into : new ktCBitmap);
  try {
    p->LoadFile(path.c_str(), 0);
  } catch (ktCError* e) {
    throw NewUnreadablePictureError(path, e);
  }
  return p;
}

// The filter is itself the bitmap that gets loaded, so one hue costs one reading of the file. The
// loops over owners below therefore read the same file again for each colour.
Picture LoadHue(const std::string& path, int hue) {
  return Load(path, new NRXCColorFilter(hue, 0, 0, NRXCColorFilter::kHueRotateKeyed));
}

Picture LoadTint(const std::string& path, int amount) {
  return Load(path, new NRXCColorFilter(0, amount, 0, NRXCColorFilter::kTintKeyed));
}


// Composes pictures into one keyed surface of the manager.
class Sheet {
 public:
  // Replaces any surface under this id and holds its DC until the destructor. DirectDraw keeps a
  // surface locked while its DC is out, so a Sheet must leave scope before its surface is blitted.
  // That is why the composing code sits in small blocks and lambdas.
  Sheet(ktCDirectDraw* dd, int id, int width, int height, COLORREF key) : dd_(dd), id_(id) {
    dd_->DeleteSurface(id);
    dd_->CreateKeyedSurface(id, width, height, key);
    dc_ = dd_->GetSurfaceDC(id);
    // With no DC the object still exists, but Copy and CopyKeyed then return without drawing.
    if (dc_) {
      HBRUSH brush = CreateSolidBrush(key);
      RECT all{0, 0, width, height};
      FillRect(dc_, &all, brush);
      DeleteObject(brush);
    }
  }
  ~Sheet() {
    if (dc_) dd_->ReleaseSurfaceDC(id_, dc_);
  }
  // A copy would release the same DC a second time.
  Sheet(const Sheet&) = delete;
  Sheet& operator=(const Sheet&) = delete;

  // Overwrites the target, magenta pixels included, so it suits the bottom layer. The source
  // rectangle is in the picture's pixels.
  void Copy(int x, int y, const ktCBitmap& from, RECT source) {
    if (!dc_ || !from.Handle()) return;
    ktCDC dc(dc_);
    dc.DrawBitmap(x, y, from.Handle(), &source);
  }
  // Leaves the target alone where the source is magenta, which lets coloured parts be laid over
  // what Copy put down.
  void CopyKeyed(int x, int y, const ktCBitmap& from, RECT source) {
    if (!dc_ || !from.Handle()) return;
    ktCDC dc(dc_);
    dc.DrawBitmapKeyed(x, y, from.Handle(), &source, kMagenta);
  }

 private:
  ktCDirectDraw* dd_;
  int id_;
  HDC dc_ = nullptr;
};

// One row of cells in a picture. Band(0, 2, 27 * 48, 48) gives left 0, top 96, right 1296, bottom
// 144.
RECT Band(int x, int row, int width, int c) { return RECT{x, row * c, x + width, (row + 1) * c}; }

// For pictures that need neither recolouring nor composing. The old surface goes first, so after a
// failed load the id has no surface rather than one of the former cell size.
void LoadKeyed(ktCDirectDraw* dd, int id, const std::string& name, COLORREF key) {
  dd->DeleteSurface(id);
  const std::string path = BitmapPath(name);
  try {
    dd->LoadKeyedSurface(path.c_str(), id, key);
  } catch (ktCError* e) {
    throw NewUnreadablePictureError(path, e);
  }
}

}  // namespace

// Reloads within one batch are indexed once, when the outermost ends.
struct NRXCMapWindow::LoadBatch {
  explicit LoadBatch(NRXCMapWindow* map) : map_(map) {
    // The tile index is emptied before any surface is deleted, at nested levels too, so that it
    // does not refer to surfaces about to be replaced.
    map_->tiles_.Clear();
    ++map_->loadDepth_;
  }
  ~LoadBatch() {
    // Runs during an exception as well, so a failed load still lowers the depth and the surfaces
    // that were made get indexed.
    if (--map_->loadDepth_ == 0) map_->ReindexTiles();
  }
  LoadBatch(const LoadBatch&) = delete;
  LoadBatch& operator=(const LoadBatch&) = delete;
  NRXCMapWindow* map_;
};

void NRXCMapWindow::CreateSurfaces(int w, int h) {
  tiles_.Clear();
  terrainLoaded_ = false;
  // The viewport was built with a pointer to the surfaces and has to go before them.
  viewport_.reset();
  surfaces_.reset();
  RECT client{};
  GetClientRect(handle, &client);
  clientRect = client;
  RECT window{};
  GetWindowRect(handle, &window);
  // A client rectangle starts at 0,0, so its right edge is its width. A window 816 wide with a
  // client area 800 wide gives 16.
  frameExtraW = (window.right - window.left) - client.right;
  frameExtraH = (window.bottom - window.top) - client.bottom;
  surfaces_ = std::make_unique<ktCDirectDraw>(this, false, game_ && game_->environment.hel);
  surfaces_->AddScreen(this, 0, w, h, -1, -1);
  viewport_ = std::make_unique<NRXCMapViewport>(surfaces_.get(), clientRect, game_);
  // The loaders called below open batches of their own. This outer one keeps the depth above zero
  // until the function ends, so the index is built once.
  LoadBatch batch(this);
  if (game_) viewport_->SetBackgroundImage(game_->BackgroundImage());
  viewport_->originCol = game_ ? game_->viewCol : 0;
  viewport_->originRow = game_ ? game_->viewRow : 0;
  backgroundPending_ = true;
  ktCDirectDraw* dd = surfaces_.get();
  LoadKeyed(dd, nrxc::kSurfDigits, "exnum.bmp", kMagenta);
  // terrainLoaded_ is false by now, so this call does not go on to load the terrain. That waits
  // for TerrainReady.
  LoadEffectBitmaps();
  LoadUnitBitmaps();
  LoadKeyed(dd, nrxc::kSurfBomb, "bomb.bmp", kMagenta);
  LoadKeyed(dd, nrxc::kSurfLayerPips, "maplayer.bmp", kBlack);
  LoadEcmBitmaps();
  LoadKeyed(dd, nrxc::kSurfProductionMark, "seisan.bmp", kMagenta);
  // Keyed on red, unlike the other sheets: where the mask is red the picture under it survives,
  // and elsewhere the mask's own pixels replace it. BlitThroughMask relies on this.
  LoadKeyed(dd, nrxc::kSurfProductionMask, "bridgemask.bmp", kRed);
  LoadKeyed(dd, nrxc::kSurfHexFrame, "hexframe.bmp", kMagenta);
  LoadKeyed(dd, nrxc::kSurfHexMask, "hexmask.bmp", kBlack);
  dd->CreateSurface(nrxc::kSurfBackground, std::max(w, 1), std::max(h, 1));
  // The scratch square is as large as the largest cell. BlitThroughMask refuses anything bigger
  // than 48 by 48.
  dd->CreateKeyedSurface(nrxc::kSurfScratch, 48, 48, kMagenta);
  dd->CreateSurface(nrxc::kSurfSaveOne, 48, 48);
  dd->CreateSurface(nrxc::kSurfSaveTwo, 96, 56);
  dd->CreateSurface(nrxc::kSurfSaveSeven, 336, 48);
  dd->CreateSurface(nrxc::kSurfScrollCopy, std::max(w, 1), std::max(h, 1));
  if (game_ && game_->mapDisplaySwitches[0]) viewport_->DrawBackground();
}

void NRXCMapWindow::LoadTerrainBitmaps(int night, int force) {
  if (!surfaces_ || !viewport_) return;
  // Compares night and the loaded flag, but not cell size or side colours. After a change of
  // those, force must be 1, as LoadEffectBitmaps passes it.
  if (force != 1 && viewport_->night == night && terrainLoaded_) return;
  LoadBatch batch(this);
  // Set again only when every sheet is made: a picture that fails is tried
  // once more by the next draw or load.
  terrainLoaded_ = false;
  // Kept to 0 or 1 because DrawLinks multiplies by it to find a row in the pillbox picture.
  viewport_->night = uint8_t(night ? 1 : 0);
  ktCDirectDraw* dd = surfaces_.get();
  const int c = CellSize();
  const char* n = night ? "n" : "";
  // Owner 0 is neutral and keeps hue 0. Owner 1 takes row 4, the same row that LoadUnitBitmaps
  // uses for side 0, so buildings and units of one side match.
  auto hueOf = [&](int owner) { return owner == 0 || !game_ ? 0 : game_->Master().customColors.Row(owner + 3).hue; };

  LoadKeyed(dd, nrxc::kSurfLand, Sized("land%d_base", c) + n + ".bmp", kMagenta);
  // DrawTerrain blends edges at 48 pixels alone, so smaller cells need no masks.
  if (c == 48) LoadKeyed(dd, nrxc::kSurfBlendMasks, std::string("hex_mask") + n + ".bmp", kMagenta);

  // Buildings and bridges by owner: the neutral picture with the owner's
  // coloured parts laid over it.
  auto buildings = [&](int id, const std::string& file) {
    Picture plain = Load(BitmapPath(file));
    // Rows 0 to 8 hold intact buildings by owner, rows 9 to 17 the ones not intact. DrawTerrain
    // counts on this: owner 3 is at row 3, and at row 12 when not intact.
    Sheet sheet(dd, id, 27 * c, 18 * c, kMagenta);
    for (int j = 0; j <= 8; ++j) {
      Picture coloured = LoadHue(BitmapPath(file), hueOf(j));
      sheet.Copy(0, j * c, *plain, Band(0, 0, 27 * c, c));
      // In the file, band 0 is the plain picture and band 1 the owners' coloured parts; bands 2
      // and 3 are the same pair for buildings not intact. Neutral has no coloured band and reuses
      // the plain one.
      sheet.CopyKeyed(0, j * c, *coloured, Band(0, j >= 1 ? 1 : 0, 27 * c, c));
      sheet.Copy(0, (9 + j) * c, *plain, Band(0, 2, 27 * c, c));
      sheet.CopyKeyed(0, (9 + j) * c, *coloured, Band(0, j >= 1 ? 3 : 2, 27 * c, c));
    }
  };
  auto bridges = [&](int id, int tempId, const std::string& file) {
    {
      Sheet sheet(dd, id, 9 * c, 18 * c, kMagenta);
      for (int j = 0; j <= 8; ++j) {
        Picture coloured = LoadHue(BitmapPath(file), hueOf(j));
        // No plain layer is put under a bridge, so the gaps stay magenta and the building picture
        // drawn first by DrawTerrain shows through.
        sheet.CopyKeyed(0, j * c, *coloured, Band(0, j >= 1 ? 1 : 0, 9 * c, c));
        sheet.CopyKeyed(0, (9 + j) * c, *coloured, Band(0, j >= 1 ? 3 : 2, 9 * c, c));
      }
    }
    Picture plain = Load(BitmapPath(file));
    // Temporary bridges have no owner. The two rows come from bands 4 and 5 of the bridge file,
    // and DrawTerrain picks between them with f, set by mapDisplaySwitches[1].
    Sheet temp(dd, tempId, 9 * c, 2 * c, kMagenta);
    temp.CopyKeyed(0, 0, *plain, Band(0, 4, 9 * c, c));
    temp.CopyKeyed(0, c, *plain, Band(0, 5, 9 * c, c));
  };
  buildings(nrxc::kSurfBuildings, Sized("land%d_build", c) + n + ".bmp");

  // Visual-map symbols.
  {
    const std::string marks = BitmapPath(Sized("land%d_mark.bmp", c));
    Picture plain = Load(marks);
    Sheet symbols(dd, nrxc::kSurfSymbols, 19 * c, 9 * c, kMagenta);
    Sheet onBridges(dd, nrxc::kSurfSymbolsBridgeBuildings, 9 * c, 9 * c, kMagenta);
    for (int j = 0; j <= 8; ++j) {
      Picture coloured = LoadHue(marks, hueOf(j));
      symbols.CopyKeyed(0, j * c, *coloured, Band(0, 0, 19 * c, c));
      // Owners 1 to 8 get their band laid over the shared one, while row 0 keeps the shared band
      // alone.
      if (j >= 1) symbols.CopyKeyed(0, j * c, *coloured, Band(0, 1, 19 * c, c));
      onBridges.CopyKeyed(0, j * c, *coloured, Band(0, 2, 9 * c, c));
      if (j >= 1) onBridges.CopyKeyed(0, j * c, *coloured, Band(0, 3, 9 * c, c));
    }
    Sheet extra(dd, nrxc::kSurfSymbolsExtra, 3 * c, c, kMagenta);
    // The three extra symbols stand to the right of the 19 building columns in band 0, so at 48
    // pixels they start at x 912.
    extra.CopyKeyed(0, 0, *plain, Band(19 * c, 0, 3 * c, c));
    Sheet bridgePieces(dd, nrxc::kSurfSymbolsBridges, 9 * c, c, kMagenta);
    bridgePieces.CopyKeyed(0, 0, *plain, Band(9 * c, 2, 9 * c, c));
  }

  bridges(nrxc::kSurfBridges, nrxc::kSurfTempBridges, Sized("bridge%d", c) + n + ".bmp");
  LoadKeyed(dd, nrxc::kSurfLandDim, Sized("land%d_base_d", c) + n + ".bmp", kMagenta);
  if (c == 48) LoadKeyed(dd, nrxc::kSurfBlendMasksDim, std::string("hex_mask_d") + n + ".bmp", kMagenta);
  buildings(nrxc::kSurfBuildingsDim, Sized("land%d_build_d", c) + n + ".bmp");
  bridges(nrxc::kSurfBridgesDim, nrxc::kSurfTempBridgesDim, Sized("bridge%d_d", c) + n + ".bmp");
  LoadKeyed(dd, nrxc::kSurfRoads, Sized("road_%d", c) + n + ".bmp", kMagenta);
  LoadKeyed(dd, nrxc::kSurfCoast, Sized("beach%d", c) + n + ".bmp", kMagenta);
  LoadKeyed(dd, nrxc::kSurfCoastDim, Sized("beach%d_d", c) + n + ".bmp", kMagenta);

  // Territory borders: a block of four rows per owner.
  {
    const std::string file = BitmapPath(Sized("border%d.bmp", c));
    Sheet borders(dd, nrxc::kSurfBorders, 6 * c, 36 * c, kMagenta);
    for (int o = 0; o <= 8; ++o) {
      // Block o belongs to side o, and the ninth is tinted instead of hued. DrawBorders reaches a
      // block with 4 * (territory - 1), so territory 1 reads block 0 and territories of 9 or more
      // read block 8.
      Picture coloured = o < 8 ? LoadHue(file, game_ ? game_->Master().customColors.Row(4 + o).hue : 0) : LoadTint(file, 0);
      borders.CopyKeyed(0, 4 * o * c, *coloured, RECT{0, 0, 6 * c, 4 * c});
    }
  }
  {
    Picture mines = Load(BitmapPath("jirai.bmp"));
    // One file holds the three sizes side by side, two cells each: 48-pixel cells fill 0 to 95,
    // 32-pixel cells 96 to 159, and 16-pixel cells start at 160.
    const int x = c == 48 ? 0 : c == 32 ? 96 : 160;
    Sheet sheet(dd, nrxc::kSurfMines, 2 * c, c, kMagenta);
    sheet.CopyKeyed(0, 0, *mines, RECT{x, 0, x + 2 * c, c});
  }
  LoadKeyed(dd, nrxc::kSurfMarkHex, Sized("markhex_%d.bmp", c), kMagenta);
  terrainLoaded_ = true;
}

// Loads the terrain at the first redraw that needs it, and just on the thread that owns the
// window. Another thread gets false while the sheets are not loaded, and its redraw is dropped.
bool NRXCMapWindow::TerrainReady() {
  if (terrainLoaded_) return true;
  if (!surfaces_ || !viewport_ || !game_ || GetWindowThreadProcessId(handle, nullptr) != GetCurrentThreadId())
    return false;
  const int night = game_->environment.stageNight && game_->IsNightTurn() ? 1 : 0;
  Guarded([&] { LoadTerrainBitmaps(night, 1); });
  // The result comes from the state after the load, since the attempt may have left the flag
  // false.
  return terrainLoaded_ && surfaces_ && viewport_;
}

void NRXCMapWindow::LoadEffectBitmaps() {
  if (!surfaces_ || !viewport_) return;
  LoadBatch batch(this);
  ktCDirectDraw* dd = surfaces_.get();
  const int c = CellSize();
  LoadKeyed(dd, nrxc::kSurfEffects, Sized("effect_%d.bmp", c), kMagenta);
  LoadKeyed(dd, nrxc::kSurfLevelBadges, Sized("Lvicon_%d.bmp", c), kMagenta);
  LoadKeyed(dd, nrxc::kSurfCivilians, Sized("minkan%d.bmp", c), kMagenta);
  // The acted civilians are used at 16 pixels alone. Deleting the surface first keeps a sheet from
  // that zoom out of the larger ones.
  dd->DeleteSurface(nrxc::kSurfCiviliansActed);
  if (c == 16) LoadKeyed(dd, nrxc::kSurfCiviliansActed, "minkan16_e.bmp", kMagenta);
  LoadKeyed(dd, nrxc::kSurfAreaBlast, Sized("megabomb_%d.bmp", c), kMagenta);
  LoadKeyed(dd, nrxc::kSurfSupplyLines, Sized("hokyu%d.bmp", c), kMagenta);
  LoadKeyed(dd, nrxc::kSurfSupplyLinks, Sized("hokyu_build%d.bmp", c), kMagenta);
  LoadKeyed(dd, nrxc::kSurfPillbox, "tochika.bmp", kMagenta);
  // New surfaces leave the terrain to the first map shown.
  if (terrainLoaded_) LoadTerrainBitmaps(viewport_->night, 1);
}

// Fills the unit surfaces in one of three ways: two small sheets at 16 pixels, one icon sheet at
// larger cells, or a surface per side and picture number when showUnitIcon is set.
// DrawTroopPicture makes the same choice when it reads them.
void NRXCMapWindow::LoadUnitBitmaps() {
  if (!surfaces_) return;
  LoadBatch batch(this);
  ktCDirectDraw* dd = surfaces_.get();
  dd->DeleteSurface(nrxc::kSurfUnits);
  dd->DeleteSurface(nrxc::kSurfUnitsActed);
  for (int s = 0; s < 8; ++s)
    for (int k = 1; k <= 99; ++k) {
      // Ids run in blocks of 99 per side: side 1 with picture 5 is the base plus 103.
      // DrawTroopPicture repeats this formula, so both must change together.
      if (unitSheet_[s][k]) dd->DeleteSurface(nrxc::kSurfUnitPictures + 99 * s + k - 1);
      unitSheet_[s][k] = false;
    }
  const int c = CellSize();
  auto sideHue = [&](int s) { return game_ ? game_->Master().customColors.Row(4 + s).hue : 0; };
  auto plays = [&](int s) { return game_ && game_->GetSide(s)->controller != 0 && game_->IsSideInPlay(s); };
  if (c == 16) {
    // Eight sides of four columns and sixteen rows at 16 pixels give 512 by 256. Here all eight
    // sides are filled, whether they play or not.
    Sheet units(dd, nrxc::kSurfUnits, 512, 256, kMagenta);
    Sheet acted(dd, nrxc::kSurfUnitsActed, 512, 256, kMagenta);
    for (int s = 0; s < 8; ++s) {
      Picture a = LoadHue(BitmapPath("unit16.bmp"), sideHue(s));
      Picture b = LoadHue(BitmapPath("unit16_e.bmp"), sideHue(s));
      units.CopyKeyed(64 * s, 0, *a, RECT{0, 0, 64, 256});
      acted.CopyKeyed(64 * s, 0, *b, RECT{0, 0, 64, 256});
    }
    return;
  }
  if (!(game_ && game_->environment.showUnitIcon)) {
    const std::string file = BitmapPath(Sized("unit%d.bmp", c));
    Sheet units(dd, nrxc::kSurfUnits, 32 * c, 16 * c, kMagenta);
    for (int s = 0; s < 8; ++s) {
      // A side that does not play leaves its four columns magenta, so the other sides keep their
      // places.
      if (!plays(s)) continue;
      Picture a = LoadHue(file, sideHue(s));
      units.CopyKeyed(4 * c * s, 0, *a, RECT{0, 0, 4 * c, 16 * c});
    }
    return;
  }
  for (int s = 0; s < 8; ++s) {
    if (!plays(s)) continue;
    for (int k = 1; k <= 99; ++k) {
      char name[32];
      std::snprintf(name, sizeof name, "unit%02d_%d.bmp", k, c == 32 ? 1 : 2);
      std::string path = BitmapPath(name, kDataFolderMovieUnit);
      bool scaleUp = false;
      if (!FileExists(path)) {
        // At 32 pixels a missing file leaves the flag false and DrawTroopPicture draws no picture
        // for it. At 48 the 32-pixel file is tried before giving up.
        if (c != 48) continue;
        std::snprintf(name, sizeof name, "unit%02d_1.bmp", k);
        path = BitmapPath(name, kDataFolderMovieUnit);
        if (!FileExists(path)) continue;
        scaleUp = true;
      }
      Picture sheet;
      try {
        sheet = LoadHue(path, sideHue(s));
      } catch (ktCError* e) {
        // Unlike the other loaders, this one goes on after an unreadable file: the loss is that
        // one sheet, not the whole load.
        ktCError::Take(e);
        continue;
      }
      int size[2] = {0, 0};
      sheet->GetSize(size);
      const int id = nrxc::kSurfUnitPictures + 99 * s + k - 1;
      if (scaleUp) {
        // A 32-pixel sheet centred in 48-pixel frames.
        const int frames = size[0] / 32;
        // A sheet 96 pixels wide has three frames and gets a target 144 wide; frame 1 then lands
        // at x 56. The maximum avoids a surface of no width when the file is narrower than one
        // frame.
        Sheet target(dd, id, 48 * std::max(frames, 1), 48, kMagenta);
        for (int i = 0; i < frames; ++i) target.CopyKeyed(48 * i + 8, 8, *sheet, RECT{32 * i, 0, 32 * i + 32, 32});
      } else {
        Sheet target(dd, id, std::max(size[0], 1), std::max(size[1], 1), kMagenta);
        target.Copy(0, 0, *sheet, RECT{0, 0, size[0], size[1]});
      }
      // Set last, so that a true flag means the surface has been made.
      unitSheet_[s][k] = true;
    }
  }
}

void NRXCMapWindow::LoadEcmBitmaps() {
  if (!surfaces_) return;
  LoadBatch batch(this);
  const int c = CellSize();
  // Four rows of 28 tiles, a column for each bit of a range word. DrawRanges reads row 0 for own
  // intercept ranges, 1 for others', 2 for own ECM and 3 for others' ECM.
  Sheet ranges(surfaces_.get(), nrxc::kSurfRanges, 28 * c, 4 * c, kMagenta);
  for (int k = 1; k <= 4; ++k) {
    char name[32];
    std::snprintf(name, sizeof name, "ecmint%d_%d.bmp", c, k);
    Picture p = LoadHue(BitmapPath(name), game_ ? game_->Master().customColors.Row(k - 1).hue : 0);
    ranges.CopyKeyed(0, (k - 1) * c, *p, RECT{0, 0, 28 * c, c});
  }
}

// Terrain and unit pictures of the game object: the picture slots read at
// their first use, the two sheets built in the side colours, and the tile,
// icon and unit painters of the lists and panels.
#include "game/state/pictures/game_pictures.h"

#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "classlib/bitmap.h"
#include "classlib/dc.h"
#include "classlib/error.h"
#include "game/mainwin/color_filter.h"
#include "game/state/master/data_path.h"
#include "game/state/game.h"
#include "game/state/pictures/picture_cells.h"

using namespace nrxc;

namespace {

// A picture loaded for one drawing: the handle is freed with the object.
template <typename B>
struct Loaded {
  explicit Loaded(std::unique_ptr<B> b) : bitmap(std::move(b)) {}
  // The destructor below suppresses the implicit move, which the load functions need to hand their
  // result out.
  Loaded(Loaded&&) = default;
  std::unique_ptr<B> bitmap;
  ~Loaded() {
    // A moved-from object holds null, so the handle is deleted once, by the last holder. A handle
    // taken with Handle() must not be used after that.
    if (bitmap) bitmap->Delete();
  }
  HBITMAP Handle() const { return bitmap->Handle(); }
  int Width() const {
    int size[2] = {};
    bitmap->GetSize(size);
    return size[0];
  }
};

std::string PicturePath(const char* name, int folder = kDataFolderBitmap) {
  std::string path;
  return BuildDataPath(path, name, folder);
}

Loaded<ktCBitmap> LoadPlain(const char* name) {
  Loaded<ktCBitmap> p(std::make_unique<ktCBitmap>());
  p.bitmap->LoadFile(PicturePath(name).c_str(), 0);
  return p;
}

// The colour values go into the constructor, before the file is read, so every side needs a load
// of its own.
Loaded<NRXCColorFilter> LoadFiltered(const std::string& path, int red, int green, int blue, int mode) {
  Loaded<NRXCColorFilter> p(std::make_unique<NRXCColorFilter>(red, green, blue, mode));
  p.bitmap->LoadFile(path.c_str(), 0);
  return p;
}

// A building picture in the colour of side `side` (-1: no owner, hue 0).
Loaded<NRXCColorFilter> LoadBuildingColored(const NRXCGame& game, const char* name, int side) {
  const int hue = side >= 0 ? game.Master().customColors.SideRow(side).hue : 0;
  return LoadFiltered(PicturePath(name), hue, 0, 0, NRXCColorFilter::kHueRotateKeyed);
}

// A unit picture in the colours of side `side`, or uncoloured (tint mode
// with no colour) for -1.
Loaded<NRXCColorFilter> LoadUnitColored(const NRXCGame& game, const std::string& path, int side) {
  // Tested before SideRow, which must not be asked for row -1.
  if (side < 0) return LoadFiltered(path, 0, 0, 0, NRXCColorFilter::kTintKeyed);
  const NRXCCustomColorRow& row = game.Master().customColors.SideRow(side);
  return LoadFiltered(path, row.hue, row.value1, row.value2, NRXCColorFilter::kHueRotateKeyed);
}

HDC ScreenDc() { return GetDC(nullptr); }

// The caller owns the bitmap. It takes the screen's colour format, and the screen DC is needed
// only while it is created.
ktCBitmap* NewCompatible(int width, int height) {
  HDC screen = ScreenDc();
  auto* b = new ktCBitmap;
  b->CreateCompatible(screen, width, height);
  ReleaseDC(nullptr, screen);
  return b;
}


}  // namespace

NRXCGamePictures::NRXCGamePictures(const NRXCGame& game) : game_(game) {}

NRXCGamePictures::~NRXCGamePictures() = default;

// Before this call Get loads nothing and returns only what a slot already holds.
void NRXCGamePictures::Open() {
  std::lock_guard<std::mutex> hold(lock_);
  open_ = true;
}

// Loads a slot when it is first asked for. The picture remains the property of the slot, so
// callers must not delete it, and null means nothing to draw.
ktCBitmap* NRXCGamePictures::Get(int slot) const {
  if (slot < 0 || slot >= kPictureCount) return nullptr;
  // Declared outside the locked block so that the error outlives the lock and can be shown
  // afterwards.
  ktCErrorPtr error;
  {
    std::lock_guard<std::mutex> hold(lock_);
    // A failed slot is not tried again, otherwise every repaint would bring up the message box
    // once more. Set or a successful rebuild lifts the mark.
    if (slots_[slot] || !open_ || failed_[slot]) return slots_[slot].get();
    try {
      LoadSlot(slot);
    } catch (ktCError* e) {
      error = ktCError::Take(e);
      failed_[slot] = true;
      slots_[slot].reset();
    }
  }
  // Shown outside the lock: the box's own loop may paint what asks again.
  if (error) {
    ktCError::ShowAndDelete(error.release());
    return nullptr;
  }
  // The lock was given up at the end of the block above, so it is taken again to read the slot.
  std::lock_guard<std::mutex> hold(lock_);
  return slots_[slot].get();
}

bool NRXCGamePictures::IsLoaded(int slot) const {
  if (slot < 0 || slot >= kPictureCount) return false;
  std::lock_guard<std::mutex> hold(lock_);
  return slots_[slot] != nullptr;
}

// Also clears the failure mark. Setting a null picture empties the slot, and the next Get then
// loads it afresh if loading is open.
void NRXCGamePictures::Set(int slot, ktCBitmapPtr picture) {
  if (slot < 0 || slot >= kPictureCount) return;
  std::lock_guard<std::mutex> hold(lock_);
  slots_[slot] = std::move(picture);
  failed_[slot] = false;
}

// The caller holds lock_. The mutex is not recursive, so the sheets have to be built through the
// Locked versions, as the public ones would lock again.
void NRXCGamePictures::LoadSlot(int slot) const {
  static constexpr const char* kFiles[kPictureCount] = {
      "land32_base.bmp", "land16_base.bmp", nullptr,       "category.bmp", "hq1.bmp",
      "hq2.bmp",         "hqc1.bmp",        "hqc2.bmp",    nullptr,        "minkan32.bmp",
      "exnum.bmp",       "panel_btn.bmp",   "info_btn.bmp",
  };
  // These two slots are composed in memory and must branch off before a file name is taken from
  // the table.
  if (slot == kPictureBuildingSheet16) return BuildBuildingSheet16Locked();
  if (slot == kPictureUnitSheet) return BuildSideUnitBitmapsLocked();
  ktCBitmapPtr b(new ktCBitmap);
  b->LoadFile(PicturePath(kFiles[slot]).c_str(), 0);
  // Stored only after the file has been read, so an exception leaves no half-loaded picture in the
  // slot.
  slots_[slot] = std::move(b);
}

// Rebuilds the sheet even if one exists. An exception passes on to the caller and skips the last
// line, so the failure mark is cleared only after success.
void NRXCGamePictures::BuildBuildingSheet16() {
  std::lock_guard<std::mutex> hold(lock_);
  BuildBuildingSheet16Locked();
  failed_[kPictureBuildingSheet16] = false;
}

void NRXCGamePictures::BuildSideUnitBitmaps() {
  std::lock_guard<std::mutex> hold(lock_);
  BuildSideUnitBitmapsLocked();
  failed_[kPictureUnitSheet] = false;
}

// Makes one row of building tiles per owner: row 0 for no owner, row r for side r - 1.
// DrawTerrainIcon16 depends on this layout when it takes its row number.
void NRXCGamePictures::BuildBuildingSheet16Locked() const {
  constexpr int kWidth = kBuildingSheetColumns * kTile16;
  ktCBitmapPtr sheet(NewCompatible(kWidth, kBuildingSheetRows * kTile16));
  Loaded<ktCBitmap> plain = LoadPlain("land16_build.bmp");
  const RECT plainStrip = {0, 0, kWidth, kTile16};
  for (int r = 0; r < kBuildingSheetRows; ++r) {
    const int y = kTile16 * r;
    const int side = r - 1;  // -1: no owner
    // The source has one row for unowned and one for owned buildings; the side's colour comes from
    // the filter. Row 3 of the sheet thus shows side 2, taken from the source row at kTile16.
    const int y0 = r == 0 ? 0 : kTile16;
    // The plain strip goes down first and fills the row. The coloured strip and the bridge piece
    // are keyed and go on top, so the order must stay.
    sheet->CopyFrom(0, y, plain.Handle(), &plainStrip);
    Loaded<NRXCColorFilter> colored = LoadBuildingColored(game_, "land16_build.bmp", side);
    const RECT strip = {0, y0, kWidth, y0 + kTile16};
    sheet->CopyFromKeyed(0, y, colored.Handle(), &strip, kPictureKey);
    Loaded<NRXCColorFilter> bridge = LoadBuildingColored(game_, "bridge16.bmp", side);
    const RECT piece = {0, y0, kTile16, y0 + kTile16};
    sheet->CopyFromKeyed(kTile16 * game_.Master().bridgeTileBase, y, bridge.Handle(), &piece, kPictureKey);
  }
  // Handed over only when complete: if a load throws during a rebuild, the previous sheet remains
  // in its slot.
  slots_[kPictureBuildingSheet16] = std::move(sheet);
}

void NRXCGamePictures::BuildSideUnitBitmapsLocked() const {
  constexpr int kBlockWidth = kUnitSymbolColumns * kTile32;
  constexpr int kBlockHeight = kUnitSymbolRows * kTile32;
  ktCBitmapPtr& sheet = slots_[kPictureUnitSheet];
  // An existing sheet is drawn over and not replaced, so pointers already obtained from Get stay
  // valid through a rebuild.
  if (!sheet) sheet.reset(NewCompatible(kBlockWidth * kUnitSheetSides, kBlockHeight));
  const std::string path = PicturePath("unit32.bmp");
  const RECT block = {0, 0, kBlockWidth, kBlockHeight};
  for (int s = 0; s < kUnitSheetSides; ++s) {
    Loaded<NRXCColorFilter> colored = LoadUnitColored(game_, path, s);
    // The blocks of the sides stand next to each other, side s starting at kBlockWidth * s.
    sheet->CopyFrom(kBlockWidth * s, 0, colored.Handle(), &block);
  }
}

// Picks one of three ways: a building in its owner's colour, a temporary bridge over its base
// tile, or the plain tile from the shared sheet. A position off the map or an unknown terrain
// draws nothing.
void NRXCGamePictures::DrawTerrainTile32(HDC dc, int x, int y, int col, int row) const {
  if (!game_.Map().IsOnMap(col, row)) return;
  const int t = game_.EffectiveTerrain(col, row);
  const NRXCLandType* land = game_.Master().LandType(t);
  if (!land) return;
  const int tile = land->tilePicture;
  ktCDC out(dc);
  const RECT plainCell = {kTile32 * tile, 0, kTile32 * tile + kTile32, kTile32};
  if (const NRXCBuilding* building = game_.BuildingAt(col, row)) {
    const int owner = building->owner;
    // The two offsets add up, which gives four source rows: unowned or owned, each intact or
    // destroyed.
    int v = owner != 0 ? kOwnedRowOffset : 0;
    if (!building->IsIntact()) v += kDestroyedRowOffset;
    // Owner 0 means nobody and owners count from 1, so owner 1 is side 0 and no owner becomes -1.
    const int side = owner != 0 ? owner - 1 : -1;
    Loaded<ktCBitmap> plain = LoadPlain("land32_build.bmp");
    out.DrawBitmapKeyed(x, y, plain.Handle(), &plainCell, kPictureKey);
    Loaded<NRXCColorFilter> colored = LoadBuildingColored(game_, "land32_build.bmp", side);
    const RECT cell = {kTile32 * tile, v, kTile32 * tile + kTile32, v + kTile32};
    out.DrawBitmapKeyed(x, y, colored.Handle(), &cell, kPictureKey);
    if (land->kind == kTerrainBridge) {
      Loaded<NRXCColorFilter> bridge = LoadBuildingColored(game_, "bridge32.bmp", side);
      const int p = building->reload;  // bridge piece + 1
      // A value of 3 selects the third piece, at 2 * kTile32, and 0 falls back to the first.
      const int w = p != 0 ? kTile32 * (p - 1) : 0;
      const RECT piece = {w, v, w + kTile32, v + kTile32};
      out.DrawBitmapKeyed(x, y, bridge.Handle(), &piece, kPictureKey);
    }
    // Drawn last so that the mark lies over both the building and the bridge piece.
    if (!building->IsIntact()) {
      Loaded<ktCBitmap> effect = LoadPlain("effect_32.bmp");
      out.DrawBitmapKeyed(x, y, effect.Handle(), &kDestroyedMarkCell, kPictureKey);
    }
    return;
  }
  if (land->kind == kTerrainTemporaryBridge) {
    const NRXCLandType* under = game_.Master().LandType(kBridgeLandRecord);
    // The temporary bridge needs ground below it because its own picture is keyed. Without the
    // land record the first tile is used.
    const int u = under ? under->tilePicture : 0;
    const RECT underCell = {kTile32 * u, 0, kTile32 * u + kTile32, kTile32};
    Loaded<ktCBitmap> build = LoadPlain("land32_build.bmp");
    out.DrawBitmapKeyed(x, y, build.Handle(), &underCell, kPictureKey);
    // The map cell's tile number selects the column of the bridge piece. The cell exists, as the
    // position was checked at the start.
    const int k = game_.Map().MapCell(col, row)->tile;
    const RECT piece = {kTile32 * k, kTemporaryBridgeRowY, kTile32 * k + kTile32, kTemporaryBridgeRowY + kTile32};
    Loaded<ktCBitmap> bridge = LoadPlain("bridge32.bmp");
    out.DrawBitmapKeyed(x, y, bridge.Handle(), &piece, kPictureKey);
    return;
  }
  if (const ktCBitmap* base = Get(kPictureLand32)) out.DrawBitmapKeyed(x, y, base->Handle(), &plainCell, kPictureKey);
}

void NRXCGamePictures::DrawTerrainIcon16(HDC dc, int x, int y, int terrain, int row, int secondRow, int width) const {
  const NRXCLandType* land = game_.Master().LandType(terrain);
  if (!land) return;
  // Land kinds from kTerrainCapital upwards are buildings and come from the sheet with one row per
  // owner. There row picks the owner; for other terrain it is ignored and secondRow chooses
  // between the first two rows.
  const bool building = land->kind >= kTerrainCapital;
  const ktCBitmap* sheet = Get(building ? kPictureBuildingSheet16 : kPictureLand16);
  if (!sheet) return;
  int size[2] = {};
  sheet->GetSize(size);
  const int iconRow = building ? row : (secondRow == 1 ? 1 : 0);
  RECT cell;
  // The sheet's real size is passed along, and if no cell results the icon is left out.
  if (!Icon16Cell(land->tilePicture, iconRow, width, size[0], size[1], &cell)) return;
  ktCDC(dc).DrawBitmapKeyed(x, y, sheet->Handle(), &cell, kPictureKey);
}

void NRXCGamePictures::DrawUnitIcon(HDC dc, int x, int y, int side, int weaponId, int keepBackground) const {
  ktCDC out(dc);
  // The square is blackened before the weapon is looked up, so an unknown weapon leaves a black
  // square and not the old icon.
  if (keepBackground == 0) {
    RECT square = {x, y, x + kTile32, y + kTile32};
    ::FillRect(dc, &square, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  }
  const NRXCWeapon* weapon = game_.Master().WeaponById(weaponId);
  if (!weapon) return;
  const int colorSide = UnitIconSide(side);
  const int d1 = weapon->displayIds[1];
  const int d3 = weapon->displayIds[3];
  const bool showUnitIcon = game_.environment.showUnitIcon != 0;
  // With the setting on, ordinary units use a picture file found through d3, for example
  // "unit03_1.bmp" for number 3. Civilian symbols are handled further down with either setting.
  if (showUnitIcon && d1 < kCivilianSymbolBase) {
    int number = 0;
    RECT cell;
    if (!UnitPictureCell(d3, &number, &cell)) return;
    char name[32];
    std::snprintf(name, sizeof name, "unit%02d_1.bmp", number);
    Loaded<NRXCColorFilter> picture = LoadUnitColored(game_, PicturePath(name, kDataFolderMovieUnit), colorSide);
    // The cell may lie beyond the right edge of a narrower picture, and then nothing is drawn.
    if (cell.right > picture.Width()) return;
    out.DrawBitmapKeyed(x, y, picture.Handle(), &cell, kPictureKey);
    return;
  }
  // Has to precede the civilian test, which has no upper limit and would take these values as
  // symbols.
  if (d1 >= kNoPicture) return;
  RECT cell;
  if (d1 >= kCivilianSymbolBase) {
    const ktCBitmap* civilians = Get(kPictureCivilian32);
    if (!civilians) return;
    int size[2] = {};
    civilians->GetSize(size);
    if (CivilianSymbolCell(d1, showUnitIcon, size[0], &cell))
      out.DrawBitmapKeyed(x, y, civilians->Handle(), &cell, kPictureKey);
    return;
  }
  if (!UnitSymbolCell(d1, colorSide, &cell)) return;
  // The shared sheet has blocks for sides only, so a unit without a side is drawn from the file,
  // loaded uncoloured for this one call.
  if (colorSide < 0) {
    Loaded<NRXCColorFilter> plain = LoadUnitColored(game_, PicturePath("unit32.bmp"), -1);
    out.DrawBitmapKeyed(x, y, plain.Handle(), &cell, kPictureKey);
  } else if (const ktCBitmap* sheet = Get(kPictureUnitSheet)) {
    out.DrawBitmapKeyed(x, y, sheet->Handle(), &cell, kPictureKey);
  }
}

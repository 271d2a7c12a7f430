// The game object's terrain and unit pictures: the picture slots of the
// lists and panels, each read from the bitmap folder (or, for the two
// sheets, built in the side colours) when it is first asked for, and the
// tile, icon and unit painters that draw from them.
#pragma once
#include <mutex>

#include "classlib/bitmap_ptr.h"
#include "windows.h"

class NRXCGame;

class NRXCGamePictures {
 public:
  // What each picture slot holds; slots 2 and 8 are the sheets built in the
  // side colours.
  enum PictureSlot {
    kPictureLand32 = 0,
    kPictureLand16 = 1,
    kPictureBuildingSheet16 = 2,
    kPictureCategory = 3,
    kPictureMiniTerrain1 = 4,
    kPictureMiniTerrain2 = 5,
    kPictureMiniSide1 = 6,
    kPictureMiniSide2 = 7,
    kPictureUnitSheet = 8,
    kPictureCivilian32 = 9,
    kPictureDigits = 10,
    kPicturePanelButtons = 11,
    kPictureInfoButtons = 12,
  };
  static constexpr int kPictureCount = 13;

  // The pictures of `game`, which owns them; nothing is read until Open.
  explicit NRXCGamePictures(const NRXCGame& game);
  ~NRXCGamePictures();
  NRXCGamePictures(const NRXCGamePictures&) = delete;
  NRXCGamePictures& operator=(const NRXCGamePictures&) = delete;

  // From now on an empty slot is read (or built) at its first use; the
  // game's Init opens them. Before that a slot holds only what Set put in.
  void Open();
  // The picture of a slot, null for a slot outside 0-12. A file that cannot
  // be read shows its message once, at this first use, and leaves the slot
  // empty: null now and at every later ask. Any thread may ask.
  ktCBitmap* Get(int slot) const;
  // Whether the slot holds its picture, without reading anything.
  bool IsLoaded(int slot) const;
  // A picture of the caller's in a slot (the weapon book keeps two).
  void Set(int slot, ktCBitmapPtr picture);

  // Buildings of no owner and of sides 0-7 as nine rows of 16-pixel icons,
  // replacing the sheet; an unreadable file throws ktCBitmapError*.
  void BuildBuildingSheet16();
  // The 32-pixel unit symbols of sides 0-7 side by side; the sheet bitmap is
  // made once and refilled on each call. An unreadable file throws
  // ktCBitmapError*.
  void BuildSideUnitBitmaps();
  // Drawing for lists and panels; the files outside the slots are read on
  // each call and a file that cannot be read throws ktCBitmapError*.
  void DrawTerrainTile32(HDC dc, int x, int y, int col, int row) const;
  void DrawTerrainIcon16(HDC dc, int x, int y, int terrain, int row, int secondRow, int width) const;
  void DrawUnitIcon(HDC dc, int x, int y, int side, int weaponId, int keepBackground) const;

 private:
  // Reads or builds the slot's picture into it; throws ktCBitmapError*.
  // Called with the lock held.
  void LoadSlot(int slot) const;
  void BuildBuildingSheet16Locked() const;
  void BuildSideUnitBitmapsLocked() const;

  const NRXCGame& game_;
  mutable std::mutex lock_;
  // A cache of the files: filled by const asks.
  mutable ktCBitmapPtr slots_[kPictureCount];
  mutable bool failed_[kPictureCount] = {};
  bool open_ = false;
};

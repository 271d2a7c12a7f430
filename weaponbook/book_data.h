// The viewer's one data object: its fonts and shared pictures, the terrain,
// armament and weapon tables read by the game's own loaders, and the weapon
// book ("weaponbook.dat"), the list of weapons the viewer shows. It also
// builds every data-file path of the viewer and holds the viewer's forms of
// the weapon file-name rules.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "classlib/app.h"
#include "windows.h"

class ktCBitmap;
struct NRXCArmament;
class NRXCGame;
struct NRXCWeapon;

// One line of "weaponbook.dat": the model "%03d.x", the weapon, the model's
// scale and a description the viewer keeps but does not show.
struct NRXWBCBookRecord {
  int16_t modelNumber = 0;
  int16_t weaponId = 0;
  float scale = 1.0f;
  std::string description;
};

// What a weapon-book file holds: its records in file order and the lines
// that could not be records (1-based line numbers as the game's text reader
// counts them: LF, CR LF and NUL each end a line).
struct NRXWBCBookFile {
  std::vector<NRXWBCBookRecord> records;
  std::vector<int> refusedLines;
};

// Reads the bytes of a weapon-book file. A line whose first field is
// "Xfile名" is a header; an empty line is skipped; any other line needs a
// model number of 0-32767 and a weapon id of 0-14999, or it is refused. The
// scale is the third field: one that is missing or not a positive finite
// number reads as 1. The description is the fourth field (empty when
// missing).
NRXWBCBookFile ParseWeaponBook(const void* bytes, std::size_t size);

// The install folder's registry value, read only: nothing is created.
class NRXWBCRegistryKey {
 public:
  NRXWBCRegistryKey(HKEY root, const char* keyPath, const char* valueName, int flag);
  ~NRXWBCRegistryKey();
  NRXWBCRegistryKey(const NRXWBCRegistryKey&) = delete;
  NRXWBCRegistryKey& operator=(const NRXWBCRegistryKey&) = delete;

  bool IsOpen() const { return key_ != nullptr; }
  // The value (up to its first NUL) into out; false, out unchanged, when it
  // cannot be read.
  bool ReadString(std::string& out) const;

 private:
  HKEY key_ = nullptr;
  std::string keyPath_;
  std::string valueName_;
};

class NRXWBCBookData : public ktCDataObject {
 public:
  // Touches no file.
  NRXWBCBookData();
  ~NRXWBCBookData() override;
  NRXWBCBookData(const NRXWBCBookData&) = delete;
  NRXWBCBookData& operator=(const NRXWBCBookData&) = delete;

  // Fonts, the category and button pictures, terrain, armaments, weapons and
  // the weapon book. A missing file shows its message and throws ktCError*
  // (a missing picture throws the picture's error without a message).
  void Init();
  // Reads "weaponbook.dat" (part of Init).
  void LoadWeaponBook();

  // The full path of a data file by kind (nrxwb::PathKind).
  static void MakePath(std::string& out, const char* name, int kind);

  // Master data; null when the id names none.
  const NRXCWeapon* WeaponById(int id) const;
  const NRXCArmament* ArmamentById(int id) const;

  HFONT LargeFont() const;
  HFONT MediumFont() const;
  HFONT SmallFont() const;
  ktCBitmap* CategoryPicture() const;
  ktCBitmap* ButtonStrip() const;

  int RecordCount() const { return static_cast<int>(records_.size()); }
  // Record i (0-based, file order); i must be below RecordCount().
  const NRXWBCBookRecord& Record(int i) const { return records_.at(static_cast<std::size_t>(i)); }
  // The weapon of record i, null when i is no record.
  const NRXCWeapon* RecordWeapon(int i) const;

  // The weapon's 32-pixel unit icon in grey at (x, y), magenta keyed;
  // nothing when it has none.
  void DrawUnitIcon(HDC dc, int x, int y, int weaponId) const;

  // The master data and pictures as the game's page painters read them: a
  // game object that never runs, so every rule gate is open.
  const NRXCGame& Pages() const { return *pages_; }

 private:
  std::unique_ptr<NRXCGame> pages_;
  std::vector<NRXWBCBookRecord> records_;
};

// The viewer's data object, held by the application.
NRXWBCBookData* ViewerData();

// ---- The viewer's forms of the weapon file-name rules (all in the
//      weapon-picture folder) ----

// Category icon column: the weapon type; with alternate 1 the lower form of
// a weapon that transforms takes the emplaced column.
int BookIconIndex(const NRXCWeapon& weapon, const NRXCGame& data, int alternate);
// The weapon's picture and its frame code (1 a quarter, 2 and 3 a half, 4 a
// third of the height, 0 whole); the last name tried when none exists.
void BookPictureFile(const NRXCWeapon& weapon, std::string* path, int* code);
// The 16- or 32-pixel picture (any other size: the third icon number) of a
// weapon whose number is 20000 or more; empty otherwise.
std::string BookSmallPictureFile(const NRXCWeapon& weapon, int size, int variant);
// "%04d.txt" of the text number up to 4999, else "vhc%05d.txt".
std::string BookTextFileName(const NRXCWeapon& weapon);
// The description file read whole up to its first NUL; empty when missing.
std::string LoadBookText(const NRXCWeapon& weapon);

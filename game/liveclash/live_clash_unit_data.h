// The battle animation's unit data: per weapon, how its troops are drawn and
// fire. Created empty with the game object; loaded at program start.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class NRXCGame;

struct NRXCLiveClashArmAnimation {
  uint16_t kind = 0;  // 0 none, else 1-83
  int32_t muzzleX = 0;
  int32_t muzzleY = 0;
};

struct NRXCLiveClashUnitRecord {
  uint16_t weaponNumber = 0;
  uint8_t figureKind = 0;
  uint8_t reserved = 0;
  NRXCLiveClashArmAnimation arms[5] = {};
  int32_t pictureNumber = 0;  // 0 = the weapon number
};

class NRXCLiveClashUnitData {
 public:
  static constexpr int kIndexSize = 15000;

  NRXCLiveClashUnitData();

  // Reads "unitdata.dat" of the battle-animation folder (either layout) and
  // gives every standard weapon of the game without a record a zero record.
  // A missing file leaves the table empty (no battle film at all); a library error while reading is
  // shown and ends the reading with the records read so far.
  void Load(const NRXCGame& game);
  static std::string FilePath();
  // The 72-byte record of the old layout.
  static NRXCLiveClashUnitRecord ConvertOldRecord(const uint8_t* old);
  void SetIndex(int weaponNumber, int position);
  int GetIndex(int weaponNumber) const;

  // The record of a weapon number, or null when it has none.
  const NRXCLiveClashUnitRecord* Find(int weaponNumber) const;
  // Appends a record and indexes it; a weapon number outside the index is
  // kept out of the table.
  bool Add(const NRXCLiveClashUnitRecord& record);
  int Count() const { return static_cast<int>(records_.size()); }

 private:
  std::vector<NRXCLiveClashUnitRecord> records_;
  std::vector<uint16_t> index_;  // 1-based position of a weapon's record
};

// One troop slot (troop tables 0-8) or missile in flight (tables 100-107).
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/state/record_io.h"
#include "game/state/state_constants.h"

class NRXCTroop {
 public:
  uint8_t appearLow = 0;
  char name[34] = {};
  uint8_t reserved35 = 0;
  uint16_t weaponId = 0;
  uint8_t productionTurns = 0;
  uint8_t col = 0;
  uint8_t row = 0;
  uint8_t pack = 0;
  uint8_t ammo[5] = {};
  uint8_t reserved47 = 0;
  uint16_t fuel = 0;
  uint16_t flags = 0;
  uint16_t experience = 0;
  uint16_t fatigue = 0;
  // 0 empty; index + 1 of a troop of the carrier's table; 0x8000 + index + 1
  // for a troop of the civilian table.
  uint16_t cargo[8] = {};
  uint16_t carrierIndex = 0;
  uint8_t markCol = 0;
  uint8_t markRow = 0;
  uint16_t thinkLink = 0;
  uint16_t carrierStrengthSeen = 0;
  uint16_t targetCol = 0;
  uint16_t targetRow = 0;
  uint16_t leftFrom = 0;
  uint16_t leftKind = 0;
  uint8_t attackCountdown = 0;
  uint8_t jammedBy = 0;
  uint8_t goalMarks = 0;
  uint8_t transportCol = 0;
  uint8_t transportRow = 0;
  uint8_t carrierTable = 0;
  uint8_t appearHigh = 0;
  uint8_t units[10] = {};
  uint8_t reserved105 = 0;
  // The computer player's working fields.
  uint8_t thinkTask = 0;
  uint8_t thinkByte107 = 0;
  uint16_t thinkWord108 = 0;
  uint16_t thinkWord110 = 0;
  uint8_t thinkByte112 = 0;
  uint8_t thinkByte113 = 0;
  uint16_t thinkWord114 = 0;
  uint16_t thinkWord116 = 0;
  // Standing automatic-move order.
  uint8_t autoMoveSet = 0;
  uint8_t autoMoveByte119 = 0;
  uint8_t autoMoveWaypoints[16] = {};  // {col, row} × 8
  uint8_t autoMoveWaypointCount = 0;
  uint8_t autoMoveTargetIsTroop = 0;
  int16_t autoMoveTargetCol = 0;  // or the target troop's side
  int16_t autoMoveTargetRow = 0;  // or the target troop's index
  int16_t autoMoveLeader = 0;
  uint8_t maxUnits = 0;
  uint8_t slotReload[5] = {};
  uint8_t destroyedMark = 0;
  uint8_t reserved151 = 0;
  uint16_t troopNumber = 0;
  int64_t distinction = 0;

  // Appearance word: 0 free, 1 on the map, 2-999 arrives that turn,
  // 1000 campaign carry-over not yet placed.
  int Appearance() const { return appearLow + 256 * appearHigh; }
  void SetAppearance(int word);
  bool IsUsed() const { return Appearance() != nrxc::kAppearFree; }
  bool IsOnMap() const { return Appearance() == nrxc::kAppearOnMap; }
  bool IsMissile() const { return (flags & nrxc::kTroopMissile) != 0; }
  bool IsGoalTroop() const { return (goalMarks & 0x05) != 0; }
  bool IsTransportTroop() const { return (goalMarks & 0x02) != 0; }

  void Clear() { *this = NRXCTroop{}; }
  void ClearThinkState();
  void ClearThinkLink() { thinkLink = 0; }

  int LivingUnits() const;
  int ExperienceLevel() const;

  // Record image of the files: kTroopRecordSize bytes.
  void ToBytes(uint8_t* out) const;
  // Zero-fills, then takes the first n bytes (an older, shorter record leaves
  // the later fields 0).
  void FromBytes(const uint8_t* in, size_t n);

  constexpr void Encode(nrxc::RecordWriter& w) const;
  constexpr void Decode(nrxc::RecordReader& r);
};

// A 32-bit troop reference: table (or column) in the low 16 bits, slot index
// (or row) in the high 16 bits.
constexpr uint32_t MakeTroopRef(int table, int index) {
  return (static_cast<uint32_t>(index) << 16) | (static_cast<uint32_t>(table) & 0xFFFF);
}
constexpr int TroopRefTable(uint32_t ref) { return static_cast<int>(ref & 0xFFFF); }
constexpr int TroopRefIndex(uint32_t ref) { return static_cast<int>(ref >> 16); }

// Experience level 0-5 of a number of points.
int ExperienceLevel(int points);

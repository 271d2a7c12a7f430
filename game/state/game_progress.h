// Turn, phase, side to move, turn order, result and the start summaries of a
// game; one per game object.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/state/files/record_io.h"
#include "game/state/shared_field.h"
#include "game/state/state_constants.h"

class NRXCGame;
class ktCFile;

class NRXCGameProgress {
 public:
  // The turn, phase, side to move, viewing side and result are written by
  // the phase thread and painted by the windows: they are shared fields.
  nrxc::SharedField<uint16_t> turn;   // from 1; 0 = not begun
  nrxc::SharedField<uint16_t> phase;  // 0 start … 7 end of the side's turn
  nrxc::SharedField<uint16_t> currentSide;
  uint8_t reserved6[2] = {};
  nrxc::SharedField<uint8_t> viewSide;
  nrxc::SharedField<uint8_t> gameResult;
  uint8_t fromScenarioMap = 0;
  uint8_t reserved11 = 0;
  uint16_t originRoot = 0;
  uint16_t originNode = 0;
  uint8_t reserved16[6] = {};
  uint16_t gameKind = 0;  // 0 map, 1 campaign, 2 scenario
  uint8_t turnOrder[8] = {};
  uint8_t reserved32[2] = {};
  uint8_t capitalMask = 0;
  uint8_t headquartersMask = 0;
  uint16_t goalTroopsAtStart[9] = {};
  uint16_t transportUnitsAtStart[9] = {};
  uint16_t transportUnitsDelivered[9] = {};
  uint16_t transportUnitsLost[9] = {};
  uint8_t reserved108[16] = {};
  char anthemNames[8][260] = {};
  uint8_t nextTurnOrder[8] = {};
  uint8_t reserved2212[128] = {};
  char campaignPath[260] = {};
  uint16_t campaignMapIndex = 0;

  NRXCGameProgress() = default;

  void Clear() { *this = NRXCGameProgress{}; }
  // State of a freshly loaded map, before the phase thread first runs.
  void Reset();

  // Turn-order lookups; a position outside 0-7 gives 9 (no side), a side
  // not in the order position 8.
  int GetTurnOrderSide(int i) const { return i >= 0 && i < 8 ? turnOrder[i] : 9; }
  int GetNextTurnOrderSide(int i) const { return i >= 0 && i < 8 ? nextTurnOrder[i] : 9; }
  int TurnOrderIndexOf(int side) const {
    for (int i = 0; i < 8; ++i)
      if (turnOrder[i] == side) return i;
    return 8;
  }

  // Counts the goal and transport troops of tables 0-8 as play starts.
  void CountStartGoals(const NRXCGame& game);
  // ORs in the sides that have a headquarters troop and those that own a
  // capital as play starts.
  void RecordStartMasks(const NRXCGame& game);

  // The size word 2602 and the record. Read refuses (ktCFileError, size) a
  // size word of 0 or above 2602 and a file that ends early, leaving the
  // record as it was; a shorter record leaves the missing fields 0.
  void Write(ktCFile& file) const;
  void Read(ktCFile& file);

  // Record image of the files: kProgressRecordSize bytes.
  void ToBytes(uint8_t* out) const;
  // Clears, then takes the first n bytes (n above the record size is cut).
  void FromBytes(const uint8_t* in, size_t n);

  constexpr void Encode(nrxc::RecordWriter& w) const;
  constexpr void Decode(nrxc::RecordReader& r);
};

// The title screen's scenario-map entry that a game was begun from.
struct NRXCScenarioOrigin {
  static void Set(NRXCGameProgress& progress, uint16_t root, uint16_t node);
};

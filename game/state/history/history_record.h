// One event of the history log, 96 bytes, stored byte for byte in the
// history companion file of a saved game.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/state/files/record_io.h"

class NRXCHistoryRecord {
 public:
  static constexpr size_t kSize = 96;
  static constexpr size_t kNameSize = 34;

  uint8_t kind = 0;
  uint8_t unused1 = 0;
  uint16_t turn = 0;
  uint16_t oneWay = 0;  // battles: 1 for a hit without exchange of fire
  uint8_t col = 0;
  uint8_t row = 0;
  uint8_t side0 = 0;
  uint8_t unused9 = 0;
  uint16_t weapon0 = 0;  // or terrain type | (owner + 1) << 8
  uint8_t side1 = 0;     // or a value of the kind
  uint8_t unused13 = 0;
  uint16_t weapon1 = 0;  // or a value of the kind
  uint32_t detail = 0;
  uint8_t sideMask = 0;
  char name0[kNameSize] = {};
  char name1[kNameSize] = {};  // or the target hex as "%3d,%3d"
  uint8_t seen0 = 0;
  uint8_t seen1 = 0;
  uint8_t unused91 = 0;
  uint32_t detail2 = 0;

  void ToBytes(uint8_t* out) const;
  // Zero-fills, then takes the first n bytes.
  void FromBytes(const uint8_t* in, size_t n);

  constexpr void Encode(nrxc::RecordWriter& w) const {
    w.U8(0, kind);
    w.U8(1, unused1);
    w.U16(2, turn);
    w.U16(4, oneWay);
    w.U8(6, col);
    w.U8(7, row);
    w.U8(8, side0);
    w.U8(9, unused9);
    w.U16(10, weapon0);
    w.U8(12, side1);
    w.U8(13, unused13);
    w.U16(14, weapon1);
    w.U32(16, detail);
    w.U8(20, sideMask);
    w.Bytes(21, name0, kNameSize);
    w.Bytes(55, name1, kNameSize);
    w.U8(89, seen0);
    w.U8(90, seen1);
    w.U8(91, unused91);
    w.U32(92, detail2);
  }
  constexpr void Decode(nrxc::RecordReader& r) {
    kind = r.U8(0);
    unused1 = r.U8(1);
    turn = r.U16(2);
    oneWay = r.U16(4);
    col = r.U8(6);
    row = r.U8(7);
    side0 = r.U8(8);
    unused9 = r.U8(9);
    weapon0 = r.U16(10);
    side1 = r.U8(12);
    unused13 = r.U8(13);
    weapon1 = r.U16(14);
    detail = r.U32(16);
    sideMask = r.U8(20);
    r.Bytes(21, name0, kNameSize);
    r.Bytes(55, name1, kNameSize);
    seen0 = r.U8(89);
    seen1 = r.U8(90);
    unused91 = r.U8(91);
    detail2 = r.U32(92);
  }
};

// Kinds of history events.
enum NRXCHistoryKind : uint8_t {
  kHistProduced = 0,
  kHistRepair = 1,
  kHistTransform = 2,
  kHistCapture = 3,
  kHistSupply = 4,
  kHistRefill = 5,
  kHistExchange = 6,
  kHistMerge = 7,
  kHistSplit = 8,
  kHistPillbox = 9,
  kHistBridge = 10,
  kHistSelfDestruct = 11,
  kHistDestroy = 12,
  kHistJamming = 13,
  kHistBattle = 14,
  kHistMisfire = 15,
  kHistMineSwept = 16,
  kHistDisband = 17,
  kHistSeaMine = 18,
  kHistMissileLaunch = 19,
  kHistLandMine = 20,
  kHistFuelOutCrash = 21,
  kHistFuelOut = 22,
  kHistProductionStart = 23,
  kHistReinforcement = 24,
  kHistFix = 25,
  kHistRoad = 26,
  kHistReinforce = 27,
  kHistGroundAttack = 28,
  kHistMineCleared = 29,
  kHistGroundMisfire = 30,
  kHistTransportDone = 31,
  kHistKindCount = 32,
};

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

  // The fields at their offsets, for both coders.
  template <class Coder, class Self>
  static constexpr void Fields(Coder& c, Self& t) {
    c.U8(0, t.kind);
    c.U8(1, t.unused1);
    c.U16(2, t.turn);
    c.U16(4, t.oneWay);
    c.U8(6, t.col);
    c.U8(7, t.row);
    c.U8(8, t.side0);
    c.U8(9, t.unused9);
    c.U16(10, t.weapon0);
    c.U8(12, t.side1);
    c.U8(13, t.unused13);
    c.U16(14, t.weapon1);
    c.U32(16, t.detail);
    c.U8(20, t.sideMask);
    c.Bytes(21, t.name0, kNameSize);
    c.Bytes(55, t.name1, kNameSize);
    c.U8(89, t.seen0);
    c.U8(90, t.seen1);
    c.U8(91, t.unused91);
    c.U32(92, t.detail2);
  }
  constexpr void Encode(nrxc::RecordWriter& w) const { Fields(w, *this); }
  constexpr void Decode(nrxc::RecordReader& r) { Fields(r, *this); }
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

// One entry of a side's list of its last destroyed troops.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/state/files/record_io.h"
#include "game/state/state_constants.h"

class NRXCDestroyedTroop {
 public:
  uint8_t turn = 0;  // 0 = free entry
  uint8_t troopNumber = 0;
  char name[34] = {};
  uint16_t weaponId = 0;
  uint8_t col = 0;
  uint8_t row = 0;
  uint8_t seenBy = 0;
  uint8_t reserved41 = 0;

  bool IsFree() const { return turn == 0; }

  // Record image of the files: kDestroyedTroopRecordSize bytes.
  void ToBytes(uint8_t* out) const;
  void FromBytes(const uint8_t* in, size_t n);

  constexpr void Encode(nrxc::RecordWriter& w) const;
  constexpr void Decode(nrxc::RecordReader& r);
};

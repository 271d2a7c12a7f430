// One turn's statistics: seven numbers for each of the eight sides.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/state/files/record_io.h"

class NRXCTurnStats {
 public:
  static constexpr size_t kSize = 224;
  static constexpr int kSides = 8;
  static constexpr int kFields = 7;

  enum Field {
    kBuildings = 0,
    kIncome = 1,
    kUnitsDestroyed = 2,
    kUnitsLost = 3,
    kTroops = 4,
    kTroopValue = 5,
    kLossValue = 6,
  };

  uint32_t values[kSides][kFields] = {};

  uint32_t Get(int side, int field) const { return values[side][field]; }

  void ToBytes(uint8_t* out) const;
  // Zero-fills, then takes the first n bytes.
  void FromBytes(const uint8_t* in, size_t n);

  constexpr void Encode(nrxc::RecordWriter& w) const {
    for (int s = 0; s < kSides; ++s)
      for (int f = 0; f < kFields; ++f) w.U32(static_cast<size_t>(28 * s + 4 * f), values[s][f]);
  }
  constexpr void Decode(nrxc::RecordReader& r) {
    for (int s = 0; s < kSides; ++s)
      for (int f = 0; f < kFields; ++f) values[s][f] = r.U32(static_cast<size_t>(28 * s + 4 * f));
  }
};

// The order in which the status table's tabs show the fields.
inline constexpr int kTurnStatsTabFields[NRXCTurnStats::kFields] = {0, 1, 4, 5, 2, 3, 6};

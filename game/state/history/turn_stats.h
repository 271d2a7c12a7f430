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

  // The fields at their offsets, for both coders.
  template <class Coder, class Self>
  static constexpr void Fields(Coder& c, Self& t) {
    for (int s = 0; s < kSides; ++s)
      for (int f = 0; f < kFields; ++f) c.U32(static_cast<size_t>(28 * s + 4 * f), t.values[s][f]);
  }
  constexpr void Encode(nrxc::RecordWriter& w) const { Fields(w, *this); }
  constexpr void Decode(nrxc::RecordReader& r) { Fields(r, *this); }
};

// The order in which the status table's tabs show the fields.
inline constexpr int kTurnStatsTabFields[NRXCTurnStats::kFields] = {0, 1, 4, 5, 2, 3, 6};

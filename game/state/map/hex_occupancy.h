// One hex of the occupancy table: its building, its troop per layer, the
// troop being produced there per layer, its label and a few bytes derived
// from the map.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/state/files/record_io.h"
#include "game/state/game_types.h"

struct NRXCHexOccupancy {
  static constexpr size_t kSize = 64;
  static constexpr int kLayers = 6;

  uint16_t building = 0;  // index + 1; 0 none
  // 0 none; table + 1 for tables 0-8; 100 + s for side s's missiles.
  uint16_t occupantTable[kLayers] = {};
  uint16_t occupantIndex[kLayers] = {};
  uint16_t reservedTable[kLayers] = {};
  uint16_t reservedIndex[kLayers] = {};
  uint16_t label = 0;  // index + 1 in the hex-label table
  uint8_t coastMask = 0;
  uint8_t region = 0;
  uint16_t mapWeaponRef = 0;
  uint8_t mapReload = 0;
  uint8_t mapMissiles = 0;
  uint8_t mapLayerMask = 0;
  uint8_t regionEdge = 0;
  uint16_t transportTargets = 0;
  uint8_t borders = 0;
  uint8_t reserved63 = 0;

  // The fields at their offsets, for both coders.
  template <class Coder, class Self>
  static constexpr void Fields(Coder& c, Self& t) {
    c.U16(0, t.building);
    c.U16s(2, t.occupantTable);
    c.U16s(14, t.occupantIndex);
    c.U16s(26, t.reservedTable);
    c.U16s(38, t.reservedIndex);
    c.U16(50, t.label);
    c.U8(52, t.coastMask);
    c.U8(53, t.region);
    c.U16(54, t.mapWeaponRef);
    c.U8(56, t.mapReload);
    c.U8(57, t.mapMissiles);
    c.U8(58, t.mapLayerMask);
    c.U8(59, t.regionEdge);
    c.U16(60, t.transportTargets);
    c.U8(62, t.borders);
    c.U8(63, t.reserved63);
  }
  constexpr void Encode(nrxc::RecordWriter& w) const { Fields(w, *this); }
  constexpr void Decode(nrxc::RecordReader& r) { Fields(r, *this); }
};

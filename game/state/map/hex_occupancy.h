// One hex of the occupancy table: its building, its troop per layer, the
// troop being produced there per layer, its label and a few bytes derived
// from the map.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/state/files/record_io.h"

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

  constexpr void Encode(nrxc::RecordWriter& w) const {
    w.U16(0, building);
    w.U16s(2, occupantTable);
    w.U16s(14, occupantIndex);
    w.U16s(26, reservedTable);
    w.U16s(38, reservedIndex);
    w.U16(50, label);
    w.U8(52, coastMask);
    w.U8(53, region);
    w.U16(54, mapWeaponRef);
    w.U8(56, mapReload);
    w.U8(57, mapMissiles);
    w.U8(58, mapLayerMask);
    w.U8(59, regionEdge);
    w.U16(60, transportTargets);
    w.U8(62, borders);
    w.U8(63, reserved63);
  }
  constexpr void Decode(nrxc::RecordReader& r) {
    building = r.U16(0);
    r.U16s(2, occupantTable);
    r.U16s(14, occupantIndex);
    r.U16s(26, reservedTable);
    r.U16s(38, reservedIndex);
    label = r.U16(50);
    coastMask = r.U8(52);
    region = r.U8(53);
    mapWeaponRef = r.U16(54);
    mapReload = r.U8(56);
    mapMissiles = r.U8(57);
    mapLayerMask = r.U8(58);
    regionEdge = r.U8(59);
    transportTargets = r.U16(60);
    borders = r.U8(62);
    reserved63 = r.U8(63);
  }
};

// A troop as the occupancy names it.
struct NRXCHexTroopRef {
  int16_t table = -1;
  int16_t index = -1;
  int16_t side = -1;
};

// The reference stored for a troop of table t: t + 1 for tables 0-8, the
// table number itself for missiles.
constexpr int OccupancyTableRef(int table) { return table >= 100 ? table : table + 1; }

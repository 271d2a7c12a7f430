#include "game/state/troops/building.h"

#include <algorithm>

using nrxc::RecordReader;
using nrxc::RecordWriter;

constexpr void NRXCBuilding::Encode(RecordWriter& w) const {
  w.U8(0, terrainType);
  w.U8(1, owner);
  w.I32(2, col);
  w.I32(6, row);
  w.U8(10, durability);
  w.U8(11, captureDurability);
  for (size_t i = 0; i < 6; ++i) {
    w.U16(12 + 4 * i, garrison[i].side);
    w.U16(14 + 4 * i, garrison[i].index);
  }
  w.U8(36, ruined);
  w.U8(37, reserved37);
  w.U16(38, weaponRef);
  w.U8(40, missiles);
  w.U8(41, reload);
  w.U8(42, reloadTime);
  w.U8(43, firstOwner);
  w.U8(44, layerMask);
  w.U8(45, reserved45);
  w.U16(46, linkFlags);
}

constexpr void NRXCBuilding::Decode(RecordReader& r) {
  terrainType = r.U8(0);
  owner = r.U8(1);
  col = r.I32(2);
  row = r.I32(6);
  durability = r.U8(10);
  captureDurability = r.U8(11);
  for (size_t i = 0; i < 6; ++i) {
    garrison[i].side = r.U16(12 + 4 * i);
    garrison[i].index = r.U16(14 + 4 * i);
  }
  ruined = r.U8(36);
  reserved37 = r.U8(37);
  weaponRef = r.U16(38);
  missiles = r.U8(40);
  reload = r.U8(41);
  reloadTime = r.U8(42);
  firstOwner = r.U8(43);
  layerMask = r.U8(44);
  reserved45 = r.U8(45);
  linkFlags = r.U16(46);
}

static_assert(nrxc::LayoutCheck<NRXCBuilding, nrxc::kBuildingRecordSize>(),
              "building record coder must cover its 48 bytes at their offsets");

void NRXCBuilding::ToBytes(uint8_t* out) const {
  RecordWriter w(out, nrxc::kBuildingRecordSize);
  Encode(w);
}

void NRXCBuilding::FromBytes(const uint8_t* in, size_t n) {
  RecordReader r(in, std::min(n, nrxc::kBuildingRecordSize));
  Decode(r);
}

/*
 * Turns a building into its 48-byte file record and back. One template pairs each field with its
 * byte offset, and both Encode and Decode run it, so writing and reading cannot drift apart.
 */
#include "game/state/troops/building.h"

#include <algorithm>

using nrxc::RecordReader;
using nrxc::RecordWriter;

namespace {

// The building record's fields at their offsets, for both coders.
template <class Coder, class Self>
constexpr void BuildingFields(Coder& c, Self& t) {
  c.U8(0, t.terrainType);
  c.U8(1, t.owner);
  c.I32(2, t.col);
  c.I32(6, t.row);
  c.U8(10, t.durability);
  c.U8(11, t.captureDurability);
  // Each slot takes four bytes, side then index: slot 5 lies at 32 and 34 and ends just before
  // byte 36.
  for (size_t i = 0; i < 6; ++i) {
    c.U16(12 + 4 * i, t.garrison[i].side);
    c.U16(14 + 4 * i, t.garrison[i].index);
  }
  c.U8(36, t.ruined);
  c.U8(37, t.reserved37);
  c.U16(38, t.weaponRef);
  c.U8(40, t.missiles);
  c.U8(41, t.reload);
  c.U8(42, t.reloadTime);
  c.U8(43, t.firstOwner);
  c.U8(44, t.layerMask);
  c.U8(45, t.reserved45);
  c.U16(46, t.linkFlags);
}

}  // namespace

constexpr void NRXCBuilding::Encode(RecordWriter& w) const { BuildingFields(w, *this); }

constexpr void NRXCBuilding::Decode(RecordReader& r) { BuildingFields(r, *this); }

static_assert(nrxc::LayoutCheck<NRXCBuilding, nrxc::kBuildingRecordSize>(),
              "building record coder must cover its 48 bytes at their offsets");

void NRXCBuilding::ToBytes(uint8_t* out) const {
  RecordWriter w(out, nrxc::kBuildingRecordSize);
  Encode(w);
}

void NRXCBuilding::FromBytes(const uint8_t* in, size_t n) {
  // Input longer than a record is cut to 48 bytes; shorter input bounds the reader at n.
  RecordReader r(in, std::min(n, nrxc::kBuildingRecordSize));
  Decode(r);
}

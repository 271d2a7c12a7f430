#include "game/state/troops/destroyed_troop.h"

#include <algorithm>

using nrxc::RecordReader;
using nrxc::RecordWriter;

constexpr void NRXCDestroyedTroop::Encode(RecordWriter& w) const {
  w.U8(0, turn);
  w.U8(1, troopNumber);
  w.Bytes(2, name, 34);
  w.U16(36, weaponId);
  w.U8(38, col);
  w.U8(39, row);
  w.U8(40, seenBy);
  w.U8(41, reserved41);
}

constexpr void NRXCDestroyedTroop::Decode(RecordReader& r) {
  turn = r.U8(0);
  troopNumber = r.U8(1);
  r.Bytes(2, name, 34);
  weaponId = r.U16(36);
  col = r.U8(38);
  row = r.U8(39);
  seenBy = r.U8(40);
  reserved41 = r.U8(41);
}

static_assert(nrxc::LayoutCheck<NRXCDestroyedTroop, nrxc::kDestroyedTroopRecordSize>(),
              "destroyed-troop record coder must cover its 42 bytes at their offsets");

void NRXCDestroyedTroop::ToBytes(uint8_t* out) const {
  RecordWriter w(out, nrxc::kDestroyedTroopRecordSize);
  Encode(w);
}

void NRXCDestroyedTroop::FromBytes(const uint8_t* in, size_t n) {
  RecordReader r(in, std::min(n, nrxc::kDestroyedTroopRecordSize));
  Decode(r);
}

/*
 * Converts one destroyed-troop entry to and from its 42-byte file record through a single field
 * list that runs with either a writer or a reader, so both directions share the same offsets.
 */
#include "game/state/troops/destroyed_troop.h"

#include <algorithm>

using nrxc::RecordReader;
using nrxc::RecordWriter;

namespace {

// The destroyed-troop record's fields at their offsets, for both coders.
template <class Coder, class Self>
constexpr void DestroyedTroopFields(Coder& c, Self& t) {
  c.U8(0, t.turn);
  c.U8(1, t.troopNumber);
  c.Bytes(2, t.name, 34);
  c.U16(36, t.weaponId);
  c.U8(38, t.col);
  c.U8(39, t.row);
  c.U8(40, t.seenBy);
  c.U8(41, t.reserved41);
}

}  // namespace

constexpr void NRXCDestroyedTroop::Encode(RecordWriter& w) const { DestroyedTroopFields(w, *this); }

constexpr void NRXCDestroyedTroop::Decode(RecordReader& r) { DestroyedTroopFields(r, *this); }

static_assert(nrxc::LayoutCheck<NRXCDestroyedTroop, nrxc::kDestroyedTroopRecordSize>(),
              "destroyed-troop record coder must cover its 42 bytes at their offsets");

void NRXCDestroyedTroop::ToBytes(uint8_t* out) const {
  RecordWriter w(out, nrxc::kDestroyedTroopRecordSize);
  Encode(w);
}

void NRXCDestroyedTroop::FromBytes(const uint8_t* in, size_t n) {
  // Bytes past the record size are ignored, and a smaller n limits the reader to the bytes the
  // caller really has.
  RecordReader r(in, std::min(n, nrxc::kDestroyedTroopRecordSize));
  Decode(r);
}

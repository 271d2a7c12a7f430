#include "game/state/map/map_cell.h"

#include <algorithm>

using nrxc::RecordReader;
using nrxc::RecordWriter;

namespace {

// The map cell record's fields at their offsets, for both coders.
template <class Coder, class Self>
constexpr void MapCellFields(Coder& c, Self& t) {
  c.U8(0, t.terrain);
  c.U8(1, t.roadMask);
  c.U16(2, t.tile);
  c.U16(4, t.overlay);
  c.U8(6, t.territory);
  c.Bytes(7, t.borders, 3);
  c.U8(10, t.mineKind);
  c.U8(11, t.mineCount);
  c.U8(12, t.minesKnown);
  c.U8(13, t.layerMarks1);
  c.U8(14, t.mapMinesKnown);
  c.U8(15, t.layerMarks2);
}

}  // namespace

constexpr void NRXCMapCell::Encode(RecordWriter& w) const { MapCellFields(w, *this); }

constexpr void NRXCMapCell::Decode(RecordReader& r) { MapCellFields(r, *this); }

static_assert(nrxc::LayoutCheck<NRXCMapCell, nrxc::kMapCellSize>(),
              "map cell coder must cover its 16 bytes at their offsets");

void NRXCMapCell::ClearDirections() {
  territory = 0;
  borders[0] = borders[1] = borders[2] = 0;
}

void NRXCMapCell::ClearMines() {
  mineKind = 0;
  mineCount = 0;
  minesKnown = 0;
}

void NRXCMapCell::ToBytes(uint8_t* out) const {
  RecordWriter w(out, nrxc::kMapCellSize);
  Encode(w);
}

void NRXCMapCell::FromBytes(const uint8_t* in, size_t n) {
  RecordReader r(in, std::min(n, nrxc::kMapCellSize));
  Decode(r);
}

void NRXCMapCell::FromBytesRun(const uint8_t* in, size_t recordSize, size_t count, NRXCMapCell* out) {
  if (recordSize < nrxc::kMapCellSize) {
    for (size_t i = 0; i < count; ++i, in += recordSize) out[i].FromBytes(in, recordSize);
    return;
  }
  // Whole records: each field is read straight from its offset.
  for (size_t i = 0; i < count; ++i, in += recordSize) {
    // Decoded aside and stored whole: stores into the table could alias
    // the image's bytes, which would keep every field a load of its own.
    NRXCMapCell cell;
    nrxc::WholeRecordReader r(in);
    MapCellFields(r, cell);
    out[i] = cell;
  }
}

#include "game/state/map/map_cell.h"

#include <algorithm>

using nrxc::RecordReader;
using nrxc::RecordWriter;

constexpr void NRXCMapCell::Encode(RecordWriter& w) const {
  w.U8(0, terrain);
  w.U8(1, roadMask);
  w.U16(2, tile);
  w.U16(4, overlay);
  w.U8(6, territory);
  w.Bytes(7, borders, 3);
  w.U8(10, mineKind);
  w.U8(11, mineCount);
  w.U8(12, minesKnown);
  w.U8(13, layerMarks1);
  w.U8(14, mapMinesKnown);
  w.U8(15, layerMarks2);
}

constexpr void NRXCMapCell::Decode(RecordReader& r) {
  terrain = r.U8(0);
  roadMask = r.U8(1);
  tile = r.U16(2);
  overlay = r.U16(4);
  territory = r.U8(6);
  r.Bytes(7, borders, 3);
  mineKind = r.U8(10);
  mineCount = r.U8(11);
  minesKnown = r.U8(12);
  layerMarks1 = r.U8(13);
  mapMinesKnown = r.U8(14);
  layerMarks2 = r.U8(15);
}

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

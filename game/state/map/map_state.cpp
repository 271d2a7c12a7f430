#include "game/state/map/map_state.h"

#include <algorithm>
#include <cassert>
#include <cstring>

using namespace nrxc;

void NRXCMapState::ClearBuffers() {
  // The first clear takes fresh zeroed memory; later ones write the zeros.
  if (cells.size() != size_t(kMapHexBuffer))
    ZeroedVector<NRXCMapCell>(static_cast<size_t>(kMapHexBuffer)).swap(cells);
  else
    std::fill(cells.begin(), cells.end(), NRXCMapCell{});
  displayFlags.assign(kMapHexBuffer, 0);
  borderBytes.assign(kMapHexBuffer, 0);
  usedHexes_ = 0;
  TerrainChanged();
  CellMarksChanged();
}

namespace {

template <class Table>
void ZeroFrom(Table& table, size_t from, size_t to) {
  to = std::min(to, table.size());
  if (from < to) std::fill(table.begin() + from, table.begin() + to, typename Table::value_type{});
}

// The same for tables whose entries mostly are zero already: each is read,
// and written only when it holds something.
template <class Table>
void ZeroWhereSet(Table& table, size_t from, size_t to) {
  using Entry = typename Table::value_type;
  static const Entry blank{};
  to = std::min(to, table.size());
  for (size_t i = from; i < to; ++i)
    if (std::memcmp(&table[i], &blank, sizeof blank) != 0) table[i] = blank;
}

// Whether every entry from `from` on is zero bytes.
template <class Table>
bool ZeroPast(const Table& table, size_t from) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(table.data());
  const size_t size = table.size() * sizeof(typename Table::value_type);
  from = std::min(from * sizeof(typename Table::value_type), size);
  return std::all_of(bytes + from, bytes + size, [](unsigned char b) { return b == 0; });
}

}  // namespace

void NRXCMapState::ClearUsedHexes(size_t firstCell) {
  // Nothing writes past the hexes of the maps that were set: what a load
  // leaves alone there is zero already.
  assert(ZeroPast(cells, usedHexes_) && ZeroPast(occupancy, usedHexes_) && ZeroPast(displayFlags, usedHexes_) &&
         ZeroPast(borderBytes, usedHexes_));
  ZeroFrom(cells, firstCell, usedHexes_);
  ZeroWhereSet(occupancy, 0, usedHexes_);
  ZeroFrom(displayFlags, 0, usedHexes_);
  ZeroFrom(borderBytes, 0, usedHexes_);
  usedHexes_ = firstCell;
  TerrainChanged();
  CellMarksChanged();
}

bool NRXCMapState::IsValidMapSize(int w, int h) { return w > 0 && h > 0 && w <= kMaxMapSide && h <= kMaxMapSide; }

bool NRXCMapState::SetMapSize(int w, int h) {
  if (!IsValidMapSize(w, h)) return false;
  width = w;
  height = h;
  usedHexes_ = std::max(usedHexes_, static_cast<size_t>(w) * h);
  TerrainChanged();
  CellMarksChanged();
  return true;
}

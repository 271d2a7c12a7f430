#include "game/state/map/map_state.h"

#include <algorithm>

using namespace nrxc;

void NRXCMapState::ClearBuffers() {
  // The first clear takes fresh zeroed memory; later ones write the zeros.
  if (cells.size() != size_t(kMapHexBuffer))
    ZeroedVector<NRXCMapCell>(static_cast<size_t>(kMapHexBuffer)).swap(cells);
  else
    std::fill(cells.begin(), cells.end(), NRXCMapCell{});
  displayFlags.assign(kMapHexBuffer, 0);
  borderBytes.assign(kMapHexBuffer, 0);
  TerrainChanged();
  CellMarksChanged();
}

bool NRXCMapState::IsValidMapSize(int w, int h) { return w > 0 && h > 0 && w <= kMaxMapSide && h <= kMaxMapSide; }

bool NRXCMapState::SetMapSize(int w, int h) {
  if (!IsValidMapSize(w, h)) return false;
  width = w;
  height = h;
  TerrainChanged();
  CellMarksChanged();
  return true;
}

#include "game/state/map/map_state.h"

using namespace nrxc;

void NRXCMapState::ClearBuffers() {
  cells.assign(kMapHexBuffer, NRXCMapCell{});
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

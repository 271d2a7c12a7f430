// Map size, cells and the redraw set of the game object.
#include "game/state/game.h"

using namespace nrxc;

bool NRXCGame::IsValidMapSize(int width, int height) {
  return width > 0 && height > 0 && width <= kMaxMapSide && height <= kMaxMapSide;
}

bool NRXCGame::SetMapSize(int width, int height) {
  if (!IsValidMapSize(width, height)) return false;
  mapWidth_ = width;
  mapHeight_ = height;
  return true;
}

void NRXCGame::ResetMapCellBits() {
  mapCellBits_ = std::make_unique<NRXCMapCellBits>(mapWidth_, mapHeight_);
  mapCellBits_->SetAll();
}

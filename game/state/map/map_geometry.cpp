// Map size, cells and the redraw set of the game object.
#include "game/state/game.h"

using namespace nrxc;

void NRXCGame::ResetMapCellBits() {
  mapCellBits_ = std::make_unique<NRXCMapCellBits>(mapWidth_, mapHeight_);
  mapCellBits_->SetAll();
}

// Map size, cells and the redraw set of the game object.
#include "game/state/game.h"

using namespace nrxc;

void NRXCGame::ResetMapCellBits() {
  map_.cellBits = std::make_unique<NRXCMapCellBits>(map_.width, map_.height);
  map_.cellBits->SetAll();
}

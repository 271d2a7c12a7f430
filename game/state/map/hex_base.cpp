// The building and the effective terrain record of a hex.
#include "game/state/game.h"

using namespace nrxc;

const NRXCBuilding* NRXCGame::BuildingAt(int col, int row) const {
  const int i = FindBuildingAt(col, row);
  return i < 0 ? nullptr : &buildings_[i];
}

const NRXCLandType* NRXCGame::EffectiveLandType(int col, int row) const {
  return map_.IsOnMap(col, row) ? master_.LandType(EffectiveTerrain(col, row)) : nullptr;
}

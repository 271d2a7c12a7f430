// The hex index of the building list.
#include "game/state/troops/building_index.h"

#include <cassert>

#include "game/state/game.h"

int AddBuilding(NRXCGame& game, const NRXCBuilding& building) {
  std::vector<NRXCBuilding>& list = game.Buildings();
  list.push_back(building);
  const int index = static_cast<int>(list.size()) - 1;
  NRXCHexOccupancy* o = game.Map().HexOccupancy(building.col, building.row);
  if (!o) return index;
  // An entry left by a list emptied behind the index's back gives way.
  const size_t held = o->building - 1u;
  const bool earlier = o->building != 0 && held < static_cast<size_t>(index) && list[held].col == building.col &&
                       list[held].row == building.row;
  if (!earlier) o->building = static_cast<uint16_t>(index + 1);
  return index;
}

void ClearBuildings(NRXCGame& game) {
  // Every hex, not only the listed buildings': entries left by a list
  // emptied by hand go too.
  NRXCMapState& map = game.Map();
  for (int row = 0; row < map.height; ++row)
    for (int col = 0; col < map.width; ++col) map.HexOccupancy(col, row)->building = 0;
  game.Buildings().clear();
}

void IndexBuildings(NRXCGame& game) {
  const std::vector<NRXCBuilding>& list = game.Buildings();
  for (const NRXCBuilding& b : list)
    if (NRXCHexOccupancy* o = game.Map().HexOccupancy(b.col, b.row)) o->building = 0;
  // Backwards, so that the first of several buildings on one hex keeps it.
  for (size_t i = list.size(); i-- > 0;)
    if (NRXCHexOccupancy* o = game.Map().HexOccupancy(list[i].col, list[i].row))
      o->building = static_cast<uint16_t>(i + 1);
}

int FindBuildingByScan(const NRXCGame& game, int col, int row) {
  const std::vector<NRXCBuilding>& list = game.Buildings();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].col == col && list[i].row == row) return static_cast<int>(i);
  return -1;
}

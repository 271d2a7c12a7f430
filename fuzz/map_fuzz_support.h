// A game object for the map and saved-game readers' fuzz targets: tables,
// a few terrain types (plain, river, sea, capital, a city) and two weapons,
// without master-data files.
#pragma once
#include <cstring>

#include "game/state/game.h"

inline NRXCGame* MapFuzzGame() {
  static NRXCGame* game = [] {
    auto* g = new NRXCGame;
    g->InitTables();
    const struct {
      const char* name;
      int kind;
    } kLands[] = {{"範囲外", kTerrainBasic}, {"平地", kTerrainBasic}, {"河川", kTerrainRiver},
                  {"海", kTerrainSea},       {"首都", kTerrainCapital}, {"大都市", kTerrainBigCity}};
    for (const auto& l : kLands) {
      NRXCLandType land{};
      std::strncpy(land.name, l.name, sizeof land.name - 1);
      land.kind = static_cast<uint8_t>(l.kind);
      land.id = static_cast<uint8_t>(g->Master().landTypes.size());
      land.destructionDurability = 50;
      land.captureDurability = 20;
      g->Master().landTypes.push_back(land);
    }
    g->Master().bigCityTerrain = 5;
    g->Master().riverTerrain = 2;
    g->Master().seaTerrain = 3;
    for (int id : {200, 231}) {
      NRXCWeapon w{};
      w.id = static_cast<uint16_t>(id);
      w.inProduct = 1;
      w.layer = 3;
      w.unitsPerTroop = 10;
      w.strengthPerUnit = 10;
      g->Master().weapons.push_back(w);
      g->Master().weaponIndex[id] = static_cast<uint16_t>(g->Master().weapons.size());
    }
    return g;
  }();
  return game;
}

// A small game built from real records for the query tests: a map, terrain,
// armaments, weapons and troops added one by one.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "game/state/game.h"
#include "game/state/troops/building_index.h"

namespace qtest {

using namespace nrxc;

// Owns one game and fills its tables directly, with no data files. The Add methods return
// references into those tables, so a test can adjust a record after adding it. Add a weapon before
// the troops that carry it, because AddTroop looks it up for strength and pack.
class QueryGame {
 public:
  explicit QueryGame(int width = 8, int height = 8) : game_(std::make_unique<NRXCGame>()) {
    game_->InitTables();
    game_->Map().SetMapSize(width, height);
    game_->ResetSideGrids();
    // Room is set aside up front because a growing vector would move its records and leave earlier
    // references dangling; this holds up to 64 entries per table.
    game_->Master().weapons.reserve(64);
    game_->Master().armaments.reserve(64);
    game_->Master().landTypes.reserve(64);
    game_->Buildings().reserve(64);
    // Terrain 0: plain ground every movement type crosses.
    AddLand(kTerrainBasic, "平地");
  }

  NRXCGame& game() { return *game_; }
  NRXCGame* operator->() { return game_.get(); }
  NRXCGame& operator*() { return *game_; }

  NRXCLandType& AddLand(int kind, const char* name) {
    NRXCLandType land{};
    // The record starts zeroed and its last byte is never written, so a long name is cut but still
    // terminated.
    std::strncpy(land.name, name, sizeof land.name - 1);
    land.kind = static_cast<uint8_t>(kind);
    // Taken before the push, so the id equals the record's index.
    land.id = static_cast<uint8_t>(game_->Master().landTypes.size());
    for (auto& c : land.moveCost) c = 1;
    game_->Master().landTypes.push_back(land);
    return game_->Master().landTypes.back();
  }
  int LastLand() const { return static_cast<int>(game_->Master().landTypes.size()) - 1; }

  NRXCArmament& AddArmament(int id, int kind = kArmamentNormal) {
    NRXCArmament a{};
    std::snprintf(a.name, sizeof a.name, "arm%d", id);
    a.kind = static_cast<uint8_t>(kind);
    a.range = 1;
    game_->Master().armaments.push_back(a);
    // The index holds the position plus one: the first armament is stored as 1. Adding an id twice
    // leaves both records and points to the later one.
    game_->Master().armamentIndex[id] = static_cast<uint16_t>(game_->Master().armaments.size());
    return game_->Master().armaments.back();
  }

  // A standard (id below 5000), saved-data or player weapon.
  NRXCWeapon& AddWeapon(int id, int type = 20, int layer = kLayerGround, int units = 10, int strength = 10) {
    NRXCWeapon w{};
    w.id = static_cast<uint16_t>(id);
    std::snprintf(w.name, sizeof w.name, "W%d", id);
    w.inProduct = 1;
    w.weaponType = static_cast<uint8_t>(type);
    w.layer = static_cast<uint8_t>(layer);
    // Ground is tested first, so it gets 3 whatever its layer number; of the rest, layers below 3
    // get 0 and the others 17.
    w.moveType = layer == kLayerGround ? 3 : layer < 3 ? 0 : 17;
    w.unitsPerTroop = static_cast<uint8_t>(units);
    w.strengthPerUnit = static_cast<uint8_t>(strength);
    w.price = 100;
    w.listNumber = static_cast<uint16_t>(id);
    // The user base is tested before the saved base, since an id that reaches the former would
    // pass the latter test as well.
    auto& table = id >= kWeaponUserIdBase ? game_->Master().userWeapons : id >= kWeaponSavedIdBase ? game_->Master().savedWeapons
                                                                                           : game_->Master().weapons;
    table.reserve(64);
    table.push_back(w);
    // The position, again plus one, counts within the chosen table, so the id is also needed to
    // know which table it refers to.
    game_->Master().weaponIndex[id] = static_cast<uint16_t>(table.size());
    return table.back();
  }

  // A troop at full strength standing on the map.
  NRXCTroop& AddTroop(int table, int index, int weaponId, int col, int row, int units = -1) {
    // The slot must exist, as the pointer is used unchecked; whatever troop stood there is
    // cleared.
    NRXCTroop& t = *game_->Troops().GetTroop(table, index);
    t.Clear();
    t.SetAppearance(kAppearOnMap);
    t.weaponId = static_cast<uint16_t>(weaponId);
    std::snprintf(t.name, sizeof t.name, "T%d-%d", table, index);
    t.col = static_cast<uint8_t>(col);
    t.row = static_cast<uint8_t>(row);
    const NRXCWeapon* w = game_->Master().WeaponById(weaponId);
    // A negative count means the weapon's full number, or 1 when the weapon is unknown.
    const int n = units >= 0 ? units : (w ? w->unitsPerTroop : 1);
    // At most ten entries are filled: units = 12 sets ten, and units = 0 sets none.
    for (int j = 0; j < n && j < 10; ++j) t.units[j] = w ? w->strengthPerUnit : 1;
    if (w) t.SelectPack(*game_, 0);
    // The recount comes before the caller gets the reference, so later changes to the troop are
    // not in it.
    game_->Troops().RecountTroops(table);
    return t;
  }

  void PlaySide(int s, uint8_t controller = kControllerComputer) {
    game_->GetSide(s)->controller = controller;
    game_->GetSide(s)->inPlay = 1;
  }

  NRXCBuilding& AddBuilding(int terrain, int owner, int col, int row) {
    NRXCBuilding b{};
    b.terrainType = static_cast<uint8_t>(terrain);
    b.owner = static_cast<uint8_t>(owner);
    b.col = col;
    b.row = row;
    b.linkFlags = 1;
    // The leading :: reaches the free function, which this method's own name would otherwise hide;
    // its result is the new building's index.
    return game_->Buildings()[static_cast<size_t>(::AddBuilding(*game_, b))];
  }

 private:
  std::unique_ptr<NRXCGame> game_;
};

}  // namespace qtest

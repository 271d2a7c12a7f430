// A building fires its own missile weapon.
#include <algorithm>
#include <cstring>

#include "game/rules/action_state.h"
#include "game/rules/auto_moves.h"
#include "game/state/game.h"

using namespace nrxc;

void NRXCGame::LaunchBuildingMissile(int col, int row) {
  NRXCActionState& a = *action_;
  const int building = a.actingTroop;
  if (a.actingSide != 200 || building < 0 || building >= GetBuildingCount()) return;
  NRXCBuilding& b = *GetBuilding(building);
  const int side = b.owner - 1;
  const NRXCWeapon* w = master_.WeaponById(b.GetWeaponRef() - 1);
  if (!w || side < 0 || side >= kSideCount || b.missiles == 0) return;
  b.reload = b.reloadTime;

  const int table = kMissileTableBase + side;
  const int count = troops_.GetTroopCount(table);
  int m = -1;
  for (int i = 0; i < count && m < 0; ++i)
    if (!troops_.GetTroop(table, i)->IsUsed()) m = i;
  if (m < 0) {
    if (count >= kTroopSlots) return;  // a full missile table launches nothing
    m = count;
  }
  NRXCTroop& missile = *troops_.GetTroop(table, m);
  missile.Clear();
  missile.SetAppearance(kAppearOnMap);
  std::memcpy(missile.name, w->name, std::min(sizeof missile.name, sizeof w->name));
  missile.name[sizeof missile.name - 1] = 0;
  missile.weaponId = w->id;
  const int units = std::min<int>(w->unitsPerTroop, 10);
  for (int j = 0; j < units; ++j) missile.units[j] = w->strengthPerUnit;
  missile.maxUnits = static_cast<uint8_t>(w->unitsPerTroop);
  missile.col = static_cast<uint8_t>(b.col);
  missile.row = static_cast<uint8_t>(b.row);
  missile.SelectPack(*this, w->defaultPack < kWeaponPackCount ? w->defaultPack : 0);
  missile.flags = static_cast<uint16_t>(kTroopActed | kTroopMissile |
                                        (RuleOption(kRuleMissilePhase) ? kTroopMissileWaiting : 0));
  missile.experience = 0;
  missile.targetCol = static_cast<uint16_t>(col);
  missile.targetRow = static_cast<uint16_t>(row);
  if (m >= count) troops_.SetTroopCount(table, m + 1);
  --b.missiles;
  History().LogMissileLaunch(kCivilianSide, building, col, row, 0);

  const int savedSide = a.actingSide, savedTroop = a.actingTroop;
  if (!RuleOption(kRuleMissilePhase)) MissileImpact(*this, side, m);
  a.actingSide = savedSide;
  a.actingTroop = savedTroop;
}

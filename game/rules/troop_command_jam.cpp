/*
 * Marks enemy troops within range of the troop's ECM as jammed by its side. CanDoAt needs the
 * search rule and a kind 10 slot; ExecuteAt finds that slot again, scans the map, spends one ammo,
 * and refreshes sight and interception last, when the marks are already set.
 */
#include "game/rules/troop_command_jam.h"

#include "game/rules/action_links.h"
#include "game/state/game.h"
#include "game/state/master/weapon.h"

using namespace nrxc;

namespace {
constexpr int kSubmergedLayer = 5;
}

bool NRXCTroopCommandJam::CanDoAt(int, int, int) const {
  return game_.RuleOption(kRuleSearch) && Troop().FindSlotKind10(game_) >= 0;
}

void NRXCTroopCommandJam::ExecuteAt(uint32_t, int) {
  NRXCTroop& t = Troop();
  const NRXCWeapon* w = Weapon();
  const int slot = t.FindSlotKind10(game_);
  // The side has to be in range because it becomes a bit position below.
  if (!w || slot < 0 || side_ < 0 || side_ >= kSideCount) return;
  const int range = w->SlotRange(game_, slot);
  const NRXCHexPoint centre{t.col, t.row};
  // Every enemy troop in any layer within the ECM's range, submarines aside.
  for (int row = 0; row < game_.Map().height; ++row) {
    for (int col = 0; col < game_.Map().width; ++col) {
      if (HexDistance(centre, {col, row}) > range) continue;
      for (int l = 0; l < NRXCHexOccupancy::kLayers; ++l) {
        NRXCHexTroopRef r;
        if (!game_.GetHexTroop(col, row, l, &r) || r.table < 0 || r.table >= kTroopTableCount) continue;
        if (r.side == side_ || game_.IsAllied(side_, r.side)) continue;
        NRXCTroop& target = *game_.Troops().GetTroop(r.table, r.index);
        const NRXCWeapon* tw = game_.Master().WeaponById(target.weaponId);
        if (!tw || tw->layer == kSubmergedLayer) continue;
        // One bit per jamming side, so several sides can jam the same troop: side 2 adds 4,
        // turning 1 into 5.
        target.jammedBy = static_cast<uint8_t>(target.jammedBy | (1u << side_));
      }
    }
  }
  if (t.ammo[slot] > 0) --t.ammo[slot];
  GainExperience();
  game_.RefreshHostileSight();
  game_.RebuildInterceptMaps();
  game_.History().LogJamming(table_, troop_);
}

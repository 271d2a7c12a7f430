/*
 * Counts the opponent's troops on the map by weapon layer in the constructor, then uses the counts
 * to pick an equipment pack for one own troop. Choose and CurrentPackSuits both draw on
 * CandidatePacks, so they agree on which packs fit. The counts are taken once, so an object
 * describes the moment it was built.
 */
#include "game/think/think_arms_choice.h"

#include "game/state/game.h"
#include "game/state/master/weapon.h"

using namespace nrxc;

NRXCThinkArmsChoice::NRXCThinkArmsChoice(NRXCGame& game, int s, int t, int b)
    : side(s), troop(t), building(b), game_(game) {
  // An out-of-range side or target leaves the counts at zero; no layer then passes LayerFielded
  // and Choose answers -1.
  if (side < 0 || side >= kSideCount) return;
  const int target = game_.GetSide(side)->thinkOpponent;
  if (target >= kTroopTableCount) return;
  for (int i = 0; i < game_.Troops().GetTroopCount(target); ++i) {
    const NRXCTroop* o = game_.Troops().GetTroop(target, i);
    if (!o->IsOnMap() || (o->flags & kTroopInProduction)) continue;
    const NRXCWeapon* w = game_.Master().WeaponById(o->weaponId);
    if (w && w->layer < 6) ++targetLayers[w->layer];
  }
}

void NRXCThinkArmsChoice::CandidatePacks(int out[4], int* n) const {
  *n = 0;
  const NRXCTroop* t = game_.Troops().GetTroop(side, troop);
  const NRXCWeapon* w = t ? game_.Master().WeaponById(t->weaponId) : nullptr;
  if (!w) return;
  for (int p = 0; p < kWeaponPackCount; ++p)
    if (w->HasPack(p) && LayerFielded(w->BestTargetClassOfPack(game_, p))) out[(*n)++] = p;
  if (*n > 0) return;
  // Nothing fielded is any pack's best target: take what can at least hit it.
  for (int p = 0; p < kWeaponPackCount; ++p) {
    if (!w->HasPack(p)) continue;
    for (int c = 0; c < 6; ++c)
      if (LayerFielded(c) && w->PackCanAttackClass(game_, p, c)) {
        // Leaving the class loop here enters a pack once even if it can hit several fielded
        // classes, which keeps out within its four places.
        out[(*n)++] = p;
        break;
      }
  }
}

int NRXCThinkArmsChoice::Choose() {
  if (building == 0 || building < -1) return -1;
  const NRXCTroop* t = game_.Troops().GetTroop(side, troop);
  const NRXCWeapon* w = t ? game_.Master().WeaponById(t->weaponId) : nullptr;
  if (!w || !w->HasSeveralPacks()) return -1;
  if (building > 0) {
    if (building > game_.GetBuildingCount()) return -1;
    if (!game_.GetBuilding(building - 1)->CanRepairForSide(game_, side, WeaponPlatformClass(*w))) return -1;
  }
  // The present pack stays while its best target layer is fielded, even if others fit too.
  if (LayerFielded(w->BestTargetClassOfPack(game_, t->pack))) return -1;
  int packs[4], n = 0;
  CandidatePacks(packs, &n);
  if (n == 0) return -1;
  return packs[game_.Random(0, n - 1)];
}

bool NRXCThinkArmsChoice::CurrentPackSuits() const {
  const NRXCTroop* t = game_.Troops().GetTroop(side, troop);
  if (!t) return false;
  int packs[4], n = 0;
  CandidatePacks(packs, &n);
  for (int i = 0; i < n; ++i)
    if (packs[i] == t->pack) return true;
  return false;
}

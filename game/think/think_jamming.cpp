/*
 * Sends an ECM troop to a hex from which it can jam one high-altitude enemy. The constructor finds
 * the ECM slot and its range, on which everything else depends. FindTarget picks an enemy and a
 * hex near it and stores both in a standing order, ContinueOrder keeps or clears that order, and
 * Execute moves to the stored hex in jam mode. Other jammers read the same orders to avoid
 * doubling up on a target.
 */
#include "game/think/think_jamming.h"

#include <algorithm>

#include "game/rules/area_visitors.h"
#include "game/rules/move_range.h"
#include "game/rules/rules_constants.h"
#include "game/state/game.h"
#include "game/state/master/weapon.h"
#include "game/think/think_constants.h"
#include "game/think/think_order.h"

using namespace nrxc;

namespace {

constexpr int kHighAltitudeLayer = 1;
constexpr int kSightLayers = 6;
constexpr int kWiderSearch = 3;

}  // namespace

NRXCThinkJamming::NRXCThinkJamming(NRXCGame& game, int side_, int troop_, int level_)
    : NRXCThinkProcAction(game, side_, troop_, level_) {
  const NRXCTroop* t = game_.Troops().GetTroop(side, troop);
  const NRXCWeapon* w = t ? game_.Master().WeaponById(t->weaponId) : nullptr;
  if (!w) return;
  ecmSlot = t->FindSlotKind10(game_);
  if (ecmSlot >= 0) ecmRange = w->SlotRange(game_, ecmSlot);
}

bool NRXCThinkJamming::Jammable(int table, int index) const {
  if (table < 0 || table >= kTroopTableCount || index < 0 || index >= game_.Troops().GetTroopCount(table)) return false;
  const NRXCTroop& o = *game_.Troops().GetTroop(table, index);
  // jammedBy holds one bit for each side. For side 2 the test looks at the bit of value 4, so a
  // jammedBy of 4 means this side jams the target already.
  return o.IsOnMap() && !(o.flags & kTroopInProduction) && !((o.jammedBy >> side) & 1);
}

bool NRXCThinkJamming::JammedByOther(int table, int index) const {
  for (int i = 0; i < game_.Troops().GetTroopCount(side); ++i) {
    // The troop's own order must not count, or it would block its own target.
    if (i == troop) continue;
    const NRXCTroop& t = *game_.Troops().GetTroop(side, i);
    if (!t.IsOnMap() || (t.flags & kTroopInProduction)) continue;
    const NRXCThinkOrder o = NRXCThinkOrder::Read(t);
    if (o.orderCode == kOrderJamming && o.orderArg1 == table && o.orderArg2 == index) return true;
  }
  return false;
}

bool NRXCThinkJamming::ContinueOrder() {
  NRXCTroop& t = *game_.Troops().GetTroop(side, troop);
  const NRXCThinkOrder o = NRXCThinkOrder::Read(t);
  if (o.orderCode != kOrderJamming) return false;
  if (ecmSlot >= 0 && Jammable(o.orderArg1, o.orderArg2)) {
    const NRXCTroop& target = *game_.Troops().GetTroop(o.orderArg1, o.orderArg2);
    if (HexDistance({t.col, t.row}, {target.col, target.row}) <= ecmRange) return true;
  }
  // The target is gone, jammed already or out of reach: the order lapses so
  // that nobody counts this troop as its jammer any more.
  NRXCThinkOrder::Clear(t);
  return false;
}

bool NRXCThinkJamming::ChooseJamTarget(int col, int row, int radius, int* table, int* index) const {
  NRXCEnemyInLayersVisitor sight(game_, side, 1 << kHighAltitudeLayer, true, true, true);
  sight.Run(col, row, radius);
  int best = -1;
  for (const NRXCHexVisitResult& e : sight.Results()) {
    const int tb = TroopRefTable(static_cast<uint32_t>(e.value2));
    const int ix = TroopRefIndex(static_cast<uint32_t>(e.value2));
    // Missiles are left out, as are targets already jammed by this side or claimed in another
    // troop's order.
    if (tb >= kMissileTableBase || !Jammable(tb, ix) || JammedByOther(tb, ix)) continue;
    const NRXCTroop& o = *game_.Troops().GetTroop(tb, ix);
    int radiusMax = 0;
    // An enemy is rated by its largest sight radius over the six layers. Since best starts at -1,
    // even a radius of 0 qualifies, and on a tie the enemy listed first stays.
    for (int l = 0; l < kSightLayers; ++l) radiusMax = std::max(radiusMax, o.GetSightRadius(game_, l));
    if (radiusMax > best) {
      best = radiusMax;
      *table = tb;
      *index = ix;
    }
  }
  return best >= 0;
}

bool NRXCThinkJamming::FindTarget() {
  if (ecmSlot < 0 || !knownRange) return false;
  NRXCTroop& t = *game_.Troops().GetTroop(side, troop);
  int table = -1, index = -1;
  // Targets already in ECM range are preferred. Only if there are none does the search widen to
  // three times that range, for example from 4 to 12, since the troop can move closer before
  // jamming.
  if (!ChooseJamTarget(t.col, t.row, ecmRange, &table, &index) &&
      !ChooseJamTarget(t.col, t.row, kWiderSearch * ecmRange, &table, &index))
    return false;
  const NRXCTroop& target = *game_.Troops().GetTroop(table, index);
  NRXCNearestOpenDestinationVisitor spot(game_, *knownRange);
  spot.useRouteCost = game_.RuleOption(kRuleInterception) ? 1 : 0;
  spot.allowZoc = 0;
  spot.safe = 1;
  // The walk is centred on the target with the ECM range as its radius, so a hex found here has
  // the target within range.
  spot.Run(target.col, target.row, ecmRange);
  // Without a suitable hex no order is written, so other jammers remain free to choose this
  // target.
  if (spot.best.col < 0) return false;
  NRXCThinkOrder::Write(t, kOrderJamming, spot.best.col, spot.best.row, table, index, 0);
  return true;
}

void NRXCThinkJamming::Execute() {
  const NRXCThinkOrder o = NRXCThinkOrder::Read(*game_.Troops().GetTroop(side, troop));
  if (o.orderCode != kOrderJamming) return;
  MoveAndAct(o.orderCol, o.orderRow, think_mode::kJam, 0, 0);
}

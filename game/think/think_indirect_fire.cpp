/*
 * Fires a splash armament at a hex chosen for the mines around it. ChooseMineTarget stores the hex
 * and the slot together, and only when both are found, so Execute can take a negative value as
 * nothing to do.
 */
#include "game/think/think_indirect_fire.h"

#include "game/rules/combat_pair.h"
#include "game/rules/rules_constants.h"
#include "game/state/game.h"
#include "game/state/master/armament.h"
#include "game/think/attack_choice.h"
#include "game/think/hex_scans.h"

using namespace nrxc;

namespace {

constexpr int kMinimumRadius = 2;
constexpr int kAreaAndNeighbours = 1;

}  // namespace

bool NRXCThinkIndirectFire::ChooseMineTarget() {
  if (!game_.RuleOption(kRuleIndirectHexTarget)) return false;
  const NRXCTroop& t = *game_.Troops().GetTroop(side, troop);
  // The longest splash range limits the scan; a troop without such a weapon stops here.
  const int d = t.GetBestRange(game_, kTargetArmourHard, 0, kArmamentSplash, 0);
  if (d <= 0) return false;
  NRXCMineTargetScan scan(game_, side, troop, kAreaAndNeighbours, knownRange);
  scan.minRadius = kMinimumRadius;
  scan.Run(t.col, t.row, d);
  bool found = false;
  if (scan.Count() > 0) {
    const NRXCHexVisitResult& e = scan.Item(0);
    const int distance = HexDistance({t.col, t.row}, {e.col, e.row});
    // The best range does not say which slot fires at this distance, so the slot is looked up
    // again for the actual one.
    const int s = t.FindRangedSlot(game_, kTargetArmourHard, distance, 0, kArmamentSplash, 0);
    if (s >= 0) {
      targetCol = e.col;
      targetRow = e.row;
      slot = s;
      found = true;
    }
  }
  scan.FreeItems();
  return found;
}

void NRXCThinkIndirectFire::Execute() {
  if (targetCol < 0 || slot < 0) return;
  const NRXCTroop& t = *game_.Troops().GetTroop(side, troop);
  // The hex travels packed in the target index, and the special table number marks it as a hex
  // rather than a troop.
  IssueAttack(game_, *this, {kHexTargetTable, PackHex(targetCol, targetRow), t.col, t.row, slot});
}

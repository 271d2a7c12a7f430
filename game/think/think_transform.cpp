/*
 * Runs a troop that travels in one weapon form and fires in another. FindTarget picks a post near
 * an own building and records the form to take there. ContinueOrder follows the stages through
 * orderArg2, which is 0 on the way and holds a turn once posted, and prepares inPlace, state and
 * attack. Execute acts on those members, so it relies on the earlier call having been made on the
 * same object.
 */
#include "game/think/think_transform.h"

#include <algorithm>
#include <vector>

#include "game/rules/area_visitors.h"
#include "game/rules/move_range.h"
#include "game/state/game.h"
#include "game/state/map/hex.h"
#include "game/state/master/weapon.h"
#include "game/think/think_constants.h"
#include "game/think/think_order.h"
#include "game/think/think_transport_common.h"

using namespace nrxc;

namespace {

constexpr int kNoBuilding = 0xFFFF;
constexpr int kPostRadius = 4;
constexpr int kAntiShipVehicleType = 32;
constexpr int kNoOpponent = 0xFFFF;

// The default pack number is clamped to the last pack, so a larger stored number cannot index past
// the array.
int DefaultMove(const NRXCWeapon& w) { return w.packs[std::min<int>(w.defaultPack, kWeaponPackCount - 1)].movePoints; }

}  // namespace

bool NRXCThinkTransform::ContinueOrder() {
  NRXCTroop& t = *game_.Troops().GetTroop(side, troop);
  const NRXCWeapon* w = game_.Master().WeaponById(t.weaponId);
  if (!w) return false;
  const int turn = game_.Progress().turn;
  NRXCThinkOrder o = NRXCThinkOrder::Read(t);
  if (o.orderCode != kOrderTransformPost) {
    const NRXCWeapon* alt = w->BaseWeapon(game_);
    // A troop without this order whose other form is faster must already be in its slow form. It
    // is treated as posted where it stands, with no building and the count starting this turn.
    if (alt && DefaultMove(*alt) > DefaultMove(*w)) {
      NRXCThinkOrder::Write(t, kOrderTransformPost, t.col, t.row, kNoBuilding, turn, t.weaponId);
      o = NRXCThinkOrder::Read(t);
    }
    if (o.orderCode != kOrderTransformPost) return false;
  }
  // A post tied to a building lasts while the side owns it; kNoBuilding skips the lookup, as there
  // is none to check.
  if (o.orderArg1 != kNoBuilding &&
      (o.orderArg1 == 0 || o.orderArg1 > game_.GetBuildingCount() || game_.GetBuilding(o.orderArg1 - 1)->owner != side + 1))
    return false;
  if (o.orderArg2 != 0) {
    int best = -1, bestRange = -1;
    for (int s = 0; s < kWeaponSlotCount; ++s) {
      // Slots the weapon lacks, or for which the current pack carries nothing, are ignored; on
      // equal range the lower slot stays.
      if (!w->HasArmamentSlot(s) || w->PackSlotCount(game_, t.pack, s) <= 0) continue;
      const int r = w->SlotRange(game_, s);
      if (r > bestRange) {
        bestRange = r;
        best = s;
      }
    }
    // An empty longest-range slot sends the troop back to its other form even if shorter-range
    // slots still have ammo.
    if (best >= 0 && t.ammo[best] == 0) {
      inPlace = 1;
      return true;
    }
    NRXCAttackChoice choice;
    // An attack that would need a move is refused, since a posted troop fires from its own hex.
    if (!ChooseAttack(game_, *this, &choice) || choice.col != t.col || choice.row != t.row) {
      // The count runs from the turn in orderArg2: posted on turn 10, the troop holds through turn
      // 18 and changes back from turn 19.
      if (o.orderArg2 + kHoldTurns < turn) inPlace = 1;
      return true;
    }
    attack = choice;
    state = kFireFromPost;
    return true;
  }
  if (t.weaponId != o.orderArg3) {
    // Still in the travelling form, the troop gives up if the post is no longer a destination, or
    // if the wanted weapon already stands within 4 hexes of it.
    if (!knownRange || !knownRange->IsDestination(o.orderCol, o.orderRow)) return false;
    NRXCWeaponAndSeaVisitor v(game_, side, o.orderArg3, false);
    v.Run(o.orderCol, o.orderRow, kPostRadius);
    return !v.weaponFound;
  }
  // The change of form has happened, so the hold count starts now.
  NRXCThinkOrder::SetArg2(t, turn);
  return true;
}

bool NRXCThinkTransform::FindTarget() {
  NRXCTroop& t = *game_.Troops().GetTroop(side, troop);
  const NRXCWeapon* w = game_.Master().WeaponById(t.weaponId);
  const NRXCWeapon* alt = w ? w->BaseWeapon(game_) : nullptr;
  if (!alt || !knownRange) return false;
  // When the other form is at least as fast, the troop changes where it stands before any post is
  // sought.
  if (DefaultMove(*alt) >= DefaultMove(*w)) {
    inPlace = 1;
    return true;
  }
  int capCol, capRow;
  game_.GetSideCentre(side, &capCol, &capRow);
  const int opponent = game_.GetSide(side)->thinkOpponent;
  const bool hasOpponent = opponent != kNoOpponent && opponent < kSideCount;
  const int ownDistance = hasOpponent ? game_.GetCapitalDistance(opponent, w->moveType, t.col, t.row) : -1;
  std::vector<int> nearer, other;
  for (int i = 0; i < game_.GetBuildingCount(); ++i) {
    const NRXCBuilding& b = *game_.GetBuilding(i);
    if (b.owner != side + 1) continue;
    if (!game_.RuleOption(kRuleStorage) && b.col == capCol && b.row == capRow) continue;
    const bool antiShip = w->weaponType == kAntiShipVehicleType;
    NRXCWeaponAndSeaVisitor v(game_, side, alt->id, antiShip);
    v.Run(b.col, b.row, kPostRadius);
    // Buildings with the firing form already nearby are passed over; the anti-ship type also needs
    // sea in reach.
    if (v.weaponFound || (antiShip && !v.seaFound)) continue;
    const int d = hasOpponent ? game_.GetCapitalDistance(opponent, w->moveType, b.col, b.row) : -1;
    (d >= 0 && (ownDistance < 0 || d < ownDistance) ? nearer : other).push_back(i);
  }
  // Buildings closer to the opponent's capital than the troop are preferred. If the troop's own
  // distance is unknown, any building with a known distance counts as nearer.
  std::vector<int>& list = nearer.empty() ? other : nearer;
  if (list.empty()) return false;
  const int building = list[game_.Random(0, static_cast<int>(list.size()) - 1)];
  const NRXCBuilding& b = *game_.GetBuilding(building);
  const int g = HexDistance({capCol, capRow}, {b.col, b.row});
  // The limit around the own centre is the building's distance from it, but at least 4: 2 becomes
  // 4, 9 stays 9.
  NRXCNearHexVisitor posts(game_, {capCol, capRow}, std::max(g, kPostRadius), knownRange);
  posts.Run(b.col, b.row, kPostRadius);
  if (posts.Count() == 0) return false;
  const NRXCHexVisitResult& p = posts.Results()[game_.Random(0, posts.Count() - 1)];
  // Zero in orderArg2 marks the journey, and orderArg3 names the form ContinueOrder waits for.
  NRXCThinkOrder::Write(t, kOrderTransformPost, p.col, p.row, building + 1, 0, alt->id);
  return true;
}

void NRXCThinkTransform::Execute() {
  NRXCTroop& t = *game_.Troops().GetTroop(side, troop);
  if (inPlace) {
    MoveAndAct(t.col, t.row, think_mode::kTransform, 0, 0);
    // The troop is fetched again because the action may have changed its slot; clearing the order
    // keeps the old post from being resumed in the new form.
    if (NRXCTroop* after = game_.Troops().GetTroop(side, troop); after && after->IsUsed()) NRXCThinkOrder::Clear(*after);
    return;
  }
  const NRXCThinkOrder o = NRXCThinkOrder::Read(t);
  if (o.orderCode != kOrderTransformPost) return;
  if (o.orderArg2 != 0) {
    if (state == kFireFromPost) {
      IssueAttack(game_, *this, attack);
    } else {
      StandStill();
      game_.ThinkProgress().StepThinkProgress();
    }
    return;
  }
  // The form changes only on the post hex; until then the troop just moves.
  const bool there = t.col == o.orderCol && t.row == o.orderRow;
  MoveAndAct(o.orderCol, o.orderRow, there ? think_mode::kTransform : think_mode::kMove, 0, 0);
}

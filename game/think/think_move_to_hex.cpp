/*
 * Gives a troop a standing order toward a port or shallows hex and carries it out over as many
 * turns as it takes. FindTarget writes the order into the troop's record, Execute reads it back
 * from there, and ContinueOrder holds on to it until the troop stands on the ordered hex. Hostile
 * sides are tried in shuffled order, and the first that yields a hex ends the search.
 */
#include "game/think/think_move_to_hex.h"

#include <vector>

#include "game/rules/move_range.h"
#include "game/state/game.h"
#include "game/state/master/land_type.h"
#include "game/state/map/hex.h"
#include "game/think/attack_choice.h"
#include "game/think/hex_scans.h"
#include "game/think/think_destinations.h"
#include "game/think/think_constants.h"
#include "game/think/think_order.h"

using namespace nrxc;

namespace {

constexpr int kShallowsMoveType = 9;
constexpr int kCapitalSearchRadius = 10;
constexpr int kNearRadius = 3;

}  // namespace

bool NRXCThinkMoveToHex::ContinueOrder() {
  const NRXCTroop* t = game_.Troops().GetTroop(side, troop);
  if (!t) return false;
  const NRXCThinkOrder o = NRXCThinkOrder::Read(*t);
  return o.orderCode == kOrderMoveToHex && !(t->col == o.orderArg1 && t->row == o.orderArg2);
}

bool NRXCThinkMoveToHex::FindTarget() {
  NRXCTroop* t = game_.Troops().GetTroop(side, troop);
  if (!t || !knownRange) return false;
  std::vector<int> sides;
  ListHostileSidesShuffled(game_, *this, &sides);
  for (const int s : sides) {
    std::vector<NRXCHexPoint> candidates;
    for (int row = 0; row < game_.Map().height; ++row) {
      for (int col = 0; col < game_.Map().width; ++col) {
        const NRXCLandType* land = game_.EffectiveLandType(col, row);
        if (!land) continue;
        const NRXCBuilding* b = game_.BuildingAt(col, row);
        if (b) {
          // Building owners are numbered side + 1, so side 2 owns the buildings marked 3.
          if (land->kind == kTerrainPort && (b->owner == s + 1 || b->owner == side + 1)) candidates.push_back({col, row});
        } else if (land->kind == kTerrainShallows && game_.GetCapitalDistance(side, kShallowsMoveType, col, row) >= 0) {
          candidates.push_back({col, row});
        }
      }
    }
    int tc = -1, tr = -1;
    if (!candidates.empty()) {
      const NRXCHexPoint p = candidates[game_.Random(0, static_cast<int>(candidates.size()) - 1)];
      // The order will hold the step picked here, not the port or shallows hex itself.
      PickStepTowards(game_, *this, *knownRange, troop, p.col, p.row, -1, &tc, &tr);
    }
    // With no candidate, or no step toward the one drawn, look within 10 hexes of the troop for
    // the hex closest to that side's capital, then take a random reachable hex within 3 of it.
    if (tc < 0) {
      NRXCClosestToCapitalScan closest(game_, side, troop, -1, knownRange);
      closest.capitalSide = s;
      closest.Run(t->col, t->row, kCapitalSearchRadius);
      if (closest.resultCol >= 0) {
        NRXCRandomReachableHexScan near(game_, side, troop, knownRange);
        near.Run(closest.resultCol, closest.resultRow, kNearRadius);
        tc = near.resultCol;
        tr = near.resultRow;
      }
    }
    if (tc >= 0 && tr >= 0) {
      // The hex is stored twice, but ContinueOrder and Execute read only the arguments.
      NRXCThinkOrder::Write(*t, kOrderMoveToHex, tc, tr, tc, tr, 0);
      return true;
    }
  }
  return false;
}

void NRXCThinkMoveToHex::Execute() {
  if (AttackIfChosen(game_, *this)) return;
  const NRXCTroop* t = game_.Troops().GetTroop(side, troop);
  if (!t) return;
  const NRXCThinkOrder o = NRXCThinkOrder::Read(*t);
  MoveAndAct(o.orderArg1, o.orderArg2, think_mode::kMoveNear, 0, 0);
}

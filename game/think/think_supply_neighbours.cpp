/*
 * Decides whom a supply troop serves. FindTarget first looks at its own and the adjacent hexes for
 * troops already waiting, and stands still for them. Otherwise it clears the old order and picks
 * the needy reachable troop with the least fuel. Execute then follows that troop by its index,
 * judging distance and need afresh.
 */
#include "game/think/think_supply_neighbours.h"

#include "game/rules/move_range.h"
#include "game/state/game.h"
#include "game/state/map/hex.h"
#include "game/state/master/weapon.h"
#include "game/think/think_constants.h"
#include "game/think/think_order.h"
#include "game/think/think_troop_queries.h"
#include "game/think/think_transport_common.h"

using namespace nrxc;

namespace {

// Start value of the minimum search; it has to lie above real fuel amounts, because a troop at or
// over it is never picked.
constexpr int kNoFuel = 10000;

// Short of fuel or of what only a supplier refills.
bool WantsSupplier(const NRXCGame& game, const NRXCTroop& t) {
  // The fuel test uses integer halves: with a pack of 51 the bound is 25, so 24 passes and 25 does
  // not.
  return !t.HasEmptySlotKind6or11(game) || t.fuel < ThinkPackFuel(game, t) / 2;
}

}  // namespace

bool NRXCThinkSupplyNeighbours::FindTarget() {
  NRXCTroop& t = *game_.Troops().GetTroop(side, troop);
  if (!knownRange || t.GetSupplyStock(game_) <= 0) return false;
  // The loop runs one step past the directions on purpose. In that last round n keeps the troop's
  // own hex, so troops sharing the hex are looked at too.
  for (int d = 0; d <= kDirectionCount; ++d) {
    NRXCHexPoint n{t.col, t.row};
    if (d < kDirectionCount) game_.Map().HexNeighbor(&n, t.col, t.row, d);
    if (n.col < 0) continue;
    std::vector<NRXCHexTroopRef> list;
    game_.ListHexTroops(n.col, n.row, &list);
    for (const NRXCHexTroopRef& r : list) {
      if (r.table != side || r.index == troop || !ThinkTroopAlive(game_, side, r.index)) continue;
      const NRXCTroop& q = *game_.Troops().GetTroop(side, r.index);
      if (NRXCThinkOrder::Read(q).orderCode != kOrderResupplyAtBuilding) continue;
      if (q.fuel >= ThinkPackFuel(game_, q) || !CanTakeIn(game_, t, side, r.index)) continue;
      if (!WantsSupplier(game_, q)) continue;
      // No order is written here and Clear is not reached; the false result reports no new target
      // although the troop has been told to stay.
      StandStill();
      return false;
    }
  }
  NRXCThinkOrder::Clear(t);
  int best = kNoFuel, pick = -1;
  for (int i = 0; i < game_.Troops().GetTroopCount(side); ++i) {
    if (i == troop || !ThinkTroopAlive(game_, side, i)) continue;
    const NRXCTroop& q = *game_.Troops().GetTroop(side, i);
    if (!CanTakeIn(game_, t, side, i) || knownRange->GetReachCost(q.col, q.row, -1) < 0) continue;
    // Because equal fuel is rejected, the lowest index wins a tie: fuels 30, 12, 12 pick the
    // second troop.
    if (q.fuel >= best || !WantsSupplier(game_, q) || HasOrder25(i)) continue;
    best = q.fuel;
    pick = i;
  }
  if (pick < 0) return false;
  const NRXCTroop& q = *game_.Troops().GetTroop(side, pick);
  // orderArg1 holds a 0-based troop index, unlike the 1-based building numbers of other orders.
  // The stored hex is where the troop stands now; Execute asks for its current place instead.
  NRXCThinkOrder::Write(t, kOrderSupplyTroop, q.col, q.row, pick, 0, 0);
  return true;
}

void NRXCThinkSupplyNeighbours::Execute() {
  const NRXCTroop& t = *game_.Troops().GetTroop(side, troop);
  const NRXCThinkOrder o = NRXCThinkOrder::Read(t);
  // The receiver may have been lost since the order was written, so it is checked before its
  // record is used.
  if (o.orderCode != kOrderSupplyTroop || !ThinkTroopAlive(game_, side, o.orderArg1) || !knownRange) return;
  const NRXCTroop& q = *game_.Troops().GetTroop(side, o.orderArg1);
  const int cost = knownRange->GetReachCost(q.col, q.row, -1);
  const bool content = q.fuel >= ThinkPackFuel(game_, q) / 2 && !q.NeedsAmmo(game_);
  // A plain move is used when the receiver is reachable this turn and still in need. With cost 7
  // against 6 move points, or with a receiver at half fuel that needs no ammo, the near mode is
  // used.
  const int mode = cost < 0 || cost > t.GetMovePoints(game_) || content ? think_mode::kMoveNear : think_mode::kMove;
  MoveAndAct(q.col, q.row, mode, 0, 0);
}

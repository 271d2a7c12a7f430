/*
 * Decides when a troop breaks off to refuel or rearm, and where it goes. FindTarget weighs the
 * fuel left against the way to a supplier troop or a building and writes one of two orders.
 * ContinueOrder tests whether that order still holds, and Execute turns it into a move, often
 * after looking for a supplier close by. The building order holds a plain index, unlike the
 * garrison and ride orders read here, whose building references are index plus one.
 */
#include "game/think/think_resupply.h"

#include <vector>

#include "game/rules/area_visitors.h"
#include "game/rules/move_range.h"
#include "game/state/game.h"
#include "game/state/master/weapon.h"
#include "game/think/think_arms_choice.h"
#include "game/think/think_constants.h"
#include "game/think/think_destinations.h"
#include "game/think/think_order.h"
#include "game/think/think_troop_queries.h"
#include "game/think/think_transport_common.h"

using namespace nrxc;

namespace {

constexpr int kSurfaceLayer = 4;
constexpr int kArmsExchangeAtBuilding = 8;
// These two values are compared with the result of AirLandingState and also stored as the last
// argument of order 30, so they must agree with both.
constexpr int kWayBoard = 2;
constexpr int kWayTakeIn = 3;

// 2.5 × the move points.
int Margin(int movePoints) { return movePoints * 5 / 2; }

// An empty stock fails before the way is looked at. Boarding and taking in have different
// conditions, so a supplier that fits one way may fail the other.
bool Supplies(const NRXCGame& game, const NRXCTroop& supplier, int side, int troop, int supplierIndex, int way) {
  if (supplier.GetSupplyStock(game) <= 0) return false;
  return way == kWayBoard ? supplier.CanTakeAboard(game, side, troop, side, supplierIndex, -1, -1, 0)
                          : CanTakeIn(game, supplier, side, troop);
}

// An unowned intact building (reference = index + 1) whose terrain supplies
// the platform class: once taken, it is where the troop refuels.
bool IsUnownedSupplyPoint(const NRXCGame& game, int ref, int platformClass) {
  if (ref <= 0 || ref > game.GetBuildingCount()) return false;
  const NRXCBuilding& b = *game.GetBuilding(ref - 1);
  return b.owner == 0 && b.IsIntact() && TerrainSuppliesClass(game, b.terrainType, platformClass);
}

}  // namespace

bool NRXCThinkResupply::NeedsAmmunition(const NRXCGame& game, const NRXCTroop& t) {
  const NRXCWeapon* w = game.Master().WeaponById(t.weaponId);
  if (!w) return false;
  // Off the surface layer only the main slot of the current pack counts: empty means a need,
  // however full the other slots are. A pack without a valid main slot gives no need.
  if (w->layer != kSurfaceLayer) {
    const int s = w->MainSlotOfPack(game, t.pack);
    return s >= 0 && s < kWeaponSlotCount && t.ammo[s] == 0;
  }
  int slots = 0, empty = 0, total = 0, full = 0;
  for (int s = 0; s < kWeaponSlotCount; ++s) {
    const int f = t.FullSlotAmmo(game, s);
    // A slot that holds nothing even at full load is left out, or it would be counted as empty.
    if (f <= 0) continue;
    ++slots;
    full += f;
    total += t.ammo[s];
    if (t.ammo[s] == 0) ++empty;
  }
  if (slots == 0) return false;
  if (empty > 1) return true;
  // The limit is 40 percent of the full load, rounded up. A full load of 12 gives (48 + 9) / 10 =
  // 5, so 4 rounds left are a need and 5 are not.
  return total < (4 * full + 9) / 10;
}

bool NRXCThinkResupply::NeedsSupply() const {
  const NRXCTroop& t = *game_.Troops().GetTroop(side, troop);
  const NRXCWeapon* w = game_.Master().WeaponById(t.weaponId);
  if (NeedsAmmunition(game_, t)) return true;
  // A pack that does not suit counts as a need as well, but only where the weapon has another one
  // to change to.
  return w && w->HasSeveralPacks() && !NRXCThinkArmsChoice(game_, side, troop, -1).CurrentPackSuits();
}

// The hex written is the supplier's present one. Execute reads the supplier's position again, so
// the troop follows one that has moved.
void NRXCThinkResupply::OrderSupplier(int supplier, int way) {
  const NRXCTroop& s = *game_.Troops().GetTroop(side, supplier);
  NRXCThinkOrder::Write(*game_.Troops().GetTroop(side, troop), kOrderResupplyFromTroop, s.col, s.row, side, supplier, way);
}

bool NRXCThinkResupply::ContinueOrder() {
  const NRXCTroop& t = *game_.Troops().GetTroop(side, troop);
  const NRXCWeapon* w = game_.Master().WeaponById(t.weaponId);
  const NRXCThinkOrder o = NRXCThinkOrder::Read(t);
  if (!w) return false;
  if (o.orderCode == kOrderResupplyAtBuilding) {
    if (o.orderArg1 >= game_.GetBuildingCount()) return false;
    const NRXCBuilding& b = *game_.GetBuilding(o.orderArg1);
    // Fuel alone keeps this order going, not ammunition. With a pack fuel of 60 it holds at 29 and
    // ends at 30.
    return t.fuel < ThinkPackFuel(game_, t) / 2 && !game_.TestInterceptGrid(side, troop, b.col, b.row) &&
           b.CanSupplyClass(game_, side, WeaponPlatformClass(*w));
  }
  if (o.orderCode == kOrderResupplyFromTroop) {
    if (o.orderArg1 != side || o.orderArg2 == troop || !ThinkTroopAlive(game_, side, o.orderArg2)) return false;
    return Supplies(game_, *game_.Troops().GetTroop(side, o.orderArg2), side, troop, o.orderArg2, o.orderArg3);
  }
  return false;
}

bool NRXCThinkResupply::FindTarget() {
  NRXCTroop& t = *game_.Troops().GetTroop(side, troop);
  const NRXCWeapon* w = game_.Master().WeaponById(t.weaponId);
  if (!w || !knownRange) return false;
  // A troop riding an own carrier that still has stock looks for no other supplier. carrierTable
  // and carrierIndex are both stored plus one.
  if ((t.flags & kTroopCarried) && t.carrierTable == side + 1 && t.carrierIndex > 0) {
    const NRXCTroop* carrier = game_.Troops().GetTroop(side, t.carrierIndex - 1);
    if (carrier && carrier->GetSupplyStock(game_) > 0) return false;
  }
  const NRXCThinkOrder own = NRXCThinkOrder::Read(t);
  const int platformClass = WeaponPlatformClass(*w);
  // A carrier with cargo on a pick-up order looks at the ride order of its passenger, whose third
  // argument names the building they head for. If that building will supply the carrier once
  // taken, the trip is not broken off.
  if ((t.flags & kTroopCarriesCargo) && own.orderCode == kOrderPickUpInfantry) {
    if (const NRXCTroop* inf = own.orderArg1 < kTroopSlots ? game_.Troops().GetTroop(side, own.orderArg1) : nullptr) {
      const NRXCThinkOrder io = NRXCThinkOrder::Read(*inf);
      if (io.orderCode == kOrderRideCarrier && IsUnownedSupplyPoint(game_, io.orderArg3, platformClass)) return false;
    }
  }
  // In the same way a troop on its way to take such a building itself
  // (order 3 of the building search) goes on while its fuel takes it there:
  // turning home a few hexes short of it, to the last building it holds,
  // would keep an advance on a large map within a fuel load of home.
  if (own.orderCode == kOrderGarrison && IsUnownedSupplyPoint(game_, own.orderArg1, platformClass)) {
    const NRXCBuilding& b = *game_.GetBuilding(own.orderArg1 - 1);
    const int cost = knownRange->GetReachCost(b.col, b.row, -1);
    // The test is strict, so the troop arrives with some fuel left: with 20 in the tank a cost of
    // 19 goes on and 20 does not.
    if (cost >= 0 && cost < t.fuel) return false;
  }
  const bool need = NeedsSupply();
  const int mp = t.GetMovePoints(game_);

  // The troop's stored order target is tried before any search, and only for boarding.
  const int last = t.GetOrderTarget();
  if (last >= 0 && last != troop && ThinkTroopAlive(game_, side, last)) {
    const NRXCTroop& c = *game_.Troops().GetTroop(side, last);
    const int cost = knownRange->GetReachCost(c.col, c.row, -1);
    if (cost >= 0 && Supplies(game_, c, side, troop, last, kWayBoard)) {
      // Without a need the troop goes on until fuel gets short. With 10 move points, a supplier of
      // 8 and a cost of 12, the limit is 25 + 4 + 12 = 41, so it still goes on at 42.
      if (!need && Margin(mp) + c.GetMovePoints(game_) / 2 + cost < t.fuel) return false;
      OrderSupplier(last, kWayBoard);
      return true;
    }
  }

  const int state = AirLandingState();
  if (state == kWayBoard || state == kWayTakeIn) {
    // Starting at fuel + 1 lets a supplier that costs exactly the fuel left qualify. Among equal
    // costs the lowest index wins.
    int best = t.fuel + 1, pick = -1;
    for (int i = 0; i < game_.Troops().GetTroopCount(side); ++i) {
      if (i == troop || !ThinkTroopAlive(game_, side, i)) continue;
      const NRXCTroop& c = *game_.Troops().GetTroop(side, i);
      const int cost = knownRange->GetReachCost(c.col, c.row, -1);
      if (cost < 0 || cost >= best || !Supplies(game_, c, side, troop, i, state)) continue;
      best = cost;
      pick = i;
    }
    // In these two states buildings are not searched, so without a supplier troop there is no
    // target.
    if (pick < 0) return false;
    // A need skips the fuel test only for boarding. For the other way the troop holds off while
    // its fuel is ample, even when its ammunition is spent.
    if (!(need && state == kWayBoard) && Margin(mp) + game_.Troops().GetTroop(side, pick)->GetMovePoints(game_) / 2 + best < t.fuel)
      return false;
    OrderSupplier(pick, state);
    return true;
  }

  NRXCThinkSupplySearch search(game_, side, !game_.RuleOption(kRuleStorage));
  const int b = search.FindBuilding(troop, *knownRange, need);
  if (b < 0) return false;
  const NRXCBuilding& bld = *game_.GetBuilding(b);
  if (!need) {
    const int cost = knownRange->GetReachCost(bld.col, bld.row, -1);
    // Ample fuel puts the trip off, except when the building lies within one move and fuel is
    // under a third of the pack's. With 10 move points, a pack fuel of 120 and 38 left, a building
    // at cost 8 is chosen although 8 + 25 is below 38.
    if (cost >= 0 && cost + Margin(mp) < t.fuel && (cost > mp || t.fuel >= ThinkPackFuel(game_, t) / 3)) return false;
  }
  NRXCThinkOrder::Write(t, kOrderResupplyAtBuilding, bld.col, bld.row, b, 0, 0);
  return true;
}

void NRXCThinkResupply::Execute() {
  NRXCTroop& t = *game_.Troops().GetTroop(side, troop);
  const NRXCWeapon* w = game_.Master().WeaponById(t.weaponId);
  if (!w || !knownRange) return;
  if (w->baseWeapon != 0 && t.pack < kWeaponPackCount) {
    const NRXCWeapon* other = game_.Master().WeaponById(w->baseWeapon - 1);
    // If the linked form is faster with the same pack, this action is spent on changing in place.
    // The comparison is strict, so forms of equal speed do not change back and forth.
    if (other && other->packs[t.pack].movePoints > w->packs[t.pack].movePoints) {
      MoveAndAct(t.col, t.row, think_mode::kTransform, 0, 0);
      return;
    }
  }
  const bool rearm = w->HasSeveralPacks() && !NRXCThinkArmsChoice(game_, side, troop, -1).CurrentPackSuits();
  const bool need = NeedsSupply();
  const NRXCThinkOrder o = NRXCThinkOrder::Read(t);
  const int mp = t.GetMovePoints(game_);
  int mode = think_mode::kResupply, a = 0, b = 0;
  int targetCol = -1, targetRow = -1;

  // A direct troop skips the search nearby and heads for the order's target. That takes a supplier
  // troop within fuel range, or a building order together with a need.
  bool direct = false;
  if (o.orderCode == kOrderResupplyFromTroop && ThinkTroopAlive(game_, side, o.orderArg2)) {
    const NRXCTroop& s = *game_.Troops().GetTroop(side, o.orderArg2);
    const int cost = knownRange->GetReachCost(s.col, s.row, -1);
    direct = cost >= 0 && cost <= t.fuel;
  }
  if (o.orderCode == kOrderResupplyAtBuilding && need) direct = true;

  if (!direct) {
    NRXCCarrierScan scan(game_, *knownRange, side, troop, mp, need ? 2 : 0, false,
                         !(t.HasEmptySlotKind6or11(game_) || rearm));
    scan.Run(t.col, t.row, mp);
    if (scan.found) {
      targetCol = scan.foundHex.col;
      targetRow = scan.foundHex.row;
      if (scan.foundKind == 1) {
        const int building = game_.FindBuildingAt(targetCol, targetRow);
        const int cost = knownRange->GetReachCost(targetCol, targetRow, -1);
        // Storing needs the storage rule and a building within this move. A pack chosen below
        // replaces it with an arms exchange.
        if (game_.RuleOption(kRuleStorage) && cost >= 0 && cost <= mp) mode = think_mode::kStore;
        const int pack = NRXCThinkArmsChoice(game_, side, troop, building + 1).Choose();
        if (pack >= 0) {
          mode = think_mode::kArmsExchange;
          a = pack;
          b = kArmsExchangeAtBuilding;
        }
      } else if (scan.foundKind == 2) {
        std::vector<NRXCHexTroopRef> list;
        game_.ListHexTroops(targetCol, targetRow, &list);
        int carrier = -1;
        // The scan yields only a hex, so the supplier on it is looked up again: the first own
        // troop there with stock that can take this one aboard.
        for (const NRXCHexTroopRef& r : list)
          if (r.table == side && r.index != troop &&
              Supplies(game_, *game_.Troops().GetTroop(side, r.index), side, troop, r.index, kWayBoard)) {
            carrier = r.index;
            break;
          }
        const int pack = NRXCThinkArmsChoice(game_, side, troop, -1).Choose();
        // Changing arms goes before plain boarding, and both need the supplier just found. Without
        // one the mode stays kResupply.
        if (pack >= 0 && carrier >= 0) {
          mode = think_mode::kArmsExchange;
          a = pack;
          b = carrier;
        } else if (carrier >= 0) {
          mode = think_mode::kLoad;
          a = side;
          b = carrier;
        }
      }
    }
  }

  // No search was made or it found nothing, so the order's own target is used. It is approached
  // even from afar; the mode changes only when this move can reach it.
  if (targetCol < 0) {
    if (o.orderCode == kOrderResupplyFromTroop && ThinkTroopAlive(game_, side, o.orderArg2)) {
      const NRXCTroop& s = *game_.Troops().GetTroop(side, o.orderArg2);
      targetCol = s.col;
      targetRow = s.row;
      if (o.orderArg3 == kWayBoard && knownRange->IsDestination(s.col, s.row)) {
        // A hex that falls under the second move is measured against those points, not the normal
        // ones.
        const int budget = UsesSecondMove(s.col, s.row) ? t.GetSecondMovePoints(game_) : mp;
        const int cost = knownRange->GetReachCost(s.col, s.row, -1);
        if (cost >= 0 && cost <= budget) {
          mode = think_mode::kLoad;
          a = side;
          b = o.orderArg2;
        }
      }
    } else if (o.orderCode == kOrderResupplyAtBuilding && o.orderArg1 < game_.GetBuildingCount()) {
      const NRXCBuilding& bld = *game_.GetBuilding(o.orderArg1);
      targetCol = bld.col;
      targetRow = bld.row;
      const int budget = UsesSecondMove(bld.col, bld.row) ? t.GetSecondMovePoints(game_) : mp;
      const int cost = knownRange->GetReachCost(bld.col, bld.row, -1);
      if (cost >= 0 && cost <= budget) {
        if (game_.RuleOption(kRuleStorage)) mode = think_mode::kStore;
        const int pack = NRXCThinkArmsChoice(game_, side, troop, o.orderArg1 + 1).Choose();
        if (pack >= 0) {
          mode = think_mode::kArmsExchange;
          a = pack;
          b = kArmsExchangeAtBuilding;
        }
      }
    }
  }
  if (targetCol < 0) return;
  if (w->layer > 1 && (t.flags & kTroopCarriesCargo)) CancelEscortOrders(troop);
  MoveAndAct(targetCol, targetRow, mode, a, b);
}

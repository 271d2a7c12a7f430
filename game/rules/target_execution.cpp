/*
 * Carries out the acting troop's order, either at the end of its walk or on the spot.
 * ExecuteCommandAtTarget is the main path: it takes the troop out of its container, fights a met
 * ambusher, charges fuel, runs the step for the command code and then clears up crashed or dead
 * troops. The steps share the game's acting side and troop, and the one combat pair that must be
 * filled before ResolveAttack. A troop's place is recorded in its own flags, in its container and
 * in the hex layer entry, so a step that moves it has to update them together.
 */
#include "game/rules/target_execution.h"

#include <algorithm>
#include <climits>

#include "classlib/app.h"
#include "classlib/window.h"
#include "game/rules/action_links.h"
#include "game/rules/action_notices.h"
#include "game/rules/action_state.h"
#include "game/rules/attack_estimates.h"
#include "game/rules/combat_pair.h"
#include "game/rules/command_operations.h"
#include "game/rules/command_state.h"
#include "game/rules/fill_requests.h"
#include "game/rules/game_view.h"
#include "game/rules/move_range.h"
#include "game/rules/rules_constants.h"
#include "game/rules/supply_requests.h"
#include "game/rules/target_visitors.h"
#include "game/rules/troop_command.h"
#include "game/rules/troop_command_bridge.h"
#include "game/rules/troop_command_destroy.h"
#include "game/rules/troop_command_jam.h"
#include "game/rules/troop_command_reinforce.h"
#include "game/rules/troop_command_repair.h"
#include "game/state/game.h"
#include "game/state/master/land_type.h"
#include "game/state/master/weapon.h"
#include "game/state/master/weapon_queries.h"
#include "game/state/troops/supply_order.h"

using namespace nrxc;

namespace {

constexpr int kEventFuelCrash = 0;
constexpr int kEventMinesCleared = 11;
constexpr int kEventSeaMinesCleared = 12;
// Passed with a former value of 0 when the walk raised a level, so that notice does not show the
// troop's real experience.
constexpr int kFullLevelExperience = 2550;
// A pack source whose low 16 bits reach this number is a base; below it they are the table of a
// supplier troop.
constexpr int kBaseSourceTable = 8;
constexpr int kPillboxEngineeringCost = 2;
constexpr int kFatigueStep = 5;
constexpr int kFatigueLimit = 50;
constexpr int kNoScore = -100000;

// Checks the ranges only. The slot may still be unused, so callers for whom that matters ask
// IsUsed as well.
bool ValidRef(int table, int index) { return NRXCTroopTables::IsTroopTable(table) && index >= 0 && index < kTroopSlots; }

void RedrawAll(NRXCGame& game) {
  if (NRXCMapCellBits* bits = game.GetMapCellBits()) bits->SetAll();
}

// Move type group 0 is what counts as flying here. A troop whose weapon is unknown is treated as
// not flying.
bool IsAircraft(const NRXCGame& game, const NRXCTroop& t) {
  const NRXCWeapon* w = game.Master().WeaponById(t.weaponId);
  return w && MoveTypeGroup(*w) == 0;
}

// A building on the troop's hex that supplies its platform class.
bool AtSupplyingBuilding(const NRXCGame& game, int side, const NRXCTroop& t) {
  const NRXCWeapon* w = game.Master().WeaponById(t.weaponId);
  const NRXCBuilding* b = game.BuildingAt(t.col, t.row);
  return w && b && b->CanSupplyClass(game, side, WeaponPlatformClass(*w));
}

// The troop's part of the fuel-end and removal steps (acting or split-off).
void FinishTroop(NRXCGame& game, int table, int index, int fuelBefore) {
  if (!ValidRef(table, index)) return;
  NRXCTroop& t = *game.Troops().GetTroop(table, index);
  // A battle during the command may already have freed the slot; there is nothing left to finish
  // then.
  if (!t.IsUsed()) return;
  const NRXCWeapon* w = game.Master().WeaponById(t.weaponId);
  const bool stored = (t.flags & (kTroopCarried | kTroopInBuilding)) != 0;
  // Logged only on the step from some fuel to none, so a troop that started the command at 0 is
  // not logged again.
  if (w && !IsAircraft(game, t) && fuelBefore > 0 && t.fuel == 0) game.History().LogFuelOut(table, index);
  // Unlike the log above, this does not ask for fuel before the command: a flying troop at 0 is
  // lost wherever it is not stored and the terrain does not serve it.
  if (w && IsAircraft(game, t) && t.LivingUnits() > 0 && t.fuel == 0 && !stored) {
    const NRXCLandType* land = game.EffectiveLandType(t.col, t.row);
    // One bit for each platform class: class 3 tests bit 3, so a mask of 0x08 serves it. Unknown
    // terrain serves nobody. Passing this test only spares the troop; no fuel is added here.
    const bool refuels = land && ((land->fuelClasses >> WeaponPlatformClass(*w)) & 1);
    if (!refuels) {
      // History and notice come first because they name the troop by table and index, which must
      // still hold it.
      game.History().LogFuelOutCrash(table, index);
      if (game.IsUserSide(table)) ShowEventNotice(game, kEventFuelCrash, table, index);
      TakeOffHex(game, table, index);
      game.DestroyTroop(table, index, 0);
      return;
    }
  }
  if (t.LivingUnits() > 0) {
    // Cargo is delivered before the carrier itself is checked against its target, and only
    // survivors deliver.
    if (t.flags & kTroopCarriesCargo) game.DeliverCargo(table, index);
    game.DeliverIfAtTarget(table, index);
  } else {
    TakeOffHex(game, table, index);
    game.DestroyTroop(table, index, 0);
  }
}

}  // namespace

// ---- The walked command's end ----

void ExecuteCommandAtTarget(NRXCGame& game, int startCol, int startRow, int finalCol, int finalRow, int code,
                            int32_t p1, int32_t p2, int cost) {
  // The start hex is where the walk began and the final hex is where the order wanted to go; the
  // troop's own position is where it really ended. The meaning of p1 and p2 depends on the code: a
  // packed hex, a troop reference, a pack number, a table or a slot. A negative cost asks for it
  // to be worked out here.
  const int side = game.ActingSide(), index = game.ActingTroop();
  if (!ValidRef(side, index)) return;
  NRXCTroop& t = *game.Troops().GetTroop(side, index);
  NRXCCommandState& state = game.Commands();
  std::fill(std::begin(game.Action().deliveries), std::end(game.Action().deliveries), 0);
  t.MoveCargoWith(game, side);

  const bool moved = !(t.col == startCol && t.row == startRow);
  const int layer = t.Layer(game);
  if (t.flags & (kTroopInBuilding | kTroopCarried)) {
    const bool ownHex = t.col == finalCol && t.row == finalRow;
    const bool carried = (t.flags & kTroopCarried) != 0;
    // Orders that pass the troop straight from one container to another need no room on the hex.
    // Carrier references are one-based: with carrierIndex 13 the carrier is troop 12, so loading
    // into 14 is a transfer, while loading into 12 is not.
    const bool staysForCode =
        ownHex && ((code == kCommandStore && carried) ||
                   (code == kCommandLoad && ((t.flags & kTroopInBuilding) || (carried && t.carrierIndex - 1 != p2))));
    // A troop that has not moved cannot come out while another troop holds its layer of the hex,
    // so it stays inside. One without strength, or one being transferred, is taken out regardless.
    const bool stays = t.TotalStrength() > 0 && !moved &&
                       game.IsHexLayerOtherTroop(t.col, t.row, layer, side, index) && !staysForCode;
    if (!stays) {
      if (t.flags & kTroopInBuilding) {
        // The garrison is that of the start hex, since the troop may already stand elsewhere. With
        // no building found b is -1, and LeaveBuilding gets 0.
        const int b = game.FindBuildingAt(startCol, startRow);
        t.LeaveBuilding(b + 1);
        if (b >= 0) game.GetBuilding(b)->RemoveGarrison(side, index);
        // Sight is added only for a troop that comes out where it stood; one about to be stored
        // again does not appear on the hex.
        if (!moved && code != kCommandStore) game.AddTroopSight(startCol, startRow, side, index, 0);
      }
      if (t.flags & kTroopCarried) {
        // Read before LeaveCarrier ends the link. A missing carrier is stored as 0, becomes -1
        // here and is turned away by ValidRef.
        const int ct = t.carrierTable - 1, ci = t.carrierIndex - 1;
        if (ValidRef(ct, ci)) game.Troops().GetTroop(ct, ci)->UnloadTroop(side, index);
        t.LeaveCarrier();
        if (!moved && code != kCommandLoad) game.AddTroopSight(startCol, startRow, side, index, 0);
      }
    }
  }

  // The met troop strikes before fuel is charged. This overwrites the shared combat pair, which
  // does no harm to an ordered attack because an encounter also cancels the order below.
  if (state.encounterFound) AmbushTroop(game, state.encounterTable, state.encounterIndex, side, index);

  const NRXCWeapon* w = game.Master().WeaponById(t.weaponId);
  if (cost < 0) {
    // Without a movement range, or with a negative answer for this hex, the walk costs nothing.
    const NRXCMoveRange* range = game.actingRange.get();
    cost = range ? std::max(range->GetReachCost(t.col, t.row, -1), 0) : 0;
  }
  int moveCost = cost;
  if (w) {
    const NRXCWeaponPack& pack = w->packs[std::min<int>(t.pack, kWeaponPackCount - 1)];
    // Going beyond the pack's move points doubles the whole cost, not just the excess: with 6
    // points a cost of 6 stays 6 and a cost of 8 becomes 16.
    if (moveCost > pack.movePoints) moveCost *= 2;
    if (MoveTypeGroup(*w) == 0 && !AtSupplyingBuilding(game, side, t) && !(t.flags & (kTroopInBuilding | kTroopCarried))) {
      // Flying troops burn a minimum even when standing still, unless stored or at a building that
      // supplies them. With 40 move points it is 10 under the minimum-fuel rule and 20 without it,
      // so a cost of 8 is raised to 10 or 20.
      const int least = game.RuleOption(kRuleMinimumFuel) ? pack.movePoints / 4 : pack.movePoints / 2;
      moveCost = std::max(moveCost, least);
    }
  }
  const int fuelBefore = t.fuel;
  // Floored before the cast: 5 fuel less a cost of 8 must give 0, not wrap round in 16 bits.
  t.fuel = static_cast<uint16_t>(std::max(0, fuelBefore - moveCost));
  // A yes-or-no mark, not an amount. A troop that had no fuel to lose gets 0 even if it walked.
  [[maybe_unused]] const int fuelUsed = t.fuel != fuelBefore ? 1 : 0;
  // Compares the cost before doubling and before the flying minimum, so only the walk itself can
  // make this 1.
  const int secondMove = w && cost > w->packs[std::min<int>(t.pack, kWeaponPackCount - 1)].movePoints ? 1 : 0;

  const bool reached = t.col == finalCol && t.row == finalRow;
  // An ambush, an interception or a stop short of the final hex cancels the order; the troop still
  // pays its fuel and, if alive, counts as having acted.
  if (t.TotalStrength() > 0 && !state.encounterFound && !state.stoppedByInterception && reached) {
    // These three codes settle the troop's place in their own steps, so it is not put on the hex
    // beforehand. For the other codes a troop still inside its container does nothing.
    const bool entersContainer = code == kCommandStore || code == kCommandLoad || code == kCommandExchangeArms;
    const bool free = !(t.flags & (kTroopInBuilding | kTroopCarried));
    if (entersContainer || free) {
      if (!entersContainer) PlaceOnHex(game, side, index);
      // Unpacked for every code but meaningful only where p1 is a hex; the other cases read p1 in
      // their own way.
      const int c1 = PackedCol(static_cast<uint32_t>(p1)), r1 = PackedRow(static_cast<uint32_t>(p1));
      switch (code) {
        case kCommandAttack:
        {
          NRXCCombatPair& pair = game.CombatPair();
          // The pair was filled before this call, and the attacker has since moved and paid fuel,
          // so its entry is brought up to date first.
          pair.RefreshEntry(0);
          // The target may have been destroyed since the order was given; its slot is then unused
          // and the attack lapses.
          if (pair.IsTroop(1) && !game.Troops().GetTroop(pair.entry[1].table, pair.entry[1].index)->IsUsed()) break;
          // Only a person's turn played by the computer, with the setting on, asks for the weapon
          // here. A refusal drops the attack but gives back neither fuel nor action.
          if (game.autoPlay && game.environment.selArms && game.IsUserSide(side)) {
            const int confirmed = game.View().SelectAttackArms(pair, 2, fuelUsed);
            game.View().BringMainWindowToFront();
            if (!confirmed) break;
          }
          game.ResolveAttack();
        }
          break;
        case kCommandFire:
          // p2 packs two 16-bit numbers: 0x00030005 gives 5 and 3. The unsigned cast keeps a set
          // top bit from spreading in the shift.
          LaunchMissile(game, c1, r1, p2 & 0xFFFF, static_cast<int>(static_cast<uint32_t>(p2) >> 16));
          break;
        case kCommandCapture:
          CaptureBuilding(game);
          break;
        case kCommandDestroy:
          NRXCTroopCommandDestroy(game, side, index).ExecuteAt(static_cast<uint32_t>(p1), p2);
          break;
        case kCommandJam:
          NRXCTroopCommandJam(game, side, index).ExecuteAt(static_cast<uint32_t>(p1), p2);
          break;
        case kCommandRepair:
          NRXCTroopCommandRepair(game, side, index).ExecuteAt(static_cast<uint32_t>(p1), p2);
          break;
        case kCommandReinforce:
          NRXCTroopCommandReinforce(game, side, index).ExecuteAt(static_cast<uint32_t>(p1), p2);
          break;
        case kCommandMerge:
          MergeIntoTroop(game, TroopRefTable(static_cast<uint32_t>(p1)), TroopRefIndex(static_cast<uint32_t>(p1)), p2,
                         secondMove, cost);
          break;
        case kCommandSplit:
          SplitActingTroop(game, c1, r1, p2, secondMove, cost);
          break;
        case kCommandStore:
          StoreActingTroop(game);
          break;
        case kCommandLoad:
          // Here p1 and p2 are the carrier's table and index, not a packed reference.
          LoadActingTroop(game, p1, p2);
          break;
        case kCommandExchangeArms:
          ChangePackAtTarget(game, p1, p2);
          break;
        case kCommandBridge:
          NRXCTroopCommandBridge(game, side, index).ExecuteAt(static_cast<uint32_t>(p1), p2);
          break;
        case kCommandPillbox:
          BuildPillbox(game);
          break;
        case kCommandCivilianPickup:
          PickUpCivilian(game, c1, r1);
          break;
        case kCommandCivilianRelease:
          ReleaseCivilian(game, c1, r1);
          break;
        case kCommandSelfDestruct:
        {
          // The victim is packed in p1 and may have been destroyed during the walk, so both its
          // range and its use are checked.
          if (!ValidRef(TroopRefTable(static_cast<uint32_t>(p1)), TroopRefIndex(static_cast<uint32_t>(p1))) ||
              !game.Troops().GetTroop(TroopRefTable(static_cast<uint32_t>(p1)), TroopRefIndex(static_cast<uint32_t>(p1)))->IsUsed())
            break;
          NRXCCombatPair pair(&game);
          pair.SetAttacker(side, index, finalCol, finalRow, fuelUsed);
          pair.SetDefender(TroopRefTable(static_cast<uint32_t>(p1)), TroopRefIndex(static_cast<uint32_t>(p1)));
          // A slot number outside the weapon's slots becomes -1, meaning none, instead of indexing
          // past the table.
          pair.entry[0].slot = static_cast<int16_t>(p2 >= 0 && p2 < kWeaponSlotCount ? p2 : -1);
          pair.entry[1].slot = -1;
          pair.Forecast();
          if (pair.IsTroop(1)) pair.entry[1].known = 1;
          pair.selfDestruct = 1;
          // Built apart and copied over whole, so the shared pair keeps nothing of an earlier
          // battle.
          game.CombatPair() = pair;
          game.ResolveAttack();
        }
          break;
        case kCommandClearLandMines:
          ClearMinesAt(game, c1, r1, 1);
          break;
        case kCommandSweepSeaMines:
          ClearMinesAt(game, c1, r1, 2);
          break;
        default:
          break;  // 0 move, 13 airborne, 17 road: placing is all
      }
    }
  } else if (t.TotalStrength() > 0 && !(t.flags & kTroopOffMapMask)) {
    // A troop halted on its way, or ambushed and still alive, takes up the hex it actually
    // reached.
    PlaceOnHex(game, side, index);
  }

  if (t.LivingUnits() > 0) {
    t.MarkActed(game);
    if (state.levelChanged) game.ShowLevelChange(side, index, t.col, t.row, 0, kFullLevelExperience, 0);
  }
  // Cleared even when the troop died, so that its level change is not announced for the next
  // command.
  state.levelChanged = 0;
  FinishTroop(game, side, index, fuelBefore);
  // A split-off troop gets the same closing checks, measured against the acting troop's fuel
  // before the walk. A negative number means nothing was split off.
  if (state.splitTroop >= 0) FinishTroop(game, side, state.splitTroop, fuelBefore);
  RedrawAll(game);
}

// ---- Per-code steps ----

void RemoveFromMapAndDestroy(NRXCGame& game, int table, int index) {
  if (!ValidRef(table, index)) return;
  NRXCTroop& t = *game.Troops().GetTroop(table, index);
  // Building, carrier and hex each hold their own reference to the troop. All are withdrawn before
  // the slot is freed, or they would go on naming whatever troop takes the slot next.
  if (t.flags & kTroopInBuilding) {
    const int b = game.FindBuildingAt(t.col, t.row);
    if (b >= 0) game.GetBuilding(b)->RemoveGarrison(table, index);
  }
  if (t.flags & kTroopCarried) {
    const int ct = t.carrierTable - 1, ci = t.carrierIndex - 1;
    if (ValidRef(ct, ci)) game.Troops().GetTroop(ct, ci)->UnloadTroop(table, index);
  }
  TakeOffHex(game, table, index);
  game.DestroyTroop(table, index, 0);
}

void DisbandActingTroop(NRXCGame& game) {
  const int side = game.ActingSide(), index = game.ActingTroop();
  if (!ValidRef(side, index)) return;
  // Logged while the slot still holds the troop.
  game.History().LogDisband(side, index);
  RemoveFromMapAndDestroy(game, side, index);
}

namespace {

bool MaySupply(const NRXCTroop& t) {
  return t.IsOnMap() && !(t.flags & (kTroopInProduction | kTroopActed));
}

}  // namespace

// Only checks that the troop may be supplied; CheckSupplyFunds then tries building, carrier and
// neighbouring supplier in turn. Nothing here marks the troop as having acted.
void SupplyActingTroop(NRXCGame& game) {
  const int side = game.ActingSide(), index = game.ActingTroop();
  if (!ValidRef(side, index) || !MaySupply(*game.Troops().GetTroop(side, index))) return;
  game.Troops().GetTroop(side, index)->CheckSupplyFunds(game, side, index);
}

void SupplyActingTroopFrom(NRXCGame& game, int col, int row) {
  const int side = game.ActingSide(), index = game.ActingTroop();
  if (!ValidRef(side, index) || !MaySupply(*game.Troops().GetTroop(side, index)) || !game.Map().IsOnMap(col, row)) return;
  NRXCTroop& t = *game.Troops().GetTroop(side, index);
  // The supplier is the troop of the side on the hex the player pointed at.
  std::vector<NRXCHexTroopRef> there;
  game.ListHexTroops(col, row, &there);
  int supplier = -1;
  // The first troop in the hex's list that qualifies is taken. It must belong to the same side, be
  // another troop and pass CanSupplyTroop for the place where the receiver stands.
  for (const NRXCHexTroopRef& r : there)
    if (supplier < 0 && r.table == side && r.index != index &&
        game.Troops().GetTroop(r.table, r.index)->CanSupplyTroop(game, side, index, t.col, t.row))
      supplier = r.index;
  if (supplier < 0) return;
  NRXCSupplyOrder order;
  order.side = side;
  order.troop = index;
  t.FillSupplyOrder(game, &order);
  // Only these two needs count, as SupplyFromSupplier strikes the engineering and supply entries
  // from the order.
  if (!order.items[NRXCSupplyOrder::kFuel].needed && !order.items[NRXCSupplyOrder::kAmmo].needed) return;
  SupplyFromSupplier(game, &order, supplier);
}

namespace {

// Returns whether the pack was changed.
bool ExchangeFromBase(NRXCGame& game, int side, int index, int pack, bool onSpot) {
  NRXCTroop& t = *game.Troops().GetTroop(side, index);
  // A negative cost is raised to 0 first; cast to unsigned it would become a huge price.
  const uint32_t price = static_cast<uint32_t>(std::max(PackChangeCost(game, side, index, pack), 0));
  // Tables beyond the playing sides own no funds, so only a free change gets through for them.
  const uint32_t funds = side >= 0 && side < kSideCount ? game.GetSide(side)->funds : 0;
  if (funds < price) {
    if (game.Commands().playerCommand)
      MessageBoxA(theApp.mainWindow ? theApp.mainWindow->GetHandle() : nullptr, "軍資金が不足しています。", "警告", MB_OK);
    return false;
  }
  game.PayFunds(side, price);
  const int before = t.pack;
  t.SelectPack(game, pack);
  game.History().LogExchange(side, index, pack, before);
  // In a walked command ExecuteCommandAtTarget marks the troop later, so only the change on the
  // spot does it here.
  if (onSpot) t.MarkActed(game);
  return true;
}

// No funds are paid: the price is one unit of the supplier's stock. If the source names no valid
// troop, the pack is still changed and logged, and no stock is used.
void ExchangeFromSupplier(NRXCGame& game, int side, int index, int pack, int32_t source) {
  NRXCTroop& t = *game.Troops().GetTroop(side, index);
  const int st = TroopRefTable(static_cast<uint32_t>(source)), si = TroopRefIndex(static_cast<uint32_t>(source));
  const int before = t.pack;
  t.SelectPack(game, pack);
  t.MarkActed(game);
  if (ValidRef(st, si)) {
    NRXCTroop& supplier = *game.Troops().GetTroop(st, si);
    // A supplier on the same hex takes the troop aboard if it can, so the troop may be carried
    // when this returns.
    if (supplier.col == t.col && supplier.row == t.row &&
        supplier.CanTakeAboard(game, side, index, st, si, -1, -1, 0))
      LoadActingTroop(game, st, si);
    game.History().LogExchange(side, index, pack, before);
    supplier.UseSupplyStock(game, 1);
  } else {
    game.History().LogExchange(side, index, pack, before);
  }
}

}  // namespace

void ChangePack(NRXCGame& game, int pack, int32_t source) {
  const int side = game.ActingSide(), index = game.ActingTroop();
  if (!ValidRef(side, index) || pack < 0 || pack >= kWeaponPackCount) return;
  if ((source & 0xFFFF) >= kBaseSourceTable) {
    // Storing follows only a change that was paid for. StoreActingTroop does nothing for a troop
    // already in the building.
    if (ExchangeFromBase(game, side, index, pack, true) && game.RuleOption(kRuleStorage) &&
        !(game.Troops().GetTroop(side, index)->flags & kTroopOffMapMask))
      StoreActingTroop(game);
    return;
  }
  ExchangeFromSupplier(game, side, index, pack, source);
}

// Called with the troop not yet put on the hex, so it must be stored or placed even when the funds
// were too short for the change. That is why the result of ExchangeFromBase is not looked at.
void ChangePackAtTarget(NRXCGame& game, int pack, int32_t source) {
  const int side = game.ActingSide(), index = game.ActingTroop();
  if (!ValidRef(side, index) || pack < 0 || pack >= kWeaponPackCount) return;
  if ((source & 0xFFFF) >= kBaseSourceTable) {
    ExchangeFromBase(game, side, index, pack, false);
    if (game.RuleOption(kRuleStorage))
      StoreActingTroop(game);
    else
      PlaceOnHex(game, side, index);
    return;
  }
  ExchangeFromSupplier(game, side, index, pack, source);
  // The exchange may have put the troop aboard its supplier, so its flags are read afresh before
  // it is placed.
  if (!(game.Troops().GetTroop(side, index)->flags & kTroopOffMapMask)) PlaceOnHex(game, side, index);
}

void TransformActingTroop(NRXCGame& game) {
  const int side = game.ActingSide(), index = game.ActingTroop();
  if (!ValidRef(side, index)) return;
  NRXCTroop& t = *game.Troops().GetTroop(side, index);
  const int formerLayer = t.Layer(game);
  if (game.IsHexLayerOtherSeen(t.col, t.row, formerLayer, side, index)) return;
  const NRXCWeapon* w = game.Master().WeaponById(t.weaponId);
  // The other form is stored one-based with 0 for none: a value of 13 means weapon 12.
  const NRXCWeapon* form = w && w->baseWeapon != 0 ? game.Master().WeaponById(w->baseWeapon - 1) : nullptr;
  if (!form) return;
  // The new form stands in its own layer: another troop there, seen or not,
  // keeps the troop as it is rather than lose that troop's hex entry.
  const int formLayer = form->layer;
  if (game.IsHexLayerOtherTroop(t.col, t.row, formLayer, side, index)) return;
  const int former = t.weaponId;
  // Asked while the troop still has its old weapon, because its layer follows from the weapon. The
  // old entry must go before the change.
  const bool wasOnHex = game.IsHexLayerTroop(t.col, t.row, formerLayer, side, index);
  if (wasOnHex) game.SetHexTroop(t.col, t.row, formerLayer, 0, 0);
  t.weaponId = static_cast<uint16_t>(w->baseWeapon - 1);
  game.AddTroopSight(t.col, t.row, side, index, 0);
  bool leftContainer = false;
  // Changing form brings the troop out of its building or carrier, so the container's record and
  // the troop's own flags are both cleared.
  if (t.flags & kTroopInBuilding) {
    const int b = game.FindBuildingAt(t.col, t.row);
    t.flags = static_cast<uint16_t>(t.flags & ~kTroopInBuilding);
    if (b >= 0) game.GetBuilding(b)->RemoveGarrison(side, index);
    leftContainer = true;
  }
  if (t.flags & kTroopCarried) {
    const int ct = t.carrierTable - 1, ci = t.carrierIndex - 1;
    if (ValidRef(ct, ci)) game.Troops().GetTroop(ct, ci)->UnloadTroop(side, index);
    t.flags = static_cast<uint16_t>(t.flags & ~kTroopCarried);
    t.carrierTable = 0;
    t.carrierIndex = 0;
    leftContainer = true;
  }
  // The hex entry follows the troop into the layer of its new form: every
  // later move or loss takes it off there (and a loaded game, rebuilt from
  // the troops' weapons, has it there too), so an entry left in the former
  // layer would go on naming a troop that is no longer there.
  if (leftContainer || wasOnHex) game.SetHexTroop(t.col, t.row, formLayer, OccupancyTableRef(side), index);
  t.MarkActed(game);
  RedrawAll(game);
  // The former weapon was saved at the start, since the troop now carries the new one.
  game.History().LogTransform(side, index, former);
}

void StoreActingTroop(NRXCGame& game) {
  const int side = game.ActingSide(), index = game.ActingTroop();
  if (!ValidRef(side, index)) return;
  NRXCTroop& t = *game.Troops().GetTroop(side, index);
  const int b = game.FindBuildingAt(t.col, t.row);
  // With no building here, or with the troop already inside, nothing changes, so a second call is
  // harmless.
  if (b < 0 || (t.flags & kTroopInBuilding)) return;
  if (game.GetBuilding(b)->StoreTroop(game, side, index)) {
    t.flags = static_cast<uint16_t>(t.flags | kTroopInBuilding);
    TakeOffHex(game, side, index);
  } else {
    // A building that refuses the troop leaves it on the hex. The store and exchange orders depend
    // on this, as they arrive with the troop not yet placed.
    PlaceOnHex(game, side, index);
  }
}

void LoadActingTroop(NRXCGame& game, int table, int index) {
  const int side = game.ActingSide(), troop = game.ActingTroop();
  if (!ValidRef(side, troop) || !ValidRef(table, index)) return;
  NRXCTroop& t = *game.Troops().GetTroop(side, troop);
  // Already aboard this very carrier: loading again would enter it twice.
  if ((t.flags & kTroopCarried) && t.carrierTable == table + 1 && t.carrierIndex == index + 1) return;
  if (!game.Troops().GetTroop(table, index)->LoadTroop(game, side, troop, table)) return;
  t.flags = static_cast<uint16_t>(t.flags | kTroopCarried);
  // Stored one-based, as 0 means no carrier: table 2, index 40 becomes 3 and 41. This happens only
  // after the carrier has accepted the troop.
  t.carrierTable = static_cast<uint8_t>(table + 1);
  t.carrierIndex = static_cast<uint16_t>(index + 1);
  TakeOffHex(game, side, troop);
}

void ClearMinesAt(NRXCGame& game, int col, int row, int kind) {
  const int side = game.ActingSide(), index = game.ActingTroop();
  if (!ValidRef(side, index) || !game.Map().IsOnMap(col, row)) return;
  NRXCTroop& t = *game.Troops().GetTroop(side, index);
  NRXCMapCell& cell = *game.Map().MapCell(col, row);
  // Mines of the other kind stay. A failed attempt still costs fatigue and the action, gives
  // experience and is logged as failed.
  const bool removed = cell.mineKind == kind && cell.mineCount > 0;
  if (removed) {
    cell.ClearMines();
    game.Map().CellMarksChanged();
  }
  // Rises by 5 up to 50: 44 becomes 49, while 45 and 46 both become 50.
  if (game.RuleOption(kRuleFatigue))
    t.fatigue = static_cast<uint16_t>(t.fatigue < kFatigueLimit - kFatigueStep + 1 ? t.fatigue + kFatigueStep
                                                                                   : kFatigueLimit);
  if (NRXCMapCellBits* bits = game.GetMapCellBits()) bits->Set(col, row);
  if (removed && game.IsUserSide(side)) {
    game.View().BringMainWindowToFront();
    ShowEventNotice(game, kind == 1 ? kEventMinesCleared : kEventSeaMinesCleared, side, index);
    game.View().BringMainWindowToFront();
  }
  if (kind == 1)
    game.History().LogMineCleared(side, index, col, row, removed);
  else
    game.History().LogMineSwept(side, index, col, row, removed);
  t.AddExperience10(game);
  // The walked command lets only a troop free of building and carrier come this far, so this
  // serves a call made on the spot from inside a building.
  if (t.flags & kTroopInBuilding) {
    const int b = game.FindBuildingAt(t.col, t.row);
    t.LeaveBuilding(b + 1);
    if (b >= 0) game.GetBuilding(b)->RemoveGarrison(side, index);
    game.AddTroopSight(t.col, t.row, side, index, 0);
    RedrawAll(game);
  }
  // After a walk the layer is normally held by this troop itself, already placed before the
  // command ran.
  if (!game.IsHexLayerOccupied(t.col, t.row, t.Layer(game))) PlaceOnHex(game, side, index);
  t.MarkActed(game);
}

void BuildPillbox(NRXCGame& game) {
  const int side = game.ActingSide(), index = game.ActingTroop();
  if (!ValidRef(side, index)) return;
  NRXCTroop& t = *game.Troops().GetTroop(side, index);
  const NRXCLandType* land = game.EffectiveLandType(t.col, t.row);
  const NRXCLandType* pillbox = game.Master().LandType(game.Master().pillboxTerrain);
  // Checked before anything is changed, so on unsuitable ground neither terrain, experience nor
  // ammunition is touched.
  if (!land || !pillbox || !land->HasFlag(kTerrainFlagPillbox)) return;
  NRXCMapCell& cell = *game.Map().MapCell(t.col, t.row);
  cell.terrain = static_cast<uint8_t>(game.Master().pillboxTerrain);
  game.Map().TerrainChanged();
  cell.tile = pillbox->tilePicture;
  const int before = t.experience;
  t.AddExperienceForUnits(game);
  game.ShowLevelChange(side, index, t.col, t.row, before, t.experience, 0);
  // The terrain alone carries no damage, so the new pillbox gets a hex record with its starting
  // durability.
  NRXCHexRecord record;
  record.col = t.col;
  record.row = t.row;
  record.durability = pillbox->destructionDurability;
  game.Kind7Hexes().push_back(record);
  t.UseSlotKind11Ammo(game, kPillboxEngineeringCost);
  game.History().LogPillbox(side, index);
  if (NRXCMapCellBits* bits = game.GetMapCellBits()) bits->Set(t.col, t.row);
}

// Firing without a walk: the parameters are packed as for the fire order in
// ExecuteCommandAtTarget, but no fuel is charged here.
void FireFromHex(NRXCGame& game, int32_t p1, int32_t p2) {
  LaunchMissile(game, PackedCol(static_cast<uint32_t>(p1)), PackedRow(static_cast<uint32_t>(p1)), p2 & 0xFFFF,
                static_cast<int>(static_cast<uint32_t>(p2) >> 16));
}

void AmbushTroop(NRXCGame& game, int attackerTable, int attackerIndex, int table, int index) {
  if (!ValidRef(attackerTable, attackerIndex) || !ValidRef(table, index)) return;
  const NRXCTroop& a = *game.Troops().GetTroop(attackerTable, attackerIndex);
  NRXCCombatPair pair(&game);
  pair.SetAttacker(attackerTable, attackerIndex, a.col, a.row, 0);
  pair.SetDefender(table, index);
  pair.Prepare();
  // Cleared after Prepare and before Forecast, so the forecast is made with no weapon slot for the
  // ambushed troop.
  pair.entry[1].slot = -1;
  pair.Forecast();
  pair.entry[1].known = 1;
  game.CombatPair() = pair;
  if (game.IsUserSide(table)) ShowEventNotice(game, 6, table, index);
  game.ResolveAttack();
  NRXCTroop& t = *game.Troops().GetTroop(table, index);
  // For a troop wiped out while the missile mark is set, its layer is noted on the cell: layer 2
  // sets bit 0x04. The weapon is still read from the troop's slot after the battle.
  if (t.TotalStrength() <= 0 && game.Action().missileFlying) {
    const NRXCWeapon* w = game.Master().WeaponById(t.weaponId);
    if (w && game.Map().IsOnMap(t.col, t.row)) {
      game.Map().MapCell(t.col, t.row)->layerMarks2 |= static_cast<uint8_t>(1u << w->layer);
      game.Map().CellMarksChanged();
    }
  }
}

// Looks for the best target from the hex where the walk will end. If none is acceptable, the code,
// p1 and p2 keep the caller's values; otherwise they become an attack order and the shared combat
// pair is prepared for it.
void ChooseAttackAfterMove(NRXCGame& game, int finalCol, int finalRow, NRXCHexPoint end, int* code, int32_t* p1,
                           int32_t* p2) {
  const int side = game.ActingSide(), index = game.ActingTroop();
  if (!ValidRef(side, index)) return;
  NRXCAttackTargetVisitor targets(game, side, index, finalCol, finalRow, 1);
  targets.RunFromCentre();
  const int own = game.CountTroops(side);
  int best = kNoScore;
  uint32_t bestTarget = 0;
  int bestSlot = -1;
  for (uint32_t ref : targets.targets) {
    const int tt = TroopRefTable(ref), ti = TroopRefIndex(ref);
    if (!ValidRef(tt, ti)) continue;
    const NRXCTroop& target = *game.Troops().GetTroop(tt, ti);
    const int theirs = game.CountTroops(tt);
    // The more a side outnumbers the other, the worse an exchange it accepts: 30 troops against 10
    // give -3, 30 against 20 give -1, and equal numbers give 0. The test for theirs also prevents
    // a division by zero.
    const int threshold = theirs > 0 && theirs < own ? -(own / theirs) : 0;
    const int value = EvaluateTargetValue(game, side, index, tt, ti);
    int slot = -1;
    NRXCAttackExchange exchange;
    const int estimate = EstimateAttackExchange(game, side, index, tt, ti, HexDistance(end, {target.col, target.row}), 1,
                                                &slot, &exchange);
    // A target with a value of its own is considered however the exchange looks; one with value 0
    // must reach the threshold. Without a usable slot there is no attack.
    if (slot < 0 || (value == 0 && estimate < threshold)) continue;
    if (game.RuleOption(kRuleMisfireFriends)) {
      const NRXCWeapon* w = game.Master().WeaponById(game.Troops().GetTroop(side, index)->weaponId);
      const NRXCWeapon* tw = game.Master().WeaponById(target.weaponId);
      // Under the friendly-fire rule a splash weapon is not used on a target with allies of the
      // attacker next to it in the target's layer.
      if (w && tw && (w->SlotArmamentFlags(game, slot) & kArmamentSplash) &&
          game.CountAdjacentAllies(target.col, target.row, side, tw->layer) > 0)
        continue;
    }
    // One point of value weighs as much as 100 of exchange: value 2 with 30 killed and 45 lost
    // scores 185, just below value 1 with 90 killed and none lost at 190. The sum is 64-bit so the
    // product cannot overflow.
    const int64_t score = int64_t{value} * 100 + exchange.killValue - exchange.lossValue;
    // Strictly greater, so the first of equal targets in the visitor's order wins.
    if (score > best) {
      best = static_cast<int>(std::clamp<int64_t>(score, kNoScore + 1, INT_MAX));
      bestTarget = ref;
      bestSlot = slot;
    }
  }
  if (bestSlot < 0) return;
  *code = kCommandAttack;
  *p1 = static_cast<int32_t>(bestTarget);
  *p2 = bestSlot;
  NRXCCombatPair& pair = game.CombatPair();
  pair = NRXCCombatPair(&game);
  pair.SetAttacker(side, index, end.col, end.row, 1);
  pair.SetDefender(TroopRefTable(bestTarget), TroopRefIndex(bestTarget));
  pair.Prepare();
  // Set after Prepare so the slot chosen by the scoring stands, and before Forecast so the
  // forecast is made with it.
  pair.entry[0].slot = static_cast<int16_t>(bestSlot);
  pair.Forecast();
  if (pair.IsTroop(1)) pair.entry[1].known = 1;
}

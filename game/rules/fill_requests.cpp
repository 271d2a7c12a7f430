/*
 * Restores the missing units and damaged strength of troops, paid from side funds or, for repairs
 * aboard, from the carrier's supply stock. FillTroopStep walks a troop and its nested cargo, and
 * where the building on the hex allows it, RequestFill fixes the amounts, gets them accepted and
 * applies them. A human side answers through the main window, while other sides accept at once.
 * The amounts contain random draws, so they are worked out once per request and then handed on.
 * The last two functions run the supply check over the current side's troops and price a change of
 * weapon pack.
 */
#include "game/rules/fill_requests.h"

#include <algorithm>
#include <memory>

#include "classlib/app.h"
#include "classlib/event.h"
#include "classlib/thread.h"
#include "classlib/window.h"
#include "game/controls/main_window_messages.h"
#include "game/rules/action_notices.h"
#include "game/rules/game_view.h"
#include "game/state/game.h"
#include "game/state/master/weapon_queries.h"
#include "game/state/troops/supply_order.h"

using namespace nrxc;

namespace {

// The range tests come first because GetTroop's result is dereferenced at once. Other functions
// here rely on this check, or on a non-null TroopWeapon, before they fetch a troop themselves.
bool ValidTroop(const NRXCGame& game, int side, int troop) {
  return side >= 0 && side < kTroopTableCount && troop >= 0 && troop < kTroopSlots &&
         game.Troops().GetTroop(side, troop)->IsUsed();
}

const NRXCWeapon* TroopWeapon(const NRXCGame& game, int side, int troop) {
  return ValidTroop(game, side, troop) ? game.Master().WeaponById(game.Troops().GetTroop(side, troop)->weaponId) : nullptr;
}

// Funds of a side record; the civilians have none.
int64_t SideFunds(const NRXCGame& game, int side) {
  return side >= 0 && side < kSideCount ? int64_t{game.GetSide(side)->funds} : 0;
}

// Price of `units` of `full` for a side; the civilians pay at rate 100.
int64_t UnitPrice(const NRXCGame& game, const NRXCWeapon& w, int side, int units, int full) {
  NRXCSide rate{};
  rate.priceRate = 100;
  const NRXCSide& s = side >= 0 && side < kSideCount ? *game.GetSide(side) : rate;
  return std::max(1, TroopRefillCost(w, s, units, full));
}

// Draws within [low, 2m - low - 1] and keeps it below m, the production-count
// form shared by refills and repairs.
int ProductionCountDraw(NRXCGame& game, int low, int high) {
  // Draws that reach m collapse onto m, which makes it the likeliest result. With low 4 and high
  // 10, m is 6 and the draw runs from 4 to 7, so the results are 4, 5, 6 and 6. When high leaves
  // no room above low, m is returned without a draw.
  int m = low + (low + 1) / 2;
  m = std::min(m, high);
  if (m - low <= 0) return m;
  const int v = game.Random(low, 2 * m - low - 1);
  return v < m ? v : m;
}

NRXCTroop* DirectCarrier(NRXCGame& game, const NRXCTroop& t) {
  // Carrier references are stored one higher than the real table and index, so an unset 0 becomes
  // -1 and is rejected.
  const int table = t.carrierTable - 1, index = t.carrierIndex - 1;
  if (!(t.flags & kTroopCarried) || !NRXCTroopTables::IsTroopTable(table) || index < 0 || index >= kTroopSlots) return nullptr;
  NRXCTroop* c = game.Troops().GetTroop(table, index);
  return c->IsUsed() ? c : nullptr;
}

// Stored in a building itself or through a carrier up its chain; bounded as
// a damaged saved game can hold a carrier loop.
bool StoredUpChain(NRXCGame& game, const NRXCTroop& troop) {
  const NRXCTroop* t = &troop;
  for (int step = 0; t && step <= kCargoNestingLimit; ++step) {
    if (t->flags & kTroopInBuilding) return true;
    t = DirectCarrier(game, *t);
  }
  return false;
}

// Fill-phase recursion over cargo stops at the nesting limit.
void FillTroopStepAt(NRXCGame& game, int side, int troop, int depth);

}  // namespace

// Turns a roll into 1, 2 or 3, and into 3, 4 or 5 when storage is off. Each row holds the two
// thresholds of one experience level. A roll of 50 gives 3 at level 0 (10, 40) but 2 at level 3
// (30, 90), which is also the pair used without the experience rule.
int RandomRefillBand(NRXCGame& game, int side, int troop) {
  static constexpr int kBands[6][2] = {{10, 40}, {30, 40}, {10, 70}, {30, 90}, {60, 70}, {60, 90}};
  const int v = game.Random(0, 99);
  int low = 30, high = 90;
  if (game.RuleOption(kRuleExperience) && ValidTroop(game, side, troop)) {
    const int level = std::clamp(game.Troops().GetTroop(side, troop)->ExperienceLevel(), 0, 5);
    low = kBands[level][0];
    high = kBands[level][1];
  }
  int band = v < low ? 1 : v >= high ? 3 : 2;
  if (!game.RuleOption(kRuleStorage)) band += 2;
  return std::max(band, 1);
}

int RefillAmount(NRXCGame& game, int side, int troop) {
  if (!game.RuleOption(kRuleProductionCount)) return RandomRefillBand(game, side, troop);
  const NRXCWeapon* w = TroopWeapon(game, side, troop);
  if (!w) return 0;
  const int turns = std::max<int>(w->productionTurns, 1);
  // One turn's share of a full troop, at least 1, is the lower end of the draw. With 10 units and
  // 3 turns it is 3, and the result lies between 3 and 5.
  const int c = std::max(w->unitsPerTroop / turns, 1);
  return ProductionCountDraw(game, c, w->unitsPerTroop);
}

int RefillCount(NRXCGame& game, int side, int troop) {
  const NRXCWeapon* w = TroopWeapon(game, side, troop);
  if (!w) return 0;
  NRXCTroop& t = *game.Troops().GetTroop(side, troop);
  int r = std::min(RefillAmount(game, side, troop), t.GetRefillRoom(game));
  int c = t.UnitCount(w);
  if (game.RuleOption(kRuleCarryStrength) && (t.flags & kTroopCarried)) {
    // A weakened carrier limits how many units its cargo may have. At 5 tenths, a troop of 10
    // units is capped at 5. If 3 are living and 4 were drawn, the refill shrinks to 2. The result
    // can also be zero or negative, which callers take as no refill.
    if (const NRXCTroop* carrier = DirectCarrier(game, t)) c = carrier->StrengthTenths(game) * t.UnitCount(w) / 10;
  }
  const int living = t.LivingUnits();
  if (c < r + living) r = c - living;
  if (r <= 0) return r;
  const int64_t p = UnitPrice(game, *w, side, 1, w->unitsPerTroop);
  const int64_t funds = SideFunds(game, side);
  if (funds < int64_t{r} * p) return static_cast<int>(funds / p);
  return r;
}

// Gives strength points, not units. With band 2, 3 strength per unit and 10 units per troop, the
// result is 2 * 3 * 10 / 10 = 6. Under the production-count rule the draw starts at one turn's
// share of the troop's full strength.
int RepairBase(NRXCGame& game, int side, int troop) {
  const NRXCWeapon* w = TroopWeapon(game, side, troop);
  if (!w) return 0;
  const int f = w->strengthPerUnit;
  if (!game.RuleOption(kRuleProductionCount)) {
    const int b = RandomRefillBand(game, side, troop);
    if (b <= 0) return 0;
    return std::max(b * f * w->unitsPerTroop / 10, 1);
  }
  const int d = std::max(f * w->unitsPerTroop, 1);
  const int e = std::max(d / std::max<int>(w->productionTurns, 1), 1);
  return ProductionCountDraw(game, e, d);
}

int RepairAmount(NRXCGame& game, int side, int troop, int aboard) {
  const NRXCWeapon* w = TroopWeapon(game, side, troop);
  if (!w) return 0;
  const NRXCTroop& t = *game.Troops().GetTroop(side, troop);
  const int f = w->strengthPerUnit;
  // Sums what the damaged living units lack. Entries at 0 are lost units, which a refill replaces,
  // so they don't count as repairable.
  int s = 0;
  for (int j = 0; j < std::min<int>(w->unitsPerTroop, 10); ++j)
    if (t.units[j] > 0 && t.units[j] < f) s += f - t.units[j];
  int r = RepairBase(game, side, troop);
  if (!aboard) {
    // A hex without a building counts as accepting the weapon.
    const int b = game.FindBuildingAt(t.col, t.row);
    // Halving rounds up, so a base of 1 is still 1 and 5 becomes 3.
    if (b >= 0 && !game.GetBuilding(b)->CanReplenish(game, side, w)) r = (r + 1) / 2;
  }
  r = std::min(r, s);
  // Aboard a carrier the funds limit is skipped, because ApplyRepair then charges the carrier's
  // stock instead.
  if (r <= 0 || aboard) return r;
  if (f <= 0) return 0;
  const int64_t c = UnitPrice(game, *w, side, 1, 10);
  const int64_t funds = SideFunds(game, side);
  // The price c buys f strength points, one whole unit. With f 4, c 10 and funds 5, a repair of 3
  // would cost 7, so it is cut to 4 * 5 / 10 = 2.
  if (funds < int64_t{r} * c / f) return static_cast<int>(std::min<int64_t>(int64_t{f} * funds / c, r));
  return r;
}

void ApplyRefill(NRXCGame& game, int side, int troop, int count, int /*flag*/) {
  const NRXCWeapon* w = TroopWeapon(game, side, troop);
  if (!w) return;
  NRXCTroop& t = *game.Troops().GetTroop(side, troop);
  const int64_t p = UnitPrice(game, *w, side, 1, w->unitsPerTroop);
  // Funds are checked again because RequestFill applies the repair first, and that may have spent
  // part of what RefillCount counted on.
  count = static_cast<int>(std::min<int64_t>(count, SideFunds(game, side) / p));
  if (count <= 0) return;
  const int before = t.LivingUnits();
  const int slots = std::min<int>(w->unitsPerTroop, 10);
  int added = 0;
  // Only empty entries are filled, each at full strength, so damaged units stay as they are.
  // Payment below follows the number really added, which can be less than count.
  for (int j = 0; j < slots && added < count; ++j) {
    if (t.units[j] != 0) continue;
    t.units[j] = w->strengthPerUnit;
    ++added;
  }
  if (added <= 0) return;
  if (side >= 0 && side < kSideCount) {
    game.GetSide(side)->unitsAtStart += static_cast<uint32_t>(added);
    game.PayFunds(side, p * added);
  }
  const int after = t.LivingUnits();
  // New units bring no experience, so the old total is spread over all living units. With 4 units
  // at 30 growing to 6, each ends at 20.
  if (after > 0) t.SetExperience(static_cast<int>(int64_t{before} * t.experience / after), 0);
  game.History().LogRefill(side, troop, before);
  game.View().RefreshInfoPanel();
  game.View().RefreshTroopList(0);
}

void ApplyRepair(NRXCGame& game, int side, int troop, int amount, int aboard, int /*flag*/) {
  const NRXCWeapon* w = TroopWeapon(game, side, troop);
  if (!w || amount <= 0) return;
  NRXCTroop& t = *game.Troops().GetTroop(side, troop);
  const int f = w->strengthPerUnit;
  const int before = t.TotalStrength();
  int left = amount;
  // Fills damaged units up in index order until the amount is used. With full strength 3, units 2,
  // 0, 1 and an amount of 2 become 3, 0, 2.
  for (int j = 0; j < 10 && left > 0; ++j) {
    if (t.units[j] == 0 || t.units[j] >= f) continue;
    const int add = std::min(left, f - t.units[j]);
    t.units[j] = static_cast<uint8_t>(t.units[j] + add);
    left -= add;
  }
  game.History().LogFix(side, troop, before);
  if (aboard) {
    // A repair aboard takes one from the stock whatever its size, and returns before any funds are
    // paid.
    if (NRXCTroop* carrier = DirectCarrier(game, t)) carrier->UseSupplyStock(game, 1);
    return;
  }
  if (f > 0 && side >= 0 && side < kSideCount)
    game.PayFunds(side, int64_t{amount} * UnitPrice(game, *w, side, 1, 10) / f);
  game.View().RefreshInfoPanel();
  game.View().RefreshTroopList(0);
}

void RequestFill(NRXCGame& game, int side, int troop, int refill, int repair, int aboard) {
  if (!ValidTroop(game, side, troop)) return;
  // Refills are never offered aboard; only repairs are.
  const int count = !aboard && refill == 1 ? RefillCount(game, side, troop) : 0;
  const int amount = repair == 1 ? RepairAmount(game, side, troop, aboard) : 0;
  if (count <= 0 && amount <= 0) return;
  // Heap-held: a window that answers after the game was stopped still
  // writes into live memory.
  auto order = std::make_unique<NRXCFillOrder>();
  NRXCFillOrder& r = *order;
  r.side = side;
  r.troop = troop;
  r.refillCount = count;
  r.repairAmount = amount;
  r.aboard = static_cast<uint8_t>(aboard != 0);
  if (game.IsHumanSide(side)) {
    if (!AskMainWindow(game, kMsgFillTroop, &r)) {
      // If the game was stopped during the question, the window may still hold the pointer, so the
      // record goes to the game instead of being freed on return. In either case a failed request
      // changes nothing on the troop.
      if (game.IsStopped()) game.KeepCutRequestRecord(std::shared_ptr<NRXCFillOrder>(std::move(order)));
      return;
    }
  } else {
    r.refillAccepted = count > 0;
    r.repairAccepted = amount > 0;
  }
  NRXCTroop& t = *game.Troops().GetTroop(side, troop);
  const int experienceBefore = t.experience;
  // Repair goes first and has first call on the funds; the refill makes do with what is left.
  if (r.repairAccepted && amount > 0) ApplyRepair(game, side, troop, amount, aboard, 1);
  if (r.refillAccepted && count > 0) ApplyRefill(game, side, troop, count, 1);
  const int view = game.GetViewSide();
  if (view >= 0 && view < kSideCount && game.IsAllied(view, side))
    game.ShowLevelChange(side, troop, t.col, t.row, experienceBefore, t.experience, 0);
}

namespace {

void FillTroopStepAt(NRXCGame& game, int side, int troop, int depth) {
  if (!ValidTroop(game, side, troop) || depth > kCargoNestingLimit) return;
  NRXCTroop& t = *game.Troops().GetTroop(side, troop);
  const NRXCWeapon* w = game.Master().WeaponById(t.weaponId);
  // Headquarters troops leave here, before the cargo loop, so nothing they carry is visited
  // either.
  if (!w || w->weaponType == kWeaponTypeHeadquarters) return;
  bool buildingStep = true;
  // Under the storage rule, standing on the building's hex is not enough: the troop or a carrier
  // above it must be stored in the building. Without the rule, being on the hex suffices.
  if (game.RuleOption(kRuleStorage)) buildingStep = StoredUpChain(game, t);
  const int b = game.FindBuildingAt(t.col, t.row);
  if (buildingStep && b >= 0) {
    const NRXCBuilding& building = *game.GetBuilding(b);
    const bool refill = game.RuleOption(kRuleReplenish) && building.CanReplenish(game, side, w) &&
                        t.GetRefillRoom(game) > 0;
    const bool repair = game.RuleOption(kRuleRepair) &&
                        building.CanRepairForSide(game, side, WeaponPlatformClass(*w)) && t.HasDamagedUnits(game);
    if (refill || repair) RequestFill(game, side, troop, refill, repair, 0);
  }
  bool found = false;
  // Cargo words hold index + 1, with 0 for empty, and CarriedTroop may change the table, since
  // civilians can be aboard. References to slots that are out of range or unused are cleared on
  // the way, and the carrying flag is dropped at the end if no cargo was visited.
  for (int k = 0; k < kCargoWords; ++k) {
    int table = side;
    const int ref = t.CarriedTroop(k, &table);
    if (ref == 0) continue;
    if (table != side && table != kCivilianSide) continue;
    const int index = ref - 1;
    if (index >= kTroopSlots || !game.Troops().GetTroop(table, index)->IsUsed()) {
      t.ClearCarried(k);
      continue;
    }
    found = true;
    FillTroopStepAt(game, table, index, depth + 1);
  }
  if ((t.flags & kTroopCarriesCargo) && !found) t.flags &= static_cast<uint16_t>(~kTroopCarriesCargo);
}

}  // namespace

void FillTroopStep(NRXCGame& game, int side, int troop) { FillTroopStepAt(game, side, troop, 0); }

// Passes on to RepairOnCarrier only for a troop of a layer below kLayerGround whose direct carrier
// is one of the two carrier types and still has stock. Carriers further up the chain are not
// considered.
void CarrierRepairStep(NRXCGame& game, int side, int troop) {
  if (!game.RuleOption(kRuleRepair)) return;
  const NRXCWeapon* w = TroopWeapon(game, side, troop);
  if (!w || w->weaponType == kWeaponTypeHeadquarters || w->layer >= kLayerGround) return;
  const NRXCTroop* carrier = DirectCarrier(game, *game.Troops().GetTroop(side, troop));
  if (!carrier) return;
  const NRXCWeapon* cw = game.Master().WeaponById(carrier->weaponId);
  if (!cw || (cw->weaponType != kWeaponTypeCarrier && cw->weaponType != kWeaponTypeHeliCarrier)) return;
  if (carrier->GetSupplyStock(game) <= 0) return;
  RepairOnCarrier(game, side, troop);
}

void SupplySideTroops(NRXCGame& game) {
  const int side = game.Progress().currentSide;
  if (side < 0 || side >= kSideCount) return;
  const int count = game.Troops().GetTroopCount(side);
  for (int i = 0; i < count; ++i) {
    NRXCTroop& t = *game.Troops().GetTroop(side, i);
    if (!t.IsOnMap() || (t.flags & (kTroopInProduction | kTroopActed))) continue;
    t.CheckSupplyFunds(game, side, i);
    // Checked after each troop so that a stopped game ends the pass before the next one.
    if (game.IsStopped()) return;
  }
}

// Sums, over the armed slots, the price of the new pack's shots scaled by living units out of the
// full count. Rounding up is done per slot: price 7, 3 of 10 living and 2 shots make 42 / 10, so
// 5, and two such slots cost 10 rather than 9. The sum is kept in 64 bits and capped on return.
int PackChangeCost(const NRXCGame& game, int side, int troop, int pack) {
  if (!game.RuleOption(kRuleSupplyCosts)) return 0;
  const NRXCWeapon* w = TroopWeapon(game, side, troop);
  if (!w || pack < 0 || pack >= kWeaponPackCount) return 0;
  const NRXCTroop& t = *game.Troops().GetTroop(side, troop);
  const int64_t n = std::max(t.UnitCount(w), 1);
  const int64_t living = t.LivingUnits();
  int64_t sum = 0;
  for (int s = 0; s < kWeaponSlotCount; ++s) {
    if (!w->SlotHasArmament(game, s)) continue;
    const int64_t v = int64_t{w->SlotArmamentShotPrice(game, s)} * living * w->PackSlotCount(game, pack, s);
    if (v > 0) sum += (v + n - 1) / n;
  }
  return static_cast<int>(std::min<int64_t>(sum, INT32_MAX));
}

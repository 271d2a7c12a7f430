/*
 * Plans and buys the new troops of one computer side for a turn. Run measures the situation first
 * (sites, threat near home, producible weapons, buildings, quotas, troops), then fills one
 * candidate list per pass, and last buys from the lists in pass order 0 to 3. The steps share
 * counters held in the object, so their order matters: SetQuotas reads what ListProducible and
 * CountBuildings counted, and both pickers read the results of CountTroops. Picking spends
 * nothing; it raises plannedByType and plannedCost, while TryProduce places troops and raises the
 * owned and bought counts that quotas and caps are tested against.
 */
#include "game/think/think_product.h"

#include <algorithm>
#include <cstring>

#include "game/state/game.h"
#include "game/state/master/land_type.h"
#include "game/state/master/product_type.h"
#include "game/state/master/weapon.h"
#include "game/state/master/weapon_queries.h"
#include "game/state/troops/supply_order.h"
#include "game/think/think_area_map.h"
#include "game/think/think_region_map.h"
#include "platform/include/win/kernel.h"

using namespace nrxc;

namespace {

constexpr int kWeaponIdScan = 10000;
constexpr int kThreatRadius = 8;
constexpr int kSupplyTruck = 36;
constexpr int kInfantry = 37;
constexpr int kHeadquarters = 39;
constexpr int kBomber = 5;
constexpr int kLandMoveType = 14;
constexpr int kGroupCount = 6;

// Weapon types a category of the general distribution may choose, and the
// supply type it adds first.
struct Category {
  std::vector<int> types;
  int supplyType;
};
// Indexed like weights, places and needs in DistributeGeneralSites, so the order of the entries
// must match there. Entry 0 has weight 0 and gets no places; a supply type of -1 means no supply
// pick.
const Category kCategories[6] = {
    {{}, -1},
    {{0, 1, 2, 3, 4, 5, 6, 7, 8}, 11},
    {{13, 16}, -1},
    {{19, 22, 24, 26, 28, 30, 37}, kSupplyTruck},
    {{40, 41, 42, 43, 44, 45, 46}, 53},
    {{54, 55}, -1},
};

// The result indexes counts and quotas in TryProduce: 0 air, 1 land, 2 sea.
int LayerGroup(int layer) { return layer <= 2 ? 0 : layer == kLayerGround ? 1 : 2; }

int LandKind(const NRXCGame& game, const NRXCBuilding& b) {
  const NRXCLandType* land = game.Master().LandType(b.terrainType);
  return land ? land->kind : -1;
}

}  // namespace

NRXCThinkProduct::NRXCThinkProduct(NRXCGame& game, int s) : side(s), game_(game) {}

int NRXCThinkProduct::Limit() const { return game_.SideTroopLimit(side); }

// Rounds up, so a small side still gets at least one: 3 percent of a limit of 50 is (150 + 99) /
// 100 = 2.
int NRXCThinkProduct::Pct(int percent) const { return (percent * Limit() + 99) / 100; }

// Candidates already picked count like owned troops, so each role test sees what earlier picks
// have covered, even though none of them is bought yet.
int NRXCThinkProduct::OwnPlanned(std::initializer_list<int> types) const {
  int n = 0;
  for (int t : types) n += ownByType[t] + plannedByType[t];
  return n;
}

// An unknown weapon costs 0 and a negative cost is raised to 0, so plannedCost and spent can only
// grow.
int NRXCThinkProduct::FullPrice(int weaponId) const {
  const NRXCWeapon* w = game_.Master().WeaponById(weaponId);
  if (!w) return 0;
  return std::max(0, TroopRefillCost(*w, *game_.GetSide(side), w->unitsPerTroop, w->unitsPerTroop));
}

int NRXCThinkProduct::SidesInPlay() const {
  int n = 0;
  for (int s = 0; s < kSideCount; ++s) n += game_.IsSideInPlay(s);
  return n;
}

int NRXCThinkProduct::Run() {
  if (side < 0 || side >= kSideCount) return 0;
  const NRXCSide& s = *game_.GetSide(side);
  // With no valid opponent the target is -1: site distances are then measured to the side's own
  // centre, and the target's troop counts stay 0.
  targetSide = s.thinkOpponent < kSideCount ? s.thinkOpponent : -1;
  ownCount = game_.CountTroops(side);
  if (ownCount >= Limit()) return 0;
  if (game_.RuleOption(kRuleProductionLimit) && s.troopsProduced >= s.productionLimit) return 0;
  GatherSites();
  if (siteCount == 0) return 0;
  FindThreatAtHome();
  FindSeaMines();
  ListProducible();
  CountBuildings();
  // From turn 2 on about 60 percent of the places go to the role picks and the rest to the general
  // distribution: 10 places give 6 and 4, a single place goes to the roles. On the first turn all
  // are general.
  const int e = game_.Progress().turn <= 1 ? 0 : std::max(1, siteCount * 6 / 10);
  SetQuotas();
  CountTroops();
  const int general = siteCount - e;
  if (general > 0) {
    // siteCount is narrowed to the share of the picker about to run, while siteLimit keeps the
    // full number for prices and type caps. The general picks come first, so the roles see them
    // through OwnPlanned.
    siteCount = general;
    DistributeGeneralSites();
  }
  if (e > 0) {
    siteCount = e;
    PickRoleCandidates();
  }
  // TryProduce compares the budget with the running total in spent, which is not reset between
  // passes. If money ran out, the halved income therefore covers passes 0 and 1 too: with an
  // income of 1000 and 400 already spent, passes 2 and 3 have 100 left.
  budget = game_.GetSide(side)->funds;
  OutputDebugStringA("優先順位０\n");
  BuyPass(0, 100);
  OutputDebugStringA("優先順位１\n");
  BuyPass(1, 100);
  // Short of money: the later passes may take the side only so far.
  if (outOfMoney) budget = game_.GetSideIncome(side) / 2;
  OutputDebugStringA("優先順位２\n");
  BuyPass(2, 100);
  OutputDebugStringA("優先順位３\n");
  BuyPass(3, 100);
  return 0;
}

void NRXCThinkProduct::GatherSites() {
  sites.clear();
  siteCount = 0;
  int hc = 0, hr = 0, tc = 0, tr = 0;
  game_.GetSideCentre(side, &hc, &hr);
  if (targetSide >= 0)
    game_.GetSideCentre(targetSide, &tc, &tr);
  else
    tc = hc, tr = hr;
  const bool storage = game_.RuleOption(kRuleStorage) != 0;
  for (const NRXCBuilding& b : game_.Buildings()) {
    // The mask has one bit per weapon layer; TryProduce tests it against the layer of the weapon.
    // A zero mask means nothing can be placed here.
    const uint16_t mask = game_.GetDeployCapability(b.col, b.row, side, 1, 0);
    if (mask == 0) continue;
    int slots = 0;
    if (!storage) {
      slots = b.owner == side + 1 ? 1 : 0;
    } else {
      const NRXCLandType* land = game_.Master().LandType(b.terrainType);
      const int capacity = land ? land->storage : 0;
      const int free = std::max(0, capacity - b.GarrisonCount());
      // Owners are stored as side + 1, with 0 for nobody. Under the storage rule an own building
      // offers all its free room, one of another user side none, and the remaining ones at most
      // half their capacity: capacity 8 with 1 inside gives min(4, 7) = 4.
      if (b.owner == side + 1)
        slots = free;
      else if (b.owner != 0 && game_.IsUserSide(b.owner - 1))
        slots = 0;
      else
        slots = std::min(capacity / 2, free);
    }
    sites.push_back({b.col, b.row, HexDistance({hc, hr}, {b.col, b.row}), HexDistance({tc, tr}, {b.col, b.row}), slots,
                     mask});
    siteCount += slots;
  }
  if (!storage && game_.RuleOption(kRuleCapitalAdjacent)) {
    // The capital's neighbours: its capital buildings and headquarters troops.
    std::vector<NRXCHexPoint> capitals;
    for (const NRXCBuilding& b : game_.Buildings())
      if (b.owner == side + 1 && LandKind(game_, b) == kTerrainCapital) capitals.push_back({b.col, b.row});
    for (int i = 0; i < game_.Troops().GetTroopCount(side); ++i) {
      const NRXCTroop* t = game_.Troops().GetTroop(side, i);
      const NRXCWeapon* w = t->IsOnMap() && !(t->flags & kTroopOffMapMask) ? game_.Master().WeaponById(t->weaponId) : nullptr;
      if (w && w->weaponType == kHeadquarters) capitals.push_back({t->col, t->row});
    }
    // Marks hexes already looked at, so a hex that touches two capitals yields one site and not
    // two.
    std::vector<uint8_t> seen(static_cast<size_t>(game_.Map().width) * game_.Map().height, 0);
    for (const NRXCHexPoint& c : capitals)
      for (int d = 0; d < kDirectionCount; ++d) {
        NRXCHexPoint n;
        game_.Map().HexNeighbor(&n, c.col, c.row, d);
        if (n.col < 0) continue;
        uint8_t& mark = seen[n.col + static_cast<size_t>(n.row) * game_.Map().width];
        if (mark) continue;
        mark = 1;
        // Buildings were handled in the loop above; adding them here would count their place
        // twice.
        if (game_.BuildingAt(n.col, n.row)) continue;
        const uint16_t mask = game_.GetDeployCapability(n.col, n.row, side, 1, 0);
        if (mask == 0) continue;
        // The home distance is set to 1 instead of measured, which puts these hexes among the
        // first when TryProduce sorts by home distance.
        sites.push_back({n.col, n.row, 1, HexDistance({tc, tr}, n), 1, mask});
        siteCount += 1;
      }
  }
  // Only the number of planned places is cut to the room under the troop limit and the production
  // limit. The slots of the single sites stay as they are, so any of them may still be used.
  siteCount = std::min(siteCount, Limit() - game_.CountTroops(side));
  const NRXCSide& s = *game_.GetSide(side);
  if (game_.RuleOption(kRuleProductionLimit)) siteCount = std::min(siteCount, s.productionLimit - s.troopsProduced);
  siteCount = std::max(siteCount, 0);
  siteLimit = siteCount;
}

// Looks for one troop of a side not allied, on the ground layer, within 8 hexes of the side's
// centre and seen by this side. A hit makes BuyPass place troops near home first, moves some later
// role picks forward and leaves out the ship roles.
void NRXCThinkProduct::FindThreatAtHome() {
  threatAtHome = false;
  int hc = 0, hr = 0;
  game_.GetSideCentre(side, &hc, &hr);
  // The break below leaves just the inner loop; the flag in this condition ends the walk over the
  // tables.
  for (int table = 0; table < kTroopTableCount && !threatAtHome; ++table) {
    if (game_.IsAllied(side, table)) continue;
    for (int i = 0; i < game_.Troops().GetTroopCount(table); ++i) {
      const NRXCTroop* t = game_.Troops().GetTroop(table, i);
      if (!t->IsOnMap() || (t->flags & (kTroopOffMapMask | kTroopInProduction))) continue;
      const NRXCWeapon* w = game_.Master().WeaponById(t->weaponId);
      if (!w || w->layer != kLayerGround) continue;
      if (HexDistance({hc, hr}, {t->col, t->row}) > kThreatRadius) continue;
      if (!game_.IsTroopSeenBy(side, table, i)) continue;
      threatAtHome = true;
      break;
    }
  }
}

void NRXCThinkProduct::FindSeaMines() {
  seaMinesOnMap = false;
  for (int r = 0; r < game_.Map().height && !seaMinesOnMap; ++r)
    for (int c = 0; c < game_.Map().width; ++c) {
      const NRXCMapCell* cell = game_.Map().MapCell(c, r);
      if (cell->mineKind == 2 && cell->mineCount > 0) {
        seaMinesOnMap = true;
        break;
      }
    }
}

void NRXCThinkProduct::ListProducible() {
  producible_.clear();
  std::fill(std::begin(producibleByLayer), std::end(producibleByLayer), 0);
  const NRXCProductType* product = game_.GetSideProductType(side);
  // What passes these tests is known to exist, to have a layer of at most 5 and a type below
  // kTypes. Later code relies on this when it reads producible_ without a null check and indexes
  // the counters by layer.
  for (int id = 0; id < kWeaponIdScan; ++id) {
    if (!product->HasWeapon(id)) continue;
    const NRXCWeapon* w = game_.Master().WeaponById(id);
    if (!w || w->inProduct != 1 || !w->HasAttribute(kWeaponProducible) || w->layer > 5) continue;
    if (w->weaponType >= kTypes) continue;
    producible_.push_back(id);
    ++producibleByLayer[w->layer];
  }
}

void NRXCThinkProduct::CountBuildings() {
  ownAirports = foreignAirports = ownPorts = friendlyBuildings = otherBuildings = fixedWingBases = shipBases = 0;
  for (const NRXCBuilding& b : game_.Buildings()) {
    const int kind = LandKind(game_, b);
    const bool own = b.owner == side + 1;
    const bool allied = b.owner != 0 && game_.IsAllied(side, b.owner - 1);
    if (kind == kTerrainAirport) {
      if (own) ++ownAirports;
      // Airports without an owner count here too, since allied is false for owner 0.
      if (!allied) ++foreignAirports;
    }
    if (kind == kTerrainPort && own) {
      const NRXCLandType* land = game_.Master().LandType(b.terrainType);
      // A port counts only when its land type can produce something; otherwise it would open a sea
      // quota with nowhere to build.
      if (land && land->productionClasses != 0) ++ownPorts;
    }
    if (allied)
      ++friendlyBuildings;
    else
      ++otherBuildings;
    // These two counts ignore the owner and ask only whether the move class may enter the hex for
    // this side.
    if (game_.CanMoveClassEnterHex(0, b.col, b.row, side)) ++fixedWingBases;
    if (game_.CanMoveClassEnterHex(4, b.col, b.row, side)) ++shipBases;
  }
}

void NRXCThinkProduct::SetQuotas() {
  const NRXCSide& s = *game_.GetSide(side);
  const int limit = Limit();
  const bool airPossible = ownAirports > 0 && producibleByLayer[0] + producibleByLayer[1] + producibleByLayer[2] > 0;
  const bool seaPossible = ownPorts > 0 && producibleByLayer[4] + producibleByLayer[5] > 0;
  airQuota = seaQuota = 0;
  // With a limit of 50 and shares of 30 air, 20 sea and 50 land the quotas are 15, 10 and 25. If
  // no ship can be built, air gains 10 * 30 / 80 = 3 and becomes 18, sea drops to 0 and land takes
  // the remaining 32.
  if (airPossible || seaPossible) {
    airQuota = (limit * s.airShare + 99) / 100;
    seaQuota = (limit * s.seaShare + 99) / 100;
    // A share without sites goes to the other non-land share by weight; with
    // no weight at all nothing moves.
    if (!seaPossible) {
      const int w = s.landShare + s.airShare;
      if (w > 0) airQuota += seaQuota * s.airShare / w;
      seaQuota = 0;
    }
    if (!airPossible) {
      const int w = s.landShare + s.seaShare;
      if (w > 0) seaQuota += airQuota * s.seaShare / w;
      airQuota = 0;
    }
    // Land is the remainder, so the three quotas add up to the limit and the rounding up of air
    // and sea is paid by land.
    landQuota = limit - airQuota - seaQuota;
  } else {
    landQuota = limit;
  }
}

void NRXCThinkProduct::CountTroops() {
  std::fill(std::begin(ownByLayer), std::end(ownByLayer), 0);
  std::fill(std::begin(ownByType), std::end(ownByType), 0);
  std::fill(std::begin(targetByLayer), std::end(targetByLayer), 0);
  ownAirborneCapture = needAirSupply = needLandSupply = needSeaSupply = 0;
  for (int i = 0; i < game_.Troops().GetTroopCount(side); ++i) {
    const NRXCTroop* t = game_.Troops().GetTroop(side, i);
    if (!t->IsOnMap()) continue;
    const NRXCWeapon* w = game_.Master().WeaponById(t->weaponId);
    if (!w || w->layer > 5) continue;
    ++ownByLayer[w->layer];
    if (w->weaponType < kTypes) ++ownByType[w->weaponType];
    if (w->HasAttribute(kWeaponCaptures) && w->HasAttribute(kWeaponAirborne)) ++ownAirborneCapture;
    if (w->supplierClasses & kSupplierTanker) ++needAirSupply;
    if (w->supplierClasses & kSupplierVehicle) ++needLandSupply;
    if (w->supplierClasses & kSupplierShip) ++needSeaSupply;
  }
  if (targetSide < 0) return;
  for (int i = 0; i < game_.Troops().GetTroopCount(targetSide); ++i) {
    const NRXCTroop* t = game_.Troops().GetTroop(targetSide, i);
    // The target's troops in production are skipped, while own ones were counted above. Unlike
    // FindThreatAtHome, this count makes no sight test.
    if (!t->IsOnMap() || (t->flags & kTroopInProduction)) continue;
    const NRXCWeapon* w = game_.Master().WeaponById(t->weaponId);
    if (w && w->layer <= 5) ++targetByLayer[w->layer];
  }
}

bool NRXCThinkProduct::IsWorthProducing(int weaponId) const {
  const NRXCWeapon* w = game_.Master().WeaponById(weaponId);
  if (!w) return false;
  // Compared by name because other weapons of type 46 remain worth building without sea mines.
  if (w->weaponType == 46 && std::strcmp(w->name, "掃海艇") == 0 && !seaMinesOnMap) return false;
  const int t = w->weaponType;
  // These types are left out of every pick when the search rule is off.
  if ((t == 7 || t == 8 || t == 16 || t == 22) && !game_.RuleOption(kRuleSearch)) return false;
  return true;
}

bool NRXCThinkProduct::WithinTypeCaps(int weaponId) const {
  const NRXCWeapon* w = game_.Master().WeaponById(weaponId);
  if (!w || w->weaponType >= kTypes) return false;
  const int t = w->weaponType;
  // TryProduce raises ownByType after each purchase, so this cap also holds within a turn: with a
  // limit of 50 it is 2, and the third one is refused.
  if ((t == 6 || t == 7 || t == 8 || t == 16 || t == 22) && ownByType[t] >= Pct(3)) return false;
  // When the whole plan costs more than the side's funds, one type may not eat them up: each gets
  // siteLimit / 30 purchases, at least one. 60 places allow 2 of a type.
  if (plannedCost > game_.GetSide(side)->funds && boughtByType[t] >= std::max(1, siteLimit / 30)) return false;
  return true;
}

// A negative layer or type matches anything. Returns -1 when nothing fits, which AddCandidate
// accepts and drops.
int NRXCThinkProduct::PickWeapon(int layer, int type) {
  std::vector<int> list;
  for (int id : producible_) {
    const NRXCWeapon* w = game_.Master().WeaponById(id);
    if ((layer >= 0 && w->layer != layer) || (type >= 0 && w->weaponType != type)) continue;
    if (IsWorthProducing(id)) list.push_back(id);
  }
  if (list.empty()) return -1;
  const int n = static_cast<int>(list.size());
  if (type == kInfantry) return list[game_.Random(0, n - 1)];
  // b is a price guide, a fifth of the funds per place. The dearest price not above b becomes the
  // lower bound of the draw, and dearer weapons stay in it. Funds of 30000 and 10 places give b =
  // 600; of the prices 200, 500 and 900 the last two are drawn from.
  const int64_t b = siteLimit > 0 ? int64_t{game_.GetSide(side)->funds} / (int64_t{siteLimit} * 5) : 0;
  int64_t p = -1;
  for (int id : list) {
    const int price = FullPrice(id);
    if (price <= b) p = std::max<int64_t>(p, price);
  }
  // Everything costs more than the guide price, so the draw is open to the whole list.
  if (p < 0) return list[game_.Random(0, n - 1)];
  std::vector<int> dear;
  for (int id : list)
    if (FullPrice(id) >= p) dear.push_back(id);
  return dear[game_.Random(0, static_cast<int>(dear.size()) - 1)];
}

int NRXCThinkProduct::PickOr(int type, int fallback) {
  const int w = PickWeapon(-1, type);
  return w >= 0 ? w : PickWeapon(-1, fallback);
}

bool NRXCThinkProduct::PickWeaponExists(int type) const {
  for (int id : producible_)
    if (game_.Master().WeaponById(id)->weaponType == type && IsWorthProducing(id)) return true;
  return false;
}

void NRXCThinkProduct::AddCandidate(int pass, int weaponId) {
  const NRXCWeapon* w = weaponId >= 0 ? game_.Master().WeaponById(weaponId) : nullptr;
  // A failed pick arrives as -1 and leaves the lists and both plan counters untouched, so callers
  // need not test it.
  if (!w || pass < 0 || pass >= kPasses || w->weaponType >= kTypes) return;
  candidates[pass].push_back(weaponId);
  ++plannedByType[w->weaponType];
  plannedCost += FullPrice(weaponId);
}

void NRXCThinkProduct::DistributeGeneralSites() {
  // An odd air or sea quota gives its extra one to the first category of the pair: an air quota of
  // 5 becomes 3 and 2.
  const int weights[6] = {0,
                          ownAirports ? (airQuota + 1) / 2 : 0,
                          ownAirports ? airQuota / 2 : 0,
                          landQuota,
                          ownPorts ? (seaQuota + 1) / 2 : 0,
                          ownPorts ? seaQuota / 2 : 0};
  int sum = 0;
  for (int w : weights) sum += w;
  int places[6] = {};
  if (sum > 0) {
    // Shares the places by weight, without rounding loss: each round adds the weights, and a
    // category that reaches the sum takes a place and pays the sum back. Weights 3, 2 and 5 for
    // categories 1 to 3 and 4 places give 1, 1 and 2. The sum must be positive or the loop would
    // not end.
    int acc[6] = {};
    int left = siteCount;
    while (left > 0)
      for (int c = 0; c < 6 && left > 0; ++c) {
        acc[c] += weights[c];
        if (acc[c] >= sum) {
          ++places[c];
          acc[c] -= sum;
          --left;
        }
      }
  }
  const int needs[6] = {0, needAirSupply, 0, needLandSupply, needSeaSupply, 0};
  const bool firstTurn = game_.Progress().turn <= 1;
  for (int c = 0; c < 6; ++c) {
    int n = places[c];
    if (n <= 0) continue;
    const Category& cat = kCategories[c];
    // With a single place on the first turn a supply troop would use it up. The supply pick is
    // skipped then, and the land category takes infantry if none is owned or planned.
    if (!(firstTurn && n == 1)) {
      const int st = cat.supplyType;
      // The supply pick takes its place even when nothing of the type can
      // be produced (AddCandidate drops a failed pick).
      if (st >= 0 && needs[c] > 0 && OwnPlanned({st}) == 0) {
        AddCandidate(0, PickWeapon(-1, st));
        --n;
      }
    } else if (c == 3 && OwnPlanned({kInfantry}) == 0) {
      AddCandidate(0, PickWeapon(-1, kInfantry));
      --n;
    }
    // Each type is listed once, so the draw is between types and a type with many weapons is not
    // favoured.
    std::vector<int> types;
    for (int id : producible_) {
      const int t = game_.Master().WeaponById(id)->weaponType;
      if (std::find(cat.types.begin(), cat.types.end(), t) == cat.types.end()) continue;
      if (std::find(types.begin(), types.end(), t) != types.end()) continue;
      if (IsWorthProducing(id)) types.push_back(t);
    }
    if (!types.empty()) {
      for (; n > 0; --n) {
        const int t = types[game_.Random(0, static_cast<int>(types.size()) - 1)];
        AddCandidate(1, PickWeapon(-1, t));
      }
    } else if (c >= 1 && c <= 4 && ownByLayer[c] == 0) {
      // Reached when no type of the category can be built and the side has nothing in layer c; the
      // category number doubles as the layer here. At most one pick is made, however many places
      // remain.
      std::vector<int> list;
      for (int id : producible_)
        if (game_.Master().WeaponById(id)->layer == c && IsWorthProducing(id)) list.push_back(id);
      if (!list.empty()) AddCandidate(1, list[game_.Random(0, static_cast<int>(list.size()) - 1)]);
    }
  }
}

void NRXCThinkProduct::PickRoleCandidates() {
  const int e = siteCount;
  const int limit = Limit();
  const int pct3 = Pct(3), pct6 = Pct(6);
  const int* tl = targetByLayer;
  const bool search = game_.RuleOption(kRuleSearch) != 0;
  // Later picks of a role wait a pass; under threat a draw decides.
  auto rolePass = [&](int j) {
    if (threatAtHome) {
      // Under threat a role's first pick stays in pass 1, and each later one has a chance of one
      // in three to join it. The number is drawn for the first pick as well.
      const int r = game_.Random(0, 2);
      return r != 0 && j > 0 ? 2 : 1;
    }
    return j == 0 ? 1 : 2;
  };

  // Aircraft.
  if (ownByLayer[1] < 6 * (ownAirports + ownByType[48])) {
    // Collects weapon types first and picks weapons at the end, because the list may have to be
    // cut to the room of six aircraft per airport or type 48 troop.
    std::vector<int> list;
    // Aims at half the target's troops of layers 1 and 2, rounded up; type 1 is drawn twice as
    // often as type 0.
    if (OwnPlanned({0, 1}) < (tl[1] + tl[2] + 1) / 2) list.push_back(game_.Random(0, 2) != 0 ? 1 : 0);
    if (OwnPlanned({2, 3, 4}) < (tl[3] + 3) / 4) {
      if (ownByLayer[1] < tl[1] && PickWeaponExists(2))
        list.push_back(2);
      else
        list.push_back(game_.Random(0, 4) == 0 && PickWeaponExists(4) ? 4 : 3);
    }
    const int d = game_.RuleOption(kRuleBombing) ? otherBuildings / 15 : (tl[3] + 14) / 15;
    if (OwnPlanned({5}) < d) list.push_back(5);
    if (OwnPlanned({6}) < std::min((ownByType[0] + ownByType[1] + 5) / 6, pct3)) list.push_back(6);
    if (search) {
      int h = 0;
      for (int s = 0; s < kSideCount; ++s)
        if (s != side && game_.IsSideInPlay(s) && !game_.IsAllied(side, s)) ++h;
      if (OwnPlanned({7, 8}) < std::min(h, pct6)) list.push_back(game_.Random(0, 1) == 1 ? 8 : 7);
    }
    if (OwnPlanned({9}) < std::min((tl[5] + 3) / 4, pct3)) list.push_back(9);
    if (fixedWingBases > 1) {
      int hc = 0, hr = 0;
      game_.GetSideCentre(side, &hc, &hr);
      // A distance of 0 or more means the target's capital can be reached by land from home. Type
      // 10 is then held to the number of airborne capture troops and to 2 percent of the limit;
      // without a land route it is one per twelve ground troops.
      const bool byLand = targetSide >= 0 && game_.GetCapitalDistance(targetSide, kLandMoveType, hc, hr) >= 0;
      if (byLand) {
        if (OwnPlanned({10}) < ownAirborneCapture && OwnPlanned({10}) < (limit + 49) / 50) list.push_back(10);
      } else if (OwnPlanned({10}) < (ownByLayer[3] + 11) / 12) {
        list.push_back(10);
      }
    }
    int k = static_cast<int>(list.size());
    const int t = 6 * (ownAirports + ownByType[48]);
    const int o = ownByLayer[1];
    if (k + o < t && OwnPlanned({11}) < o / 20) list.push_back(11), ++k;
    // Shuffled before the cut so that the types tested first are not always the ones kept. With
    // room for 12, 10 owned and 4 wanted, two random types remain.
    if (k + o > t) {
      for (int i = 0; i < k; ++i) std::swap(list[i], list[game_.Random(0, k - 1)]);
      list.resize(static_cast<size_t>(std::max(0, t - o)));
    }
    for (int type : list) AddCandidate(1, PickWeapon(-1, type));
  }

  // Helicopters.
  if (OwnPlanned({13}) < (tl[3] + 3) / 4) AddCandidate(1, PickWeapon(-1, 13));
  if (OwnPlanned({14, 15}) < (ownByType[37] + 9) / 10) AddCandidate(1, PickWeapon(-1, game_.Random(0, 1) == 1 ? 15 : 14));
  if (search && OwnPlanned({16}) < std::min(ownByLayer[3] / 10, pct3)) AddCandidate(1, PickWeapon(-1, 16));
  if (OwnPlanned({17}) < std::min((tl[5] + 3) / 4, pct3)) AddCandidate(1, PickWeapon(-1, 17));
  if (OwnPlanned({18}) < std::min((tl[5] + 5) / 6, pct3)) AddCandidate(1, PickWeapon(-1, 18));

  // Engineers, against the destroyed buildings.
  {
    int ruined = 0;
    for (const NRXCBuilding& b : game_.Buildings()) ruined += !b.IsIntact();
    const int a = OwnPlanned({38});
    // One is wanted even with nothing destroyed, then one per destroyed building. The pick falls
    // back to pass 2 once more than half are covered: with 5 destroyed, a third troop is still
    // pass 1 and a fourth is pass 2.
    if (a == 0 || a < ruined) AddCandidate(ruined / 2 < a ? 2 : 1, PickWeapon(kLayerGround, 38));
  }

  // Tanks.
  if (const int a = OwnPlanned({19, 23}); a < tl[3] + 5) {
    // Aims at five more than the target's ground troops but takes at most half the role places: 12
    // against 10 owned or planned, with 8 places, gives min(7, 4) = 4. The count a is read once,
    // so picks made in the loop do not change k.
    const int k = std::min(tl[3] - a + 5, e / 2);
    for (int j = 0; j < k; ++j) {
      const int w = game_.Random(0, 3) != 0 ? PickWeapon(-1, 19) : PickOr(23, 19);
      AddCandidate(rolePass(j), w);
    }
  }

  // Infantry.
  if (const int a = OwnPlanned({kInfantry}); a < (limit + 9) / 10) {
    const int k = std::min((e + 1) / 2, (limit + 9) / 10 - a);
    for (int j = 0; j < k; ++j) {
      // Without any infantry all picks go into pass 0 and are bought before everything else. With
      // a limit of 50 the goal is 5: from 2 on they wait until pass 3, and with 1 the first is
      // pass 1 and the rest pass 2.
      const int pass = a == 0 ? 0 : a >= (limit + 9) / 20 ? 3 : j == 0 ? 1 : 2;
      AddCandidate(pass, PickWeapon(-1, kInfantry));
    }
  }

  // Artillery, beside the tanks.
  if (const int a = OwnPlanned({24, 25, 26}), sum = ownByType[19] + ownByType[23]; a < sum) {
    // The goal is the number of tanks already owned; those merely planned above do not raise it.
    const int k = std::min(sum - a, e / 3);
    for (int j = 0; j < k; ++j) {
      const int r = game_.Random(0, 6);
      // Out of seven equal draws, one gives type 25, three give type 24 and three give type 26.
      const int w = PickWeapon(-1, r == 0 ? 25 : r > 3 ? 24 : 26);
      AddCandidate(rolePass(j), w);
    }
  }

  // Air defence, against the target's aircraft.
  if (const int a = OwnPlanned({28, 29, 30}), b = (tl[1] + tl[2] + 2) / 3; a < b) {
    const int k = std::min(b - a, (e + 3) / 4);
    for (int j = 0; j < k; ++j) {
      const int r = game_.Random(0, 2);
      // Neither a nor k changes in the loop, so all these picks land in the same pass.
      AddCandidate(a < (k + 1) / 2 ? 1 : 2, PickWeapon(-1, r == 1 ? 30 : r == 2 ? 29 : 28));
    }
  }

  const int inPlay = SidesInPlay();
  // Recon vehicles.
  if (search) {
    // The number of sides in play, this one included, can lift the goal above 3 percent.
    // WithinTypeCaps still applies its 3 percent when the troop is bought.
    const int a = OwnPlanned({22});
    if (a < std::max(std::min((ownByType[19] + ownByType[23]) / 4, pct3), inPlay))
      AddCandidate(a < inPlay ? 1 : 2, PickWeapon(-1, 22));
  }
  // Radar vehicles.
  if (search && foreignAirports >= 1 && OwnPlanned({35}) < std::min(inPlay - 1, pct3))
    AddCandidate(2, PickWeapon(-1, 35));
  // Supply trucks.
  if (const int a = OwnPlanned({kSupplyTruck}), b = (ownByLayer[3] - a + 7) / 8; a < b)
    AddCandidate(a < (b - a + 1) / 2 ? 1 : 2, PickWeapon(-1, kSupplyTruck));
  // Infantry carriers.
  if (const int a = OwnPlanned({20, 21}); a < ownByType[kInfantry] / 4)
    AddCandidate(a > 0 ? 2 : 1, PickWeapon(-1, game_.Random(0, 2) == 0 ? 21 : 20));
  // One missile vehicle of a kind the target gives work to.
  {
    static constexpr int kMissileTypes[4] = {27, 31, 32, 33};
    const int type = kMissileTypes[game_.Random(0, 3)];
    const bool useful = (type != 31 || tl[1] + tl[2] > 0) && (type != 32 || tl[4] > 0);
    // If the drawn type has no work, nothing is picked this turn; there is no second draw.
    if (useful) AddCandidate(ownByType[type] > 0 ? 3 : 2, PickWeapon(-1, type));
  }

  // Everything below is ships: they need an own port that can produce, and they give way while the
  // home is threatened.
  if (threatAtHome || ownPorts <= 0) return;
  // Carriers for the own shipborne aircraft.
  {
    int n = 0, m = 0;
    for (int i = 0; i < game_.Troops().GetTroopCount(side); ++i) {
      const NRXCTroop* t = game_.Troops().GetTroop(side, i);
      const NRXCWeapon* w = t->IsOnMap() ? game_.Master().WeaponById(t->weaponId) : nullptr;
      if (!w) continue;
      // Class 128 counts toward type 48 only. Type 49, the substitute when no type 48 can be
      // built, is measured against m, which leaves that class out.
      if (w->carryClass == 32 || w->carryClass == 64 || w->carryClass == 128) ++n;
      if (w->carryClass == 32 || w->carryClass == 64) ++m;
    }
    if (OwnPlanned({48}) < n / 5) {
      int type = 48;
      int w = PickWeapon(-1, 48);
      if (w < 0 && OwnPlanned({49}) < m / 5) type = 49, w = PickWeapon(-1, 49);
      if (w >= 0) AddCandidate(OwnPlanned({type}) > 0 ? 3 : 1, w);
    }
  }
  // Transport ships for the regions beyond the sea.
  if (const NRXCThinkAreaMap* area = game_.GetAreaMap()) {
    const NRXCThinkRegionMap& regions = area->Regions();
    if (OwnPlanned({50, 52}) < std::min((limit + 19) / 20, 2 * regions.RegionCount())) {
      int kinds = 0;
      for (int i = 0; i < regions.RegionCount(); ++i) {
        const NRXCThinkRegionRecord& r = regions.Region(i);
        // Merges the kind bits of the regions that hold buildings of others or of nobody; the bits
        // then decide which transport types enter the draw.
        if (r.otherBuildings() != 0 || r.unownedBuildings() != 0) kinds |= r.kind();
      }
      std::vector<int> types;
      if (kinds & 4) types.push_back(50);
      if ((kinds & 8) && shipBases > 1) types.push_back(52);
      if (!types.empty())
        AddCandidate(1, PickWeapon(-1, types[game_.Random(0, static_cast<int>(types.size()) - 1)]));
    }
  }
  // Warships, each line against its own threat.
  if (const int a = ownByType[40] + ownByType[41] + ownByType[42]; a < (tl[1] + tl[2]) / 4 + 4) {
    // Half the draws give type 40, a quarter type 41 with type 42 as substitute, and a quarter
    // type 42. Only the first ship of the line goes into pass 1; once one is owned, further ones
    // wait until pass 3.
    const int w = game_.Random(0, 1) == 0 ? PickWeapon(-1, 40) : game_.Random(0, 1) == 0 ? PickOr(41, 42)
                                                                                         : PickWeapon(-1, 42);
    AddCandidate(a > 0 ? 3 : 1, w);
  }
  if (const int a = OwnPlanned({46, 47}); a < tl[4] / 2)
    AddCandidate(a > 0 ? 3 : 1, PickWeapon(-1, game_.Random(0, 1) == 1 ? 47 : 46));
  if (const int a = OwnPlanned({43, 44, 45}); a < tl[5]) {
    const int w = game_.Random(0, 1) == 1 ? PickWeapon(-1, 45) : game_.Random(0, 1) == 0 ? PickOr(43, 44)
                                                                                         : PickWeapon(-1, 44);
    AddCandidate(a > 0 ? 3 : 1, w);
  }
  if (const int a = OwnPlanned({53}); a < ownByLayer[4] / 12) AddCandidate(a > 0 ? 3 : 1, PickWeapon(-1, 53));
  if (const int a = OwnPlanned({54, 55}); a < tl[4] / 4)
    AddCandidate(a > 0 ? 3 : 1, game_.Random(0, 3) == 0 ? PickOr(55, 54) : PickWeapon(-1, 54));
}

void NRXCThinkProduct::BuyPass(int pass, int percent) {
  std::vector<int>& list = candidates[pass];
  const int n = static_cast<int>(list.size());
  // The order is mixed because money, quotas and sites may run out partway through the list.
  for (int i = 0; i < n; ++i) {
    const int j = game_.Random(0, n - 1);
    if (i != j) std::swap(list[i], list[j]);
  }
  const int cap = threatAtHome ? Limit() : Limit() * percent / 100;
  for (int id : list) {
    const NRXCSide& s = *game_.GetSide(side);
    if (ownCount >= cap) continue;
    if (game_.RuleOption(kRuleProductionLimit) && s.troopsProduced >= s.productionLimit) continue;
    // Without a threat new troops go to the sites nearest the target, under threat to those
    // nearest home.
    if (TryProduce(id, !threatAtHome)) ++ownCount;
  }
}

bool NRXCThinkProduct::TryProduce(int weaponId, bool byTarget) {
  const NRXCWeapon* w = game_.Master().WeaponById(weaponId);
  if (!w || w->layer > 5) return false;
  const int group = LayerGroup(w->layer);
  const int counts[3] = {ownByLayer[0] + ownByLayer[1] + ownByLayer[2], ownByLayer[3], ownByLayer[4] + ownByLayer[5]};
  const int quotas[3] = {airQuota, landQuota, seaQuota};
  // The layer counts include this turn's purchases, so a group stops exactly at its quota.
  if (counts[group] >= quotas[group] || !WithinTypeCaps(weaponId)) return false;
  // A stable sort keeps sites at equal distance in their previous order.
  std::stable_sort(sites.begin(), sites.end(), [byTarget](const Site& a, const Site& b) {
    return byTarget ? a.targetDistance < b.targetDistance : a.homeDistance < b.homeDistance;
  });
  const int64_t price = FullPrice(weaponId);
  if (price > game_.GetSide(side)->funds || spent + price > budget) {
    // One candidate that is too dear sets the flag, but the pass goes on and cheaper ones may
    // still be bought. Run reads the flag after pass 1.
    outOfMoney = true;
    return false;
  }
  const bool storage = game_.RuleOption(kRuleStorage) != 0;
  for (Site& site : sites) {
    if (!(site.layerMask & (1u << w->layer)) || site.slots <= 0) continue;
    // Without the storage rule a troop stands on the hex itself, so a layer already taken rules
    // the site out.
    if (!storage && game_.IsHexLayerOccupied(site.col, site.row, w->layer)) continue;
    const int into = storage && game_.BuildingAt(site.col, site.row) ? 1 : 0;
    const int troop = game_.ProduceTroop(site.col, site.row, side, weaponId, w->unitsPerTroop, into, -1);
    // A refused placement is not final; the next site in order is tried, and nothing has been
    // counted or paid from the budget yet.
    if (troop < 0) continue;
    // Raised at once, since the next candidate is tested against these counts for quotas and type
    // caps. ownCount is left to BuyPass.
    ++ownByType[w->weaponType];
    ++boughtByType[w->weaponType];
    ++ownByLayer[w->layer];
    ChoosePack(troop, weaponId);
    --site.slots;
    spent += price;
    return true;
  }
  return false;
}

void NRXCThinkProduct::ChoosePack(int troop, int weaponId) {
  const NRXCWeapon* w = game_.Master().WeaponById(weaponId);
  NRXCTroop* t = game_.Troops().GetTroop(side, troop);
  const int group = WeaponTypeGroup(*w);
  // No target class matches such a group, so the troop keeps the pack it was produced with.
  if (group >= kGroupCount) return;
  // Nine bombers in ten take the pack with the highest direct fire value; the tenth goes through
  // the general choice below. Because of the strict comparison, ties keep the lower pack number
  // and a value of 0 is not chosen.
  if (w->weaponType == kBomber && game_.Random(0, 9) < 9) {
    int best = -1, bestRange = 0;
    for (int p = 0; p < kWeaponPackCount; ++p) {
      if (!w->HasPack(p)) continue;
      const int r = w->BestDirectFireValue(game_, p);
      if (r > bestRange) best = p, bestRange = r;
    }
    if (best >= 0 && best != t->pack) t->SelectPack(game_, best);
    return;
  }
  // Prefers packs whose best target class is the troop's own group, then any pack that can attack
  // that group at all. If neither exists the pack stays unchanged.
  std::vector<int> packs;
  for (int p = 0; p < kWeaponPackCount; ++p)
    if (w->HasPack(p) && w->BestTargetClassOfPack(game_, p) == group) packs.push_back(p);
  if (packs.empty())
    for (int p = 0; p < kWeaponPackCount; ++p)
      if (w->HasPack(p) && w->PackCanAttackClass(game_, p, group)) packs.push_back(p);
  if (packs.empty()) return;
  const int p = packs[game_.Random(0, static_cast<int>(packs.size()) - 1)];
  if (p != t->pack) t->SelectPack(game_, p);
}

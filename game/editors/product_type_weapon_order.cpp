/*
 * Selects, sorts and totals the weapon ids behind the editor's two lists. ProductCandidates scans
 * the master weapon table for what can be added, while ProductTypeWeapons walks the bits the type
 * already has; both apply the same layer and type filter. SortWeaponIds then orders such an id
 * list in place through one of the three comparisons. ProductTypeTotals ignores the filters. The
 * game and the type are only read.
 */
#include "game/editors/product_type_weapon_order.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "game/editors/product_type_summary.h"
#include "game/state/game.h"
#include "game/state/master/product_type.h"
#include "game/state/master/weapon.h"
#include "game/state/master/weapon_queries.h"
#include "windows.h"

namespace {

constexpr int kWarheadType = 34, kHeadquartersType = 39;
constexpr int kInfantryType = 37, kTransportType = 21;
constexpr int kLastWeaponType = 56;

const NRXCWeapon* Weapon(const NRXCGame& game, int id) { return game.Master().WeaponById(id); }

bool ShownBy(const NRXCWeapon& w, uint16_t layers, int typeFilter) {
  // The range check keeps the shift inside the 16-bit mask. A mask of 5 shows layers 0 and 2.
  if (w.Layer() < 0 || w.Layer() > 15 || !((layers >> w.Layer()) & 1)) return false;
  // A filter above the last weapon type, such as kEveryWeaponType, lets every type through.
  return typeFilter > kLastWeaponType || typeFilter == w.weaponType;
}

int32_t Add(int32_t a, int32_t b) {
  const int64_t s = int64_t(a) + b;
  return s > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max() : int32_t(s);
}

}  // namespace

bool CompareWeaponsByType(const NRXCGame& game, int a, int b) {
  const NRXCWeapon* wa = Weapon(game, a);
  const NRXCWeapon* wb = Weapon(game, b);
  // Unknown ids sort before known ones and count as equal to each other, which keeps the strict
  // ordering that std::stable_sort requires.
  if (!wa || !wb) return wa == nullptr && wb != nullptr;
  if (wa->weaponType != wb->weaponType) return wa->weaponType < wb->weaponType;
  return wa->listNumber < wb->listNumber;
}

bool CompareWeaponsByName(const NRXCGame& game, int a, int b) {
  const NRXCWeapon* wa = Weapon(game, a);
  const NRXCWeapon* wb = Weapon(game, b);
  if (!wa || !wb) return wa == nullptr && wb != nullptr;
  // One byte more than the field, zeroed, so that a name filling its field still ends for
  // lstrcmpA.
  char na[sizeof wa->name + 1] = {}, nb[sizeof wb->name + 1] = {};
  std::memcpy(na, wa->name, sizeof wa->name);
  std::memcpy(nb, wb->name, sizeof wb->name);
  return lstrcmpA(na, nb) < 0;
}

bool CompareWeaponsByPrice(const NRXCGame& game, int a, int b) {
  const NRXCWeapon* wa = Weapon(game, a);
  const NRXCWeapon* wb = Weapon(game, b);
  if (!wa || !wb) return wa == nullptr && wb != nullptr;
  const int32_t pa = WeaponTroopPrice(*wa), pb = WeaponTroopPrice(*wb);
  if (pa != pb) return pa < pb;
  return wa->listNumber < wb->listNumber;
}

void SortWeaponIds(const NRXCGame& game, std::vector<int>& ids, int key, bool descending) {
  // Any key other than name or price sorts by weapon type.
  auto less = key == kWeaponOrderName ? CompareWeaponsByName : key == kWeaponOrderPrice ? CompareWeaponsByPrice
                                                                                       : CompareWeaponsByType;
  std::stable_sort(ids.begin(), ids.end(), [&](int a, int b) { return less(game, a, b); });
  // Reversing also turns ties around: two equal names that came in as 3, 7 leave as 7, 3.
  if (descending) std::reverse(ids.begin(), ids.end());
}

std::vector<int> ProductCandidates(const NRXCGame& game, const NRXCProductType& type, uint16_t layers,
                                   int typeFilter) {
  std::vector<int> ids;
  for (const NRXCWeapon& w : game.Master().weapons) {
    if (w.inProduct != 1 || type.HasWeapon(w.id)) continue;
    if (w.id >= kWeaponSavedIdBase) continue;
    if (w.weaponType == kWarheadType || w.weaponType == kHeadquartersType) continue;
    // Four bytes are compared, the length of these two characters in Shift_JIS, so any name that
    // begins with them is left out.
    if ((w.weaponType == kInfantryType || w.weaponType == kTransportType) && std::strncmp(w.name, "民間", 4) == 0)
      continue;
    if (IsLowerFormWeapon(game, w)) continue;
    if (!ShownBy(w, layers, typeFilter)) continue;
    ids.push_back(w.id);
  }
  return ids;
}

std::vector<int> ProductTypeWeapons(const NRXCGame& game, const NRXCProductType& type, uint16_t layers,
                                    int typeFilter) {
  std::vector<int> ids;
  for (int id = 0; id < kProductTypeWeaponBits; ++id) {
    if (!type.HasWeapon(id)) continue;
    const NRXCWeapon* w = OfferedWeapon(game, id);
    // Lower forms are not filtered here, unlike in ProductCandidates, so both forms of a weapon
    // can be listed.
    if (w && ShownBy(*w, layers, typeFilter)) ids.push_back(id);
  }
  return ids;
}

NRXCProductTypeTotals ProductTypeTotals(const NRXCGame& game, const NRXCProductType& type) {
  NRXCProductTypeTotals t;
  for (int id = 0; id < kProductTypeWeaponBits; ++id) {
    if (!type.HasWeapon(id)) continue;
    const NRXCWeapon* w = OfferedWeapon(game, id);
    if (!w) continue;
    const int32_t price = WeaponTroopPrice(*w);
    // Index 0 counts a weapon of any layer, so it can exceed the sum of the other six when a layer
    // lies outside 0-5.
    ++t.counts[0];
    t.values[0] = Add(t.values[0], price);
    if (w->Layer() >= 0 && w->Layer() < kProductLayerCount) {
      ++t.counts[1 + w->Layer()];
      t.values[1 + w->Layer()] = Add(t.values[1 + w->Layer()], price);
    }
  }
  return t;
}

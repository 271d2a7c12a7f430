// The orders and the offer rules of the product-type editor's two weapon
// lists: which standard weapons can still be added to a type, which of the
// type's weapons show under the filters, and how the lists are sorted.
#pragma once
#include <cstdint>
#include <vector>

class NRXCGame;
struct NRXCProductType;

// Weapon a comes first: lower weapon type, then lower list order.
bool CompareWeaponsByType(const NRXCGame& game, int a, int b);
// lstrcmpA of the names below 0; no tie-break.
bool CompareWeaponsByName(const NRXCGame& game, int a, int b);
// Lower units per troop × unit price, then lower list order.
bool CompareWeaponsByPrice(const NRXCGame& game, int a, int b);

// Sort keys of the lists: 0 weapon type, 1 name, 2 troop price.
inline constexpr int kWeaponOrderType = 0, kWeaponOrderName = 1, kWeaponOrderPrice = 2;
// The filter value that shows every weapon type.
inline constexpr int kEveryWeaponType = 0xFFFF;

// Stable sort by the key, then the whole sequence reversed when descending.
void SortWeaponIds(const NRXCGame& game, std::vector<int>& ids, int key, bool descending);

// Standard weapons, in table order, that may be added: offered, not in the
// type, not a warhead or headquarters, not a civilian person or transport,
// not the lower form of another, in a shown layer and of the filtered type.
std::vector<int> ProductCandidates(const NRXCGame& game, const NRXCProductType& type, uint16_t layers,
                                   int typeFilter);
// The type's offered weapons in id order that the filters show.
std::vector<int> ProductTypeWeapons(const NRXCGame& game, const NRXCProductType& type, uint16_t layers,
                                    int typeFilter);

// The header figures over every offered weapon of the type (all forms):
// index 0 all layers, 1-6 layers 0-5.
struct NRXCProductTypeTotals {
  int32_t counts[7] = {};
  int32_t values[7] = {};
};
NRXCProductTypeTotals ProductTypeTotals(const NRXCGame& game, const NRXCProductType& type);

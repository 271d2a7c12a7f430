/*
 * Orders keyed items in place by a strict comparison of their keys that the caller picks.
 */
#include "game/state/keyed_item.h"

#include <utility>

bool CompareKeyedItemAscending(const NRXCKeyedItem& a, const NRXCKeyedItem& b) {
  return a.key < b.key;
}

bool CompareKeyedItemDescending(const NRXCKeyedItem& a, const NRXCKeyedItem& b) {
  return b.key < a.key;
}

void SortKeyedItems(std::vector<NRXCKeyedItem>& items,
                    bool (*compare)(const NRXCKeyedItem&, const NRXCKeyedItem&)) {
  const std::size_t n = items.size();
  for (std::size_t i = 0; i + 1 < n; ++i) {
    std::size_t chosen = i;
    // A tie moves the choice on: a, b, c with equal keys come out as c, a, b, which a stable sort
    // would not give.
    for (std::size_t k = i + 1; k < n; ++k)
      if (!compare(items[chosen], items[k])) chosen = k;
    if (chosen != i) std::swap(items[chosen], items[i]);
  }
}

#include "game/think/selection_order.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace {

// The scan for each position, the order every list must come out in.
void Reference(std::vector<std::pair<int, int>>& items, bool descending) {
  for (size_t i = 0; i < items.size(); ++i) {
    size_t pick = i;
    for (size_t j = i + 1; j < items.size(); ++j)
      if (descending ? items[j].first >= items[pick].first : items[j].first <= items[pick].first) pick = j;
    if (pick != i) std::swap(items[i], items[pick]);
  }
}

// Equal keys end in the order the swaps leave them, not in the order they
// were listed: long and short lists, few and many distinct keys, both ways.
TEST(SelectionOrder, PlacesEqualKeysAsTheSwapsOfTheScanDo) {
  struct Case {
    int size;
    int distinct;
  };
  const Case cases[] = {{0, 1}, {1, 1}, {23, 3}, {24, 3}, {25, 1}, {100, 2}, {300, 7}, {500, 500}, {1000, 40}};
  uint32_t x = 7;
  for (const Case& c : cases)
    for (bool descending : {false, true}) {
      std::vector<std::pair<int, int>> items;
      for (int i = 0; i < c.size; ++i) {
        x = x * 1103515245u + 12345u;
        items.push_back({static_cast<int>((x >> 16) % c.distinct) - c.distinct / 2, i});
      }
      std::vector<std::pair<int, int>> expected = items;
      Reference(expected, descending);
      SelectionOrder(items, [](const std::pair<int, int>& e) { return e.first; }, descending);
      EXPECT_EQ(items, expected) << c.size << " items, " << c.distinct << " keys, descending " << descending;
    }
}

}  // namespace

#include "game/think/selection_order.h"

#include <gtest/gtest.h>

#include <climits>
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

// Many random lists of every length up to 300 with two to five keys, so
// that nearly every pick is among ties: the item ids must come out in the
// scan's sequence exactly, ascending and descending, and the key values
// may be anything an int holds.
TEST(SelectionOrder, MatchesTheScanOnManyListsFullOfTies) {
  uint64_t x = 0x9E3779B97F4A7C15ull;
  auto next = [&x]() {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    return x;
  };
  const int extremes[] = {INT_MIN, -1, 0, 1, INT_MAX};
  for (int size = 0; size <= 300; ++size)
    for (int round = 0; round < 3; ++round) {
      const int distinct = 2 + static_cast<int>(next() % 4);
      std::vector<std::pair<int, int>> items;
      for (int i = 0; i < size; ++i) {
        const int k = static_cast<int>(next() % distinct);
        items.push_back({round == 2 ? extremes[k] : k * 3 - 4, i});
      }
      for (bool descending : {false, true}) {
        std::vector<std::pair<int, int>> expected = items;
        Reference(expected, descending);
        std::vector<std::pair<int, int>> got = items;
        SelectionOrder(got, [](const std::pair<int, int>& e) { return e.first; }, descending);
        ASSERT_EQ(got, expected) << size << " items, " << distinct << " keys, round " << round << ", descending "
                                 << descending;
      }
    }
}

// A key that sorts another list while the first is being sorted (the
// sorts share scratch space on a thread) leaves both orders intact.
TEST(SelectionOrder, AKeyThatSortsAgainKeepsBothOrders) {
  std::vector<std::pair<int, int>> outer, inner;
  for (int i = 0; i < 60; ++i) {
    outer.push_back({(i * 7) % 5, i});
    inner.push_back({(i * 11) % 3, i});
  }
  std::vector<std::pair<int, int>> expectedOuter = outer, expectedInner = inner;
  Reference(expectedOuter, false);
  Reference(expectedInner, true);
  bool sortedInner = false;
  SelectionOrder(
      outer,
      [&](const std::pair<int, int>& e) {
        if (!sortedInner) {
          sortedInner = true;
          SelectionOrder(inner, [](const std::pair<int, int>& f) { return f.first; }, true);
        }
        return e.first;
      },
      false);
  EXPECT_EQ(outer, expectedOuter);
  EXPECT_EQ(inner, expectedInner);
}

}  // namespace

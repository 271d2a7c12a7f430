/*
 * Pins the exact order SortKeyedItems produces, including ties and an empty list.
 */
#include "game/state/keyed_item.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(KeyedItems, KeyedSortPutsTheLastOfEqualKeysFirst) {
  std::vector<NRXCKeyedItem> items = {{1, 5}, {2, 3}, {3, 5}, {4, 0xFFFFFFFFu}, {5, 3}, {6, 1}};
  SortKeyedItems(items, CompareKeyedItemAscending);
  std::vector<uint16_t> order;
  for (const auto& i : items) order.push_back(i.item);
  // Ties follow no input order: item 5 precedes 2, yet 1 precedes 3. Key 0xFFFFFFFF comes last, so
  // keys compare as unsigned.
  EXPECT_EQ(order, (std::vector<uint16_t>{6, 5, 2, 1, 3, 4}));
  SortKeyedItems(items, CompareKeyedItemDescending);
  EXPECT_EQ(items[0].item, 4);
  EXPECT_EQ(items.back().item, 6);
  std::vector<NRXCKeyedItem> none;
  SortKeyedItems(none, CompareKeyedItemAscending);
}

}  // namespace

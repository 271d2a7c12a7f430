// Item and key of the computer player's and the campaign's sorted lists.
#pragma once
#include <cstdint>
#include <vector>

#pragma pack(push, 1)
struct NRXCKeyedItem {
  uint16_t item;
  uint32_t key;
};
#pragma pack(pop)
static_assert(sizeof(NRXCKeyedItem) == 6);

bool CompareKeyedItemAscending(const NRXCKeyedItem& a, const NRXCKeyedItem& b);
bool CompareKeyedItemDescending(const NRXCKeyedItem& a, const NRXCKeyedItem& b);
// Selection sort: among equal keys the last of the remaining range comes
// first, as the computer player's lists expect.
void SortKeyedItems(std::vector<NRXCKeyedItem>& items,
                    bool (*compare)(const NRXCKeyedItem&, const NRXCKeyedItem&));

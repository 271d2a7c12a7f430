/*
 * Collects the hits of block scans and puts them in order. Scans add entries, then sort by value
 * or id, and may shuffle entries that share an id so that equal candidates don't come out in a
 * fixed order.
 */
#include "game/think/block_hit_list.h"

#include <utility>

#include "game/state/game.h"
#include "game/think/think_constants.h"

using namespace nrxc;

NRXCBlockHitList::NRXCBlockHitList() { items_.reserve(kWalkerCapacity); }

void NRXCBlockHitList::Add(int col, int row, int value, int id) {
  // Requests room in fixed steps before the push. Growth may move the entries, so references to
  // them don't survive an Add.
  if (items_.size() == items_.capacity()) items_.reserve(items_.capacity() + kWalkerGrowth);
  items_.push_back({NRXCBlockHit::Pack(col, row), value, id, 0});
}

template <class Key>
void NRXCBlockHitList::SelectionSort(Key key) {
  for (size_t p = 0; p + 1 < items_.size(); ++p) {
    size_t choice = p;
    for (size_t j = p + 1; j < items_.size(); ++j)
      if (key(items_[j]) <= key(items_[choice])) choice = j;
    if (choice != p) std::swap(items_[p], items_[choice]);
  }
}

void NRXCBlockHitList::SortByValue() {
  SelectionSort([](const NRXCBlockHit& h) { return h.value; });
}

void NRXCBlockHitList::SortById() {
  SelectionSort([](const NRXCBlockHit& h) { return h.id; });
}

// Only neighbouring entries are compared, so equal ids must already stand together.
void NRXCBlockHitList::ShuffleTies(NRXCGame& game) {
  size_t start = 0;
  while (start < items_.size()) {
    size_t end = start + 1;
    while (end < items_.size() && items_[end].id == items_[start].id) ++end;
    const int j = static_cast<int>(end - start);
    if (j > 1)
      for (int l = 0; l < j; ++l) {
        // A draw is made even if it picks the same place, so a run of 3 uses three random numbers.
        const int r = game.Random(0, j - 1);
        if (r != l) std::swap(items_[start + l], items_[start + r]);
      }
    start = end;
  }
}

// The computer player's sort: a selection sort that, for each position in
// turn, takes the smallest remaining key (the largest when descending),
// among equal keys the one standing last, and swaps it into place. Its
// order among equal keys follows from those swaps, so it is reproduced
// exactly; long lists are sorted in n log n by following the swaps with an
// ordered set instead of scanning the rest of the list for each position.
#pragma once
#include <cstddef>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

template <class T, class Key>
void SelectionOrder(std::vector<T>& items, Key key, bool descending) {
  const size_t n = items.size();
  if (n < 24) {
    for (size_t i = 0; i < n; ++i) {
      size_t pick = i;
      for (size_t j = i + 1; j < n; ++j) {
        const bool take = descending ? key(items[j]) >= key(items[pick]) : key(items[j]) <= key(items[pick]);
        if (take) pick = j;
      }
      if (pick != i) std::swap(items[i], items[pick]);
    }
    return;
  }
  // (key, position) of every item not yet placed, first the one the scan
  // would pick: the extreme key, then the later position.
  using Entry = std::pair<int64_t, size_t>;
  auto before = [descending](const Entry& a, const Entry& b) {
    if (a.first != b.first) return descending ? a.first > b.first : a.first < b.first;
    return a.second > b.second;
  };
  std::set<Entry, decltype(before)> rest(before);
  std::vector<int64_t> keys(n);
  for (size_t i = 0; i < n; ++i) {
    keys[i] = static_cast<int64_t>(key(items[i]));
    rest.insert({keys[i], i});
  }
  for (size_t i = 0; i < n; ++i) {
    const size_t pick = rest.begin()->second;
    rest.erase(rest.begin());
    if (pick == i) continue;
    // The item at i moves to where the picked one stood.
    rest.erase({keys[i], i});
    rest.insert({keys[i], pick});
    std::swap(items[i], items[pick]);
    std::swap(keys[i], keys[pick]);
  }
}

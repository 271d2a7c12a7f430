// The computer player's sort: a selection sort that, for each position in
// turn, takes the smallest remaining key (the largest when descending),
// among equal keys the one standing last, and swaps it into place. Its
// order among equal keys follows from those swaps, so it is reproduced
// exactly; long lists are sorted in n log n by following the swaps with an
// indexed binary heap instead of scanning the rest of the list for each
// position.
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

namespace selection_order_detail {

// Scratch arrays kept between sorts so that a sort allocates nothing once
// they have grown to the longest list seen on the thread.
struct Scratch {
  std::vector<uint64_t> heap;   // ranks of the positions not yet placed, best first at 0
  std::vector<uint32_t> where;  // by position: its index in heap
  bool busy = false;
};

inline Scratch& ThreadScratch() {
  thread_local Scratch s;
  return s;
}

// A position's rank: the key in the high half, turned so that the key the
// scan prefers ranks higher, and the position in the low half, so that
// between equal keys the later position ranks higher. Ranks are distinct
// and the highest is the position the scan would pick.
inline uint64_t KeyRank(int32_t key, bool descending) {
  const uint32_t k = static_cast<uint32_t>(key) ^ 0x80000000u;  // order-preserving
  return static_cast<uint64_t>(descending ? k : ~k) << 32;
}
inline uint32_t PositionOf(uint64_t rank) { return static_cast<uint32_t>(rank); }

// A max-heap of ranks that knows where each position's rank stands.
class RankHeap {
 public:
  RankHeap(uint64_t* heap, uint32_t* where) : heap_(heap), where_(where) {}

  // heap_[0, n) holds the ranks of positions 0 to n - 1 in position order.
  void Build(uint32_t n) {
    size_ = n;
    for (uint32_t i = 0; i < n; ++i) where_[i] = i;
    for (uint32_t i = n / 2; i-- > 0;) SiftDown(i);
  }

  uint32_t PopBest() {
    const uint32_t best = PositionOf(heap_[0]);
    --size_;
    if (size_ > 0) {
      Place(0, heap_[size_]);
      SiftDown(0);
    }
    return best;
  }

  // The rank of position `from` now stands for position `to`, a later one,
  // with the same key: it can only rise.
  void MoveLater(uint32_t from, uint32_t to) {
    const uint32_t i = where_[from];
    Place(i, (heap_[i] & ~uint64_t{0xFFFFFFFF}) | to);
    SiftUp(i);
  }

 private:
  void Place(uint32_t i, uint64_t rank) {
    heap_[i] = rank;
    where_[PositionOf(rank)] = i;
  }

  void SiftUp(uint32_t i) {
    const uint64_t rank = heap_[i];
    while (i > 0) {
      const uint32_t parent = (i - 1) / 2;
      if (heap_[parent] > rank) break;
      Place(i, heap_[parent]);
      i = parent;
    }
    Place(i, rank);
  }

  void SiftDown(uint32_t i) {
    const uint64_t rank = heap_[i];
    for (;;) {
      uint32_t child = 2 * i + 1;
      if (child >= size_) break;
      if (child + 1 < size_ && heap_[child + 1] > heap_[child]) ++child;
      if (heap_[child] < rank) break;
      Place(i, heap_[child]);
      i = child;
    }
    Place(i, rank);
  }

  uint64_t* heap_;
  uint32_t* where_;
  uint32_t size_ = 0;
};

}  // namespace selection_order_detail

template <class T, class Key>
void SelectionOrder(std::vector<T>& items, Key key, bool descending) {
  using KeyType = std::decay_t<decltype(key(items[0]))>;
  static_assert(std::is_integral_v<KeyType> && sizeof(KeyType) <= 4 &&
                    (std::is_signed_v<KeyType> || sizeof(KeyType) < 4),
                "keys must fit in 32 signed bits");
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
  using namespace selection_order_detail;
  Scratch& shared = ThreadScratch();
  // A key that sorts again on this thread gets arrays of its own.
  Scratch own;
  Scratch& s = shared.busy ? own : shared;
  struct Hold {
    Scratch& s;
    explicit Hold(Scratch& x) : s(x) { s.busy = true; }
    ~Hold() { s.busy = false; }
  } hold(s);
  if (s.heap.size() < n) {
    s.heap.resize(n);
    s.where.resize(n);
  }
  for (size_t i = 0; i < n; ++i)
    s.heap[i] = KeyRank(static_cast<int32_t>(key(items[i])), descending) | static_cast<uint32_t>(i);
  RankHeap rest(s.heap.data(), s.where.data());
  rest.Build(static_cast<uint32_t>(n));
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t pick = rest.PopBest();
    if (pick == i) continue;
    // The item at i moves to where the picked one stood.
    rest.MoveLater(i, pick);
    std::swap(items[i], items[pick]);
  }
}

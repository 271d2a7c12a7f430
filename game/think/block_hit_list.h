// The result list of the block walkers: 16-byte entries {position (row in
// the high 16 bits, column in the low), value, id, reserved}, room for ten at
// first, growing by ten.
#pragma once
#include <cstdint>
#include <vector>

class NRXCGame;

struct NRXCBlockHit {
  int32_t position = 0;
  int32_t value = 0;
  int32_t id = 0;
  int32_t reserved = 0;
  int col() const { return position & 0xFFFF; }
  int row() const { return (position >> 16) & 0xFFFF; }
  static int32_t Pack(int col, int row) { return static_cast<int32_t>((row << 16) | (col & 0xFFFF)); }
};

class NRXCBlockHitList {
 public:
  NRXCBlockHitList();
  void Add(int col, int row, int value, int id);
  int Count() const { return static_cast<int>(items_.size()); }
  int Capacity() const { return static_cast<int>(items_.capacity()); }
  const NRXCBlockHit& operator[](int i) const { return items_[i]; }
  NRXCBlockHit& operator[](int i) { return items_[i]; }
  std::vector<NRXCBlockHit>& Items() { return items_; }
  const std::vector<NRXCBlockHit>& Items() const { return items_; }
  void Clear() { items_.clear(); }

  // Selection sorts taking the smallest remaining key at each place; among
  // equal keys the later entry comes first.
  void SortByValue();
  void SortById();
  // Every run of entries with equal id gets a random order from the game's
  // pool: for each place l of a run of j entries, r = Random(0, j - 1), and
  // places l and r swap when they differ.
  void ShuffleTies(NRXCGame& game);

 private:
  template <class Key>
  void SelectionSort(Key key);
  std::vector<NRXCBlockHit> items_;
};

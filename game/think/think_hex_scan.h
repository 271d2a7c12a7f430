// The common base of the computer player's hex-scan collectors: a ring walk
// around a centre that tests each hex for one purpose, scores it and keeps
// it in a list that the end hook sorts or picks from. Most carry the
// scanning troop's movement range and test its reach cost first.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "game/rules/hex_visitor.h"

class NRXCMoveRange;
class NRXCTroop;
struct NRXCWeapon;

class NRXCThinkHexScan : public NRXCHexVisitor {
 public:
  // reach = the troop's move points.
  NRXCThinkHexScan(NRXCGame& game, int side, int troop, NRXCMoveRange* range);
  // An own range placed at (col, row) instead of the troop's hex, with reach
  // as its limit.
  NRXCThinkHexScan(NRXCGame& game, int side, int troop, int col, int row, int reach);
  // reach = the given value, or the move points when -1.
  NRXCThinkHexScan(NRXCGame& game, int side, int troop, int reach, NRXCMoveRange* range);
  ~NRXCThinkHexScan() override;

  // Ring walk around the troop's hex with radius = reach.
  int RunFromTroop();

  // The collected items {position, score, id}: room for ten at first,
  // growing by ten, earlier items kept in order. (The room is counted so;
  // the storage itself grows as a vector does, so that a list of thousands
  // of hexes is not copied again every ten.)
  int Count() const { return static_cast<int>(items_.size()); }
  int Capacity() const { return capacity_; }
  const NRXCHexVisitResult& Item(int i) const { return items_[i]; }
  const std::vector<NRXCHexVisitResult>& Items() const { return items_; }
  void FreeItems() {
    std::vector<NRXCHexVisitResult>().swap(items_);
    capacity_ = 0;
  }

  // Sorts and end hooks shared by the members.
  void SortByScore();
  void SortByScoreDescending();
  void SortBySecondValue();
  void SortAndShuffleTies(bool descending);
  void SortAndSwapSome();
  void ShuffleAll();
  // With items: the position of a random one becomes the result hex.
  void PickRandom();

  // The capital distance of the scan's side and movement type; -1
  // unreachable.
  int CapitalDistance(int col, int row, int moveType = -1) const;
  int Cost(int col, int row) const;

  bool ownsRange = false;
  int side = 0;
  int troop = 0;
  NRXCTroop* troopRecord = nullptr;
  const NRXCWeapon* weaponRecord = nullptr;
  int reach = 0;
  int capitalSide = 0;
  int capitalMoveType = 0;
  NRXCMoveRange* range = nullptr;
  // The hex chosen by the members that pick one (-1 = none).
  int resultCol = -1;
  int resultRow = -1;

 protected:
  void Add(int col, int row, int score, int id);
  void ClearItems() { items_.clear(); }
  void SwapItems(int a, int b);
  std::vector<NRXCHexVisitResult>& MutableItems() { return items_; }

 private:
  void Init(int side, int troop);
  void MakeRange(NRXCMoveRange* given, bool atHex, int col, int row);
  template <class Key>
  void SelectionSort(Key key, bool descending);

  std::unique_ptr<NRXCMoveRange> ownRange_;
  std::vector<NRXCHexVisitResult> items_;
  int capacity_ = 0;
};

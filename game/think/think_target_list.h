// The buildings a computer side aims at on its way to its target side, in
// the order it should take them: balanced between the two centres, nearest
// first, and the target side's own buildings.
#pragma once
#include <cstdint>
#include <vector>

class NRXCGame;

class NRXCThinkTargetList {
 public:
  struct Candidate {
    uint16_t building = 0;
    int32_t key = 0;
  };

  // Clears the lists, then orders the buildings toward the side's target
  // side; a target side out of reach leaves the order empty.
  void Build(NRXCGame& game, int side);
  // Appends the ordered buildings (0-based indexes) in order:
  // mode 0 all; 1 unowned ones in territory of nobody, the side or the
  // civilians; 2 those not in hostile territory.
  void CollectOrdered(const NRXCGame& game, std::vector<int>* out, int mode) const;

  int Side() const { return side_; }
  int OrderCount() const { return static_cast<int>(order_.size()); }
  // Ordered building numbers, 1-based, in order.
  const std::vector<uint16_t>& Order() const { return order_; }
  // Place of building i in the order (1-based), 0 when not ordered.
  int PlaceOf(int building) const;

  const std::vector<Candidate>& BalanceList() const { return balance_; }
  const std::vector<Candidate>& DistanceList() const { return distance_; }
  const std::vector<Candidate>& HostileList() const { return hostile_; }

  // The selection sort of the lists: the extreme key at each place, the
  // later entry among equal keys.
  static void SortCandidates(std::vector<Candidate>& list, bool descending);

 private:
  void Clear(int buildingCount);
  void CollectCandidates(const NRXCGame& game, int target, const class NRXCMoveRange& a,
                         const class NRXCMoveRange& b, int limit);
  void MakeOrder(const NRXCGame& game);
  bool TakeFrom(const NRXCGame& game, std::vector<Candidate>& list);
  bool MayTake(const NRXCGame& game, int building) const;
  void OrderBuilding(const NRXCGame& game, int building);

  int side_ = -1;
  std::vector<uint16_t> place_;
  std::vector<uint16_t> order_;
  int count35_ = 0;
  int count37_ = 0;
  std::vector<Candidate> balance_;
  std::vector<Candidate> distance_;
  std::vector<Candidate> hostile_;
};

// The group step of a computer side: the buildings its area map wants taken
// go to the capture-capable troops that reach them soonest, as posts.
#pragma once
#include <cstdint>
#include <vector>

class NRXCGame;

class NRXCThinkGroup {
 public:
  static constexpr int kAssignments = 12;
  struct Assignment {
    uint16_t building = 0;  // number + 1; 0 = free slot
    uint16_t turns = 0;
    uint16_t cost = 0;
  };
  struct Candidate {
    uint16_t troop = 0;
    Assignment assignments[kAssignments];
    // On one candidate entry.
    void AddAssignment(int building, int turns, int cost);
    bool FindAssignment(int building, int* turns, int* cost) const;
  };

  NRXCThinkGroup(NRXCGame& game, int side, int level);
  void Run();

  int side;
  int targetSide;
  int level;
  std::vector<Candidate> candidates;
  int candidateCount = 0;
  std::vector<uint8_t> claimed;

 private:
  bool IsCandidate(int troop) const;
  NRXCGame& game_;
};

// When a leader moved, its escorts and riders step along next to its end hex.
class NRXCThinkFollowerMove {
 public:
  NRXCThinkFollowerMove(NRXCGame& game, int side, int leader, int targetCol, int targetRow, int endCol, int endRow);
  void Run();

  int side, leader;
  int targetCol, targetRow;
  int endCol, endRow;

 private:
  NRXCGame& game_;
};

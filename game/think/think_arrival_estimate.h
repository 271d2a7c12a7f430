// How many turns a computer troop needs to reach a building: alone, or with
// the own carrier that is coming to pick it up.
#pragma once
#include <memory>

class NRXCGame;
class NRXCMoveRange;

class NRXCThinkArrivalEstimate {
 public:
  NRXCThinkArrivalEstimate(NRXCGame& game, int side, int troop);
  ~NRXCThinkArrivalEstimate();

  // building: 0-based. False when the troop can get there neither alone nor
  // carried.
  bool Estimate(int building, int* turns, int* cost);

  int side;
  int troop;
  std::unique_ptr<NRXCMoveRange> troopRange;
  std::unique_ptr<NRXCMoveRange> carrierRange;
  // Index + 1 of the carrier coming for the troop, 0 when none.
  int carrier = 0;

 private:
  NRXCGame& game_;
};

// Index + 1 of the first own troop holding the pick-up order for the troop
// that already carries it (at any depth) or has room for its living units;
// 0 when none.
int FindPickUpCarrierFor(const NRXCGame& game, int side, int troop);

// A troop's range from (col, row) over its fuel, with the computer's usual
// options; destinations are marked.
std::unique_ptr<NRXCMoveRange> MakeThinkFuelRange(NRXCGame& game, int side, int troop, int col, int row, bool marks,
                                                  bool safe, bool knownArea, bool avoidMines);

// Turns of a route cost for a troop's pack move value, -1 when it cannot
// move at all.
int ThinkTurnsFor(const NRXCGame& game, int side, int troop, int cost);

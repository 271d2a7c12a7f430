// Before some actions a ground troop checks the own buildings it reaches
// this turn: one that an enemy capture-capable troop is near gets the troop
// instead.
#pragma once

class NRXCGame;
class NRXCMoveRange;

class NRXCThinkGuardStep {
 public:
  NRXCThinkGuardStep(NRXCGame& game, int side, int troop, NRXCMoveRange* range);
  // True when the troop stepped onto a threatened building and is done.
  bool Run();
  // A visible enemy capture-capable ground troop within 4 of the hex.
  bool IsThreatened(int col, int row) const;

  int side;
  int troop;
  NRXCMoveRange* range;

 private:
  NRXCGame& game_;
};

// The meeting of a troop with the carrier coming for it: where the carrier
// picks it up, where it sets it down near the building, and the turns of it.
#pragma once

class NRXCGame;
class NRXCMoveRange;

class NRXCThinkRendezvous {
 public:
  NRXCThinkRendezvous(NRXCGame& game, int carrierSide, int carrier, int side, int troop, int building,
                      NRXCMoveRange* carrierRange, NRXCMoveRange* troopRange);
  void Compute();

  int carrierSide, carrier;
  int side, troop;
  int building;
  NRXCMoveRange* carrierRange;
  NRXCMoveRange* troopRange;
  int turns = -1;
  int cost = -1;
  int dropCol = -1, dropRow = -1;
  int pickCol = -1, pickRow = -1;

 private:
  NRXCGame& game_;
};

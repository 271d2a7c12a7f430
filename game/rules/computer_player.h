// The computer player as the phase thread meets it. The game is given one
// (NRXCGame::SetComputerPlayer) by whoever makes the game for play; the
// computer player's own code implements it.
#pragma once

class NRXCGame;

class NRXCComputerPlayer {
 public:
  // Plays side's action phase to its end; 1 when the game was told to stop
  // meanwhile, else 0.
  virtual int PlayTurn(NRXCGame& game, int side) = 0;
  // Plays side's production phase; 1 when the game was told to stop.
  virtual int PlayProduction(NRXCGame& game, int side) = 0;
  // Brings the computer's picture of the map up to date for side, as every
  // side's action and production phase begins.
  virtual void FollowPhase(NRXCGame& game, int side) = 0;

 protected:
  ~NRXCComputerPlayer() = default;
};

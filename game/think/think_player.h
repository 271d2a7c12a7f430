// The computer player the program gives its game (NRXCGame::SetComputerPlayer):
// its turns, its production and the area map the game keeps for it.
#pragma once
#include "game/rules/computer_player.h"

class NRXCThinkPlayer final : public NRXCComputerPlayer {
 public:
  int PlayTurn(NRXCGame& game, int side) override;
  int PlayProduction(NRXCGame& game, int side) override;
  void FollowPhase(NRXCGame& game, int side) override;
};

// The one computer player of a run; it keeps no state of its own.
NRXCComputerPlayer& ThinkPlayer();

// The computer player's turn and production: result 0 normal; 1-4
// (production 1-2) interrupted. The stop of the game is the computer's stop
// flag.
int RunComputerTurn(NRXCGame& game, int side);
int RunComputerProduction(NRXCGame& game, int side);

#include "game/think/think_player.h"

#include "game/state/game.h"
#include "game/think/think_actions.h"
#include "game/think/think_area_map.h"
#include "game/think/think_product.h"
#include "game/think/think_turn.h"

int RunComputerTurn(NRXCGame& game, int side) {
  // The capital distances are measured on the map as it is now.
  game.DropCapitalDistances();
  if (game.IsStopped()) return 1;
  RegisterThinkActionClasses();
  // The area map first: the side's known hexes, strengths and targets.
  return RunThinkTurn(game, side);
}

int RunComputerProduction(NRXCGame& game, int side) {
  game.DropCapitalDistances();
  if (game.IsStopped()) return 1;
  NRXCThinkProduct(game, side).Run();
  return game.IsStopped() ? 1 : 0;
}

int NRXCThinkPlayer::PlayTurn(NRXCGame& game, int side) { return RunComputerTurn(game, side); }

int NRXCThinkPlayer::PlayProduction(NRXCGame& game, int side) { return RunComputerProduction(game, side); }

void NRXCThinkPlayer::FollowPhase(NRXCGame& game, int side) {
  if (NRXCThinkAreaMap* area = game.GetAreaMap()) area->Update(game, side);
}

NRXCComputerPlayer& ThinkPlayer() {
  static NRXCThinkPlayer player;
  return player;
}

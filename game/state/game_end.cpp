// The end of a game as the main window asks for it.
#include "game/state/game.h"

void NRXCGame::EndGame() {
  StopAndJoinPhaseThread();
  gameRunning = 0;
  humanWaiting = 0;
  actionBusy = 0;
  attackBusy = 0;
  computerThinking = 0;
  autoPlay = 0;
  battleShowing = 0;
  battleStopRequest = 0;
  battleQuitRequest = 0;
  searchLayerMask = 0xFF;
  troopLayerMask = 0xFF;
}

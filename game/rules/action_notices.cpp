#include "game/rules/action_notices.h"

#include "classlib/event.h"
#include "classlib/thread.h"
#include "game/state/game.h"

namespace {
constexpr DWORD kAnswerSliceMs = 100;
}

bool IsGameStopping(const NRXCGame& game) {
  const ktCThread* t = game.GetPhaseThread();
  return t && t->StopRequested();
}

bool WaitForAnswer(NRXCGame& game, ktCEvent& answered) {
  for (;;) {
    if (answered.Wait(kAnswerSliceMs) == WAIT_OBJECT_0) return true;
    if (IsGameStopping(game)) return false;
  }
}

void ShowEventNotice(NRXCGame& game, int code, int value1, int value2) {
  if (game.showEventNotice) game.showEventNotice(game, code, value1, value2);
}

void ShowTroopLevelChange(NRXCGame&, int, int, int, int, int, int, int) {}

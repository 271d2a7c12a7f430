/*
 * Passes notices to the game's view, and turns a posted window message into a blocking question
 * answered through a pooled event.
 */
#include "game/rules/action_notices.h"

#include "classlib/app.h"
#include "classlib/event.h"
#include "classlib/window.h"
#include "game/rules/game_view.h"
#include "game/state/game.h"

void ShowEventNotice(NRXCGame& game, int code, int value1, int value2) {
  game.View().ShowEventNotice(code, value1, value2);
}

bool AskMainWindow(NRXCGame& game, UINT message, void* record) {
  const HWND main = theApp.mainWindow ? theApp.mainWindow->GetHandle() : nullptr;
  if (!main) return false;
  ktCEvent* answered = game.TakeRequestEvent();
  PostMessageA(main, message, reinterpret_cast<WPARAM>(record), reinterpret_cast<LPARAM>(answered));
  // The main window's own thread must not wait here, as it could then never handle the posted
  // message.
  return game.WaitRequestEvent(answered);
}

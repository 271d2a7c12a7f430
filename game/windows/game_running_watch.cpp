/*
 * Lets a modal dialog end itself through a window timer: Start sets it, and the dialog hands its
 * messages to Answer, or to AnswerPictureDialog, which passes on only what the picture handling
 * leaves unanswered.
 */
#include "game/windows/game_running_watch.h"

#include "classlib/window.h"
#include "game/controls/picture_window_support.h"
#include "game/state/game.h"

namespace game_running_watch {

void Start(HWND dialog) { SetTimer(dialog, kTimer, kPeriodMs, nullptr); }

int Answer(ktCWindow& dialog, ktCMessage* msg, const NRXCGame* game, const char* placement,
           const std::function<void(int)>& end) {
  switch (msg->message) {
    case WM_TIMER:
      if (msg->wParam != kTimer) return -1;
      // Without a game the tick is answered but ends nothing. The timer runs on until WM_DESTROY,
      // so the end function may be called more than once.
      if (game && !game->gameRunning.load()) end(0);
      return 1;
    case WM_DESTROY:
      KillTimer(dialog.GetHandle(), kTimer);
      if (placement) dialog.SavePlacement(placement);
      return 0;
    default:
      return -1;
  }
}

int AnswerPictureDialog(ktCWindow& dialog, ktCMessage* msg, HBITMAP picture, const NRXCGame* game,
                        const char* placement, const std::function<void(int)>& end) {
  if (const int answered = AnswerPictureDialogMessage(
          dialog, msg, picture, end, {.dragByAnyPoint = false, .endOnChildRightClick = false, .transparentButtons = false});
      answered >= 0)
    return answered;
  return Answer(dialog, msg, game, placement, end);
}

}  // namespace game_running_watch

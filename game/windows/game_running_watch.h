// The watch of the modal game-play dialogs: a 100 ms window timer checks
// the game-running flag and ends the dialog with 0 once the game no longer
// runs under it, so that a phase thread waiting on the dialog goes on.
#pragma once
#include <functional>

#include "windows.h"

class ktCWindow;
struct ktCMessage;
class NRXCGame;

namespace game_running_watch {

inline constexpr UINT_PTR kTimer = 1;
inline constexpr UINT kPeriodMs = 100;

void Start(HWND dialog);

// The watch's tick (with a game that no longer runs, `end` (0)) and, when
// the dialog goes, the watch stopped and the dialog's placement saved under
// `placement` (nothing saved when null). WM_DESTROY is answered 0, so that
// the library's own handling follows; -1 for any other message.
int Answer(ktCWindow& dialog, ktCMessage* msg, const NRXCGame* game, const char* placement,
           const std::function<void(int)>& end);

// The watched picture dialogs of play (the pack choice, merge and split):
// their picture as AnswerPictureDialogMessage answers it, dragged by their
// caption only, the close box and a right click on the dialog itself ending
// them, then the watch as above.
int AnswerPictureDialog(ktCWindow& dialog, ktCMessage* msg, HBITMAP picture, const NRXCGame* game,
                        const char* placement, const std::function<void(int)>& end);

}  // namespace game_running_watch

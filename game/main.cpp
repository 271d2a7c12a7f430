// wargame's run function: the game object with its master data and
// settings, then, until the game's own main window takes it over, a
// captioned main window and the message loop until it is closed.
#include "classlib/app.h"
#include "classlib/error.h"
#include "classlib/program_start.h"
#include "game/mainwin/main_window_resources.h"
#include "game/state/game.h"

void ktCApp::Run() {
  if (!ProgramHasDisplay("wargame: no display to show the game on (set DISPLAY).\n")) {
    exitCode = 1;
    return;
  }

  // The game object is the application's data object before it is
  // initialised: a failed start leaves it to the application's end, which
  // writes no settings for it.
  auto* game = new NRXCGame;
  SetDataObject(game);
  try {
    game->Init();
  } catch (ktCError* error) {
    // A missing master-data file has shown its own message; no window is
    // made and the program ends normally.
    ktCError::ShowAndDelete(error);
    return;
  }

  LoadAccelerators(MAKEINTRESOURCEA(nrxc::kMainAccelerators));
  const int menu = game->simpleMode ? nrxc::kMenuSimpleMode : nrxc::kMenuNormalMode;
  RunPlainMainWindow(*this, "VH2005QP_MAINWINDOW_CNAME", "wargame", MAKEINTRESOURCEA(menu));
}

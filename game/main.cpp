// wargame's run function: the display check, then the game program's run.
#include "classlib/app.h"
#include "classlib/program_start.h"
#include "game/mainwin/game_application.h"
#include "game/mainwin/main_window.h"

void ktCApp::Run() {
  if (!ProgramHasDisplay("wargame: no display to show the game on (set DISPLAY).\n")) {
    exitCode = 1;
    return;
  }
  if (AnotherCopyRuns("wargame", NRXCMainWindow::kClassName)) return;
  RunGameApplication(*this);
}

// wargame's run function: the game object with its master data and
// settings, then, until the game's own main window takes it over, a
// captioned main window and the message loop until it is closed.
#include <cstdio>
#include <cstdlib>

#include "classlib/app.h"
#include "classlib/error.h"
#include "classlib/window.h"
#include "game/state/game.h"

void ktCApp::Run() {
  const char* headless = std::getenv("WG_HEADLESS");
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (!(headless && *headless == '1') && !(x11 && *x11) && !(wayland && *wayland)) {
    // Nothing could be seen or closed: a loop would only hang.
    std::fputs("wargame: no display to show the game on (set DISPLAY).\n", stderr);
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
    error->Show(nullptr, nullptr);
    delete error;
    return;
  }

  auto* main = new ktCFrameWindow("VH2005QP_MAINWINDOW_CNAME");
  main->title = "wargame";
  if (!main->Create()) {
    delete main;
    exitCode = 1;
    return;
  }
  mainWindow = main;
  ShowWindow(main->GetHandle(), showCommand);
  UpdateWindow(main->GetHandle());
  MessageLoop();
}

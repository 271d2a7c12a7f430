// weaponbook's run function until the viewer's own main window takes it over: a
// captioned main window and the message loop until it is closed.
#include <cstdio>
#include <cstdlib>

#include "classlib/app.h"
#include "classlib/window.h"

void ktCApp::Run() {
  const char* headless = std::getenv("WG_HEADLESS");
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (!(headless && *headless == '1') && !(x11 && *x11) && !(wayland && *wayland)) {
    // Nothing could be seen or closed: a loop would only hang.
    std::fputs("weaponbook: no display to show the viewer on (set DISPLAY).\n", stderr);
    exitCode = 1;
    return;
  }
  auto* main = new ktCFrameWindow("DO2005DU_MAINWINDOW_QP_CNAME");
  main->title = "weaponbook";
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

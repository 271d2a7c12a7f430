#include "classlib/program_start.h"

#include <cstdio>
#include <cstdlib>

#include "classlib/app.h"
#include "classlib/window.h"

bool ProgramHasDisplay(const char* complaint) {
  const char* headless = std::getenv("WG_HEADLESS");
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((headless && *headless == '1') || (x11 && *x11) || (wayland && *wayland)) return true;
  std::fputs(complaint, stderr);
  return false;
}

void RunPlainMainWindow(ktCApp& app, const char* className, const char* title, const char* menuName) {
  auto* main = new ktCFrameWindow(className);
  main->title = title;
  if (!main->Create()) {
    delete main;
    app.exitCode = 1;
    return;
  }
  app.mainWindow = main;
  if (HMENU menu = LoadMenuA(app.instance, menuName)) SetMenu(main->GetHandle(), menu);
  ShowWindow(main->GetHandle(), app.showCommand);
  UpdateWindow(main->GetHandle());
  app.MessageLoop();
}

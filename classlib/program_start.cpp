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

bool AnotherCopyRuns(const char* program, const char* mutexName) {
  char lock[MAX_PATH * 2] = {};
  if (!WgMutexHeldByAnotherProcess(mutexName, lock, sizeof lock)) return false;
  std::fprintf(stderr, "%s: already running (another process holds the lock %s); only one copy runs at a time.\n",
               program, lock);
  return true;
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

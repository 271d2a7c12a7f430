#include "weaponbook/viewer_application.h"

#include <cstdio>

#include "classlib/app.h"
#include "classlib/error.h"
#include "classlib/program_start.h"
#include "game/mainwin/directx_version.h"
#include "game/mainwin/game_application.h"
#include "weaponbook/book_data.h"
#include "weaponbook/main_window.h"
#include "weaponbook/viewer_constants.h"
#include "win/commctrl.h"

bool BringRunningViewerForward() {
  // A copy in another process shows its own desktop: say so and end.
  if (AnotherCopyRuns("weaponbook", nrxwb::kMainWindowClass)) return true;
  HANDLE running = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, nrxwb::kMainWindowClass);
  if (!running) return false;
  ReleaseMutex(running);
  CloseHandle(running);
  if (HWND window = FindWindowA(nrxwb::kMainWindowClass, nullptr)) {
    SetForegroundWindow(window);
  } else {
    // The running viewer shows its own desktop: it cannot be brought
    // forward from here, so say why nothing opens.
    std::fputs("weaponbook: the weapon book is already running.\n", stderr);
  }
  return true;
}

void RunViewerApplication(ktCApp& app) {
  InitCommonControls();
  auto* data = new NRXWBCBookData;
  app.SetDataObject(data);
  try {
    data->Init();
  } catch (ktCError* error) {
    ktCError::Take(error);
    // Every loader has shown its own message.
    app.SetDataObject(nullptr);
    return;
  }

  DWORD version = 0, platform = 0;
  GetDirectXVersion(&version, &platform);
  if (!CheckDirectXVersion(version) || BringRunningViewerForward()) {
    app.SetDataObject(nullptr);
    return;
  }
  HANDLE instance = CreateMutexA(nullptr, FALSE, nrxwb::kMainWindowClass);
  if (!CheckScreenSize(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN))) {
    app.SetDataObject(nullptr);
    if (instance) CloseHandle(instance);
    return;
  }

  auto* main = new NRXWBCMainWindow;
  app.mainWindow = main;
  if (!main->Create()) {
    app.mainWindow = nullptr;
    if (!main->GetHandle()) delete main;
    app.SetDataObject(nullptr);
    if (instance) CloseHandle(instance);
    return;
  }
  try {
    app.MessageLoop();
  } catch (ktCError* error) {
    const ktCErrorPtr owned = ktCError::Take(error);
    error->Show(nullptr, nullptr);
    app.SetDataObject(nullptr);
  }
  if (instance) CloseHandle(instance);
}

/*
 * Runs the program from start to end: it gives way to an instance already running, prepares the
 * game object, checks DirectX and the screen, then opens the main window and pumps its messages.
 * Each step rests on the one before, so the game is initialised before its production list and
 * unit data are built, and the window comes after both. The application object holds the game and
 * the main window. The single-instance mutex is closed before a requested restart, so that the new
 * process does not find it and give way.
 */
#include "game/mainwin/game_application.h"

#include <string>

#include "classlib/app.h"
#include "classlib/error.h"
#include "game/liveclash/live_clash_unit_data.h"
#include "game/mainwin/directx_version.h"
#include "game/mainwin/main_window.h"
#include "game/state/game.h"
#include "resources/wargame_ids.h"
#include "game/think/think_player.h"
#include "win/commctrl.h"

namespace {

constexpr DWORD kRequiredDirectX = 0x600;
constexpr int kMinScreenWidth = 800;
constexpr int kMinScreenHeight = 600;

DirectXVersionProbe g_probe = &GetDirectXVersion;

// A loop error can arrive after the main window is destroyed, so the handle is tested before it
// owns the box; otherwise the box has no owner.
HWND ErrorOwner(const ktCApp& app) {
  return app.mainWindow && IsWindow(app.mainWindow->GetHandle()) ? app.mainWindow->GetHandle() : nullptr;
}

}  // namespace

// Null puts the real probe back, so the run can call g_probe without a test.
void SetDirectXVersionProbe(DirectXVersionProbe probe) { g_probe = probe ? probe : &GetDirectXVersion; }

// The mutex only marks presence: opening it succeeds while some process keeps the name alive. True
// is returned even if no window is found, as when the other instance is still starting, and the
// caller then quits.
bool BringRunningInstanceForward() {
  HANDLE running = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, NRXCMainWindow::kClassName);
  if (!running) return false;
  ReleaseMutex(running);
  CloseHandle(running);
  if (HWND window = FindWindowA(NRXCMainWindow::kClassName, nullptr)) SetForegroundWindow(window);
  return true;
}

bool CheckDirectXVersion(DWORD version) {
  if (version >= kRequiredDirectX) return true;
  MessageBoxA(nullptr, "DirectXのバージョンを新しくしてください。", "警告", MB_OK | MB_ICONWARNING);
  return false;
}

bool CheckScreenSize(int width, int height) {
  if (width >= kMinScreenWidth && height >= kMinScreenHeight) return true;
  MessageBoxA(nullptr,
              "このゲームの実行に必要な画面サイズは、800×600以上です。\n"
              "画面サイズを800×600以上に変更してこのゲームを起動してください。",
              "警告", MB_OK | MB_ICONWARNING);
  return false;
}

void StartRestartedInstance(const ktCApp& app) {
  std::string path;
  app.GetModulePath(path);
  STARTUPINFOA start{};
  start.cb = sizeof start;
  start.dwX = 0;
  start.dwY = 0;
  start.dwXSize = static_cast<DWORD>(GetSystemMetrics(SM_CXSCREEN));
  start.dwYSize = static_cast<DWORD>(GetSystemMetrics(SM_CYSCREEN));
  start.dwFlags = STARTF_USEPOSITION | STARTF_USESIZE;
  // The program's path goes in its own argument, so this word is the whole command line. The
  // parameter is a non-const pointer, hence the local array.
  char commandLine[] = "restart";
  PROCESS_INFORMATION started{};
  if (CreateProcessA(path.c_str(), commandLine, nullptr, nullptr, FALSE, CREATE_NEW_PROCESS_GROUP, nullptr,
                     nullptr, &start, &started)) {
    // Closing these handles does not end the new process; it only drops this run's hold on it.
    if (started.hThread) CloseHandle(started.hThread);
    if (started.hProcess) CloseHandle(started.hProcess);
  }
}

void RunGameApplication(ktCApp& app) {
  if (BringRunningInstanceForward()) return;
  // Created without ownership, since the name's existence is what a second instance looks for.
  HANDLE instanceMutex = CreateMutexA(nullptr, FALSE, NRXCMainWindow::kClassName);
  InitCommonControls();

  // The game object is the application's data object before it is
  // initialised: a failed start leaves it to the application's end, which
  // writes no settings for it.
  auto* game = new NRXCGame;
  game->SetComputerPlayer(&ThinkPlayer());
  app.SetDataObject(game);
  try {
    game->Init();
  } catch (ktCError* error) {
    const ktCErrorPtr owned = ktCError::Take(error);
    // A missing master-data file has shown its own message already.
    error->Show(nullptr, nullptr);
    return;
  }
  game->BuildProductionList(0);
  game->SortProductionList(0, 0);

  DWORD version = 0, platform = 0;
  g_probe(&version, &platform);
  if (!CheckDirectXVersion(version) ||
      !CheckScreenSize(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN))) {
    // Deleted here, while the layer still runs, rather than at the
    // process's end: its settings are written now.
    app.SetDataObject(nullptr);
    return;
  }

  if (NRXCLiveClashUnitData* units = game->GetUnitData()) units->Load(*game);
  app.LoadAccelerators(MAKEINTRESOURCEA(IDR_ACCELERATORS));

  auto* main = new NRXCMainWindow;
  app.mainWindow = main;
  if (!main->Create()) {
    // Without a window nothing could end the loop.
    app.mainWindow = nullptr;
    if (!main->GetHandle()) delete main;
    if (instanceMutex) CloseHandle(instanceMutex);
    return;
  }

  try {
    app.MessageLoop();
  } catch (ktCError* error) {
    const ktCErrorPtr owned = ktCError::Take(error);
    error->Show(ErrorOwner(app), nullptr);
    app.SetDataObject(nullptr);
  }
  if (instanceMutex) CloseHandle(instanceMutex);
  // The request is read through the class, not the object, so it can still be asked after the
  // error path has removed the game.
  if (NRXCGame::IsRestartRequested()) StartRestartedInstance(app);
}

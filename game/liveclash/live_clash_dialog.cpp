#include "game/liveclash/live_clash_dialog.h"

#include "classlib/app.h"
#include "game/liveclash/live_clash.h"
#include "game/liveclash/live_clash_combatant_desc.h"
#include "game/mainwin/main_window.h"
#include "game/state/game.h"

namespace {

constexpr UINT_PTR kRunningCheckTimer = 1;

NRXCGame* TheGame() { return dynamic_cast<NRXCGame*>(theApp.dataObject); }

// A game that stops under the dialog (the program closes while the film
// runs) must not leave its thread waiting: the stop comes before the phase
// thread has unwound, the running flag only after.
bool GameStopped() {
  const NRXCGame* game = TheGame();
  return game && (!game->gameRunning.load() || game->IsStopped());
}

}  // namespace

NRXCLiveClashDialog::NRXCLiveClashDialog(ktCWindow* parent, const LiveClashCombatantDesc* descriptors)
    : ktCModalDialog(kTemplate, parent, nullptr), owner_(parent), descriptors_(descriptors) {}

int NRXCLiveClashDialog::Run(ktCWindow* parent, const LiveClashCombatantDesc* descriptors) {
  NRXCLiveClashDialog dialog(parent, descriptors);
  dialog.DoModal();
  return dialog.result;
}

int NRXCLiveClashDialog::OnInitDialog() {
  // Invisible: topmost, shown at 0, 0 with no size.
  SetWindowPos(handle, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  auto* main = dynamic_cast<NRXCMainWindow*>(owner_);
  if (main) main->battleHostDialog.store(handle);
  const NRXCGame* game = TheGame();
  const int playSounds = game && game->environment.playSe ? 1 : 0;
  // Armed before the film shows: whoever sees the film up may rely on the
  // stop being noticed at the next check.
  if (game && game->gameRunning.load()) SetTimer(handle, kRunningCheckTimer, 100, nullptr);
  if (!descriptors_ || !LiveClashStart(descriptors_, playSounds)) {
    if (main) {
      HWND mine = handle;
      main->battleHostDialog.compare_exchange_strong(mine, nullptr);
    }
    End(0);
    return 1;
  }
  return 1;
}

void NRXCLiveClashDialog::End(int answer) {
  result = answer;
  Destroy();
}

int NRXCLiveClashDialog::OnMessage(ktCMessage* msg) {
  switch (msg->message) {
    case WM_CLOSE:
      End(1);
      return 1;
    case WM_TIMER:
      if (msg->wParam != kRunningCheckTimer) return 0;
      if (GameStopped()) End(0);
      return 1;
    case WM_DESTROY:
      KillTimer(handle, kRunningCheckTimer);
      // Closed by the stop: the main window must not close a later dialog
      // in this one's place.
      if (auto* main = dynamic_cast<NRXCMainWindow*>(owner_)) {
        HWND mine = handle;
        main->battleHostDialog.compare_exchange_strong(mine, nullptr);
      }
      return 0;
    default:
      return 0;
  }
}

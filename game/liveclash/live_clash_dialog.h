// The battle film's modal host: an invisible dialog that starts the film
// and waits in its modal loop until the main window closes it when the film
// has ended, so that the attack that opened it goes on only afterwards. It
// runs on the thread that opens it (a person's attack on the user-interface
// thread; the phase thread may open it too) and ends as well when the game
// stops under it.
#pragma once
#include "classlib/modal_dialog.h"

struct LiveClashCombatantDesc;
class NRXCGame;

class NRXCLiveClashDialog : public ktCModalDialog {
 public:
  static constexpr int kTemplate = 113;

  // parent: the main window; descriptors: attacker and defender, not owned.
  NRXCLiveClashDialog(ktCWindow* parent, const LiveClashCombatantDesc* descriptors);

  int OnInitDialog() override;
  int OnMessage(ktCMessage* msg) override;

  // Runs the dialog on the calling thread; 1 when the film ran to its end,
  // 0 when it could not start or the game stopped under it.
  static int Run(ktCWindow* parent, const LiveClashCombatantDesc* descriptors);

 private:
  void End(int answer);

  ktCWindow* owner_;
  const LiveClashCombatantDesc* descriptors_;
};

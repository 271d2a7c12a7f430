// A computer side's action phase on the phase thread: the think-progress
// hand-shake with the user-interface thread, the side-wide pre-steps (target
// side, target list, supply, home guards), the think procedure, and the
// result code the phase thread acts on.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>

class NRXCGame;

// The debug edit mode's switch: the ghost-troop check reports only then.
std::atomic<uint8_t>& ThinkDebugEditMode();

// The phase thread's entry for a computer side's (or the civilians') action
// phase: refreshes the area map for the side, then runs its turn; the game's
// stop request is the stop flag. Returns the turn's result code.
int RunThinkTurn(NRXCGame& game, int side);

class NRXCThinkTurn {
 public:
  // Result codes of a turn.
  static constexpr int kResultNormal = 0;
  static constexpr int kResultStoppedWhilePaused = 1;
  static constexpr int kResultGameOver = 2;
  static constexpr int kResultStopFlag = 3;
  static constexpr int kResultPersonTookOver = 4;
  static constexpr uint16_t kNoTargetSide = 0xFFFF;
  // The ghost report is cut to this many bytes for the message box.
  static constexpr size_t kGhostReportShown = 3000;

  // Stores the fields and runs the opening hand-shake.
  NRXCThinkTurn(NRXCGame& game, int side, const std::atomic<uint8_t>* stopFlag);

  int Run();
  void ChooseTargetSide();
  void AssignHomeGuards();
  // The consistency report of the troop records, occupancy and garrisons
  // (empty when all is well), and its message box in the debug edit mode.
  std::string CollectGhostReport() const;
  void CheckGhostTroops();
  // The text shown: the report cut at a line end to the shown length.
  static std::string ShortenForMessageBox(const std::string& report);

  int side;
  int level;
  const std::atomic<uint8_t>* stopFlag;

 private:
  void PostToMainWindow(unsigned message, uintptr_t wParam, intptr_t lParam) const;
  void ProgressHandShake(int percent);
  void CloseHandShake(bool wait);

  NRXCGame& game_;
};

// The thread that runs a game: for each side of the turn order the phases
// start, missile, income, supply, fill, action, production and end of turn;
// then the civilian side; then the next turn, until the turn limit or a
// decided result. Everything visible is asked of the user-interface thread
// by a posted WM_USER+n request; where an answer or a finished display is
// needed the thread waits on an event through the game's stop-aware wait,
// so every wait returns as soon as the game is told to stop.
//
// Contract:
// - Each phase step advances the phase value when it completes and leaves
//   it unchanged when a wait was cut short by the stop; the loop ends on
//   the stop, so a game saved in between resumes at that step.
// - The thread never touches a window: it posts to the application's main
//   window and calls the game's view (NRXCGameView), which only posts.
#pragma once
#include <atomic>
#include <cstdint>

#include "classlib/thread.h"
#include "game/state/state_constants.h"

class NRXCGame;

class NRXCPhaseThread : public ktCThread {
 public:
  explicit NRXCPhaseThread(NRXCGame& game);
  ~NRXCPhaseThread() override;

  uint8_t IsRunning() const { return running_.load(); }
  uint8_t GameOverShown() const { return gameOverShown_.load(); }

  // The steps, one per pass of the inner loop; public for the tests that
  // drive a phase without the thread.
  void PhaseStart();
  void PhaseMissile();
  void PhaseIncome();
  void PhaseSupply();
  void PhaseFill();
  void PhaseAction();
  void PhaseProduct();
  void EndSideTurn();
  void FirstSideOfTurn();
  // False while the game goes on; true when the turn limit ended it.
  bool NextTurn();
  void ShuffleTurnOrder();
  // False when the civilians' thinking was interrupted.
  bool NeutralSideAction();
  void GameOver();
  void PushTurnStats();
  void ShowPhaseNotice();
  void ResetPhaseFlags();
  // The first pass's set-up at turn 0: turn 1, side 9, the side totals.
  void BeginFirstTurn();

  // Stops the loop as the stop request of the game would.
  bool Stopping() const;

 protected:
  void Run() override;

 private:
  // One pass of the outer loop; false when no next campaign map follows.
  bool RunPass();
  void RunPhaseStep();
  // Posts with an event and waits on it (or the stop); the event's result
  // in *answer. False when the stop came first or nothing could be posted
  // (then *answer is `fallback`).
  bool PostAndWait(unsigned message, bool eventInWParam, int fallback, int* answer);
  bool WaitOnReply(unsigned message);
  void PlaceWaitingProducedTroops();
  bool SideTakesPart(int side) const;
  bool IsHuman(int side) const;

  NRXCGame& game_;
  std::atomic<uint8_t> running_{0};
  std::atomic<uint8_t> gameOverShown_{0};
  // Set by the end of a game on this thread; a campaign's next map clears it.
  std::atomic<uint8_t> endLoop_{0};
  uint8_t phaseNoticeShown_[nrxc::kPhaseCount] = {};
};


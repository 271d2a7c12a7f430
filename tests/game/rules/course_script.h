// A scripted stand-in for the user interface of a whole game on the real
// phase thread: the view records what the phase thread announces and hands
// the map window's requests to the recording main window; the script
// answers every request and wait as a person who ends each phase at once
// would, and can end the game at the n-th wait instead of answering it.
//
// The script touches the game only while the phase thread is blocked on a
// wait (the threads take turns), so that it can run under ThreadSanitizer.
#pragma once
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "classlib/app.h"
#include "classlib/event.h"
#include "game/controls/main_window_messages.h"
#include "game/rules/action_state.h"
#include "game/rules/carry_over_placement.h"
#include "game/rules/silent_game_view.h"
#include "game/state/game.h"
#include "game/support/recording_main_window.h"
#include "platform/core/clock.h"

struct CourseStep {
  int turn = 0;
  int side = 0;
  int phase = 0;
  uint32_t funds = 0;
  uint32_t spent = 0;
  int rate = 0;
  uint32_t income = 0;
  uint8_t order[8] = {};
};

class CourseView : public NRXCSilentGameView {
 public:
  explicit CourseView(NRXCGame& game) : game_(game) {}

  bool IsMainWindowShown() const override { return true; }
  bool HasMapWindow() const override { return true; }
  void ShowCapturePopup(const NRXCBuilding&, const NRXCBuilding&) override {}
  // Runs on the phase thread: reads the game as it announces a phase.
  void NotifyPhaseChange() override {
    if (onPhaseChange) onPhaseChange();
    const NRXCGameProgress& p = game_.Progress();
    CourseStep s;
    s.turn = p.turn;
    s.side = p.currentSide;
    s.phase = p.phase;
    if (const NRXCSide* side = p.currentSide < 8 ? game_.GetSide(p.currentSide) : nullptr) {
      s.funds = side->funds;
      s.spent = side->productionSpent;
      s.rate = side->priceRate;
      s.income = game_.GetSideIncome(p.currentSide);
    }
    std::copy(std::begin(p.turnOrder), std::end(p.turnOrder), std::begin(s.order));
    {
      std::lock_guard<std::mutex> lock(mutex_);
      steps_.push_back(s);
    }
    // The waits arm their slot before they announce the phase: once this
    // is seen the phase thread only blocks.
    if (game_.Action().waits.action.IsArmed()) actionReady = 1;
    if (game_.Action().waits.production.IsArmed()) productionReady = 1;
  }
  // Where each history and info panel refresh came: (side, phase).
  void RefreshHistory() override { NoteRefresh(&historyRefreshes_); }
  void RefreshInfoPanel() override { NoteRefresh(&panelRefreshes_); }
  void RefreshCountryInfo() override {
    const NRXCGameProgress& p = game_.Progress();
    sidesShownAt = p.turn * 100 + p.currentSide * 10 + p.phase;
  }
  // turn · 100 + side · 10 + phase of the last refresh of the sides' figures.
  std::atomic<int> sidesShownAt{-1};
  std::vector<std::pair<int, int>> HistoryRefreshes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return historyRefreshes_;
  }
  std::vector<std::pair<int, int>> PanelRefreshes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return panelRefreshes_;
  }
  bool RequestRedraw(ktCEvent* ev) override {
    return ev && Post(nrxc::kMsgMapRedraw, reinterpret_cast<WPARAM>(ev), 0);
  }
  bool RequestCentre(int col, int row) override { return Post(nrxc::kMsgMapCentre, col, row); }
  bool RequestReinforcementView(int col, int row) override {
    return Post(nrxc::kMsgMapReinforcements, static_cast<WPARAM>(row * 65536 + col), 0);
  }
  bool ShowLevelChange(const NRXCLevelChange&, ktCEvent* ev) override {
    return ev && Post(nrxc::kMsgMapLevelChange, 0, reinterpret_cast<LPARAM>(ev));
  }

  // The battle film of a computer's attack: the script plays it at once.
  void SetBattleDoneFlag(int* flag) override { battleDone_.store(flag); }
  void FinishBattle() {
    if (int* flag = battleDone_.exchange(nullptr)) std::atomic_ref<int>(*flag).store(1);
  }

  std::vector<CourseStep> Steps() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return steps_;
  }

  std::atomic<int> actionReady{0};
  std::atomic<int> productionReady{0};
  // Runs on the phase thread as it announces a phase, before anything of
  // that phase has changed the game (e.g. to save it there).
  std::function<void()> onPhaseChange;

 private:
  static bool Post(UINT message, WPARAM w, LPARAM l) {
    const HWND main = theApp.mainWindow ? theApp.mainWindow->GetHandle() : nullptr;
    return main && PostMessageA(main, message, w, l);
  }
  void NoteRefresh(std::vector<std::pair<int, int>>* seen) {
    const NRXCGameProgress& p = game_.Progress();
    std::lock_guard<std::mutex> lock(mutex_);
    seen->emplace_back(p.currentSide, p.phase);
  }
  NRXCGame& game_;
  mutable std::mutex mutex_;
  std::vector<CourseStep> steps_;
  std::vector<std::pair<int, int>> historyRefreshes_;
  std::vector<std::pair<int, int>> panelRefreshes_;
  std::atomic<int*> battleDone_{nullptr};
};

// Virtual time for scripted games: while it lives, a thread moves the clock
// on by `stepMs` every real millisecond in which some thread waits on it, so
// the game's pacing sleeps and animations pass at once, also while the
// script's own thread is blocked (ending a game), and the virtual time a
// turn takes follows the sleeps it asked for rather than the machine's
// speed.
class VirtualTimeMover {
 public:
  explicit VirtualTimeMover(uint32_t stepMs) {
    plat::clock::SetVirtual(true, 0);
    thread_ = std::thread([this, stepMs] {
      while (!stop_.load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (plat::clock::VirtualWaiters() > 0) plat::clock::Advance(stepMs);
      }
    });
  }
  ~VirtualTimeMover() {
    stop_ = true;
    thread_.join();
    plat::clock::SetVirtual(false);
  }
  VirtualTimeMover(const VirtualTimeMover&) = delete;
  VirtualTimeMover& operator=(const VirtualTimeMover&) = delete;

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Answers the requests of one game; `endAtWait` (-1: never) ends the game
// at that wait instead of answering it.
class CourseScript {
 public:
  CourseScript(NRXCGame& game, RecordingMainWindow& window) : game_(game), window_(window), view_(game) {
    game_.SetGameView(&view_);
    window_.onRequest = [this](const RecordingMainWindow::Request& r) { return OnRequest(r); };
  }
  ~CourseScript() {
    window_.onRequest = nullptr;
    game_.SetGameView(nullptr);
  }

  CourseView& View() { return view_; }

  // Called at the action wait of a person (the game is the script's).
  std::function<void(NRXCGame&)> atActionWait;
  // Called at the production wait before it is ended.
  std::function<void(NRXCGame&)> atProductionWait;
  int productionAnswer = nrxc::kAnswerYes;
  // For each production question: whether the sides' figures of that very
  // phase had been refreshed before it.
  std::vector<bool> asksWithSidesShown;
  // The person hands each action phase to the computer (the F4 command).
  bool delegateActions = false;
  int endAtWait = -1;
  // Asked on the script's thread while it answers; true ends the game
  // there (e.g. when a turn has done more work than any turn should).
  std::function<bool()> giveUp;
  // The campaign's deployment of carried-over troops: places what it likes
  // and gives the answer (1 plays the map).
  std::function<int(NRXCGame&)> atDeployment = [](NRXCGame&) { return 1; };

  // Answers until the phase thread has finished or the game was ended;
  // false when the real-time limit passed first (a hang).
  bool Run(DWORD limitMs) {
    return RecordingMainWindow::PumpUntil(
        [&] {
          PollSlots();
          if (!ended_ && giveUp && !game_.IsPhaseThreadFinished() && giveUp()) {
            endedAt_ = "given-up";
            game_.EndGame();
            ended_ = true;
          }
          return ended_ || game_.IsPhaseThreadFinished();
        },
        limitMs);
  }

  bool Ended() const { return ended_; }
  int Waits() const { return waits_; }
  // How often each kind of wait was met ("end:<kind>" for the one the game
  // was ended at).
  const std::map<std::string, int>& Kinds() const { return kinds_; }
  std::string EndedAt() const { return endedAt_; }

 private:
  // True when this wait ends the game rather than being answered.
  bool Meet(const std::string& kind) {
    ++kinds_[kind];
    if (waits_++ != endAtWait) return false;
    endedAt_ = kind;
    game_.EndGame();
    ended_ = true;
    return true;
  }

  void PollSlots() {
    if (ended_) return;
    if (view_.actionReady.exchange(0)) {
      if (Meet("action")) return;
      if (atActionWait) atActionWait(game_);
      if (delegateActions) {
        game_.autoPlay = 1;
        game_.SignalActionPhaseEnd(0);
      } else {
        game_.SignalActionPhaseEnd(1);
      }
    }
    if (view_.productionReady.exchange(0)) {
      if (Meet("production")) return;
      if (atProductionWait) atProductionWait(game_);
      game_.SignalProductPhaseEnd(1);
    }
  }

  bool OnRequest(const RecordingMainWindow::Request& r) {
    using namespace nrxc;
    if (ended_) return true;
    auto event = [](uintptr_t v) { return reinterpret_cast<ktCEvent*>(v); };
    switch (r.message) {
      case kMsgRefreshAll:
        if (Meet("map-ready")) return true;
        game_.SignalMapReady(0);
        return true;
      case kMsgShowIncome:
        if (Meet("income")) return true;
        game_.SignalUiReply(0);
        return true;
      case kMsgGameEnd:
        if (Meet("game-end")) return true;
        game_.SignalUiReply(0);
        return true;
      case kMsgAskProduction: {
        const NRXCGameProgress& p = game_.Progress();
        asksWithSidesShown.push_back(view_.sidesShownAt.load() == p.turn * 100 + p.currentSide * 10 + p.phase);
      }
        if (Meet("ask-production")) return true;
        event(r.wParam)->Signal(productionAnswer);
        return true;
      case kMsgPhaseDescription:
        if (Meet("phase-notice")) return true;
        event(r.wParam)->Signal(0);
        return true;
      case kMsgFillTroop:
      case kMsgSupplyTroop:
        if (Meet(r.message == kMsgFillTroop ? "fill" : "supply")) return true;
        event(static_cast<uintptr_t>(r.lParam))->Signal(0);
        return true;
      case kMsgMapRedraw:
        if (Meet("map-redraw")) return true;
        event(r.wParam)->Signal(0);
        return true;
      case kMsgMapLevelChange:
        if (Meet("level-change")) return true;
        event(static_cast<uintptr_t>(r.lParam))->Signal(0);
        return true;
      case kMsgCarryOverDeployment:
        if (Meet("deployment")) return true;
        game_.CarryOverPlacement().SignalAnswer(atDeployment(game_));
        return true;
      case kMsgBattleAnimation:
        if (Meet("battle")) return true;
        view_.FinishBattle();
        return true;
      case kMsgMapCentre:
      case kMsgMapReinforcements:
        if (Meet(r.message == kMsgMapCentre ? "map-centre" : "reinforcement-view")) return true;
        game_.ReleaseMapWaitEvent();
        return true;
      default:
        return false;
    }
  }

  NRXCGame& game_;
  RecordingMainWindow& window_;
  CourseView view_;
  bool ended_ = false;
  int waits_ = 0;
  std::map<std::string, int> kinds_;
  std::string endedAt_;
};

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <cstring>
#include <memory>

#include "classlib/bitmap.h"
#include "classlib/event.h"
#include "classlib/thread.h"
#include "game/state/game.h"
#include "game/state/pictures/game_pictures.h"

namespace {

// A phase thread stand-in that, like the real one, waits in the action-phase
// slot until it is released, and touches the game's tables after every wait.
class WaitingPhaseThread : public ktCThread {
 public:
  // The counter and the flag belong to the test, so they can still be read after the game has been
  // deleted.
  WaitingPhaseThread(NRXCGame* game, std::atomic<int>* waits, std::atomic<bool>* ended)
      : game_(game), waits_(waits), ended_(ended) {}

  void Run() override {
    // The stop request is looked at only between waits. A stop alone would leave the thread
    // blocked, and a signal alone would send it round again, so ending it takes both.
    while (!StopRequested()) {
      ktCEvent* ev = game_->actionPhaseEvent.load();
      // Counted before the wait, so a nonzero count says that the thread has reached this point,
      // not that it is already blocked.
      waits_->fetch_add(1);
      ev->Wait(INFINITE);
      // The pause gives a destructor that does not join the time to free the tables before the
      // next line touches them.
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      game_->Troops().GetTroop(0, 0)->fuel++;  // freed memory here would be caught
    }
    ended_->store(true);
  }

 private:
  NRXCGame* game_;
  std::atomic<int>* waits_;
  std::atomic<bool>* ended_;
};

}  // namespace

// Having no phase thread counts as finished, and the running and waiting flags are still cleared.
TEST(GameObject, AbortWithoutPhaseThreadIsTrueAtOnce) {
  NRXCGame game;
  game.gameRunning = 1;
  game.humanWaiting = 1;
  EXPECT_TRUE(game.AbortPhaseThread());
  EXPECT_TRUE(game.IsPhaseThreadFinished());
  EXPECT_EQ(game.gameRunning, 0);
  EXPECT_EQ(game.humanWaiting, 0);
}

TEST(GameObject, AbortReleasesEveryWaitWithItsResult) {
  NRXCGame game;
  // Built with 7, which none of the checks below expects, so a result of 0 or 1 must come from the
  // abort.
  ktCEvent action(7), production(7), pause(7), answer(7);
  game.actionPhaseEvent = &action;
  game.productionPhaseEvent = &production;
  game.thinkPauseEvent = &pause;
  game.answerEvent = &answer;
  game.AbortPhaseThread();
  // A timeout of 0 only polls, so an event that was not signalled fails the test and does not hang
  // it.
  EXPECT_EQ(action.Wait(0), WAIT_OBJECT_0);
  EXPECT_EQ(action.Result(), 0);
  EXPECT_EQ(production.Wait(0), WAIT_OBJECT_0);
  EXPECT_EQ(production.Result(), 0);
  EXPECT_EQ(pause.Wait(0), WAIT_OBJECT_0);
  // The pause event is released with 1, unlike the other three, which get 0.
  EXPECT_EQ(pause.Result(), 1);
  EXPECT_EQ(answer.Wait(0), WAIT_OBJECT_0);
  EXPECT_EQ(answer.Result(), 0);
  // These events are declared after the game and so are destroyed before it. The slots are emptied
  // so that the game's destructor finds no dangling pointers.
  game.actionPhaseEvent = nullptr;
  game.productionPhaseEvent = nullptr;
  game.thinkPauseEvent = nullptr;
  game.answerEvent = nullptr;
}

TEST(GameObject, DestructorJoinsARunningPhaseThreadBeforeFreeing) {
  std::atomic<int> waits{0};
  std::atomic<bool> ended{false};
  auto* game = new NRXCGame;
  // The thread writes to troop 0 of table 0 after its wait, so the tables must exist before it
  // starts.
  game->InitTables();
  game->actionPhaseEvent = new ktCEvent(0);
  auto* thread = new WaitingPhaseThread(game, &waits, &ended);
  game->SetPhaseThread(thread);
  thread->Start();
  game->gameRunning = 1;
  while (waits.load() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));

  delete game;  // the thread still waits in the action phase
  // Run sets this flag as its last step, so finding it set right after the delete shows that the
  // destructor waited for the thread.
  EXPECT_TRUE(ended.load());
}

TEST(GameObject, PhaseThreadStateQueries) {
  std::atomic<int> waits{0};
  std::atomic<bool> ended{false};
  NRXCGame game;
  game.InitTables();
  ktCEvent ev(0);
  game.actionPhaseEvent = &ev;
  auto* thread = new WaitingPhaseThread(&game, &waits, &ended);
  game.SetPhaseThread(thread);
  thread->Start();
  while (waits.load() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_FALSE(game.IsPhaseThreadFinished());
  // The quit path: abort, then poll until the thread has finished.
  game.AbortPhaseThread();
  // At most 500 rounds of 10 ms, about five seconds, so a stuck thread ends in a failed check.
  // Aborting again each round releases a wait that was entered after the previous abort.
  for (int i = 0; i < 500 && !game.IsPhaseThreadFinished(); ++i) {
    game.AbortPhaseThread();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(game.IsPhaseThreadFinished());
  EXPECT_TRUE(ended.load());
  game.actionPhaseEvent = nullptr;
}

TEST(GameObject, UserInputQueries) {
  // Either busy flag blocks input and operation alike. A thinking computer leaves input free but
  // forbids operating, and so does having no game running.
  struct Case {
    uint8_t running, waiting, busy1, busy2, thinking;
    bool inputFree, canOperate;
  } cases[] = {
      {0, 0, 0, 0, 0, true, false},  {1, 1, 0, 0, 0, true, true},  {1, 1, 1, 0, 0, false, false},
      {1, 1, 0, 1, 0, false, false}, {1, 0, 0, 0, 0, false, false}, {1, 1, 0, 0, 1, true, false},
  };
  for (const Case& c : cases) {
    NRXCGame game;
    game.gameRunning = c.running;
    game.humanWaiting = c.waiting;
    game.actionBusy = c.busy1;
    game.attackBusy = c.busy2;
    game.computerThinking = c.thinking;
    EXPECT_EQ(game.IsUserInputFree(), c.inputFree);
    EXPECT_EQ(game.CanUserOperate(), c.canOperate);
  }
  NRXCGame game;
  EXPECT_FALSE(game.IsNetworkGameRunning());
  EXPECT_EQ(game.GetInfoPanelWidth(), 216);
  game.GetSide(3)->controller = 1;
  game.GetSide(4)->controller = 2;
  EXPECT_TRUE(game.IsHumanSide(3));
  EXPECT_FALSE(game.IsHumanSide(4));
  // Side 8 lies just past the last side and must answer false.
  EXPECT_FALSE(game.IsHumanSide(8));
}

TEST(GameObject, NightTurns) {
  // Period 3 starting by day: 1-3 day, 4-6 night, 7-9 day.
  for (int turn = 1; turn <= 9; ++turn)
    EXPECT_EQ(NRXCGame::IsNightTurnOf(turn, 3, 0), turn >= 4 && turn <= 6) << turn;
  // Starting by night the halves swap.
  for (int turn = 1; turn <= 6; ++turn) EXPECT_EQ(NRXCGame::IsNightTurnOf(turn, 3, 1), turn <= 3) << turn;
  // Turn 0, before the first turn, takes the phase the game starts with.
  EXPECT_FALSE(NRXCGame::IsNightTurnOf(0, 3, 0));
  // With a period of 1000 the first half outlasts all turns tried here, so the starting phase
  // holds throughout.
  for (int turn : {0, 1, 50, 999}) {
    EXPECT_TRUE(NRXCGame::IsNightTurnOf(turn, 1000, 1));
    EXPECT_FALSE(NRXCGame::IsNightTurnOf(turn, 1000, 0));
  }
  // Period 0 counts as 1: day and night alternate.
  EXPECT_FALSE(NRXCGame::IsNightTurnOf(1, 0, 0));
  EXPECT_TRUE(NRXCGame::IsNightTurnOf(2, 0, 0));
}

TEST(GameObject, RuleSetAndSideProductTypeCopies) {
  NRXCGame game;
  // SetRuleSet fills existing entries and does not add any, so the list needs its size first:
  // index 1 is valid, index 5 is not.
  game.Master().ruleSets.resize(2);
  NRXCRuleSet set;
  set.name = "custom";
  set.date = "2026/12/17";
  set.time = "18:00";
  set.ruleClass = 4;
  set.options[50] = 1;
  game.SetRuleSet(1, set);
  EXPECT_EQ(game.Master().ruleSets[1].name, "custom");
  EXPECT_EQ(game.Master().ruleSets[1].time, "18:00");
  EXPECT_EQ(game.Master().ruleSets[1].ruleClass, 4);
  EXPECT_EQ(game.Master().ruleSets[1].options[50], 1);
  // The neighbouring entry must stay untouched, as must side 5's product type below.
  EXPECT_TRUE(game.Master().ruleSets[0].name.empty());
  game.SetRuleSet(5, set);  // no such set: nothing happens

  NRXCProductType type{};
  std::strcpy(type.name, "north");
  type.weapons[3] = 0x81;
  game.SetSideProductType(6, type);
  EXPECT_STREQ(game.GetSideProductType(6)->name, "north");
  EXPECT_EQ(game.GetSideProductType(6)->weapons[3], 0x81);
  EXPECT_TRUE(game.GetSideProductType(5)->IsEmpty());
}

TEST(GameObject, PicturesAreFreedWithTheGame) {
  auto game = std::make_unique<NRXCGame>();
  HDC screen = CreateCompatibleDC(nullptr);
  ktCBitmapPtr first(new ktCBitmap);
  first->CreateCompatible(screen, 8, 8);
  game->Pictures().Set(0, std::move(first));
  // This bitmap never had a picture created in it, so freeing must cope with an empty one too.
  game->Pictures().Set(12, ktCBitmapPtr(new ktCBitmap));
  // The device context goes before the game, so the stored bitmap has to outlive the one it was
  // made for.
  DeleteDC(screen);
  game.reset();  // the leak checker sees any picture left behind
}

namespace {

TEST(QuickInfo, QuickInfoMask) {
  NRXCGame game;
  game.environment.showQuickTroop = 1;
  game.environment.showQuickLand = 0;
  game.environment.showQuickLabelBitmap = 1;
  // The two switches that are on give 1 + 4; the one that is off leaves the bit of value 2 clear.
  EXPECT_EQ(game.GetQuickInfoMask(), 5);
}

}  // namespace

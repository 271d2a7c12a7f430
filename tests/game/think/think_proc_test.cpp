/*
 * Runs NRXCThinkProc over small hand-built games and checks which think codes it tries, for which
 * troops and in what order. The fixture installs RecordingFactory, so an executed action leaves a
 * code and troop pair in g_calls instead of playing a move. g_finishing and g_endGameAtCall make
 * chosen calls finish their troop or end the game. These globals outlive a test, so the fixture
 * constructor resets them and its destructor takes the factory out again. A walk that ends early
 * throws a heap-allocated exception pointer, whose code the tests compare.
 */
#include "game/think/think_proc.h"

#include <gtest/gtest.h>

#include <thread>
#include <utility>
#include <vector>

#include "game/state/game.h"
#include "platform/core/clock.h"
#include "game/state/query_fixture.h"
#include "game/think/think_constants.h"
#include "game/think/think_order.h"
#include "game/think/think_proc_action.h"
#include "../rules/known_pool.h"

using namespace nrxc;

namespace {

constexpr int kTankId = 1;     // type 19 主力戦車
constexpr int kInfantryId = 2;  // type 37 歩兵
constexpr int kBoatId = 3;     // type 47 高速ﾐｻｲﾙ艇

struct Call {
  int code, troop;
  // The defaulted comparison lets whole call lists be compared in one EXPECT_EQ.
  bool operator==(const Call&) const = default;
};
std::vector<Call> g_calls;
// Codes whose action finishes its troop (marks it acted).
std::vector<int> g_finishing;
// Counts from 1, because Execute compares it with the list size after adding its own call; -1
// therefore matches no call.
int g_endGameAtCall = -1;

struct RecordingAction : NRXCThinkProcAction {
  RecordingAction(NRXCGame& game, int code, int side, int troop, int level)
      : NRXCThinkProcAction(game, side, troop, level), code(code) {}
  // The class has no target search of its own, so it claims an order that is already under way.
  bool ContinueOrder() override { return true; }
  void Execute() override {
    // The call is recorded first, so the count tested next includes it and a finishing code still
    // shows up in the list.
    g_calls.push_back({code, troop});
    if (static_cast<int>(g_calls.size()) == g_endGameAtCall) game_.Progress().gameResult = 1;
    for (int c : g_finishing)
      if (c == code) game_.Troops().GetTroop(side, troop)->flags |= kTroopActed;
  }
  // Kept here because the base constructor is not given the code.
  int code;
};

// Makes a recording action for whatever code it is handed, on the heap and owned by the caller.
NRXCThinkProcAction* RecordingFactory(NRXCGame& game, int code, int side, int troop, int level) {
  return new RecordingAction(game, code, side, troop, level);
}

class ThinkProcTest : public ::testing::Test {
 protected:
  ThinkProcTest() : q(10, 10) {
    q.AddWeapon(kTankId, 19).packs[0].movePoints = 3;
    q.AddWeapon(kInfantryId, 37).packs[0].movePoints = 1;
    q.AddWeapon(kBoatId, 47, kLayerSea).packs[0].movePoints = 3;
    q.PlaySide(0);
    q.PlaySide(1);
    g_calls.clear();
    g_finishing.clear();
    g_endGameAtCall = -1;
    SetThinkActionFactory(RecordingFactory);
  }
  ~ThinkProcTest() override { SetThinkActionFactory(nullptr); }
  // Of the ten units those from index living upwards are emptied: with living 6, units 6 to 9
  // become 0.
  NRXCTroop& Add(int index, int weapon, int col, int row, int living) {
    NRXCTroop& t = q.AddTroop(0, index, weapon, col, row);
    for (int j = living; j < 10; ++j) t.units[j] = 0;
    t.fuel = 20;
    return t;
  }
  std::vector<int> CodesOf(int troop) const {
    std::vector<int> v;
    for (const Call& c : g_calls)
      if (c.troop == troop) v.push_back(c.code);
    return v;
  }
  // Returns the code of the thrown exception, or -1 when the walk runs to its end. The exception
  // is thrown as a pointer, so the handler has to delete it.
  int Run(NRXCThinkProc& proc) {
    try {
      proc.Run();
    } catch (NRXCThinkProcActionExp* e) {
      const int code = e->code;
      delete e;
      return code;
    }
    return -1;
  }
  qtest::QueryGame q;
  std::atomic<uint8_t> stop{0};
};

TEST_F(ThinkProcTest, TableHasItsRowsAndTheCivilianRow) {
  int n = 0;
  const NRXCThinkRow* t = ThinkTable(&n);
  EXPECT_EQ(n, 134);
  EXPECT_EQ(t[4].selector, 67);
  EXPECT_EQ(t[35].selector, 66);
  EXPECT_EQ(t[35].codes[0], 49);
  EXPECT_EQ(t[93].codes[12], 13);  // the one row with all thirteen codes
  const NRXCThinkRow* c = CivilianThinkTable(&n);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(c[0].selector, 57);
  EXPECT_EQ(c[0].codes[1], 9);
}

// Both checked keys fit type times 100 plus missing units: 19 * 100 + (10 - 6) = 1904 and 19 * 100
// + 0 = 1900. The lower key goes first, and the troops that have acted or are in production get no
// place in the order.
TEST_F(ThinkProcTest, SortKeysPutLowTypesAndStrongTroopsFirst) {
  Add(0, kInfantryId, 1, 1, 10);
  Add(1, kTankId, 2, 2, 6);   // key 1904
  Add(2, kTankId, 3, 3, 10);  // key 1900
  Add(3, kTankId, 4, 4, 10).flags |= kTroopActed;
  Add(4, kTankId, 5, 5, 10).flags |= kTroopInProduction;
  NRXCThinkProc proc(*q, 0, 1, &stop);
  proc.sleepInterval = 0;
  EXPECT_EQ(proc.SortKey(1), 1904);
  EXPECT_EQ(proc.SortKey(2), 1900);
  EXPECT_EQ(Run(proc), -1);
  EXPECT_EQ(proc.Order(), (std::vector<int>{2, 1, 0}));
  // The first tank row (row 31) tries its codes for the stronger tank first.
  ASSERT_GE(g_calls.size(), 16u);
  // The row is worked troop by troop: all eight codes for troop 2, then the same eight for troop
  // 1.
  const std::vector<Call> first = {{54, 2}, {38, 2}, {22, 2}, {8, 2}, {37, 2}, {9, 2}, {11, 2}, {45, 2},
                                   {54, 1}, {38, 1}, {22, 1}, {8, 1}, {37, 1}, {9, 1}, {11, 1}, {45, 1}};
  EXPECT_EQ(std::vector<Call>(g_calls.begin(), g_calls.begin() + 16), first);
  EXPECT_TRUE(CodesOf(3).empty());
  EXPECT_TRUE(CodesOf(4).empty());
  // Infantry rows 89 and 90 (the weapon has no capture flag, so not 41).
  EXPECT_EQ(CodesOf(0), (std::vector<int>{28, 2, 34, 46, 33, 13, 19, 11, 14}));
}

// Code 22 is third in the tank row, so the other five codes (8, 37, 9, 11, 45) are not tried, and
// no later row takes up the acted troop.
TEST_F(ThinkProcTest, AFinishingActionEndsTheRowAndLaterRows) {
  Add(0, kTankId, 2, 2, 10);
  g_finishing = {22};
  NRXCThinkProc proc(*q, 0, 1, &stop);
  proc.sleepInterval = 0;
  EXPECT_EQ(Run(proc), -1);
  EXPECT_EQ(CodesOf(0), (std::vector<int>{54, 38, 22}));
}

TEST_F(ThinkProcTest, PacingCountsEveryActionAndSleepsOnlyWhenSet) {
  Add(0, kTankId, 2, 2, 10);
  NRXCThinkProc off(*q, 0, 1, &stop);
  off.sleepInterval = 0;
  off.sleepTime = 0;
  Run(off);
  const int actions = static_cast<int>(g_calls.size());
  EXPECT_EQ(off.sleepsTaken, 0);
  // No code finishes the troop here, so the second walk meets the same situation; clearing the
  // list lets its calls be counted alone.
  g_calls.clear();
  NRXCThinkProc paced(*q, 0, 1, &stop);
  paced.sleepInterval = 5;
  paced.sleepTime = 1;
  Run(paced);
  EXPECT_EQ(static_cast<int>(g_calls.size()), actions);
  // Integer division: a remainder of fewer than five actions at the end earns no sleep.
  EXPECT_EQ(paced.sleepsTaken, actions / 5);
}

TEST_F(ThinkProcTest, CheckPointCodes) {
  Add(0, kTankId, 2, 2, 10);
  struct Case {
    const char* what;
    uint8_t controller;
    uint16_t inPlay;
    uint8_t autoPlay;
    uint8_t stopFlag;
    // The exception code, or -1 where CheckPoint must return without throwing.
    int expected;
  } cases[] = {
      {"plays on", kControllerComputer, 1, 0, 0, -1},
      {"stop flag", kControllerComputer, 1, 0, 1, 3},
      {"out of the game", kControllerComputer, 2, 0, 0, 0},
      {"a person took over", kControllerUser, 1, 0, 0, 4},
      {"delegated to the computer", kControllerUser, 1, 1, 0, -1},
  };
  for (const Case& c : cases) {
    q->GetSide(0)->controller = c.controller;
    q->GetSide(0)->inPlay = c.inPlay;
    q->autoPlay = c.autoPlay;
    stop = c.stopFlag;
    q->Troops().GetTroop(0, 0)->flags = 0;
    NRXCThinkProc proc(*q, 0, 1, &stop);
    proc.sleepInterval = 0;
    int code = -1;
    try {
      proc.CheckPoint();
    } catch (NRXCThinkProcActionExp* e) {
      code = e->code;
      delete e;
    }
    EXPECT_EQ(code, c.expected) << c.what;
  }
  q->autoPlay = 0;
}

// Code 54 is call 1 and code 38 is call 2, which sets the game result; the walk then throws code 2
// before trying code 22.
TEST_F(ThinkProcTest, GameOverEndsTheTurnRightAfterTheAction) {
  Add(0, kTankId, 2, 2, 10);
  g_endGameAtCall = 2;
  NRXCThinkProc proc(*q, 0, 1, &stop);
  proc.sleepInterval = 0;
  EXPECT_EQ(Run(proc), 2);
  EXPECT_EQ(g_calls.size(), 2u);
}

TEST_F(ThinkProcTest, CiviliansUseTheirRowAndLeaveCarriedTroops) {
  q.AddTroop(8, 0, kInfantryId, 1, 1).fuel = 5;
  q.AddTroop(8, 1, kInfantryId, 2, 1).flags |= kTroopCarried;
  NRXCThinkProc proc(*q, 8, 2, &stop);
  proc.sleepInterval = 0;
  EXPECT_EQ(Run(proc), -1);
  EXPECT_EQ(CodesOf(0), (std::vector<int>{43, 9, 44}));
  EXPECT_TRUE(CodesOf(1).empty());
}

// The recording factory is still installed for the first two checks and would make an object for
// any code, so the null results show that these codes are turned down before the factory is asked.
TEST_F(ThinkProcTest, UnknownCodesMakeNothingAndTheHomeGuardIsAlwaysMade) {
  EXPECT_EQ(CreateThinkAction(*q, 36, 0, 0, 1), nullptr);
  EXPECT_EQ(CreateThinkAction(*q, 99, 0, 0, 1), nullptr);
  SetThinkActionFactory(nullptr);
  std::unique_ptr<NRXCThinkProcAction> guard{CreateThinkAction(*q, 49, 0, 0, 1)};
  EXPECT_NE(guard, nullptr);  // the home guard is always there
}

}  // namespace

namespace {

// The site's state is tested before the random draw, so a site that cannot fire takes no number
// from the pool and leaves later draws unchanged.
TEST_F(ThinkProcTest, BuildingMissilesNeedAReadyLoadedSiteAndAOneInThreeChance) {
  NRXCBuilding& site = q.AddBuilding(0, 1, 5, 5);
  NRXCThinkProc proc(*q, 0, 1, &stop);
  rtest::SetKnownDraws(*q, {0, 0, 0});
  EXPECT_FALSE(proc.BuildingMissileStep(0));  // no weapon, no missiles
  EXPECT_EQ(rtest::DrawsTaken(*q), 0);
  q.AddWeapon(4000, 33);
  // The site refers to its weapon by id plus one.
  site.weaponRef = 4000 + 1;
  site.missiles = 2;
  site.reload = 1;
  EXPECT_FALSE(proc.BuildingMissileStep(0));  // still reloading
  EXPECT_EQ(rtest::DrawsTaken(*q), 0);
  site.reload = 0;
  rtest::SetKnownDraws(*q, {1});
  EXPECT_FALSE(proc.BuildingMissileStep(0));  // the chance failed
  EXPECT_EQ(rtest::DrawsTaken(*q), 1);
  EXPECT_EQ(site.missiles, 2);
}

}  // namespace

namespace {

TEST_F(ThinkProcTest, PacingSleepsRunOnTheLayersClock) {
  Add(0, kTankId, 2, 2, 10);
  plat::clock::SetVirtual(true, 0);
  // Its destructor brings real time back even when a failed ASSERT leaves the test early, so later
  // tests do not run on a stopped clock.
  struct RealTimeAgain {
    ~RealTimeAgain() { plat::clock::SetVirtual(false); }
  } realTimeAgain;
  const uint64_t start = plat::clock::NowMs();
  NRXCThinkProc proc(*q, 0, 1, &stop);
  proc.sleepInterval = 1;
  proc.sleepTime = 100;
  std::atomic<bool> done{false};
  // The exception has to be caught inside the thread, since one that escapes a thread function
  // ends the program.
  std::thread walker([&] {
    try {
      proc.Run();
    } catch (NRXCThinkProcActionExp* e) {
      delete e;
    }
    done = true;
  });
  // The walk waits in its first pause until virtual time moves on.
  ASSERT_TRUE(plat::clock::AwaitVirtualWaiters(1, 5000));
  EXPECT_FALSE(done.load());
  EXPECT_EQ(g_calls.size(), 1u);
  while (!done) {
    // Time moves only while the walk is waiting, by exactly one pause of 100. The wait itself is
    // limited, so the loop gets back to checking done after the last action.
    if (plat::clock::AwaitVirtualWaiters(1, 50)) plat::clock::Advance(100);
  }
  walker.join();
  EXPECT_EQ(proc.sleepsTaken, static_cast<int>(g_calls.size()));  // one pause per action at interval 1
  EXPECT_GE(plat::clock::NowMs() - start, uint64_t(100) * proc.sleepsTaken);
}

}  // namespace

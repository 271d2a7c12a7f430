// Whole games on the real phase thread with a scripted user interface: the
// order of sides, phases and turns, funds, income and the price rate, the
// end at the turn limit, and the same game byte for byte from the same pool
// and answers, also across a save and load at turn 3.
#include "game/rules/phase_thread.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

#include "game/rules/action_state.h"
#include "game/rules/carry_over_placement.h"
#include "game/rules/computer_player.h"
#include "game/rules/course_script.h"
#include "game/rules/course_state.h"
#include "game/state/game.h"
#include "game/state/loaded_game_fixture.h"
#include "game/state/master/weapon.h"
#include "game/think/think_area_map.h"

using namespace nrxc;

namespace {

constexpr int kTurnLimit = 6;
constexpr DWORD kGameLimitMs = 120000;

class PhaseThreadGame : public LoadedGameTest {
 protected:
  // Kitamisaki: side 0 played by a person, side 1 by the computer.
  std::unique_ptr<NRXCGame> Load() {
    auto game = NewGame();
    EXPECT_TRUE(game->LoadMap(Shipped("qpVmap/Kitamisaki.n5s").c_str()));
    game->GetSide(0)->controller = kControllerUser;
    game->GetSide(1)->controller = kControllerComputer;
    game->SetRuleOption(kRulePriceRate, 1);
    game->SetRuleOption(kRuleProduction, 1);
    game->mapHeader.SetTurnLimit(kTurnLimit);
    game->environment.showIncome = 1;
    return game;
  }

  // The person's production: one troop of the cheapest weapon that some own
  // building can take, when the funds allow.
  static void ProduceOne(NRXCGame& game) {
    const int side = game.Progress().currentSide;
    for (const NRXCBuilding& b : game.Buildings()) {
      if (b.owner != side + 1) continue;
      const uint16_t bits = game.GetDeployCapability(b.col, b.row, side, 1, 0);
      if (!bits) continue;
      const NRXCWeapon* best = nullptr;
      for (const NRXCWeapon& w : game.Master().weapons)
        if ((bits & (1 << w.layer)) && w.unitsPerTroop > 0 && w.price > 0 &&
            game.MoveCost(b.col, b.row, w.moveType) > 0 && (!best || w.price < best->price))
          best = &w;
      if (best && game.ProduceTroop(b.col, b.row, side, best->id, best->unitsPerTroop, 0, -1) >= 0) return;
    }
  }

  RecordingMainWindow window_;
};

// The phases each side is announced in, by turn: 1 missile, 2 income (from
// turn 2), 3 supply, 4 fill, 5 action, 6 production.
std::vector<int> ExpectedPhases(int turn) {
  if (turn == 1) return {1, 3, 4, 5, 6};
  return {1, 2, 3, 4, 5, 6};
}

}  // namespace

TEST_F(PhaseThreadGame, AWholeGameRunsSidesPhasesAndTurnsInOrderToTheTurnLimit) {
  auto game = Load();
  for (int s = 0; s < 2; ++s) {
    game->GetSide(s)->fundsMax = 1000000;
    game->GetSide(s)->priceRate = 100;
  }
  CourseScript script(*game, window_);
  int produced = 0;
  script.atProductionWait = [&](NRXCGame& g) {
    const int before = g.CountTroops(0);
    ProduceOne(g);
    produced += g.CountTroops(0) - before;
  };
  game->StartGame();
  ASSERT_TRUE(script.Run(kGameLimitMs)) << "the game did not end";
  ASSERT_TRUE(game->IsPhaseThreadFinished());
  // The civilians' action (side 8) comes after the sides of each turn.
  std::vector<CourseStep> steps;
  for (const CourseStep& s : script.View().Steps())
    if (s.side < 8) steps.push_back(s);
  const NRXCGameProgress& p = game->Progress();
  EXPECT_EQ(p.turn, kTurnLimit + 1);
  EXPECT_GT(produced, 0);

  // Sides in the order of each turn, each through its phases in order.
  size_t i = 0;
  for (int turn = 1; turn <= kTurnLimit; ++turn) {
    ASSERT_LT(i, steps.size());
    std::vector<int> order;
    for (uint8_t s : steps[i].order)
      if (s < 2) order.push_back(s);
    ASSERT_EQ(order.size(), 2u);
    for (int side : order) {
      for (int phase : ExpectedPhases(turn)) {
        ASSERT_LT(i, steps.size());
        EXPECT_EQ(steps[i].turn, turn);
        EXPECT_EQ(steps[i].side, side) << "turn " << turn << " phase " << phase;
        EXPECT_EQ(steps[i].phase, phase) << "turn " << turn << " side " << side;
        ++i;
      }
    }
  }
  EXPECT_EQ(i, steps.size());

  // Income from turn 2; the price rate follows the spending from turn 4.
  int incomes = 0;
  for (size_t k = 0; k + 1 < steps.size(); ++k) {
    const CourseStep& at = steps[k];
    if (at.phase != kPhaseIncome) continue;
    const CourseStep& after = steps[k + 1];
    ASSERT_EQ(after.phase, 3);
    EXPECT_EQ(after.funds, at.funds + at.income) << "turn " << at.turn;
    EXPECT_EQ(after.spent, 0u);
    int rate = at.rate;
    if (at.turn > 3) {
      uint64_t c = uint64_t{at.spent} * 17 / 10;
      if (at.income > 0) c /= at.income;
      rate = static_cast<int>(std::clamp<uint64_t>((c * 100 + 3 * uint64_t(at.rate)) / 4, 70, 200));
    }
    EXPECT_EQ(after.rate, rate) << "turn " << at.turn << " side " << at.side;
    incomes += at.income > 0;
  }
  EXPECT_GT(incomes, 0);
  EXPECT_EQ(game->GetTurnStatsCount(), kTurnLimit + 1);  // the first turn's and one per turn
  EXPECT_EQ(window_.RequestsOf(kMsgGameEnd).size(), 1u);
  EXPECT_EQ(window_.RequestsOf(kMsgShowIncome).size(), static_cast<size_t>(kTurnLimit - 1));
  const auto all = window_.Requests();
  ASSERT_GE(all.size(), 2u);
  EXPECT_EQ(all[all.size() - 2].message, kMsgShowTitle);
  EXPECT_EQ(all.back().message, kMsgRedrawAll);
  game->EndGame();
  EXPECT_EQ(game->GetPhaseThread(), nullptr);
  EXPECT_EQ(game->CountTroops(kCivilianSide), 0);
  EXPECT_EQ(game->Troops().GetTroopCount(0), 0);
}

// いいえ to the production question leaves the person's buying to the
// computer; the history and the info panel are refreshed within that phase,
// so that what it bought with the person's money is seen at once.
TEST_F(PhaseThreadGame, ProductionLeftToTheComputerShowsInTheHistoryAndThePanel) {
  auto game = Load();
  for (int s = 0; s < 2; ++s) {
    game->GetSide(s)->fundsMax = 1000000;
    game->GetSide(s)->priceRate = 100;
  }
  CourseScript script(*game, window_);
  script.productionAnswer = kAnswerNo;
  game->StartGame();
  ASSERT_TRUE(script.Run(kGameLimitMs)) << "the game did not end";
  ASSERT_TRUE(game->IsPhaseThreadFinished());
  const std::pair<int, int> personsProduction{0, 6};
  const auto history = script.View().HistoryRefreshes();
  const auto panel = script.View().PanelRefreshes();
  EXPECT_EQ(std::count(history.begin(), history.end(), personsProduction), kTurnLimit);
  EXPECT_GE(std::count(panel.begin(), panel.end(), personsProduction), kTurnLimit);
  // The turn and the funds are shown before each question, as a game
  // resumed in its production phase needs.
  EXPECT_EQ(script.asksWithSidesShown, std::vector<bool>(kTurnLimit, true));
  game->EndGame();
}

// The second map of the shipped campaign begins with the deployment of the
// troops carried over: with the answer 1 the placed ones play and the rest
// stay in the carry-over table; with 0 the map is not played.
TEST_F(PhaseThreadGame, ACampaignMapBeginsWithTheDeploymentOfItsCarriedOverTroops) {
  for (int answer : {1, 0}) {
    auto game = NewGame();
    const std::string copy = Temp("Tairiku" + std::to_string(answer) + ".n5c");
    std::filesystem::copy_file(Shipped("qpVmap/Tairiku.n5c"), copy);
    ASSERT_TRUE(game->OpenCampaign(copy.c_str()));
    game->GetSide(0)->result = 1;
    ASSERT_EQ(game->EndCampaignMap(), 3);
    ASSERT_TRUE(game->LoadCampaignMap());
    const int carried = game->GetCarryOverCount();
    ASSERT_GT(carried, 1);
    const int before = game->CountTroops(0);
    CourseScript script(*game, window_);
    int placed = 0;
    script.atDeployment = [&](NRXCGame& g) {
      // Prepared by the phase thread before it asked.
      EXPECT_EQ(g.CarryOverPlacement().carryOverDeploy.roomAtStart, g.SideTroopLimit(0) - before);
      // One troop stays behind.
      g.CarryOverPlacement().carryOverDeploy.room = carried - 1;
      g.CarryOverPlacement().CarryOverTroops();
      for (int i = 0; i < g.GetCarryOverCount(); ++i) placed += g.GetCarryOverTroop(i)->Appearance() == kAppearOnMap;
      return answer;
    };
    // At the person's first action wait the deployment is over; the game
    // ends at the wait after it.
    int troops = -1, left = -1, waitingLeft = 0, turn = -1;
    script.atActionWait = [&](NRXCGame& g) {
      if (troops >= 0) return;
      troops = g.CountTroops(0);
      left = g.GetCarryOverCount();
      for (int i = 0; i < left; ++i) waitingLeft += g.GetCarryOverTroop(i)->Appearance() == kAppearCarryOver;
      turn = g.Progress().turn;
      script.endAtWait = script.Waits();
    };
    game->StartGame();
    ASSERT_TRUE(script.Run(kGameLimitMs)) << answer;
    EXPECT_EQ(script.Kinds().count("deployment"), 1u) << answer;
    ASSERT_GT(placed, 0);
    if (answer == 1) {
      EXPECT_EQ(troops, before + placed);
      EXPECT_EQ(left, carried - placed);
      EXPECT_EQ(waitingLeft, left);
      EXPECT_EQ(turn, 1);
    } else {
      EXPECT_TRUE(game->IsPhaseThreadFinished());
      EXPECT_EQ(troops, -1);  // no action phase
      EXPECT_EQ(game->Progress().turn, 0);
    }
    game->EndGame();
  }
}

// A person who hands each action phase to the computer: the computer plays
// the side's phase to its end, the game goes on to the turn limit, and every
// later action phase is the person's to hand over again.
TEST_F(PhaseThreadGame, AHandedOverActionPhaseIsPlayedByTheComputerToItsEnd) {
  auto game = Load();
  CourseScript script(*game, window_);
  script.delegateActions = true;
  int delegatedAtWait = 0;
  script.atActionWait = [&](NRXCGame& g) { delegatedAtWait += g.autoPlay.load(); };
  game->StartGame();
  ASSERT_TRUE(script.Run(kGameLimitMs)) << "the handed-over phase never ended";
  EXPECT_EQ(game->Progress().turn, kTurnLimit + 1);
  // One wait per turn: the phase was not offered to the person again.
  EXPECT_EQ(script.Kinds().at("action"), kTurnLimit);
  EXPECT_EQ(delegatedAtWait, 0);  // each phase starts as the person's
  EXPECT_EQ(game->autoPlay.load(), 0);
  // The computer's own side thinks twice a turn (action and production); the
  // person's handed-over phase adds its own thinking every turn.
  EXPECT_GE(window_.RequestsOf(kMsgOpenThinkProgress).size(), static_cast<size_t>(3 * kTurnLimit));
  game->EndGame();
}

TEST_F(PhaseThreadGame, TheSamePoolAndAnswersGiveTheSameGameAlsoAcrossASaveAtTurnThree) {
  auto play = [&](NRXCGame& game, const std::string& saveAt) {
    CourseScript script(game, window_);
    script.atProductionWait = ProduceOne;
    bool saved = false;
    script.atActionWait = [&](NRXCGame& g) {
      if (!saveAt.empty() && !saved && g.Progress().turn == 3) {
        saved = g.SaveGame(saveAt.c_str(), true);
        EXPECT_TRUE(saved);
      }
    };
    game.StartGame();
    EXPECT_TRUE(script.Run(kGameLimitMs));
    EXPECT_TRUE(saveAt.empty() || saved);
  };
  auto one = Load();
  one->environment.writeHistory = 1;
  auto two = Load();
  two->randomPool = one->randomPool;
  const std::string path = Temp("turn3.k5s");
  play(*one, path);
  play(*two, "");
  const std::vector<uint8_t> bytes = one->WriteGameState();
  EXPECT_EQ(two->WriteGameState(), bytes);
  EXPECT_EQ(two->History().ToBytes(), one->History().ToBytes());
  one->EndGame();
  two->EndGame();

  auto resumed = NewGame();
  ASSERT_TRUE(resumed->LoadGame(path.c_str()));
  EXPECT_EQ(resumed->Progress().turn, 3);
  play(*resumed, "");
  EXPECT_EQ(resumed->WriteGameState(), bytes);
  resumed->EndGame();
}

TEST_F(PhaseThreadGame, TwoStartsLeaveOnePhaseThreadAndAnEndLeavesNoDistanceMap) {
  auto game = Load();
  CourseScript script(*game, window_);
  script.endAtWait = 3;
  game->StartGame();
  ktCThread* first = game->GetPhaseThread();
  ASSERT_NE(first, nullptr);
  game->StartGame();
  EXPECT_EQ(game->GetPhaseThread(), first);
  ASSERT_TRUE(script.Run(kGameLimitMs));
  EXPECT_TRUE(script.Ended());
  EXPECT_EQ(game->GetPhaseThread(), nullptr);
  for (int s = 0; s < 8; ++s)
    for (const auto& map : game->Course().capitalDistance[s]) EXPECT_TRUE(map.empty());
}

// ---- Steps without the thread ----

class PhaseSteps : public PhaseThreadGame {
 protected:
  void SetUp() override {
    PhaseThreadGame::SetUp();
    game_ = Load();
    thread_ = std::make_unique<NRXCPhaseThread>(*game_);
  }
  // Runs a step on a thread of its own while the end-of-game screen is
  // answered as the main window would.
  bool RunAnswered(const std::function<void()>& step) {
    window_.onRequest = [&](const RecordingMainWindow::Request& r) {
      if (r.message == kMsgGameEnd) game_->SignalUiReply(0);
      return r.message == kMsgGameEnd;
    };
    std::atomic<bool> done{false};
    std::thread t([&] {
      step();
      done = true;
    });
    const bool ok = RecordingMainWindow::PumpUntil([&] { return done.load(); }, 20000);
    t.join();
    window_.onRequest = nullptr;
    return ok;
  }
  std::unique_ptr<NRXCGame> game_;
  std::unique_ptr<NRXCPhaseThread> thread_;
};

TEST_F(PhaseSteps, TurnOrderShuffleNeverRepeatsASideAcrossTheTurnBoundary) {
  NRXCGameProgress& p = game_->Progress();
  for (int i = 0; i < 8; ++i) p.turnOrder[i] = static_cast<uint8_t>(i);
  thread_->ShuffleTurnOrder();
  for (int i = 0; i < 8; ++i) EXPECT_EQ(p.nextTurnOrder[i], i);  // without rule 43
  game_->SetRuleOption(kRuleRandomSideOrder, 1);
  int swapsSeen = 0;
  for (int round = 0; round < 200; ++round) {
    std::copy(std::begin(p.nextTurnOrder), std::end(p.nextTurnOrder), std::begin(p.turnOrder));
    thread_->ShuffleTurnOrder();
    int last = -1, first = -1;
    for (int i = 7; i >= 0 && last < 0; --i)
      if (p.turnOrder[i] < 2) last = p.turnOrder[i];
    for (int i = 0; i < 8 && first < 0; ++i)
      if (p.nextTurnOrder[i] < 2) first = p.nextTurnOrder[i];
    EXPECT_NE(first, last);
    swapsSeen += p.nextTurnOrder[0] != 0;
  }
  EXPECT_GT(swapsSeen, 0);
}

TEST_F(PhaseSteps, PriceRateStaysWithinSeventyAndTwoHundred) {
  struct Case {
    uint32_t spent;
    int turn;
    int before;
    int after;
  };
  NRXCGameProgress& p = game_->Progress();
  p.currentSide = 1;  // the computer's side: no notice
  NRXCSide* s = game_->GetSide(1);
  s->fundsMax = 100000000;
  const uint32_t income = game_->GetSideIncome(1);
  ASSERT_GT(income, 0u);
  const Case cases[] = {
      {0, 1, 100, 100},                      // no income at turn 1
      {0, 3, 100, 100},                      // the rate moves only from turn 4
      {0, 4, 100, 75},                       // (0 + 300) / 4
      {0, 4, 80, 70},                        // never below 70
      {income * 100, 4, 200, 200},           // never above 200
      {income * 2, 5, 100, (300 + 300) / 4},  // 2 × 17 / 10 = 3
  };
  for (const Case& c : cases) {
    p.turn = static_cast<uint16_t>(c.turn);
    p.phase = kPhaseIncome;
    s->productionSpent = c.spent;
    s->priceRate = static_cast<uint8_t>(c.before);
    thread_->PhaseIncome();
    EXPECT_EQ(s->priceRate, c.after) << "turn " << c.turn << " spent " << c.spent;
    EXPECT_EQ(p.phase, 3);
  }
}

TEST_F(PhaseSteps, AtTheTurnLimitSidesTakeTheirTurnLimitOutcome) {
  NRXCGameProgress& p = game_->Progress();
  p.turn = kTurnLimit;
  game_->GetSide(0)->turnLimitOutcome = 1;
  game_->GetSide(1)->turnLimitOutcome = 2;
  game_->GetSide(2)->turnLimitOutcome = 1;  // not in the game
  game_->GetSide(2)->result = 7;
  // The end-of-game screen is answered as the main window would.
  window_.onRequest = [&](const RecordingMainWindow::Request& r) {
    if (r.message == kMsgGameEnd) game_->SignalUiReply(0);
    return r.message == kMsgGameEnd;
  };
  std::atomic<int> ended{-1};
  std::thread t([&] { ended = thread_->NextTurn() ? 1 : 0; });
  EXPECT_TRUE(RecordingMainWindow::PumpUntil([&] { return ended >= 0; }, 20000));
  t.join();
  window_.onRequest = nullptr;
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(game_->GetSide(0)->result, 4);
  EXPECT_EQ(game_->GetSide(1)->result, 104);
  EXPECT_EQ(game_->GetSide(2)->result, 7);
  EXPECT_EQ(p.turn, kTurnLimit + 1);
  EXPECT_EQ(thread_->GameOverShown(), 1);
}

TEST_F(PhaseSteps, ATurnWithNoSideLeftEndsTheGame) {
  NRXCGameProgress& p = game_->Progress();
  for (int s = 0; s < 8; ++s) game_->GetSide(s)->inPlay = 2;
  p.turn = 2;
  p.currentSide = 9;
  p.phase = kPhaseStart;
  ASSERT_TRUE(RunAnswered([&] { thread_->PhaseStart(); }));
  EXPECT_EQ(thread_->GameOverShown(), 1);
  EXPECT_TRUE(thread_->Stopping());
  EXPECT_EQ(p.phase, 0);
}

// The side of an attack in an earlier phase (which a saved game does not
// keep) is forgotten as an action or a production phase begins: a capital
// that falls in its own side's phase goes only to a side that attacked in
// that phase, in a whole game as in one loaded at the phase's start.
TEST_F(PhaseSteps, TheLastAttackersSideIsForgottenAsActionAndProductionBegin) {
  NRXCGameProgress& p = game_->Progress();
  game_->GetSide(0)->inPlay = 2;
  p.currentSide = 0;
  p.phase = kPhaseAction;
  game_->Action().lastAttackSide = 1;
  thread_->PhaseAction();
  EXPECT_EQ(game_->Action().lastAttackSide, 0xFF);
  game_->Action().lastAttackSide = 1;
  thread_->PhaseProduct();
  EXPECT_EQ(game_->Action().lastAttackSide, 0xFF);
}

// The computer's area map is refreshed for the side of every production
// phase under the production rule, the computer's and a person's alike, so
// the planner reads the map as the action phase left it; a phase that does
// not run leaves it alone.
TEST_F(PhaseSteps, TheProductionPhaseRefreshesTheAreaMapForItsSide) {
  struct Case {
    int side;
    bool production, inPlay;
    int analysed;
  } const cases[] = {{1, true, true, 1}, {1, false, true, 0}, {1, true, false, 0}};
  NRXCGameProgress& p = game_->Progress();
  NRXCThinkAreaMap* area = game_->GetAreaMap();
  ASSERT_TRUE(area);
  for (const Case& c : cases) {
    area->Update(*game_, 0);
    game_->SetRuleOption(kRuleProduction, c.production ? 1 : 0);
    game_->GetSide(c.side)->controller = kControllerComputer;
    game_->GetSide(c.side)->inPlay = c.inPlay ? 1 : 2;
    p.currentSide = static_cast<uint16_t>(c.side);
    p.phase = kPhaseProduction;
    thread_->PhaseProduct();
    EXPECT_EQ(area->Side(), c.analysed) << "production " << c.production << ", in play " << c.inPlay;
  }
}

TEST_F(PhaseSteps, ANonPlayingSidePassesActionAndProductionWithoutWaiting) {
  NRXCGameProgress& p = game_->Progress();
  game_->GetSide(0)->inPlay = 2;
  p.currentSide = 0;
  p.phase = kPhaseAction;
  thread_->PhaseAction();
  EXPECT_EQ(p.phase, 6);
  thread_->PhaseProduct();
  EXPECT_EQ(p.phase, 7);
}

TEST_F(PhaseSteps, AComputerTurnThatDecidesTheGameEndsItInsteadOfRunningAgain) {
  // The game is decided during the computer's turn: the thinking ends with
  // its "game ended" code after the first action it makes.
  NRXCGameProgress& p = game_->Progress();
  p.turn = 2;
  p.currentSide = 1;
  p.phase = kPhaseAction;
  p.gameResult = 1;
  ASSERT_TRUE(RunAnswered([&] { thread_->PhaseAction(); }));
  EXPECT_EQ(thread_->GameOverShown(), 1);
  EXPECT_TRUE(thread_->Stopping());
  EXPECT_EQ(p.phase, 5);
}

// ---- The computer player the game was given ----

namespace {

// Records what the phase thread hands the computer player.
class RecordingComputerPlayer final : public NRXCComputerPlayer {
 public:
  int PlayTurn(NRXCGame&, int side) override { return Record("turn", side); }
  int PlayProduction(NRXCGame&, int side) override { return Record("production", side); }
  void FollowPhase(NRXCGame&, int side) override { Record("follow", side); }
  std::vector<std::string> calls;

 private:
  int Record(const char* what, int side) {
    calls.push_back(std::string(what) + " " + std::to_string(side));
    return 0;
  }
};

}  // namespace

TEST_F(PhaseSteps, ComputerSidesPhasesGoToTheComputerPlayerTheGameWasGiven) {
  struct Case {
    int phase;
    std::vector<std::string> calls;
  } const cases[] = {
      {5, {"turn 1"}},
      {6, {"follow 1", "production 1"}},
  };
  RecordingComputerPlayer player;
  game_->SetComputerPlayer(&player);
  game_->SetRuleOption(kRuleProduction, 1);
  NRXCGameProgress& p = game_->Progress();
  for (const Case& c : cases) {
    player.calls.clear();
    p.turn = 2;
    p.currentSide = 1;
    p.phase = c.phase;
    ASSERT_TRUE(RunAnswered([&] { c.phase == 5 ? thread_->PhaseAction() : thread_->PhaseProduct(); }));
    EXPECT_EQ(player.calls, c.calls) << "phase " << c.phase;
  }
}

TEST(GameComputerPlayer, AGameGivenNoComputerPlayerRefusesToHandItOut) {
  NRXCGame game;
  EXPECT_THROW(game.ComputerPlayer(), std::logic_error);
}

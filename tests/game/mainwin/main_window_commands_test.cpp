// The main window's menus and commands: the menu states of the game's
// states, the key cycles, the phase-end questions through the real waits,
// the game-file commands through the scripted dialogs, help and version.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "classlib/event.h"
#include "classlib/profile.h"
#include "game/controls/main_window_messages.h"
#include "game/mainwin/main_game_view.h"
#include "game/mainwin/map_window.h"
#include "game/mainwin/version_dialog.h"
#include "game/rules/action_state.h"
#include "game/setup/save_game_dialog.h"
#include "game/state/sides/side.h"
#include "game/windows/think_progress_window.h"
#include "main_window_fixture.h"
#include "support/game_dialogs.h"
#include "tests/game/support/modal_script.h"

namespace {

struct Item {
  UINT id;
  std::string text;
  bool enabled;
  bool checked;
  bool operator==(const Item&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Item& i) {
  return out << "{" << i.id << " \"" << i.text << "\" " << (i.enabled ? "on" : "off") << (i.checked ? " checked" : "")
             << "}";
}

class MenuFixture : public MainWindowFixture {
 public:
  // Opens menu `index` of the bar as the user would and reads its items.
  std::vector<Item> Open(int index) {
    HMENU bar = GetMenu(main_);
    HMENU menu = GetSubMenu(bar, index);
    SendMessageA(main_, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(index, 0));
    std::vector<Item> items;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
      const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
      if (state & MF_SEPARATOR) {
        items.push_back({0, "-", true, false});
        continue;
      }
      char text[128] = {};
      GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
      const UINT id = GetSubMenu(menu, i) ? 0xFFFFFFFFu : GetMenuItemID(menu, i);
      items.push_back({id, text, !(state & (MF_GRAYED | MF_DISABLED)), (state & MF_CHECKED) != 0});
    }
    SendMessageA(main_, WM_EXITMENULOOP, 0, 0);
    return items;
  }

  Item Find(int index, UINT id) {
    for (const Item& i : Open(index))
      if (i.id == id) return i;
    return {0, "(missing)", false, false};
  }

  // A game in the given state, without a phase thread.
  void Running(int phase, bool userTurn) {
    game_->gameRunning = 1;
    game_->humanWaiting = userTurn ? 1 : 0;
    game_->Progress().phase = static_cast<uint16_t>(phase);
  }
  void Stop() {
    game_->gameRunning = 0;
    game_->humanWaiting = 0;
  }
};

using V = std::vector<Item>;
constexpr UINT kPopup = 0xFFFFFFFFu;
void Command(HWND main, UINT id);

TEST_F(MenuFixture, GameMenuForEachStateOfPlay) {
  MakeMainWindow();
  // No game.
  EXPECT_EQ(Open(5), (V{{40019, "ﾀｰﾝ終了(&E)\tF12", false, false}}));

  // A person's action phase, supply-all allowed, no rule 33.
  Running(5, true);
  EXPECT_EQ(Open(5), (V{{40031, "全補給(&A)", true, false},
                        {40063, "ﾀｰﾝ委任(&P)\tF4", true, false},
                        {0, "-", true, false},
                        {40018, "ﾀｰﾝ終了(&E)\tF12", true, false},
                        {0, "-", true, false},
                        {40043, "ﾌﾟﾚｲﾔｰ変更(&C)", true, false},
                        {0, "-", true, false},
                        {40044, "降伏(&S)", true, false}}));

  // Rule 33 names the action phase's end; rule 7 removes supply-all; busy greys.
  game_->SetRuleOption(33, 1);
  game_->SetRuleOption(7, 1);
  game_->actionBusy = 1;
  EXPECT_EQ(Open(5), (V{{40063, "ﾀｰﾝ委任(&P)\tF4", false, false},
                        {0, "-", true, false},
                        {40018, "行動ﾌｪｲｽﾞ終了(&E)\tF12", false, false},
                        {0, "-", true, false},
                        {40043, "ﾌﾟﾚｲﾔｰ変更(&C)", false, false},
                        {0, "-", true, false},
                        {40044, "降伏(&S)", false, false}}));
  game_->actionBusy = 0;
  game_->SetRuleOption(33, 0);
  game_->SetRuleOption(7, 0);

  // The production phase.
  Running(6, true);
  EXPECT_EQ(Open(5), (V{{40031, "全補給(&A)", false, false},
                        {0, "-", true, false},
                        {40019, "ﾀｰﾝ終了(&E)\tF12", true, false},
                        {0, "-", true, false},
                        {40043, "ﾌﾟﾚｲﾔｰ変更(&C)", true, false},
                        {0, "-", true, false},
                        {40044, "降伏(&S)", true, false}}));

  // The computer's turn: without the progress window nothing to do; with it
  // "stop", or "end delegation" when the person handed the turn over.
  Running(5, false);
  EXPECT_EQ(Open(5), (V{{40019, "ﾀｰﾝ終了(&E)\tF12", false, false}}));
  NRXCMainWindow* main = static_cast<NRXCMainWindow*>(theApp.mainWindow);
  main->OpenThinkProgress(1);
  EXPECT_EQ(Open(5), (V{{40056, "停止(&P)", true, false}}));
  game_->autoPlay = 1;
  EXPECT_EQ(Open(5), (V{{40064, "委任解除(&P)", true, false}}));
  game_->autoPlay = 0;

  // Paused.
  game_->RequestThinkPause();
  EXPECT_EQ(Open(5), (V{{40031, "全補給(&A)", false, false},
                        {40018, "行動ﾌｪｲｽﾞ終了(&E)\tF12", false, false},
                        {0, "-", true, false},
                        {40042, "再開(&R)", true, false},
                        {40043, "ﾌﾟﾚｲﾔｰ変更(&C)", true, false},
                        {0, "-", true, false},
                        {40044, "降伏(&S)", false, false}}));
  game_->ResumeThink(0);
  main->CloseThinkProgress(nullptr);
  Stop();
}

TEST_F(MenuFixture, FileInfoSearchAndWindowMenusFollowTheGame) {
  MakeMainWindow();
  EXPECT_EQ(Find(0, 40111), (Item{40111, "ｼﾝﾌﾟﾙﾓｰﾄﾞへの切り替え(&K)", true, false}));
  EXPECT_TRUE(Find(0, 40113).enabled);
  EXPECT_FALSE(Find(0, 40013).enabled);
  EXPECT_FALSE(Find(1, 40001).enabled);
  EXPECT_TRUE(Find(1, 40002).enabled);
  EXPECT_FALSE(Find(1, 40061).enabled);
  EXPECT_FALSE(Find(2, 40032).enabled);
  EXPECT_EQ(Open(3), (V{{40021, "ﾂｰﾙ(&T)\tF5", false, false}, {40104, "ｵｰﾄ移動(&A)\tF6", false, false}}));

  Running(5, true);
  game_->Progress().gameKind = 2;
  EXPECT_FALSE(Find(0, 40111).enabled);
  EXPECT_FALSE(Find(0, 40113).enabled);
  EXPECT_TRUE(Find(1, 40001).enabled);
  EXPECT_TRUE(Find(1, 40061).enabled);
  EXPECT_TRUE(Find(2, 40032).enabled);
  EXPECT_TRUE(Find(2, 40033).enabled);
  EXPECT_EQ(Open(3), (V{{40021, "ﾂｰﾙ(&T)\tF5", true, false}, {40104, "ｵｰﾄ移動(&A)\tF6", true, false}}));
  game_->battleShowing = 1;
  EXPECT_FALSE(Find(0, 40008).enabled);
  EXPECT_FALSE(Find(0, 40007).enabled);
  game_->battleShowing = 0;
  Stop();
}

// The File and Info menus item by item in the states of play: no game, a
// person's turn with a window open, the computer thinking, and paused.
TEST_F(MenuFixture, FileAndInfoMenuTablesForTheStatesOfPlay) {
  NRXCMainWindow* main = MakeMainWindow();
  auto file = [](bool running, bool operate) {
    return V{{40007, "新規ｹﾞｰﾑ(&N)", true, false},
             {40012, "ｹﾞｰﾑ再開(&O)", true, false},
             {40049, "ｹﾞｰﾑ終了(&C)", running && operate, false},
             {0, "-", true, false},
             {40013, "上書きでｹﾞｰﾑ保存(&S)", running && operate, false},
             {40014, "名前を付けてｹﾞｰﾑ保存(&A)", running && operate, false},
             {0, "-", true, false},
             {40113, "ﾏｲ部隊(&M)", !running, false},
             // No side here is a person's: nothing to register.
             {40140, "ﾏｲ部隊登録(&G)", false, false},
             {kPopup, "生産タイプ(&P)", true, false},
             {40048, "ﾙｰﾙ作成(&R)", true, false},
             {40112, "構成比率(&T)", true, false},
             {0, "-", true, false},
             {40015, "環境設定(&E)", true, false},
             {0, "-", true, false},
             {40111, "ｼﾝﾌﾟﾙﾓｰﾄﾞへの切り替え(&K)", !running, false},
             {0, "-", true, false},
             {40008, "終了(&X)", true, false}};
  };
  // lists: the terrain and weapon lists; play: the windows of a game;
  // briefing: 40061; open: the slot whose item is checked.
  auto info = [](bool lists, bool play, bool briefing, UINT open) {
    auto item = [&](UINT id, const char* text, bool enabled) { return Item{id, text, enabled, id == open}; };
    return V{item(40002, "兵器一覧(&W)", lists),        item(40003, "地形情報(&L)", lists),
             item(40055, "地形移動表(&M)", lists),      item(40066, "地形回避表(&A)", lists),
             item(40060, "輸送可能地形(&Y)", lists),    item(40001, "部隊表(&T)\tF7", play),
             item(40075, "全滅部隊表(&D)", play),       item(40004, "陣営情報(&C)\tF3", play),
             item(40005, "状況表(&O)", play),           item(40101, "戦果表(&P)", play),
             item(40102, "履歴(&H)", play),             item(40020, "ﾙｰﾙ情報(&R)", play),
             item(40109, "勝利条件(&V)", play),         {0, "-", true, false},
             item(40061, "指令書(&B)", briefing)};
  };
  EXPECT_EQ(Open(0), file(false, false));
  EXPECT_EQ(Open(1), info(true, false, false, 0));

  // A person's turn of a scenario, the terrain list open.
  Running(5, true);
  game_->Progress().gameKind = 2;
  main->OpenToolWindow(NRXCMainWindow::kLandList);
  EXPECT_EQ(Open(1), info(true, true, true, 40003));
  main->CloseToolWindow(NRXCMainWindow::kLandList);
  // A plain map has no briefing to show again.
  game_->Progress().gameKind = 0;
  EXPECT_EQ(Open(1), info(true, true, false, 0));

  // The computer thinking: nothing to look up until it pauses.
  Running(5, false);
  main->OpenThinkProgress(1);
  EXPECT_EQ(Open(1), info(false, false, false, 0));
  game_->RequestThinkPause();
  EXPECT_EQ(Open(1), info(true, true, false, 0));
  game_->ResumeThink(0);
  main->CloseThinkProgress(nullptr);
  Stop();
}

// While the carried-over troops of a campaign are placed, the phase thread
// waits for the deployment window: nothing that saves, ends, starts or
// plays a turn is offered; looking things up and the view stay.
TEST_F(MenuFixture, MenusWhileTheCampaignDeploymentRuns) {
  NRXCMainWindow* main = MakeMainWindow();
  Running(5, false);
  game_->Progress().gameKind = 1;
  game_->answerEvent = new ktCEvent(-1);
  PostMessageA(main_, nrxc::kMsgCarryOverDeployment, 0, 0);
  ASSERT_TRUE(PumpUntil([&] { return main->ToolWindow(NRXCMainWindow::kCampaignDeploy) != nullptr; }));
  const std::pair<UINT, bool> file[] = {{40007, false}, {40012, false}, {40049, false}, {40013, false},
                                        {40014, false}, {40113, false}, {40111, false}, {40015, true},
                                        {40008, true}};
  for (const auto& [id, enabled] : file) EXPECT_EQ(Find(0, id).enabled, enabled) << id;
  for (UINT id : {40001u, 40002u, 40004u, 40102u, 40061u}) EXPECT_TRUE(Find(1, id).enabled) << id;
  EXPECT_FALSE(Find(2, 40032).enabled);
  EXPECT_FALSE(Find(2, 40033).enabled);
  EXPECT_FALSE(Find(3, 40104).enabled);
  EXPECT_TRUE(Find(4, 40011).enabled);
  EXPECT_EQ(Open(5), (V{{40019, "ﾀｰﾝ終了(&E)\tF12", false, false}}));
  // The phase-end key and the menu's commands do nothing meanwhile.
  ktCEvent* answer = game_->answerEvent.load();
  Command(main_, 40069);
  Command(main_, 40063);
  EXPECT_EQ(game_->autoPlay.load(), 0);
  PostMessageA(main_, nrxc::kMsgCampaignDeployDone, 1, 0);
  ASSERT_TRUE(PumpUntil([&] { return answer->Wait(0) == WAIT_OBJECT_0; }));
  EXPECT_EQ(answer->Result(), 1);
  delete answer;
  Stop();
}

TEST_F(MenuFixture, ViewMenuRebuiltForTheRulesAndSwitches) {
  MakeMainWindow();
  EXPECT_EQ(Open(4), (V{{40011, "大範囲表示(&L)", false, false},
                        {40009, "中範囲表示(&M)", false, false},
                        {40105, "小範囲表示(&S)", false, false},
                        {40200, "索敵(&V)", false, false},
                        {40200, "部隊(&T)", false, false},
                        {0, "-", true, false},
                        {40114, "ﾋﾞｼﾞｭｱﾙﾏｯﾌﾟ(&J)", false, false},
                        {40010, "ﾍｯｸｽ枠(&F)", false, false},
                        {40073, "補給線(&H)", false, false},
                        {40110, "国境線表示(&B)", false, true},
                        {0, "-", true, false},
                        {40070, "地形ﾗﾍﾞﾙ(&P)", false, game_->environment.mapOnLabel != 0},
                        {40071, "勝敗条件ﾗﾍﾞﾙ(&W)", false, game_->environment.mapOnWinLabel != 0}}));

  Running(5, true);
  game_->zoomLevel = 1;
  game_->SetRuleOption(38, 1);
  game_->mapDisplaySwitches[2] = 1;
  std::vector<Item> items = Open(4);
  ASSERT_GE(items.size(), 5u);
  EXPECT_TRUE(items[1].checked);  // 40009 at zoom 1
  // Without rules 3 and 4 there is no search-layer entry: the troop popup follows the zoom items.
  EXPECT_EQ(items[3].id, kPopup);
  EXPECT_EQ(items[3].text, "部隊(&T)");
  EXPECT_EQ(Find(4, 40073), (Item{40073, "補給線(&H)", true, true}));

  game_->SetRuleOption(3, 1);
  game_->SetRuleOption(4, 1);
  items = Open(4);
  EXPECT_EQ(items[3].text, "索敵(&V)");
  EXPECT_EQ(items[4].text, "部隊(&T)");

  // The troop-layer popup checks the layers of the mask.
  NRXCMainWindow* main = static_cast<NRXCMainWindow*>(theApp.mainWindow);
  game_->troopLayerMask = 0xFF & ~(1u << 3);
  HMENU troops = main->BuildTroopLayerPopup();
  SendMessageA(main_, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(troops), MAKELPARAM(4, 0));
  EXPECT_TRUE(GetMenuState(troops, 40093, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_FALSE(GetMenuState(troops, 40052, MF_BYCOMMAND) & MF_CHECKED);
  SendMessageA(main_, WM_EXITMENULOOP, 0, 0);
  Stop();
}

TEST_F(MenuFixture, SimpleModeLeavesOutItsItems) {
  game_->Master().simpleMode = 1;
  MakeMainWindow();
  EXPECT_EQ(Find(0, 40111).text, "通常ﾓｰﾄﾞへの切り替え(&K)");
  EXPECT_EQ(Find(1, 40109).text, "(missing)");
  EXPECT_EQ(Find(0, 40048).text, "(missing)");
  for (const Item& i : Open(4)) {
    EXPECT_NE(i.id, 40114u);
    EXPECT_NE(i.id, 40073u);
  }
  game_->Master().simpleMode = 0;
}

// The simple menu's Game popup holds only the disabled ﾀｰﾝ終了 of a program
// without a game, as the normal one does: both are built at run time, so a
// person's turn in simple mode offers the same commands (delegation, the
// phase's end, player change, surrender) as in the normal mode.
TEST_F(MenuFixture, SimpleModeBuildsTheSameGameMenuAtRunTime) {
  struct State {
    int phase;
    bool userTurn;
  };
  const State states[] = {{0, false}, {5, true}, {6, true}, {5, false}};
  auto menus = [&](uint8_t simple) {
    game_->Master().simpleMode = simple;
    MakeMainWindow();
    std::vector<V> out;
    Stop();
    for (const State& s : states) {
      if (s.phase) Running(s.phase, s.userTurn);
      out.push_back(Open(5));
    }
    Stop();
    DestroyWindow(main_);
    PumpFor(0);
    return out;
  };
  const std::vector<V> normal = menus(0);
  const std::vector<V> simple = menus(1);
  game_->Master().simpleMode = 0;
  ASSERT_EQ(simple.size(), normal.size());
  for (size_t i = 0; i < simple.size(); ++i) EXPECT_EQ(simple[i], normal[i]) << "state " << i;
  EXPECT_EQ(simple[0], (V{{40019, "ﾀｰﾝ終了(&E)\tF12", false, false}}));
  std::vector<UINT> ids;
  for (const Item& i : simple[1]) ids.push_back(i.id);
  EXPECT_EQ(ids, (std::vector<UINT>{40031, 40063, 0, 40018, 0, 40043, 0, 40044}));
}

void Command(HWND main, UINT id) { SendMessageA(main, WM_COMMAND, id, 0); }

TEST_F(MenuFixture, KeyCyclesOnlyWithAGame) {
  MakeMainWindow();
  game_->zoomLevel = 0;
  Command(main_, 40067);
  EXPECT_EQ(game_->zoomLevel, 0);
  Running(5, true);
  std::vector<int> zooms;
  for (int i = 0; i < 3; ++i) {
    Command(main_, 40067);
    zooms.push_back(game_->zoomLevel);
  }
  EXPECT_EQ(zooms, (std::vector<int>{1, 2, 0}));

  std::vector<int> ecm;
  for (int i = 0; i < 4; ++i) {
    Command(main_, 40106);
    ecm.push_back(game_->ecmDisplayBits);
  }
  EXPECT_EQ(ecm, (std::vector<int>{0, 4, 3, 7}));

  Command(main_, 40107);  // rule 31 off: nothing
  EXPECT_EQ(game_->interceptDisplayBits, 7);
  game_->SetRuleOption(31, 1);
  Command(main_, 40107);
  EXPECT_EQ(game_->interceptDisplayBits, 0);

  Command(main_, 41007);
  EXPECT_EQ(game_->analysisMapMode, 7);
  Stop();
}

// The phase ends answer the rules engine's own waits.
class PhaseEndFixture : public MenuFixture {
 public:
  void StartWait(bool production) {
    result_ = -1;
    waiter_ = std::thread([this, production] {
      result_ = (production ? game_->WaitProductPhaseEnd() : game_->WaitActionPhaseEnd()) ? 1 : 0;
    });
    ASSERT_TRUE(PumpUntil([&] { return game_->humanWaiting.load() != 0; }));
  }
  int Finish() {
    if (result_ == -1) {
      game_->SignalActionPhaseEnd(0);
      game_->SignalProductPhaseEnd(0);
    }
    waiter_.join();
    return result_;
  }
  std::thread waiter_;
  std::atomic<int> result_{-1};
};

TEST_F(PhaseEndFixture, ActionPhaseEndAsksByTheRules) {
  struct Case {
    int rule33;
    int showTurnEnd;
    int answer;
    int boxes;
    int ended;
  };
  for (const Case c : {Case{0, 1, IDYES, 1, 1}, Case{0, 1, IDNO, 1, 0}, Case{0, 0, 0, 0, 1}, Case{1, 1, 0, 0, 1}}) {
    MakeMainWindow();
    game_->gameRunning = 1;
    game_->SetRuleOption(33, static_cast<uint8_t>(c.rule33));
    game_->environment.showTurnEnd = static_cast<uint8_t>(c.showTurnEnd);
    game_->Progress().phase = nrxc::kPhaseAction;
    StartWait(false);
    plat::testing::ClearMessageBoxCalls();
    if (c.answer) plat::testing::PushMessageBoxAnswer(c.answer);
    Command(main_, 40069);  // F12
    EXPECT_EQ(plat::testing::MessageBoxCalls().size(), static_cast<size_t>(c.boxes));
    if (c.boxes) {
      EXPECT_EQ(plat::testing::MessageBoxCalls()[0].text, "ターンを終了します。よろしいですか？");
    }
    PumpUntil([&] { return result_.load() != -1; }, c.ended ? 5000 : 100);
    EXPECT_EQ(Finish(), c.ended) << c.rule33 << c.showTurnEnd << c.answer;
    game_->gameRunning = 0;
    DestroyWindow(main_);
    PumpFor(0);
  }
}

TEST_F(PhaseEndFixture, SurrenderAskedThenTheProductionWaitEnds) {
  MakeMainWindow();
  Running(6, true);
  game_->Progress().currentSide = 0;
  StartWait(true);
  plat::testing::ClearMessageBoxCalls();
  plat::testing::PushMessageBoxAnswer(IDNO);
  Command(main_, 40044);
  ASSERT_EQ(plat::testing::MessageBoxCalls().size(), 1u);
  EXPECT_EQ(plat::testing::MessageBoxCalls()[0].text, "降伏します。よろしいですか？");
  PumpFor(50);
  EXPECT_EQ(result_.load(), -1);
  plat::testing::PushMessageBoxAnswer(IDYES);
  Command(main_, 40044);
  EXPECT_EQ(Finish(), 1);
  Stop();
}

TEST_F(MenuFixture, TheMainWindowIsTheGamesViewWhileItExists) {
  EXPECT_FALSE(game_->View().IsMainWindowShown());
  NRXCMainWindow* main = MakeMainWindow();
  EXPECT_NE(dynamic_cast<NRXCMainGameView*>(&game_->View()), nullptr);
  EXPECT_TRUE(game_->View().IsMainWindowShown());
  EXPECT_TRUE(game_->View().HasMapWindow());
  EXPECT_TRUE(game_->View().RequestCentre(1, 1));
  EXPECT_FALSE(game_->View().IsThinkProgressOpen());
  main->OpenThinkProgress(1);
  EXPECT_TRUE(game_->View().IsThinkProgressOpen());
  main->CloseThinkProgress(nullptr);
  DestroyWindow(main_);
  PumpFor(0);
  EXPECT_EQ(dynamic_cast<NRXCMainGameView*>(&game_->View()), nullptr);
  EXPECT_FALSE(game_->View().HasMapWindow());
}

TEST_F(MenuFixture, HelpPagesOpenThroughTheShell) {
  MakeMainWindow();
  plat::testing::ClearShellOpens();
  Command(main_, 40059);
  Command(main_, 40115);
  const std::vector<std::string> opens = plat::testing::ShellOpens();
  ASSERT_EQ(opens.size(), 2u);
  EXPECT_NE(opens[0].find("qphelp"), std::string::npos) << opens[0];
  EXPECT_NE(opens[0].find("index.html"), std::string::npos) << opens[0];
  EXPECT_NE(opens[1].find("scenario.html"), std::string::npos) << opens[1];
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(WG_PROGRAM_DIR) / "qphelp" / "index.html"));
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(WG_PROGRAM_DIR) / "qphelp" / "scenario.html"));
}

TEST_F(MenuFixture, DraggedRectanglesStayReachable) {
  RECT area{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
  RECT low{100, area.bottom + 50, 300, area.bottom + 150};
  ClampRectToWorkArea(&low);
  EXPECT_EQ(low.top, area.bottom - 20);
  EXPECT_EQ(low.bottom - low.top, 100);
  RECT high{100, -300, 300, -100};
  ClampRectToWorkArea(&high);
  EXPECT_EQ(high.bottom, 20);
  RECT right{area.right + 10, 100, area.right + 210, 200};
  ClampRectToWorkArea(&right);
  EXPECT_EQ(right.left, area.right - 20);
  RECT left{-400, 100, -200, 200};
  ClampRectToWorkArea(&left);
  EXPECT_EQ(left.right, 30);
  EXPECT_EQ(left.right - left.left, 200);
}

}  // namespace

namespace {

class GameFileFixture : public MenuFixture {
 public:
  void TearDown() override {
    if (game_ && game_->gameRunning) game_->EndGame();
    MenuFixture::TearDown();
  }
  // The phase thread has reached a person's phase.
  bool UntilPlayable() {
    const bool ok = PumpUntil([&] { return game_->CanUserOperate(); }, 60000);
    if (!ok) {
      std::fprintf(stderr, "DIAG running=%d waiting=%d thinking=%d phase=%d side=%d turn=%d\n", game_->gameRunning.load(),
                   game_->humanWaiting.load(), game_->computerThinking.load(), int(game_->Progress().phase),
                   int(game_->Progress().currentSide), int(game_->Progress().turn));
      for (int s = 0; s < 8; ++s) std::fprintf(stderr, "side %d controller %d inPlay %d\n", s, int(game_->GetSide(s)->controller), int(game_->GetSide(s)->inPlay));
    }
    return ok;
  }
  // The shipped scenario started from the menu, up to a person's phase.
  void StartKitamisaki() {
    ASSERT_EQ(Answered(wgtest::StartGameSteps((sandbox_->Dir() / "qpVmap" / "Kitamisaki.n5s").string()),
                       [&] { Command(main_, 40007); }),
              "");
    ASSERT_TRUE(UntilPlayable());
  }
  std::string Title() {
    char text[512] = {};
    GetWindowTextA(main_, text, sizeof text);
    return text;
  }
};

TEST_F(GameFileFixture, NewGameFromAScenarioThenSaveAsAndOverwrite) {
  MakeMainWindow();
  const std::filesystem::path scenario = sandbox_->Dir() / "qpVmap" / "Kitamisaki.n5s";
  ASSERT_TRUE(std::filesystem::exists(scenario));
  plat::testing::ClearFileDialogScript();
  ASSERT_EQ(Answered(wgtest::StartGameSteps(scenario.string()), [&] { Command(main_, 40007); }), "");
  ASSERT_EQ(game_->gameRunning.load(), 1);
  EXPECT_EQ(game_->Progress().gameKind, 2);
  EXPECT_EQ(static_cast<NRXCMainWindow*>(theApp.mainWindow)->TitleWindow(), nullptr);  // the map is shown
  std::string title = Title();
  EXPECT_EQ(title.rfind("Varnholt2005 [", 0), 0u) << title;
  EXPECT_NE(title.find("]-新規ゲーム"), std::string::npos) << title;
  ASSERT_TRUE(UntilPlayable());

  // The first save asks for a name; the second writes there without a dialog.
  std::filesystem::create_directories(sandbox_->Dir() / "saves");
  const std::filesystem::path saved = sandbox_->Dir() / "saves" / "first.n5v";
  plat::testing::PushFileDialogAnswer(saved.string());
  Command(main_, 40013);
  ASSERT_TRUE(std::filesystem::exists(saved));
  EXPECT_EQ(game_->currentSavePath, saved.string());
  EXPECT_NE(Title().find("]-" + saved.string()), std::string::npos) << Title();
  const size_t dialogs = plat::testing::FileDialogCalls().size();
  std::filesystem::remove(saved);
  Command(main_, 40013);
  EXPECT_TRUE(std::filesystem::exists(saved));
  EXPECT_EQ(plat::testing::FileDialogCalls().size(), dialogs);

  // A save under a name that cannot be written keeps the old name: the next
  // overwrite-save goes to the old file.
  plat::testing::ClearMessageBoxAnswers();
  plat::testing::PushFileDialogAnswer((sandbox_->Dir() / "missing" / "x.n5v").string());
  Command(main_, 40014);
  EXPECT_EQ(game_->currentSavePath, saved.string());
  EXPECT_NE(Title().find(saved.string()), std::string::npos);

  // Ending the game by the menu stops it and the title loses the file.
  Command(main_, 40049);
  EXPECT_EQ(game_->gameRunning.load(), 0);
  EXPECT_EQ(Title(), "Varnholt2005");
}

// The save dialog offers the game's own kind of file and asks before it
// writes over one; No leaves the file and the game's name as they were.
TEST_F(GameFileFixture, SaveAsOffersTheGamesKindAndAsksBeforeOverwriting) {
  MakeMainWindow();
  plat::testing::ClearFileDialogScript();
  ASSERT_NO_FATAL_FAILURE(StartKitamisaki());
  const std::filesystem::path taken = sandbox_->Dir() / "taken.k5s";
  { std::ofstream(taken) << "keep"; }
  plat::testing::ClearMessageBoxCalls();
  plat::testing::ClearMessageBoxAnswers();
  plat::testing::PushMessageBoxAnswer(IDNO);
  plat::testing::PushFileDialogAnswer(taken.string());
  Command(main_, 40014);
  const std::vector<plat::testing::FileDialogCall> calls = plat::testing::FileDialogCalls();
  ASSERT_FALSE(calls.empty());
  const plat::testing::FileDialogCall& save = calls.back();
  EXPECT_TRUE(save.save);
  EXPECT_EQ(save.title, "名前を付けてｹﾞｰﾑを保存");
  EXPECT_EQ(save.defaultExtension, "k5s");
  ASSERT_EQ(save.filter.size(), 1u);
  EXPECT_EQ(save.filter[0].first, "Varnholt2005(*.k5s)");
  EXPECT_EQ(save.filter[0].second, "*.k5s");
  ASSERT_EQ(plat::testing::MessageBoxCalls().size(), 1u);
  EXPECT_EQ(plat::testing::MessageBoxCalls()[0].text, "同じ名前のファイルが存在しています。\n上書きしますか？");
  EXPECT_TRUE(game_->currentSavePath.empty());
  EXPECT_EQ(std::filesystem::file_size(taken), 4u);
  // Yes writes the game there.
  plat::testing::PushMessageBoxAnswer(IDYES);
  plat::testing::PushFileDialogAnswer(taken.string());
  Command(main_, 40014);
  EXPECT_EQ(game_->currentSavePath, taken.string());
  EXPECT_GT(std::filesystem::file_size(taken), 4u);
  char folder[MAX_PATH] = {};
  ktCProfile("Environment", "SaveGamePath").ReadString("", folder, sizeof folder);
  EXPECT_EQ(std::filesystem::path(folder), taken.parent_path() / "");
}

TEST_F(GameFileFixture, OpenGameResumesASavedGame) {
  MakeMainWindow();
  const std::filesystem::path scenario = sandbox_->Dir() / "qpVmap" / "Heigen.n5s";
  plat::testing::ClearFileDialogScript();
  ASSERT_EQ(Answered(wgtest::StartGameSteps(scenario.string()), [&] { Command(main_, 40007); }), "");
  ASSERT_EQ(game_->gameRunning.load(), 1);
  ASSERT_TRUE(UntilPlayable());
  const std::filesystem::path saved = sandbox_->Dir() / "resume.k5s";
  plat::testing::PushFileDialogAnswer(saved.string());
  Command(main_, 40014);
  ASSERT_TRUE(std::filesystem::exists(saved));

  // Cancelled: the running game goes on as it was.
  ASSERT_EQ(Answered({wgtest::Press(NRXCNewGameDialog::kResumeCaption, NRXCNewGameDialog::kCancelId)},
                     [&] { Command(main_, 40012); }),
            "");
  EXPECT_EQ(game_->gameRunning.load(), 1);
  EXPECT_TRUE(game_->CanUserOperate());

  // The save folder was remembered: the saved game is listed at once.
  ASSERT_EQ(Answered({wgtest::PickSavedGame(saved.string(), false)}, [&] { Command(main_, 40012); }), "");
  ASSERT_EQ(game_->gameRunning.load(), 1);
  EXPECT_EQ(game_->currentSavePath, saved.string());
  EXPECT_NE(Title().find("]-" + saved.string()), std::string::npos) << Title();
}

// A running game that differs from its last save ends only with the
// person's leave: each command that would end it asks, No keeps it, and
// cancelling the new-game window after Yes keeps it too. A saved game ends
// without a question.
TEST_F(GameFileFixture, EndingAChangedGameAsksFirstAndNoKeepsIt) {
  MakeMainWindow();
  plat::testing::ClearFileDialogScript();
  ASSERT_NO_FATAL_FAILURE(StartKitamisaki());
  struct Case {
    const char* name;
    std::function<void()> end;
  };
  const Case cases[] = {
      {"new game", [&] { Command(main_, 40007); }},
      {"resume", [&] { Command(main_, 40012); }},
      {"end game", [&] { Command(main_, 40049); }},
      {"quit", [&] { Command(main_, 40008); }},
      {"close box", [&] { SendMessageA(main_, WM_CLOSE, 0, 0); }},
  };
  for (const Case& c : cases) {
    plat::testing::ClearMessageBoxCalls();
    plat::testing::ClearMessageBoxAnswers();
    plat::testing::PushMessageBoxAnswer(IDNO);
    c.end();
    PumpFor(50);
    const std::vector<plat::testing::MessageBoxCall> calls = plat::testing::MessageBoxCalls();
    ASSERT_EQ(calls.size(), 1u) << c.name;
    EXPECT_EQ(calls[0].text, "現在のｹﾞｰﾑは保存されていません。\nｹﾞｰﾑを終了してもよろしいですか？") << c.name;
    EXPECT_EQ(calls[0].caption, "確認") << c.name;
    EXPECT_EQ(calls[0].type & MB_TYPEMASK, static_cast<UINT>(MB_YESNO)) << c.name;
    ASSERT_TRUE(IsWindow(main_)) << c.name;
    EXPECT_EQ(game_->gameRunning.load(), 1) << c.name;
    EXPECT_TRUE(game_->CanUserOperate()) << c.name;
  }

  plat::testing::ClearMessageBoxAnswers();
  plat::testing::PushMessageBoxAnswer(IDYES);
  ASSERT_EQ(Answered({wgtest::Press(NRXCNewGameDialog::kNewGameCaption, NRXCNewGameDialog::kCancelId)},
                     [&] { Command(main_, 40007); }),
            "");
  EXPECT_EQ(game_->gameRunning.load(), 1);
  EXPECT_TRUE(game_->CanUserOperate());
  EXPECT_EQ(static_cast<NRXCMainWindow*>(theApp.mainWindow)->TitleWindow(), nullptr);

  const std::filesystem::path saved = sandbox_->Dir() / "kept.k5s";
  plat::testing::PushFileDialogAnswer(saved.string());
  Command(main_, 40014);
  ASSERT_TRUE(std::filesystem::exists(saved));
  plat::testing::ClearMessageBoxCalls();
  Command(main_, 40049);
  EXPECT_TRUE(plat::testing::MessageBoxCalls().empty());
  EXPECT_EQ(game_->gameRunning.load(), 0);
}

// A window of play disables the main window and closes before enabling it
// again: activation and the map's focus come back to the main window,
// whether a tool window stood next in line or nothing did.
TEST_F(GameFileFixture, ActivationReturnsToTheMainWindowAfterAWindowOfPlay) {
  NRXCMainWindow* main = MakeMainWindow();
  ASSERT_NO_FATAL_FAILURE(StartKitamisaki());
  const HWND map = main->MapWindow()->GetHandle();
  for (const bool toolOpen : {true, false}) {
    if (toolOpen)
      main->OpenToolWindow(NRXCMainWindow::kTool);
    else
      main->CloseToolWindow(NRXCMainWindow::kTool);
    PumpFor(50);
    ASSERT_EQ(main->SlotHandle(NRXCMainWindow::kTool) != nullptr, toolOpen);
    HWND play = CreateWindowExA(0, "STATIC", "play", WS_POPUP | WS_CAPTION | WS_VISIBLE, 100, 100, 200, 100, main_,
                                nullptr, nullptr, nullptr);
    ASSERT_NE(play, nullptr);
    EnableWindow(main_, FALSE);
    SetForegroundWindow(play);
    PumpFor(20);
    ASSERT_EQ(GetForegroundWindow(), play);
    DestroyWindow(play);
    EnableWindow(main_, TRUE);
    PumpFor(50);
    EXPECT_EQ(GetForegroundWindow(), main_) << "tool window open " << toolOpen;
    EXPECT_EQ(GetActiveWindow(), main_) << "tool window open " << toolOpen;
    EXPECT_EQ(GetFocus(), map) << "tool window open " << toolOpen;
  }
}

// The computer's steps through its troops reach the open think progress
// window from the phase thread while the turn runs, not only its first and
// last figure.
TEST_F(GameFileFixture, TheThinkProgressFollowsTheComputersStepsWhileItsTurnRuns) {
  NRXCMainWindow* main = MakeMainWindow();
  ASSERT_NO_FATAL_FAILURE(StartKitamisaki());
  main->OpenThinkProgress(1);
  ASSERT_NE(main->ThinkProgressWindow(), nullptr);
  const int side = game_->Progress().currentSide;
  std::thread computer([&] {
    game_->ThinkProgress().StartThinkProgress(side);
    const int total = game_->ThinkProgress().ThinkProgressTotal();
    for (int i = 0; i < total / 2; ++i) game_->ThinkProgress().StepThinkProgress();
  });
  computer.join();
  ASSERT_GT(game_->ThinkProgress().ThinkProgressTotal(), 1);
  const int expected = game_->ThinkProgress().ThinkProgressShown();
  ASSERT_GT(expected, 0);
  EXPECT_TRUE(PumpUntil([&] { return main->ThinkProgressWindow()->Percent() == expected; }, 2000))
      << main->ThinkProgressWindow()->Percent() << " of " << expected;
  main->CloseThinkProgress(nullptr);
  // Closed: later steps go nowhere.
  game_->ThinkProgress().StepThinkProgress();
  PumpFor(20);
}

// The save dialog opens in the save folder, made when missing, also when
// the remembered folder has gone; never among the program's data folders.
TEST_F(GameFileFixture, SaveAsOpensInTheSaveFolder) {
  MakeMainWindow();
  ASSERT_NO_FATAL_FAILURE(StartKitamisaki());
  const std::filesystem::path saves = sandbox_->Dir() / "save";
  const std::string gone = (sandbox_->Dir() / "gone").string() + "\\";
  for (const std::string& remembered : {std::string(), gone}) {
    std::filesystem::remove_all(saves);
    ktCProfile("Environment", "SaveGamePath").WriteString(remembered.c_str());
    plat::testing::ClearFileDialogScript();
    plat::testing::PushFileDialogCancel();
    Command(main_, 40014);
    const std::vector<plat::testing::FileDialogCall> calls = plat::testing::FileDialogCalls();
    ASSERT_EQ(calls.size(), 1u) << remembered;
    std::string shown = calls[0].initialDir;
    for (char& c : shown)
      if (c == '\\') c = '/';
    EXPECT_EQ(std::filesystem::path(shown), saves / "") << remembered;
    EXPECT_TRUE(std::filesystem::is_directory(saves)) << remembered;
  }
}

// While the save dialog is up the think window's stop area is off, and it
// is as it was afterwards: a click meant for the dialog stops no computer.
TEST_F(GameFileFixture, TheSaveDialogTurnsTheThinkWindowsStopOffWhileItIsUp) {
  NRXCMainWindow* main = MakeMainWindow();
  ASSERT_NO_FATAL_FAILURE(StartKitamisaki());
  main->OpenThinkProgress(1);
  ASSERT_NE(main->ThinkProgressWindow(), nullptr);
  for (const int before : {1, 0}) {
    main->ThinkProgressWindow()->SetStopEnabled(before);
    int during = -1;
    plat::testing::SetDialogsDrawn(true);
    const bool shown = ModalScript::Run(main_, NRXCSaveGameDialog::kTitle, [&] { Command(main_, 40014); },
                                        [&](HWND dialog) {
                                          during = main->ThinkProgressWindow()->StopEnabled() ? 1 : 0;
                                          plat::testing::ClickControl(dialog, IDCANCEL);
                                        });
    plat::testing::SetDialogsDrawn(false);
    ASSERT_TRUE(shown) << before;
    EXPECT_EQ(during, 0) << before;
    EXPECT_EQ(main->ThinkProgressWindow()->StopEnabled() ? 1 : 0, before);
  }
  main->CloseThinkProgress(nullptr);
}

// A help page the shell cannot open is reported in a box, not dropped.
TEST_F(GameFileFixture, AHelpPageThatCannotBeOpenedIsReported) {
  MakeMainWindow();
  const std::filesystem::path help = OwnFolder("qphelp");
  std::filesystem::remove(help / "scenario.html");
  plat::testing::ClearMessageBoxCalls();
  Command(main_, 40059);
  EXPECT_TRUE(plat::testing::MessageBoxCalls().empty());
  Command(main_, 40115);
  const std::vector<plat::testing::MessageBoxCall> calls = plat::testing::MessageBoxCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].caption, "注意");
  EXPECT_EQ(calls[0].text.rfind("ﾍﾙﾌﾟを表示できませんでした。\nﾍﾟｰｼﾞが見つかりません。\n", 0), 0u) << calls[0].text;
  EXPECT_NE(calls[0].text.find("scenario.html"), std::string::npos) << calls[0].text;
}

// Esc closes the information window that has the keyboard; the tool window
// stays.
TEST_F(GameFileFixture, EscClosesTheInformationWindowThatHasTheKeyboard) {
  NRXCMainWindow* main = MakeMainWindow();
  ASSERT_NO_FATAL_FAILURE(StartKitamisaki());
  struct Case {
    const char* name;
    UINT command;
    NRXCMainWindow::ToolSlot slot;
  };
  const Case cases[] = {{"weapon list", 40002, NRXCMainWindow::kWeaponList},
                        {"side information", 40004, NRXCMainWindow::kCountryInfo},
                        {"history", 40102, NRXCMainWindow::kHistory},
                        {"victory conditions", 40109, NRXCMainWindow::kWinInfo}};
  for (const Case& c : cases) {
    if (!main->SlotHandle(c.slot)) Command(main_, c.command);
    PumpFor(100);
    const HWND window = main->SlotHandle(c.slot);
    ASSERT_NE(window, nullptr) << c.name;
    SetForegroundWindow(window);
    PumpFor(50);
    ASSERT_EQ(GetActiveWindow(), window) << c.name;
    plat::testing::KeyPress(VK_ESCAPE);
    EXPECT_TRUE(PumpUntil([&] { return main->SlotHandle(c.slot) == nullptr; }, 2000)) << c.name;
    EXPECT_FALSE(IsWindow(window)) << c.name;
  }
  if (!main->SlotHandle(NRXCMainWindow::kTool)) main->OpenToolWindow(NRXCMainWindow::kTool);
  PumpFor(50);
  const HWND tool = main->SlotHandle(NRXCMainWindow::kTool);
  ASSERT_NE(tool, nullptr);
  SetForegroundWindow(tool);
  PumpFor(50);
  plat::testing::KeyPress(VK_ESCAPE);
  PumpFor(200);
  EXPECT_EQ(main->SlotHandle(NRXCMainWindow::kTool), tool);
}

TEST_F(MenuFixture, VersionDialogEndsWithZero) {
  MakeMainWindow();
  NRXCVersionDialog* seen = nullptr;
  (void)seen;
  // Closed by OK from inside its own loop.
  SetTimer(main_, 77, 10, [](HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(theApp.mainWindow->GetHandle(), id);
    HWND box = plat::testing::FindWindowByTitle("バージョン情報");
    if (!box) return;
    RECT r{};
    GetClientRect(box, &r);
    EXPECT_EQ(r.right, NRXCVersionDialog::kClientWidth);
    EXPECT_EQ(r.bottom, NRXCVersionDialog::kClientHeight);
    char text[64] = {};
    GetDlgItemTextA(box, NRXCVersionDialog::kTextId, text, sizeof text);
    EXPECT_STREQ(text, "Version 1.00");
    if (const char* png = std::getenv("WG_VERSION_PNG")) plat::testing::SaveWindowPng(box, png);
    SendMessageA(box, WM_COMMAND, NRXCVersionDialog::kOkId, 0);
  });
  NRXCVersionDialog dialog(theApp.mainWindow);
  EXPECT_TRUE(dialog.Create());
  EXPECT_EQ(dialog.result, 0);
}

}  // namespace

namespace {

// Drives the menu bar from the keyboard inside the menu loop: each tick
// either opens the next menu or records what is shown.
struct MenuTour {
  static inline int step = 0;
  static inline std::vector<std::string> shown;
  static inline std::string pngDir;

  static void CALLBACK Tick(HWND window, UINT, UINT_PTR id, DWORD) {
    const int menu = step / 2;
    if (menu >= 7) {
      KillTimer(window, id);
      plat::testing::KeyPress(VK_ESCAPE);
      plat::testing::KeyPress(VK_ESCAPE);
      return;
    }
    if (step == 0) {
      plat::testing::KeyPress(VK_DOWN);
    } else if (step % 2 == 1) {
      // The popup of this menu is open: record its first item.
      HMENU popup = GetSubMenu(GetMenu(window), menu);
      char text[64] = {};
      if (popup) GetMenuStringA(popup, 0, text, sizeof text, MF_BYPOSITION);
      shown.push_back(text);
      if (!pngDir.empty()) plat::testing::SaveDesktopPng(pngDir + "/menu_" + std::to_string(menu) + ".png");
    } else {
      plat::testing::KeyPress(VK_RIGHT);
    }
    ++step;
  }
};

TEST_F(GameFileFixture, EveryMenuOpensFromTheKeyboardDuringAGame) {
  MakeMainWindow();
  ASSERT_NO_FATAL_FAILURE(StartKitamisaki());
  PumpFor(300);
  MenuTour::step = 0;
  MenuTour::shown.clear();
  if (const char* dir = std::getenv("WG_MENU_PNG_DIR")) MenuTour::pngDir = dir;
  SetForegroundWindow(main_);
  SetTimer(main_, 79, 60, MenuTour::Tick);
  plat::testing::KeyPress(VK_MENU);
  PumpUntil([] { return MenuTour::step >= 14; }, 10000);
  PumpFor(200);
  // The Game menu was rebuilt for the person's turn as it opened.
  ASSERT_EQ(MenuTour::shown.size(), 7u);
  EXPECT_EQ(MenuTour::shown[0], "新規ｹﾞｰﾑ(&N)");
  EXPECT_EQ(MenuTour::shown[4], "大範囲表示(&L)");
  EXPECT_NE(MenuTour::shown[5], "ﾀｰﾝ終了(&E)\tF12");  // a running person's turn offers more than the idle item
  EXPECT_EQ(MenuTour::shown[6], "ﾍﾙﾌﾟ(&H)");
}

}  // namespace

namespace {

TEST_F(GameFileFixture, TitleScreenEntryStartsItsScenarioAndIsRemembered) {
  NRXCMainWindow* main = MakeMainWindow();
  ASSERT_NE(main->TitleWindow(), nullptr);
  main->titleScenarioFile = "Kitamisaki.n5s";
  ASSERT_EQ(Answered({wgtest::Briefing()}, [&] { SendMessageA(main_, nrxc::kMsgStartScenarioEntry, 3, 2); }), "");
  ASSERT_EQ(game_->gameRunning.load(), 1);
  EXPECT_EQ(game_->Progress().gameKind, 2);
  EXPECT_EQ(main->TitleWindow(), nullptr);
  EXPECT_EQ(ktCProfile("Environment", "ScenarioIdRoot").ReadInt(-5), 3);
  EXPECT_EQ(ktCProfile("Environment", "ScenarioIdNode").ReadInt(-5), 2);
  ASSERT_TRUE(UntilPlayable());

  // A file that is not there starts nothing.
  game_->EndGame();
  main->titleScenarioFile = "Nothing.n5s";
  SendMessageA(main_, nrxc::kMsgStartScenarioEntry, 4, 1);
  EXPECT_EQ(game_->gameRunning.load(), 0);
  EXPECT_EQ(ktCProfile("Environment", "ScenarioIdRoot").ReadInt(-5), 3);
}

}  // namespace

namespace {

TEST_F(MenuFixture, AutoMoveSelectionBeginsOnlyInThePersonsTurnAndIsCancelled) {
  MakeMainWindow();
  SendMessageA(main_, nrxc::kMsgBeginAutoMoveSelection, 0, 0);
  EXPECT_EQ(game_->Action().groupSelecting, 0);
  Running(5, true);
  SendMessageA(main_, nrxc::kMsgBeginAutoMoveSelection, 0, 0);
  EXPECT_EQ(game_->Action().groupSelecting, 1);
  SendMessageA(main_, nrxc::kMsgCancelSelection, 0, 0);
  EXPECT_EQ(game_->Action().groupSelecting, 0);
  // Closing the automatic-move window ends a selection under way.
  NRXCMainWindow* main = static_cast<NRXCMainWindow*>(theApp.mainWindow);
  Command(main_, 40104);
  ASSERT_NE(main->ToolWindow(NRXCMainWindow::kAutoMoveSet), nullptr);
  SendMessageA(main_, nrxc::kMsgBeginAutoMoveSelection, 0, 0);
  EXPECT_EQ(game_->Action().groupSelecting, 1);
  SendMessageA(main_, nrxc::kMsgCloseAutoMoveSet, 0, 0);
  EXPECT_EQ(main->ToolWindow(NRXCMainWindow::kAutoMoveSet), nullptr);
  EXPECT_EQ(game_->Action().groupSelecting, 0);
  Stop();
}

}  // namespace

namespace {

// Looks, from inside a modal loop, for the window `title`; saves the desktop
// with it, lets `act` touch it and closes it by `closeId`.
struct ModalProbe {
  static inline std::string title, png;
  static inline int closeId = IDCANCEL;
  static inline int seen = 0;
  static inline std::function<void(HWND)> act;
  static void CALLBACK Tick(HWND window, UINT, UINT_PTR id, DWORD) {
    HWND box = plat::testing::FindWindowByTitle(title.c_str());
    if (!box || !IsWindowVisible(box)) return;
    KillTimer(window, id);
    ++seen;
    if (act) act(box);
    if (!png.empty()) plat::testing::SaveDesktopPng(png);
    SendMessageA(box, WM_COMMAND, WPARAM(closeId), 0);
  }
  static int Run(HWND main, UINT command, const std::string& wanted, const std::string& picture, int close = IDCANCEL,
                 std::function<void(HWND)> touch = nullptr) {
    title = wanted, png = picture, closeId = close, seen = 0, act = std::move(touch);
    SetTimer(main, 95, 100, Tick);
    SendMessageA(main, WM_COMMAND, command, 0);
    KillTimer(main, 95);
    act = nullptr;
    return seen;
  }
};

// The File and Info menu items whose windows are forms: each opens its
// window modally and comes back.
TEST_F(MenuFixture, FormCommandsOpenTheirWindows) {
  MakeMainWindow();
  struct Form {
    UINT command;
    const char* title;
    const char* png;
  };
  const Form forms[] = {
      {40015, "環境設定", "environment"},       {40048, "ルール作成", "rule_slots"},      {40112, "構成比率", "think_slots"},
      {40113, "マイ部隊確認", "my_troops"},     {40061, "ブリーフィング", "briefing"},
  };
  for (const Form& f : forms) {
    const std::string png = *f.png ? std::string(WG_BINARY_DIR) + "/wargame_form_" + f.png + ".png" : "";
    EXPECT_EQ(ModalProbe::Run(main_, f.command, f.title, png), 1) << f.title;
    EXPECT_TRUE(IsWindowEnabled(main_));
  }
}

// The product types are edited by one program at a time: the map editor's
// mutex refuses the list; ours is gone once the list has closed.
TEST_F(MenuFixture, ProductTypeListRefusedWhileTheMapEditorHasIt) {
  MakeMainWindow();
  // Named mutexes are seen by every program of the user: this test's stay
  // in a folder of its own.
  const std::string runtime = (sandbox_->Dir() / "run").string();
  std::filesystem::create_directories(runtime);
  const char* before = std::getenv("XDG_RUNTIME_DIR");
  const std::string saved = before ? before : "";
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  struct Restore {
    std::string value;
    bool had;
    ~Restore() {
      if (had)
        setenv("XDG_RUNTIME_DIR", value.c_str(), 1);
      else
        unsetenv("XDG_RUNTIME_DIR");
    }
  } restore{saved, before != nullptr};
  HANDLE editor = CreateMutexA(nullptr, FALSE, "RA2005_ZORUVAD_AROZ");
  ASSERT_NE(editor, nullptr);
  plat::testing::ClearMessageBoxCalls();
  plat::testing::PushMessageBoxAnswer(IDOK);
  EXPECT_EQ(ModalProbe::Run(main_, 40034, "生産タイプ編集", ""), 0);
  ASSERT_EQ(plat::testing::MessageBoxCalls().size(), 1u);
  EXPECT_EQ(plat::testing::MessageBoxCalls()[0].text, "生産タイプ編集は、ゲーム、マップエディタで同時に行うことは出来ません。");
  CloseHandle(editor);
  // While our list is open the mutex is held.
  bool held = false;
  EXPECT_EQ(ModalProbe::Run(main_, 40035, "生産タイプ読込", "", IDCANCEL,
                            [&](HWND) {
                              HANDLE m = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, "RA2005_ZORUVAD_AROZ");
                              held = m != nullptr;
                              if (m) CloseHandle(m);
                            }),
            1);
  EXPECT_TRUE(held);
  for (UINT command : {40034u, 40036u})
    EXPECT_EQ(ModalProbe::Run(main_, command, command == 40034 ? "生産タイプ編集" : "生産タイプ書出", command == 40034
                  ? std::string(WG_BINARY_DIR) + "/wargame_form_product_types.png" : std::string()), 1);
  HANDLE after = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, "RA2005_ZORUVAD_AROZ");
  EXPECT_EQ(after, nullptr);
  if (after) CloseHandle(after);
}

// A cancelled environment window takes back the volumes its controls set
// at once; the map hover is off while it is open and back after.
TEST_F(MenuFixture, CancelledEnvironmentTakesTheVolumesBack) {
  MakeMainWindow();
  game_->environment.waveVolume = -1500;
  game_->environment.seVolume = -700;
  game_->mapInputFlag = 1;
  int hoverInside = -1;
  EXPECT_EQ(ModalProbe::Run(main_, 40015, "環境設定", "", IDCANCEL,
                            [&](HWND) {
                              hoverInside = game_->mapInputFlag;
                              game_->environment.waveVolume = -300;
                              game_->environment.seVolume = -200;
                            }),
            1);
  EXPECT_EQ(hoverInside, 0);
  EXPECT_EQ(game_->mapInputFlag, 1);
  EXPECT_EQ(game_->environment.waveVolume, -1500);
  EXPECT_EQ(game_->environment.seVolume, -700);
  EXPECT_EQ(ktCProfile("Environment", "WaveVolume").ReadInt(0), -1500);
  EXPECT_EQ(ktCProfile("Environment", "SeVolume").ReadInt(0), -700);
}

}  // namespace

namespace {

// "再開" releases the computer's turn waiting at its pause; a side a person
// took over meanwhile comes back with resume code 4 and in view.
TEST_F(MenuFixture, ResumeReleasesThePausedComputerTurn) {
  MakeMainWindow();
  Running(5, false);
  struct Case {
    uint8_t controller;
    int code;
  };
  for (const Case c : {Case{2, 0}, Case{1, 4}}) {
    const int side = game_->Progress().currentSide;
    game_->GetSide(side)->controller = c.controller;
    game_->Progress().viewSide = static_cast<uint8_t>((side + 1) % 8);
    game_->RequestThinkPause();
    std::atomic<int> result{-1};
    std::thread computer([&] { result = game_->WaitThinkResume(); });
    PumpFor(200);
    EXPECT_EQ(result.load(), -1);
    SendMessageA(main_, WM_COMMAND, 40042, 0);
    EXPECT_TRUE(PumpUntil([&] { return result.load() != -1; }, 3000));
    computer.join();
    EXPECT_EQ(result.load(), c.code);
    EXPECT_FALSE(game_->IsThinkPauseRequested());
    EXPECT_EQ(game_->Progress().viewSide, c.code == 4 ? side : (side + 1) % 8);
  }
  Stop();
}

}  // namespace

namespace {

using plat::testing::DialogStep;

// A start refused in any of its dialogs starts nothing: the title screen
// stays, and a scenario's visual map is given back.
struct RefusedStart {
  const char* name;
  const char* file;  // under the program folder
  std::vector<DialogStep> (*steps)(const std::string& path);
};

class RefusedStartTable : public GameFileFixture, public ::testing::WithParamInterface<RefusedStart> {};

TEST_P(RefusedStartTable, StartsNothing) {
  const RefusedStart& c = GetParam();
  NRXCMainWindow* main = MakeMainWindow();
  const std::string path = (sandbox_->Dir() / c.file).string();
  // The loaded scenario's visual map is there while its briefing is read.
  std::vector<DialogStep> steps = c.steps(path);
  bool pictureWhileOpen = false;
  const auto last = steps.back().act;
  steps.back().act = [&, last](HWND dialog) {
    pictureWhileOpen = !game_->BackgroundImage().empty();
    return last(dialog);
  };
  ASSERT_EQ(Answered(steps, [&] { Command(main_, 40007); }), "") << c.name;
  if (std::string(c.name) == "BriefingBack") {
    EXPECT_TRUE(pictureWhileOpen);
  }
  EXPECT_EQ(game_->gameRunning.load(), 0) << c.name;
  EXPECT_NE(main->TitleWindow(), nullptr) << c.name;
  EXPECT_EQ(Title(), "Varnholt2005") << c.name;
  EXPECT_TRUE(game_->BackgroundImage().empty()) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    GameFiles, RefusedStartTable,
    ::testing::Values(
        RefusedStart{"NewGameDialogCancelled", "qpVmap/Kokkyo.n5s",
                     [](const std::string& p) { return std::vector<DialogStep>{wgtest::PickNewGameFile(p, false)}; }},
        RefusedStart{"BriefingBack", "qpVmap/Kokkyo.n5s",
                     [](const std::string& p) {
                       return std::vector<DialogStep>{wgtest::PickNewGameFile(p), wgtest::Briefing(false)};
                     }},
        RefusedStart{"SummaryCancelled", "qpmap/Heiya.n5m",
                     [](const std::string& p) {
                       return std::vector<DialogStep>{wgtest::PickNewGameFile(p),
                                                      wgtest::MapSummary(NRXCMapSettingListDialog::kCancelId)};
                     }},
        RefusedStart{"SettingsCancelled", "qpmap/Heiya.n5m",
                     [](const std::string& p) {
                       return std::vector<DialogStep>{wgtest::PickNewGameFile(p),
                                                      wgtest::MapSummary(NRXCMapSettingListDialog::kChangeId),
                                                      wgtest::MapSettings(NRXCMapSettingDialog::kCancelId)};
                     }}),
    [](const ::testing::TestParamInfo<RefusedStart>& info) { return std::string(info.param.name); });

// A map starts after its settings were changed: the person types a new turn
// limit; sides playing music of the music folder carry its file name.
TEST_F(GameFileFixture, AMapStartsWithTheChangedSettingsAndItsSidesMusicFiles) {
  MakeMainWindow();
  const std::string path = (sandbox_->Dir() / "qpmap" / "Heiya.n5m").string();
  DialogStep summary = wgtest::MapSummary(NRXCMapSettingListDialog::kChangeId);
  const auto press = summary.act;
  summary.act = [&, press](HWND dialog) {
    // Music number 50: the first file of the music folder.
    game_->GetSide(0)->anthem = 50;
    return press(dialog);
  };
  DialogStep settings{NRXCMapSettingDialog::kCaption, [](HWND dialog) {
                        if (!plat::testing::ClickControl(dialog, NRXCMapSettingDialog::kTurnLimitId)) return false;
                        plat::testing::KeyPress(VK_END);
                        for (int i = 0; i < 3; ++i) plat::testing::KeyPress(VK_BACK);
                        plat::testing::TypeText("7");
                        std::this_thread::sleep_for(std::chrono::milliseconds(100));
                        return plat::testing::ClickControl(dialog, NRXCMapSettingDialog::kOkId);
                      }};
  ASSERT_EQ(Answered({wgtest::PickNewGameFile(path), summary, settings}, [&] { Command(main_, 40007); }), "");
  ASSERT_EQ(game_->gameRunning.load(), 1);
  EXPECT_EQ(game_->Progress().gameKind, 0);
  EXPECT_EQ(game_->mapHeader.TurnLimit(), 7);
  ASSERT_FALSE(game_->Master().bgmPaths.empty());
  EXPECT_STREQ(game_->Progress().anthemNames[0], game_->Master().bgmPaths[0].c_str());
  EXPECT_STREQ(game_->Progress().anthemNames[1], "");
  char folder[MAX_PATH] = {};
  ktCProfile("Environment", "NewGamePath").ReadString("", folder, sizeof folder);
  EXPECT_EQ(std::filesystem::path(folder), sandbox_->Dir() / "qpmap");
}

// A campaign from the menu: its first map's briefing, then the game runs
// as a campaign without a file name.
TEST_F(GameFileFixture, ACampaignStartsFromTheMenuThroughItsFirstBriefing) {
  MakeMainWindow();
  const std::string path = (sandbox_->Dir() / "qpVmap" / "Tairiku.n5c").string();
  ASSERT_EQ(Answered(wgtest::StartGameSteps(path), [&] { Command(main_, 40007); }), "");
  ASSERT_EQ(game_->gameRunning.load(), 1);
  EXPECT_EQ(game_->Progress().gameKind, 1);
  EXPECT_TRUE(game_->IsCampaign());
  EXPECT_TRUE(game_->currentSavePath.empty());
}

// A file that went away between the dialog and the load starts nothing and
// says nothing.
TEST_F(GameFileFixture, AFileThatVanishedStartsNothingWithoutAMessage) {
  MakeMainWindow();
  const std::filesystem::path copy = OwnFolder("qpVmap") / "Fleeting.n5s";
  std::filesystem::copy_file(sandbox_->Dir() / "qpVmap" / "Kokkyo.n5s", copy);
  plat::testing::ClearMessageBoxCalls();
  ASSERT_EQ(Answered({wgtest::PickNewGameFile(copy.string(), true, [&] { std::filesystem::remove(copy); })},
                     [&] { Command(main_, 40007); }),
            "");
  EXPECT_EQ(game_->gameRunning.load(), 0);
  EXPECT_TRUE(plat::testing::MessageBoxCalls().empty());
}

struct TitleEntry {
  const char* name;
  const char* file;  // as the catalogue names it
  const char* copyOf;  // under qpVmap, made for the case; empty: shipped
  int root, node;
  int gameKind;
  int rememberedRoot, rememberedNode;
};

class TitleEntryTable : public GameFileFixture, public ::testing::WithParamInterface<TitleEntry> {};

// The title screen's entries start from their briefing: the tutorial group
// is not remembered, and only "n5c" written in small letters is a campaign.
TEST_P(TitleEntryTable, StartsFromItsBriefing) {
  const TitleEntry& c = GetParam();
  NRXCMainWindow* main = MakeMainWindow();
  if (c.copyOf[0]) std::filesystem::copy_file(sandbox_->Dir() / "qpVmap" / c.copyOf, OwnFolder("qpVmap") / c.file);
  ktCProfile("Environment", "ScenarioIdRoot").WriteInt(5);
  ktCProfile("Environment", "ScenarioIdNode").WriteInt(5);
  main->titleScenarioFile = c.file;
  ASSERT_EQ(Answered({wgtest::Briefing()},
                     [&] { SendMessageA(main_, nrxc::kMsgStartScenarioEntry, WPARAM(c.root), LPARAM(c.node)); }),
            "")
      << c.name;
  ASSERT_EQ(game_->gameRunning.load(), 1) << c.name;
  EXPECT_EQ(game_->Progress().gameKind, c.gameKind) << c.name;
  EXPECT_EQ(ktCProfile("Environment", "ScenarioIdRoot").ReadInt(-5), c.rememberedRoot) << c.name;
  EXPECT_EQ(ktCProfile("Environment", "ScenarioIdNode").ReadInt(-5), c.rememberedNode) << c.name;
  EXPECT_EQ(main->TitleWindow(), nullptr) << c.name;
  EXPECT_TRUE(UntilPlayable()) << c.name;
}

INSTANTIATE_TEST_SUITE_P(GameFiles, TitleEntryTable,
                         ::testing::Values(TitleEntry{"Tutorial", "Trial01.n5c", "", 8, 1, 1, -1, -1},
                                           TitleEntry{"CapitalN5CIsAScenario", "KITAMISAKI.N5C", "Kitamisaki.n5s", 2,
                                                      3, 2, 2, 3}),
                         [](const ::testing::TestParamInfo<TitleEntry>& info) { return std::string(info.param.name); });

// Resuming from a title-screen entry lists only the saved games begun from
// that entry, with the title-screen extension, and no mode buttons.
TEST_F(GameFileFixture, ResumingATitleEntryListsOnlyItsOwnSavedGames) {
  NRXCMainWindow* main = MakeMainWindow();
  std::filesystem::create_directories(sandbox_->Dir() / "saves");
  auto startAndSave = [&](const char* file, int root, int node, const char* saveName) {
    main->titleScenarioFile = file;
    ASSERT_EQ(Answered({wgtest::Briefing()},
                       [&] { SendMessageA(main_, nrxc::kMsgStartScenarioEntry, WPARAM(root), LPARAM(node)); }),
              "");
    ASSERT_TRUE(UntilPlayable());
    plat::testing::PushFileDialogAnswer((sandbox_->Dir() / "saves" / saveName).string());
    Command(main_, 40014);
    ASSERT_EQ(plat::testing::FileDialogCalls().back().defaultExtension, "v5s");
    ASSERT_TRUE(std::filesystem::exists(sandbox_->Dir() / "saves" / saveName));
  };
  startAndSave("Kitamisaki.n5s", 3, 2, "entry.v5s");
  startAndSave("Heigen.n5s", 4, 1, "other.v5s");
  // A saved game of the ordinary kind is not listed either.
  std::filesystem::copy_file(sandbox_->Dir() / "saves" / "entry.v5s", sandbox_->Dir() / "saves" / "plain.k5s");

  std::vector<std::string> listed;
  bool modesHidden = false;
  DialogStep resume{NRXCNewGameDialog::kResumeCaption, [&](HWND dialog) {
                      HWND list = GetDlgItem(dialog, NRXCNewGameDialog::kListId);
                      for (int i = 0; i < int(SendMessageA(list, LB_GETCOUNT, 0, 0)); ++i) {
                        char text[260] = {};
                        SendMessageA(list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
                        listed.push_back(text);
                      }
                      modesHidden = !IsWindowVisible(GetDlgItem(dialog, NRXCNewGameDialog::kModeNormalId)) &&
                                    !IsWindowVisible(GetDlgItem(dialog, NRXCNewGameDialog::kModeScenarioId)) &&
                                    !IsWindowVisible(GetDlgItem(dialog, NRXCNewGameDialog::kModeCampaignId));
                      return wgtest::PickSavedGame("entry.v5s", false).act(dialog);
                    }};
  ASSERT_EQ(Answered({resume}, [&] { SendMessageA(main_, nrxc::kMsgResumeScenarioEntry, 3, 2); }), "");
  EXPECT_EQ(listed, std::vector<std::string>{"entry.v5s"});
  EXPECT_TRUE(modesHidden);
  ASSERT_EQ(game_->gameRunning.load(), 1);
  EXPECT_EQ(std::filesystem::path(game_->currentSavePath), sandbox_->Dir() / "saves" / "entry.v5s");
  EXPECT_EQ(ktCProfile("Environment", "ScenarioIdRoot").ReadInt(-5), 3);
  EXPECT_EQ(ktCProfile("Environment", "ScenarioIdNode").ReadInt(-5), 2);
  EXPECT_EQ(main->TitleWindow(), nullptr);
}

}  // namespace

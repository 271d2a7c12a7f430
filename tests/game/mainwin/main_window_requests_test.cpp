// The main window's requests posted from another thread, as the phase
// thread posts them: each reaches its handler on the window's thread, and a
// waiting sender's event is set with the answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <atomic>
#include <mutex>
#include <set>
#include <vector>
#include <chrono>
#include <memory>
#include <functional>
#include <string>
#include <thread>

#include "classlib/event.h"
#include "classlib/profile.h"
#include "classlib/thread.h"
#include "game/controls/main_window_messages.h"
#include "game/liveclash/live_clash.h"
#include "game/mainwin/info_panel_window.h"
#include "game/mainwin/map_window.h"
#include "game/mainwin/phase_info_dialog.h"
#include "classlib/profile.h"
#include "game/liveclash/live_clash.h"
#include "game/liveclash/film_fixture.h"
#include "game/controls/main_window_messages.h"
#include "game/mainwin/ui_requests.h"
#include "game/setup/end_window.h"
#include "game/setup/main_menu_window.h"
#include "game/setup/brief_dialog.h"
#include "game/setup/map_setting_list_dialog.h"
#include "game/setup/news_dialog.h"
#include "game/state/sides/side.h"
#include "game/state/think_progress.h"
#include "game/state/troops/supply_order.h"
#include "game/windows/supply_troop_window.h"
#include "game/windows/think_progress_window.h"
#include "main_window_fixture.h"

using namespace nrxc;

namespace {

// Where the sender's event travels.
enum class EventIn { kNone, kWParam, kLParam, kReplyEvent };

struct RequestCase {
  const char* name;
  UINT message;
  EventIn eventIn;
  int boxAnswer;        // 0: no scripted box answer
  int expectedResult;   // the event's result, when there is an event
  // Prepares the window and the game; returns {wParam, lParam} (the event
  // is put in its place afterwards).
  std::function<std::pair<WPARAM, LPARAM>(NRXCMainWindow&, NRXCGame&)> setup;
  // Checked on the window's thread after the handler ran.
  std::function<void(NRXCMainWindow&, NRXCGame&)> check;
  // The command a person gives the window the request opens (0: none opens).
  UINT windowCommand = 0;
};

// Gives the command `command` to each dialog that pops up enabled over
// `owner`, from another thread, as a person's click would, until destroyed.
// Tool windows that float over it are left alone.
class PopupAnswerer {
 public:
  PopupAnswerer(HWND owner, UINT command)
      : thread_([this, owner, command] {
          while (!stop_) {
            HWND w = GetWindow(owner, GW_ENABLEDPOPUP);
            char name[64] = {};
            if (w && w != owner && IsWindowVisible(w) && GetClassNameA(w, name, sizeof name) &&
                std::string(name) == "#32770") {
              PostMessageA(w, command == WM_CLOSE ? WM_CLOSE : WM_COMMAND, command == WM_CLOSE ? 0 : command, 0);
              ++answered_;
              // The end screen takes one press a page.
              const bool pages = dynamic_cast<NRXCEndWindow*>(ktCWindow::FromHandle(w)) != nullptr;
              for (int waited = 0; !stop_ && IsWindow(w); ++waited) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                if (pages && waited % 20 == 19) PostMessageA(w, WM_COMMAND, command, 0);
              }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
          }
        }) {}
  ~PopupAnswerer() {
    stop_ = true;
    thread_.join();
  }
  int Answered() const { return answered_; }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<int> answered_{0};
  std::thread thread_;
};

std::pair<WPARAM, LPARAM> NoArgs(NRXCMainWindow&, NRXCGame&) { return {0, 0}; }

ktCEvent* g_answer = nullptr;
NRXCSupplyOrder g_order;

std::vector<RequestCase> Cases() {
  return {
      {"ProductionQuestionYes", kMsgAskProduction, EventIn::kWParam, IDYES, 6, NoArgs,
       [](NRXCMainWindow&, NRXCGame&) {
         const auto boxes = plat::testing::MessageBoxCalls();
         ASSERT_EQ(boxes.size(), 1u);
         EXPECT_EQ(boxes[0].text, "部隊の生産指示を行いますか？");
         EXPECT_EQ(boxes[0].caption, "確認");
         EXPECT_EQ(boxes[0].type & 0xF, UINT(MB_YESNO));
       }},
      {"ProductionQuestionNo", kMsgAskProduction, EventIn::kWParam, IDNO, 7, NoArgs, nullptr},
      {"IncomeNoticeSetsTheReplyEvent", kMsgShowIncome, EventIn::kReplyEvent, 0, 0, NoArgs,
       [](NRXCMainWindow&, NRXCGame&) {
         EXPECT_EQ(GetUiReplyEvent(), nullptr);
         EXPECT_TRUE(plat::testing::MessageBoxCalls().empty());
       },
       IDOK},
      {"GameEndSetsTheReplyEventAndEndsTheGame", kMsgGameEnd, EventIn::kReplyEvent, 0, 0,
       [](NRXCMainWindow&, NRXCGame& game) {
         game.gameRunning = 1;
         game.nextMapRequest.index = -1;
         return std::pair<WPARAM, LPARAM>{0, 0};
       },
       [](NRXCMainWindow&, NRXCGame& game) {
         EXPECT_EQ(GetUiReplyEvent(), nullptr);
         // WM_USER+149 follows and ends the game.
         ASSERT_TRUE(MainWindowFixture::PumpUntil([&] { return game.gameRunning == 0; }));
       },
       // The person goes past the end screen's last page.
       NRXCEndWindow::kNextId},
      {"CloseThinkProgressWithEvent", kMsgCloseThinkProgress, EventIn::kWParam, 0, 0,
       [](NRXCMainWindow& main, NRXCGame&) {
         main.OpenThinkProgress(1);
         EXPECT_NE(main.ThinkProgressWindow(), nullptr);
         return std::pair<WPARAM, LPARAM>{0, 0};
       },
       [](NRXCMainWindow& main, NRXCGame&) {
         EXPECT_EQ(main.ThinkProgressWindow(), nullptr);
         EXPECT_EQ(plat::testing::FindWindowByClass(NRXCThinkProgressWindow::kClassName), nullptr);
       }},
      {"SupplyQuestionTakesTheOffer", kMsgSupplyTroop, EventIn::kLParam, 0, 0,
       [](NRXCMainWindow&, NRXCGame& game) {
         game.GetSide(0)->funds = 100000;
         g_order = NRXCSupplyOrder{};
         g_order.items[NRXCSupplyOrder::kFuel] = {true, 30, true, false};
         g_order.items[NRXCSupplyOrder::kAmmo] = {true, 50, true, false};
         return std::pair<WPARAM, LPARAM>{reinterpret_cast<WPARAM>(&g_order), 0};
       },
       [](NRXCMainWindow&, NRXCGame&) {
         EXPECT_TRUE(g_order.items[NRXCSupplyOrder::kFuel].chosen);
         EXPECT_TRUE(g_order.items[NRXCSupplyOrder::kAmmo].chosen);
         EXPECT_FALSE(g_order.items[NRXCSupplyOrder::kSupply].chosen);
       },
       NRXCSupplyTroopWindow::kOkId},
      {"SupplyQuestionRefused", kMsgSupplyTroop, EventIn::kLParam, 0, 0,
       [](NRXCMainWindow&, NRXCGame&) {
         g_order = NRXCSupplyOrder{};
         g_order.items[NRXCSupplyOrder::kFuel] = {true, 30, true, true};
         return std::pair<WPARAM, LPARAM>{reinterpret_cast<WPARAM>(&g_order), 0};
       },
       [](NRXCMainWindow&, NRXCGame&) { EXPECT_FALSE(g_order.items[NRXCSupplyOrder::kFuel].chosen); },
       NRXCSupplyTroopWindow::kCancelId},
      {"FillQuestionIsAnswered", kMsgFillTroop, EventIn::kLParam, 0, 0, NoArgs, nullptr},
      {"OpenThinkProgress", kMsgOpenThinkProgress, EventIn::kNone, 0, 0,
       [](NRXCMainWindow&, NRXCGame&) { return std::pair<WPARAM, LPARAM>{1, 0}; },
       [](NRXCMainWindow& main, NRXCGame&) {
         ASSERT_NE(main.ThinkProgressWindow(), nullptr);
         EXPECT_EQ(main.ThinkProgressWindow()->Kind(), 1);
         EXPECT_TRUE(IsWindowVisible(main.ThinkProgressWindow()->GetHandle()));
       }},
      {"CampaignDeploymentAnswer", kMsgCampaignDeployDone, EventIn::kNone, 0, 0,
       [](NRXCMainWindow&, NRXCGame& game) {
         g_answer = new ktCEvent;
         game.answerEvent = g_answer;
         return std::pair<WPARAM, LPARAM>{1, 0};
       },
       [](NRXCMainWindow&, NRXCGame& game) {
         // Answered once: the slot is cleared as the event is set.
         EXPECT_EQ(game.answerEvent.load(), nullptr);
         EXPECT_EQ(g_answer->Wait(0), DWORD(WAIT_OBJECT_0));
         EXPECT_EQ(g_answer->Result(), 1);
         delete g_answer;
       }},
      {"ZoomTo48", kMsgSetZoom, EventIn::kNone, 0, 0,
       [](NRXCMainWindow&, NRXCGame&) { return std::pair<WPARAM, LPARAM>{48, 0}; },
       [](NRXCMainWindow&, NRXCGame& game) { EXPECT_EQ(game.zoomLevel, 2); }},
      {"SearchLayerBit", kMsgToggleSearchLayer, EventIn::kNone, 0, 0,
       [](NRXCMainWindow&, NRXCGame&) { return std::pair<WPARAM, LPARAM>{3, 0}; },
       [](NRXCMainWindow&, NRXCGame& game) { EXPECT_EQ(game.searchLayerMask, 0xF7); }},
      {"InterceptionBit", kMsgToggleInterceptionBit, EventIn::kNone, 0, 0,
       [](NRXCMainWindow&, NRXCGame&) { return std::pair<WPARAM, LPARAM>{1, 0}; },
       [](NRXCMainWindow&, NRXCGame& game) { EXPECT_EQ(game.interceptDisplayBits, 5); }},
      {"TitleWindowBack", kMsgShowTitle, EventIn::kNone, 0, 0,
       [](NRXCMainWindow& main, NRXCGame&) {
         main.ShowGameWindows();
         EXPECT_EQ(main.TitleWindow(), nullptr);
         return std::pair<WPARAM, LPARAM>{0, 0};
       },
       [](NRXCMainWindow& main, NRXCGame&) {
         ASSERT_NE(main.TitleWindow(), nullptr);
         EXPECT_TRUE(IsWindowVisible(main.TitleWindow()->GetHandle()));
       }},
  };
}

class MainWindowRequestTable : public MainWindowFixture, public ::testing::WithParamInterface<RequestCase> {};

}  // namespace

TEST_P(MainWindowRequestTable, ReachesItsHandlerAndSetsTheEvent) {
  const RequestCase& c = GetParam();
  NRXCMainWindow* main = MakeMainWindow();
  ASSERT_NE(main_, nullptr);
  auto [wParam, lParam] = c.setup ? c.setup(*main, *game_) : std::pair<WPARAM, LPARAM>{0, 0};
  plat::testing::ClearMessageBoxCalls();
  if (c.boxAnswer) plat::testing::PushMessageBoxAnswer(c.boxAnswer);

  std::unique_ptr<PopupAnswerer> person;
  if (c.windowCommand) person = std::make_unique<PopupAnswerer>(main_, c.windowCommand);
  ktCEvent event(-1);
  std::atomic<bool> answered{false};
  std::atomic<DWORD> handlerThread{0};
  const DWORD uiThread = GetCurrentThreadId();
  std::thread sender([&] {
    if (c.eventIn == EventIn::kWParam) wParam = reinterpret_cast<WPARAM>(&event);
    if (c.eventIn == EventIn::kLParam) lParam = reinterpret_cast<LPARAM>(&event);
    if (c.eventIn == EventIn::kReplyEvent) SetUiReplyEvent(&event);
    PostMessageA(main_, c.message, wParam, lParam);
    if (c.eventIn != EventIn::kNone) {
      event.Wait(INFINITE);
      answered = true;
    }
  });
  if (c.eventIn != EventIn::kNone) {
    EXPECT_TRUE(PumpUntil([&] { return answered.load(); })) << c.name;
    EXPECT_EQ(event.Result(), c.expectedResult) << c.name;
  } else {
    PumpFor(50);
  }
  sender.join();
  if (person) {
    EXPECT_EQ(person->Answered(), 1) << c.name;
  }
  (void)handlerThread;
  (void)uiThread;
  if (c.check) c.check(*main, *game_);
  ASSERT_TRUE(IsWindow(main_));
}

INSTANTIATE_TEST_SUITE_P(Requests, MainWindowRequestTable, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<RequestCase>& info) { return std::string(info.param.name); });

// The progress of a computer turn with an event: the window shows the value
// and lets the waiting thread go; without the window the wait is released
// at once.
TEST_F(MainWindowFixture, ThinkProgressWithAnEventIsShownAndReleased) {
  NRXCMainWindow* main = MakeMainWindow();
  for (const bool withWindow : {true, false}) {
    if (withWindow)
      main->OpenThinkProgress(1);
    else
      main->CloseThinkProgress(nullptr);
    ktCEvent event;
    std::atomic<bool> released{false};
    std::thread phase([&] {
      RequestThinkProgress(37, &event);
      event.Wait(INFINITE);
      released = true;
    });
    EXPECT_TRUE(PumpUntil([&] { return released.load(); })) << withWindow;
    phase.join();
    if (withWindow) {
      ASSERT_NE(main->ThinkProgressWindow(), nullptr);
      EXPECT_EQ(main->ThinkProgressWindow()->Percent(), 37);
      // For a person to look at: the progress over the title screen, with a
      // list window beside the panel's place.
      main->OpenToolWindow(NRXCMainWindow::kTroopList);
      PumpFor(50);
      plat::testing::SaveDesktopPng(std::string(WG_BINARY_DIR) + "/wargame_think_progress.png");
    }
  }
}

// A battle show for the phase thread: Close is refused while it runs; the
// film's end sets the polled flag; minimising during a show ends it at once.
TEST_F(MainWindowFixture, BattleShowEndsByTheFilmOrByMinimising) {
  NRXCMainWindow* main = MakeMainWindow();
  const NRXCLiveClashUnitRecord tank = FilmRecord(0, 1);
  const LiveClashCombatantDesc sides[2] = {FilmCombatant(0, &tank, 3, 3, 1), FilmCombatant(1, &tank, 3, 2, 0)};
  for (const bool minimise : {false, true}) {
    int done = 0;
    std::atomic<bool> finished{false};
    std::thread phase([&] {
      ASSERT_TRUE(SetBattleDoneFlag(&done));
      PostMessageA(main_, kMsgBattleAnimation, reinterpret_cast<WPARAM>(sides), 1);
      while (std::atomic_ref<int>(done).load() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      finished = true;
    });
    ASSERT_TRUE(PumpUntil([] { return LiveClashShowing(); }));
    EXPECT_TRUE(IsWindowVisible(LiveClashWindow(0)));
    EXPECT_TRUE(IsWindowVisible(LiveClashWindow(1)));
    // The close box and the system menu's Close do nothing meanwhile.
    SendMessageA(main_, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(IsWindow(main_));
    MENUITEMINFOA item{};
    if (minimise) {
      SendMessageA(main_, WM_SYSCOMMAND, SC_MINIMIZE, 0);
      EXPECT_FALSE(IsWindowVisible(LiveClashWindow(0)));
      EXPECT_FALSE(IsWindowVisible(LiveClashWindow(1)));
    } else {
      plat::testing::RunClock(kFilmLongestShowMs);
    }
    EXPECT_TRUE(PumpUntil([&] { return finished.load(); })) << minimise;
    phase.join();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(main->battleDoneFlag.load(), nullptr);
    (void)item;
    if (minimise) ShowWindow(main_, SW_RESTORE);
    PumpUntil([] { return !LiveClashShowing(); }, 100);
    plat::testing::RunClock(kFilmLongestShowMs);
    PumpFor(20);
  }
}

TEST_F(MainWindowFixture, CannotBeMadeSmallerThan400By300) {
  MakeMainWindow();
  MINMAXINFO info{};
  SendMessageA(main_, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.ptMinTrackSize.x, 400);
  EXPECT_EQ(info.ptMinTrackSize.y, 300);
}

// Created hidden at zero size, then sized to the work area with its menu,
// the info panel hidden behind the title window.
TEST_F(MainWindowFixture, CoversTheWorkAreaWithTitleWindowAndMenu) {
  NRXCMainWindow* main = MakeMainWindow();
  RECT area{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
  RECT frame{};
  GetWindowRect(main_, &frame);
  EXPECT_EQ(frame.left, area.left);
  EXPECT_EQ(frame.top, area.top);
  EXPECT_EQ(frame.right, area.right);
  EXPECT_EQ(frame.bottom, area.bottom);
  EXPECT_TRUE(IsWindowVisible(main_));
  const LONG_PTR style = GetWindowLongPtrA(main_, GWL_STYLE);
  EXPECT_TRUE(style & WS_THICKFRAME);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_TRUE(style & WS_MAXIMIZEBOX);
  HMENU menu = GetMenu(main_);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(GetMenuState(menu, 40111, MF_BYCOMMAND) & MF_GRAYED, 0u);
  // Menu 102 has the product-type popup that simple mode's 103 lacks.
  EXPECT_NE(GetMenuState(menu, 40034, MF_BYCOMMAND), UINT(-1));
  ASSERT_NE(main->TitleWindow(), nullptr);
  EXPECT_TRUE(IsWindowVisible(main->TitleWindow()->GetHandle()));
  ASSERT_NE(main->InfoPanel(), nullptr);
  EXPECT_FALSE(IsWindowVisible(main->InfoPanel()->GetHandle()));
  char title[64] = {};
  GetWindowTextA(main_, title, sizeof title);
  EXPECT_STREQ(title, "Varnholt2005");
}

// Closing while the phase thread winds down leaves the window open and asks
// again until the thread has finished; the only box is the question before
// the unsaved game is ended, asked once.
TEST_F(MainWindowFixture, CloseWaitsForThePhaseThreadWithoutBlocking) {
  class SlowStop : public ktCThread {
   public:
    std::atomic<bool> mayEnd{false};

   protected:
    void Run() override {
      while (!StopRequested() || !mayEnd.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  };
  MakeMainWindow();
  auto* thread = new SlowStop;
  thread->Start();
  game_->SetPhaseThread(thread);
  game_->gameRunning = 1;
  plat::testing::ClearMessageBoxCalls();
  PostMessageA(main_, WM_CLOSE, 0, 0);
  PumpFor(100);
  EXPECT_TRUE(IsWindow(main_));
  EXPECT_TRUE(thread->StopRequested());
  EXPECT_EQ(game_->gameRunning, 0);
  thread->mayEnd = true;
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(main_); }));
  EXPECT_EQ(game_->GetPhaseThread(), nullptr);
  const std::vector<plat::testing::MessageBoxCall> boxes = plat::testing::MessageBoxCalls();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "現在のｹﾞｰﾑは保存されていません。\nｹﾞｰﾑを終了してもよろしいですか？");
  theApp.mainWindow = nullptr;
}

// While the computer's battle show runs, closing only records the wish; the
// rules engine asks again (WM_USER+105) when the show is over.
TEST_F(MainWindowFixture, CloseDuringTheComputersBattleShowWaitsForIt) {
  NRXCMainWindow* main = MakeMainWindow();
  main->OpenThinkProgress(1);
  game_->battleShowing = 1;
  PostMessageA(main_, WM_CLOSE, 0, 0);
  PumpFor(50);
  EXPECT_TRUE(IsWindow(main_));
  EXPECT_EQ(game_->battleStopRequest, 1);
  EXPECT_EQ(game_->battleQuitRequest, 1);
  game_->battleShowing = 0;
  PostMessageA(main_, kMsgQuitAfterBattle, 0, 0);
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(main_); }));
  theApp.mainWindow = nullptr;
}

// The screen saver is off while the window lives and comes back after.
TEST_F(MainWindowFixture, ScreenSaverIsRestoredAtTheEnd) {
  SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, TRUE, nullptr, 0);
  MakeMainWindow();
  BOOL active = TRUE;
  SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, &active, 0);
  EXPECT_FALSE(active);
  DestroyWindow(main_);
  theApp.mainWindow = nullptr;
  SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, &active, 0);
  EXPECT_TRUE(active);
}

// A menu of the main window holds the map window's lock so the phase
// thread's map animations wait; the lock is given back 500 ms after menu
// handling has gone quiet.
TEST_F(MainWindowFixture, MenuHandlingHoldsTheMapLockUntilItGoesQuiet) {
  NRXCMainWindow* main = MakeMainWindow();
  ASSERT_NE(main->MapWindow(), nullptr);
  plat::testing::RunClock(0);  // the layer's clock from here on
  SendMessageA(main_, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(GetSubMenu(GetMenu(main_), 0)), 0);
  EXPECT_TRUE(main->MapLockHeld());
  std::atomic<bool> animated{false};
  std::thread phase([&] {
    main->MapWindow()->Lock();
    animated = true;
    main->MapWindow()->Unlock();
  });
  // Menu traffic that goes on to the default handling arms the hand-back.
  SendMessageA(main_, WM_NULL, 0, 0);
  EXPECT_EQ(main->menuUnlockArmed, 1);
  PumpFor(30);
  EXPECT_FALSE(animated.load());
  plat::testing::RunClock(499);
  PumpFor(30);
  EXPECT_FALSE(animated.load());
  plat::testing::RunClock(1);
  EXPECT_TRUE(PumpUntil([&] { return animated.load(); }));
  phase.join();
  EXPECT_FALSE(main->MapLockHeld());
  EXPECT_EQ(main->menuUnlockArmed, 0);
}

// The frame's size reaches its children: the panel stands at the left edge
// of the client area at the game's panel width, the title window covers it.
TEST_F(MainWindowFixture, SizeChangeLaysOutTheChildren) {
  NRXCMainWindow* main = MakeMainWindow();
  SetWindowPos(main_, nullptr, 0, 0, 800, 600, SWP_NOZORDER);
  RECT client{};
  GetClientRect(main_, &client);
  RECT panel{}, title{};
  GetWindowRect(main->InfoPanel()->GetHandle(), &panel);
  GetWindowRect(main->TitleWindow()->GetHandle(), &title);
  EXPECT_EQ(panel.right - panel.left, 216);
  EXPECT_EQ(panel.bottom - panel.top, client.bottom);
  EXPECT_EQ(title.right - title.left, client.right);
  EXPECT_EQ(title.bottom - title.top, client.bottom);
}

// Every request of the main window, posted without a game, without the
// windows it names and without events, does nothing harmful: the window
// lives on and answers the next one.
TEST_F(MainWindowFixture, EveryRequestWithoutItsTargetIsHarmless) {
  static constexpr int kRequests[] = {3,   106, 108, 110, 112, 113, 115, 116, 118, 119, 120, 121, 122, 123, 124,
                                      125, 126, 127, 128, 129, 131, 132, 133, 134, 135, 136, 138, 140, 141, 142,
                                      145, 147, 148, 149, 151, 152, 153, 154, 156, 158, 159, 162, 163, 165, 166,
                                      169, 178, 179, 180, 181, 182, 183, 185, 186, 187, 188, 189, 190, 191, 192,
                                      193, 194, 197, 198, 199, 200, 201, 203, 204, 205};
  // 202 waits for a person at its dialog: PhaseDescriptionAndItsNeverAgainBox.
  NRXCMainWindow* main = MakeMainWindow();
  // The income report opens over the window; a person closes it.
  PopupAnswerer person(main_, WM_CLOSE);
  for (const int n : kRequests) {
    PostMessageA(main_, WM_USER + n, 0, 0);
    PumpFor(2);
    ASSERT_TRUE(IsWindow(main_)) << n;
  }
  // Numbers that carry no request go on to the default handling.
  EXPECT_FALSE(main->HandleRequest(WM_USER + 107, 0, 0));
  EXPECT_FALSE(main->HandleRequest(WM_USER + 150, 0, 0));
  // And the close request still ends it.
  PostMessageA(main_, WM_USER + 105, 0, 0);
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(main_); }));
  theApp.mainWindow = nullptr;
}

// The campaign's deployment window opens on WM_USER+182. The player cannot
// close it; its answer (WM_USER+183) reaches the waiting phase thread and
// clears the slot.
TEST_F(MainWindowFixture, CampaignDeploymentAnswersWhenItsWindowCloses) {
  NRXCMainWindow* main = MakeMainWindow();
  game_->answerEvent = new ktCEvent(-1);
  PostMessageA(main_, kMsgCarryOverDeployment, 0, 0);
  PumpFor(20);
  ktCWindow* window = main->ToolWindow(NRXCMainWindow::kCampaignDeploy);
  ASSERT_NE(window, nullptr);
  ktCEvent* answer = game_->answerEvent.load();
  for (UINT m : {UINT(WM_CLOSE), UINT(WM_RBUTTONDOWN), UINT(WM_RBUTTONUP)}) PostMessageA(window->GetHandle(), m, 0, 0);
  PumpFor(20);
  EXPECT_EQ(main->ToolWindow(NRXCMainWindow::kCampaignDeploy), window);
  EXPECT_TRUE(IsWindowVisible(window->GetHandle()));
  EXPECT_NE(answer->Wait(0), WAIT_OBJECT_0);
  PostMessageA(main_, kMsgCampaignDeployDone, 0, 0);
  EXPECT_TRUE(PumpUntil([&] { return answer->Wait(0) == WAIT_OBJECT_0; }));
  EXPECT_EQ(answer->Result(), 0);
  EXPECT_EQ(main->ToolWindow(NRXCMainWindow::kCampaignDeploy), nullptr);
  EXPECT_EQ(game_->answerEvent.load(), nullptr);
  delete answer;
}

// Closing while the computer thinks: its window shows the pause, the pause
// is requested, the game is stopped and, once the thread is gone, the
// window closes.
TEST_F(MainWindowFixture, CloseWhileTheComputerThinksPausesItFirst) {
  class Thinking : public ktCThread {
   protected:
    void Run() override {
      while (!StopRequested()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  };
  NRXCMainWindow* main = MakeMainWindow();
  main->OpenThinkProgress(1);
  NRXCThinkProgressWindow* progress = main->ThinkProgressWindow();
  auto* thread = new Thinking;
  thread->Start();
  game_->SetPhaseThread(thread);
  game_->gameRunning = 1;
  main->Quit();
  EXPECT_EQ(game_->thinkPauseRequest, 0);  // released again by the stop
  EXPECT_TRUE(thread->StopRequested());
  MSG pause{};
  EXPECT_TRUE(PeekMessageA(&pause, progress->GetHandle(), kMsgThinkPauseLook, kMsgThinkPauseLook, PM_NOREMOVE));
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(main_); }));
  theApp.mainWindow = nullptr;
}

// Restoring the main window while the computer thinks brings its hidden
// progress window back and keeps the battle film's windows out of the way.
TEST_F(MainWindowFixture, RestoreShowsTheThinkProgressAndHidesTheFilm) {
  NRXCMainWindow* main = MakeMainWindow();
  main->OpenThinkProgress(1);
  HWND progress = main->ThinkProgressWindow()->GetHandle();
  ShowWindow(progress, SW_HIDE);
  ShowWindow(LiveClashWindow(0), SW_SHOWNOACTIVATE);
  SendMessageA(main_, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_TRUE(IsWindowVisible(progress));
  EXPECT_FALSE(IsWindowVisible(LiveClashWindow(0)));
}

// The description of a phase: its caption and text, the client area of
// 408 × 104, and the box that stops it for later phases writes the phase's
// key; the waiting phase thread goes on when it is closed.
TEST_F(MainWindowFixture, PhaseDescriptionAndItsNeverAgainBox) {
  struct Case {
    int phase;
    const char* caption;
    bool check;
    const char* key;
    int keyAfter;
  };
  MakeMainWindow();
  for (const Case c : {Case{5, "行動フェイズ", true, "FaseAction", 0}, Case{2, "収入フェイズ", false, "FaseIncome", 1},
                       Case{0, "", false, "FaseStart", 1}}) {
    game_->Progress().phase = static_cast<uint16_t>(c.phase);
    ktCProfile("Environment", c.key).WriteInt(1);
    ktCEvent event(-1);
    std::atomic<bool> answered{false};
    std::string text, caption;
    RECT client{};
    std::thread phase([&] {
      PostMessageA(main_, kMsgPhaseDescription, reinterpret_cast<WPARAM>(&event), 0);
      event.Wait(INFINITE);
      answered = true;
    });
    std::thread person([&] {
      HWND dialog = nullptr;
      for (int i = 0; i < 5000 && !dialog; ++i) {
        HWND found = GetWindow(main_, GW_ENABLEDPOPUP);
        if (found && found != main_ && GetDlgItem(found, 1000)) dialog = found;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      if (!dialog) return;
      char buffer[512] = {};
      GetDlgItemTextA(dialog, 1000, buffer, sizeof buffer);
      text = buffer;
      GetWindowTextA(dialog, buffer, sizeof buffer);
      caption = buffer;
      GetClientRect(dialog, &client);
      if (c.check) {
        // For a person to look at.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        plat::testing::SaveDesktopPng(std::string(WG_BINARY_DIR) + "/wargame_phase_dialog.png");
        SendDlgItemMessageA(dialog, 1002, BM_CLICK, 0, 0);  // checked: 0
        SendDlgItemMessageA(dialog, 1002, BM_CLICK, 0, 0);  // unchecked again: 1
        SendDlgItemMessageA(dialog, 1002, BM_CLICK, 0, 0);  // and checked
      }
      SendDlgItemMessageA(dialog, 1001, BM_CLICK, 0, 0);
    });
    EXPECT_TRUE(PumpUntil([&] { return answered.load(); })) << c.phase;
    phase.join();
    person.join();
    EXPECT_EQ(event.Result(), 1);
    EXPECT_EQ(caption, c.caption);
    EXPECT_EQ(text, NRXCPhaseInfoDialog::Text(c.phase));
    if (c.phase == 0) {
      EXPECT_EQ(text, "");
    }
    EXPECT_EQ(client.right, 408);
    EXPECT_EQ(client.bottom, 104);
    EXPECT_EQ(ktCProfile("Environment", c.key).ReadInt(-1), c.keyAfter) << c.key;
  }
}

// The title music starts with the window; a music request from the phase
// thread switches it; the fanfare holds the music and gives it back.
TEST_F(MainWindowFixture, TitleMusicRequestsAndTheFanfare) {
  NRXCMainWindow* main = MakeMainWindow();
  // The title music loops in the music slot.
  EXPECT_NE(main->bgmPath.find("START.wav"), std::string::npos) << main->bgmPath;
  EXPECT_EQ(main->bgmLoop, 1);
  EXPECT_TRUE(main->IsSoundPlaying(0));
  std::thread phase([&] { main->RequestBgm(12, 1); });
  phase.join();
  EXPECT_TRUE(PumpUntil([&] { return main->CurrentBgmTrack() == 12; }));
  EXPECT_NE(main->bgmPath.find("OPENING.wav"), std::string::npos) << main->bgmPath;
  EXPECT_TRUE(main->IsSoundPlaying(0));
  // The fanfare holds the music and plays once in its own slot.
  PostMessageA(main_, kMsgFanfareStart, 0, 0);
  PumpFor(20);
  EXPECT_EQ(main->fanfarePlaying, 1);
  EXPECT_FALSE(main->IsSoundPlaying(0));
  EXPECT_TRUE(main->IsSoundPlaying(1));
  PostMessageA(main_, kMsgFanfareEnd, 0, 0);
  PumpFor(20);
  EXPECT_EQ(main->fanfarePlaying, 0);
  EXPECT_FALSE(main->IsSoundPlaying(1));
  EXPECT_TRUE(main->IsSoundPlaying(0));
  EXPECT_NE(main->bgmPath.find("OPENING.wav"), std::string::npos) << main->bgmPath;
}

// ---- The end of a game: closing news, end screen, back to the title ----

namespace {

// A person at the result screens, on a thread of its own: notes each
// screen that comes up over the main window and goes past it (the news by
// its close button, the end screen by its next button).
// Answers the news and the end screen as a person would; any other pop-up
// is noted once and left alone. Closing a window of the game it does not
// know (the next map's own windows) could end the game it is watching.
class ResultScreensPerson {
 public:
  explicit ResultScreensPerson(HWND owner)
      : thread_([this, owner] {
          std::set<HWND> others;
          while (!stop_) {
            HWND w = GetWindow(owner, GW_ENABLEDPOPUP);
            if (w && w != owner && IsWindowVisible(w) && !others.count(w)) {
              ktCWindow* window = ktCWindow::FromHandle(w);
              const bool news = dynamic_cast<NRXCNewsDialog*>(window) != nullptr;
              const bool end = dynamic_cast<NRXCEndWindow*>(window) != nullptr;
              const bool brief = dynamic_cast<NRXCBriefDialog*>(window) != nullptr ||
                                 dynamic_cast<NRXCMapSettingListDialog*>(window) != nullptr;
              {
                std::lock_guard<std::mutex> lock(mutex_);
                seen_.push_back(news ? "news" : end ? "end" : brief ? "brief" : "other");
              }
              if (brief) {
                // Read and closed: nothing is chosen there.
                PostMessageA(w, WM_CLOSE, 0, 0);
                for (int waited = 0; !stop_ && IsWindow(w) && waited < 5000; ++waited)
                  std::this_thread::sleep_for(std::chrono::milliseconds(1));
              } else if (news || end) {
                PostMessageA(w, WM_COMMAND, news ? NRXCNewsDialog::kCloseId : NRXCEndWindow::kNextId, 0);
                // The end screen takes one press a page.
                for (int waited = 0; !stop_ && IsWindow(w); ++waited) {
                  std::this_thread::sleep_for(std::chrono::milliseconds(1));
                  if (end && waited % 20 == 19) PostMessageA(w, WM_COMMAND, NRXCEndWindow::kNextId, 0);
                }
              } else {
                others.insert(w);
              }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
          }
        }) {}
  ~ResultScreensPerson() {
    stop_ = true;
    thread_.join();
  }
  std::vector<std::string> Seen() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return seen_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> seen_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// A game that has ended: side 0 the person's, side 1 the computer's.
void EndedGame(NRXCGame& game, bool campaign, uint8_t newsByte, uint16_t inPlay0, uint16_t result0,
               std::array<uint8_t, 3> followUp = {0, 0, 0}) {
  game.gameRunning = 1;
  game.nextMapRequest.index = -1;
  game.briefing[16060] = newsByte;
  game.campaignBlock[kCampaignFlagAt] = campaign ? 1 : 0;
  game.campaignBlock[kCampaignSideAt] = 0;
  game.campaignBlock[kCampaignMapNumberAt] = 2;
  for (int k = 0; k < 3; ++k) game.campaignBlock[kFollowUpTableAt + kFollowUpEntrySize + size_t(k)] = followUp[size_t(k)];
  game.Progress().currentSide = 0;
  NRXCSide* person = game.GetSide(0);
  person->controller = kControllerUser;
  person->inPlay = inPlay0;
  person->result = result0;
  NRXCSide* computer = game.GetSide(1);
  computer->controller = kControllerComputer;
  computer->inPlay = 1;
  computer->result = 0;
}

// What the phase thread does at the end of a game: registers the reply
// event, posts WM_USER+148 and waits until the result screens are done.
struct GameOverSender {
  explicit GameOverSender(HWND main)
      : thread([this, main] {
          SetUiReplyEvent(&event);
          PostMessageA(main, kMsgGameEnd, 0, 0);
          event.Wait(INFINITE);
          released = true;
        }) {}
  ~GameOverSender() {
    if (!released) event.Signal(0);
    thread.join();
  }
  ktCEvent event{-1};
  std::atomic<bool> released{false};
  std::thread thread;
};

}  // namespace

// The closing news comes before the end screen when the map's news byte is
// 1 and: in a campaign the follow-up table marks the current map as the
// campaign's end for the player's outcome; otherwise the player has won.
TEST_F(MainWindowFixture, ClosingNewsByOutcomeNewsByteAndCampaignEnding) {
  struct Case {
    const char* name;
    bool campaign;
    uint8_t newsByte;
    uint16_t inPlay0, result0;
    std::array<uint8_t, 3> followUp;
    bool news;
  };
  const Case cases[] = {
      {"scenario won", false, 1, 1, 1, {}, true},
      {"scenario won without news", false, 0, 1, 1, {}, false},
      {"scenario lost", false, 1, 1, 101, {}, false},
      {"scenario undecided", false, 1, 1, 0, {}, false},
      {"campaign won at its end", true, 1, 1, 1, {1, 2, 2}, true},
      {"campaign won with a next map", true, 1, 1, 1, {3, 1, 1}, false},
      {"campaign won, end without news", true, 0, 1, 1, {1, 1, 1}, false},
      {"campaign undecided at its end", true, 1, 1, 0, {3, 1, 3}, true},
      {"campaign undecided, won would end", true, 1, 1, 0, {1, 2, 1}, false},
      {"campaign player out at its end", true, 1, 2, 0, {3, 3, 1}, true},
      {"campaign player lost, won would end", true, 1, 1, 101, {1, 1, 2}, false},
  };
  NRXCMainWindow* main = MakeMainWindow();
  for (const Case& c : cases) {
    EndedGame(*game_, c.campaign, c.newsByte, c.inPlay0, c.result0, c.followUp);
    EXPECT_EQ(NRXCMainWindow::IsResultNewsDue(*game_), c.news) << c.name;
  }
  // And as a person sees it, once each way.
  for (const bool news : {true, false}) {
    EndedGame(*game_, false, 1, 1, news ? 1 : 101);
    // A side's music plays; the title music comes back with the title.
    main->RequestBgm(3, 1);
    ASSERT_TRUE(PumpUntil([&] { return main->CurrentBgmTrack() == 3; }));
    ResultScreensPerson person(main_);
    GameOverSender phase(main_);
    ASSERT_TRUE(PumpUntil([&] { return phase.released.load(); })) << news;
    EXPECT_EQ(person.Seen(), news ? (std::vector<std::string>{"news", "end"}) : (std::vector<std::string>{"end"}));
    // WM_USER+149 ends the game; the title window is back.
    EXPECT_TRUE(PumpUntil([&] { return game_->gameRunning == 0; })) << news;
    EXPECT_TRUE(plat::testing::MessageBoxCalls().empty());
    EXPECT_NE(main->bgmPath.find("START.wav"), std::string::npos) << main->bgmPath;
    EXPECT_EQ(main->bgmLoop, 1);
  }
}

// A minimised main window shows nothing and keeps the phase thread
// waiting; once restored the news, the end screen and the end follow.
TEST_F(MainWindowFixture, GameEndWhileMinimisedWaitsUntilRestored) {
  MakeMainWindow();
  EndedGame(*game_, false, 1, 1, 1);
  ResultScreensPerson person(main_);
  SendMessageA(main_, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  ASSERT_TRUE(IsIconic(main_));
  GameOverSender phase(main_);
  PumpFor(50);
  for (int i = 0; i < 6; ++i) {
    plat::testing::RunClock(500);
    PumpFor(20);
  }
  EXPECT_TRUE(person.Seen().empty());
  EXPECT_FALSE(phase.released.load());
  EXPECT_EQ(game_->gameRunning, 1);
  ShowWindow(main_, SW_RESTORE);
  plat::testing::RunClock(500);
  ASSERT_TRUE(PumpUntil([&] { return phase.released.load(); }));
  EXPECT_EQ(person.Seen(), (std::vector<std::string>{"news", "end"}));
  EXPECT_TRUE(PumpUntil([&] { return game_->gameRunning == 0; }));
}

// After a campaign map with a follow-up map the game goes on: the reply
// event lets the phase thread load it, and no WM_USER+149 ends the game.
TEST_F(MainWindowFixture, CampaignMapWithAFollowUpDoesNotEndTheGame) {
  MakeMainWindow();
  EndedGame(*game_, true, 1, 1, 1, {3, 2, 2});
  game_->nextMapRequest.index = 2;
  ResultScreensPerson person(main_);
  GameOverSender phase(main_);
  ASSERT_TRUE(PumpUntil([&] { return phase.released.load(); }));
  EXPECT_EQ(person.Seen(), std::vector<std::string>{"end"});
  PumpFor(300);
  EXPECT_EQ(game_->gameRunning, 1);
}

// The real phase thread at the end of the shipped campaign's first map,
// won: the end screen, and then the thread loads the second map and plays
// on; no WM_USER+149 ends the game.
TEST_F(MainWindowFixture, AWonCampaignMapGoesOnToTheNextMap) {
  NRXCMainWindow* main = MakeMainWindow();
  const std::filesystem::path copy = sandbox_->Dir() / "TairikuCopy.n5c";
  std::filesystem::copy_file(sandbox_->Dir() / "qpVmap" / "Tairiku.n5c", copy);
  ASSERT_TRUE(game_->OpenCampaign(copy.string().c_str()));
  ASSERT_EQ(game_->CampaignMapNumber(), 1);
  game_->GetSide(0)->result = 1;
  game_->Progress().gameResult = 1;
  ResultScreensPerson person(main_);
  game_->StartGame();
  ASSERT_TRUE(PumpUntil([&] { return game_->CampaignMapNumber() == 2; }, 20000)) << person.Seen().size();
  // The second map is introduced before it is played.
  ASSERT_TRUE(PumpUntil([&] {
    const std::vector<std::string> now = person.Seen();
    return std::count(now.begin(), now.end(), "brief") == 1 && game_->GetPhaseThread() && game_->gameRunning;
  }, 20000)) << testing::PrintToString(person.Seen());
  PumpFor(300);
  const std::vector<std::string> seen = person.Seen();
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front(), "end");
  EXPECT_EQ(std::find(seen.begin(), seen.end(), "brief") - seen.begin(),
            std::find(seen.begin(), seen.end(), "end") - seen.begin() + 1)
      << testing::PrintToString(seen);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), "news"), 0);
  EXPECT_EQ(game_->gameRunning, 1) << testing::PrintToString(seen);
  EXPECT_NE(game_->GetPhaseThread(), nullptr);
  // The title names the map now played.
  char title[256] = {};
  EXPECT_TRUE(PumpUntil([&] {
    GetWindowTextA(main_, title, sizeof title);
    return std::string(title).find("[第2戦 海峡]") != std::string::npos;
  }, 5000)) << title;
  main->Quit();
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(main_); }, 20000));
  theApp.mainWindow = nullptr;
}

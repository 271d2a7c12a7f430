// The end screen as the main window shows it when a game is over: after a
// campaign's last map its survivors parade, and a won campaign ends with
// the ending; a map the campaign goes on from shows neither.
#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "classlib/event.h"
#include "game/controls/main_window_messages.h"
#include "game/mainwin/map_window.h"
#include "game/mainwin/ui_requests.h"
#include "game/setup/end_window.h"
#include "game/state/sides/side.h"
#include "game/state/troops/troop.h"
#include "game/mainwin/main_window_fixture.h"

namespace {

using namespace nrxc;

// As the phase thread ends a game: asks the main window for the end of the
// game and waits for its reply while this thread pumps the window's
// messages. False, with the waiting thread released, when no reply came.
bool EndTheGameFromAPhaseThread(HWND mainWindow) {
  ktCEvent done{-1};
  std::atomic<bool> released{false};
  std::thread phase([&] {
    SetUiReplyEvent(&done);
    PostMessageA(mainWindow, kMsgGameEnd, 0, 0);
    done.Wait(INFINITE);
    released = true;
  });
  const bool over = MainWindowFixture::PumpUntil([&] { return released.load(); }, 20000);
  if (!over) done.Signal(0);
  phase.join();
  return over;
}

// Goes through the end screen with its next button, noting every page.
class EndScreenPerson {
 public:
  explicit EndScreenPerson(HWND owner)
      : thread_([this, owner] {
          while (!stop_) {
            HWND w = GetWindow(owner, GW_ENABLEDPOPUP);
            auto* end = w && w != owner ? dynamic_cast<NRXCEndWindow*>(ktCWindow::FromHandle(w)) : nullptr;
            if (end && IsWindowVisible(w)) {
              int last = -1;
              for (int waited = 0; !stop_ && IsWindow(w); ++waited) {
                if (const int page = end->Page(); page != last && page < NRXCEndWindow::kPastLastPage) {
                  std::lock_guard<std::mutex> lock(mutex_);
                  pages_ += std::to_string(page) + " ";
                  last = page;
                }
                if (waited % 20 == 0) PostMessageA(w, WM_COMMAND, NRXCEndWindow::kNextId, 0);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
              }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
          }
        }) {}
  ~EndScreenPerson() {
    stop_ = true;
    thread_.join();
  }
  std::string Pages() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return pages_;
  }

 private:
  mutable std::mutex mutex_;
  std::string pages_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

TEST_F(MainWindowFixture, TheEndScreenParadesACampaignsSurvivorsAndEndsAWonCampaign) {
  struct Case {
    const char* name;
    uint16_t result0;
    uint8_t followUp;  // of the outcome's entry: 1 the campaign ends
    const char* pages;
  };
  const Case cases[] = {
      {"won at the campaign's end", 1, kFollowUpDone, "0 1 2 3 4 5 6 7 8 9 10 "},
      {"lost at the campaign's end", 101, kFollowUpDone, "0 1 2 3 4 5 6 7 8 9 "},
      {"won with a next map", 1, 3, "0 1 2 3 4 5 6 7 8 "},
  };
  NRXCMainWindow* main = MakeMainWindow();
  ASSERT_NE(main, nullptr);
  // No music to fade: the person goes on faster than a fade.
  game_->environment.playBgm = 0;
  for (const Case& c : cases) {
    game_->gameRunning = 1;
    game_->nextMapRequest.index = -1;
    game_->briefing[16060] = 0;
    game_->campaignBlock[kCampaignFlagAt] = 1;
    game_->campaignBlock[kCampaignSideAt] = 0;
    game_->campaignBlock[kCampaignMapNumberAt] = 1;
    const int outcome = c.result0 == 1 ? 0 : 2;
    for (int k = 0; k < 6; ++k) game_->campaignBlock[kFollowUpTableAt + size_t(k)] = 0;
    game_->campaignBlock[kFollowUpTableAt + size_t(outcome)] = c.followUp;
    NRXCSide* person = game_->GetSide(0);
    person->controller = kControllerUser;
    person->inPlay = 1;
    person->result = c.result0;
    NRXCSide* computer = game_->GetSide(1);
    computer->controller = kControllerComputer;
    computer->inPlay = 1;
    computer->result = 0;
    // One surviving tank.
    NRXCTroop* tank = game_->Troops().GetTroop(0, 0);
    tank->Clear();
    tank->SetAppearance(kAppearOnMap);
    tank->weaponId = 200;
    std::snprintf(tank->name, sizeof tank->name, "%s", "第1戦車中隊");
    game_->Troops().SetTroopCount(0, 1);
    // A won game asks whether its troops become the person's own: no.
    plat::testing::ClearMessageBoxAnswers();
    plat::testing::PushMessageBoxAnswer(IDNO);
    {
      EndScreenPerson watcher(main_);
      ASSERT_TRUE(EndTheGameFromAPhaseThread(main_)) << c.name;
      EXPECT_EQ(watcher.Pages(), c.pages) << c.name;
    }
    PumpUntil([&] { return game_->gameRunning == 0; });
    // The follow-up map's request would start the next map: none here.
    game_->nextMapRequest.index = -1;
  }
}

// The quick panel the person left beside a hex goes when the end screen
// comes up, nothing new is shown over the map while it is open, and the
// map's hover information comes back after it.
TEST_F(MainWindowFixture, TheEndScreenTakesTheMapsHoverPanelAway) {
  NRXCMainWindow* main = MakeMainWindow();
  ASSERT_NE(main, nullptr);
  NRXCMapWindow* map = main->MapWindow();
  ASSERT_NE(map, nullptr);
  game_->environment.playBgm = 0;
  game_->gameRunning = 1;
  game_->nextMapRequest.index = -1;
  game_->briefing[16060] = 0;
  game_->campaignBlock[kCampaignFlagAt] = 0;
  for (int s = 0; s < 2; ++s) {
    NRXCSide* side = game_->GetSide(s);
    side->controller = s == 0 ? kControllerUser : kControllerComputer;
    side->inPlay = 1;
    side->result = 0;
  }
  map->hover.quickPanelShown = true;
  std::atomic<int> seen{-1};
  std::atomic<bool> stop{false};
  // Looks at the map while the screen is up, then closes the screen.
  std::thread person([&] {
    while (!stop) {
      HWND w = GetWindow(main_, GW_ENABLEDPOPUP);
      if (w && w != main_ && dynamic_cast<NRXCEndWindow*>(ktCWindow::FromHandle(w)) && IsWindowVisible(w)) {
        seen = (map->hover.quickPanelShown ? 1 : 0) | (game_->mapHoverFlag ? 2 : 0);
        PostMessageA(w, WM_CLOSE, 0, 0);
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  const bool over = EndTheGameFromAPhaseThread(main_);
  stop = true;
  person.join();
  ASSERT_TRUE(over);
  // Neither the panel nor the flag that lets it show while the screen was up.
  EXPECT_EQ(seen.load(), 0);
  EXPECT_FALSE(map->hover.quickPanelShown);
  EXPECT_EQ(game_->mapHoverFlag, 1);
  PumpUntil([&] { return game_->gameRunning == 0; });
}

}  // namespace

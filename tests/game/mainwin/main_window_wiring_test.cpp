// The real main window in a real game, nothing injected: what the map
// window, the map input and the rules engine ask of it reaches the info
// panel, the tool windows, the sound and the modal windows of play. The
// rules' requests run on a thread of their own, as on the phase thread,
// while this thread answers as the user-interface thread does.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "classlib/profile.h"
#include "game/controls/main_window_messages.h"
#include "game/liveclash/live_clash_easy_window.h"
#include "game/mainwin/info_panel_window.h"
#include "game/mainwin/map_input.h"
#include "game/mainwin/map_window.h"
#include "game/mainwin/map_window_constants.h"
#include "game/rules/action_notices.h"
#include "game/rules/combat_pair.h"
#include "game/rules/game_view.h"
#include "game/rules/route_execution.h"
#include "game/rules/troop_command.h"
#include "game/rules/troop_command_destroy.h"
#include "game/state/map/hex.h"
#include "game/state/state_constants.h"
#include "game/state/troops/troop.h"
#include "game/windows/auto_move_set_window.h"
#include "game/windows/event_notice_window.h"
#include "game/windows/event_popup_window.h"
#include "game/windows/game_end_window.h"
#include "game/windows/sel_attack_arms_window.h"
#include "in_play_fixture.h"
#include "support/game_dialogs.h"

namespace {

// The map animations' explosion effect slot.
constexpr int kExplosionSound = 12;

// The pictures land in the build directory under fixed names, so each run overwrites those of the
// run before. No check in this test reads them back.
std::string Png(const char* name) { return std::string(WG_BINARY_DIR) + "/wargame_wired_" + name + ".png"; }

// The cases share what the fixture holds: the game, the main window's handle and the message
// pumps. The helpers here add a second thread for the rules and a search for hexes and troops that
// can be clicked.
class WiringInPlay : public InPlayFixture {
 public:
  // Runs `rules` on a thread of its own while this thread pumps; each new
  // modal window of play owned by the main window is handed to `answer`
  // (again until it returns true). False when the thread did not end.
  bool OnPhaseSide(const std::function<void()>& rules, const std::function<bool(HWND)>& answer) {
    // Atomic because the phase thread writes it while the pump on this thread reads it.
    std::atomic<bool> done{false};
    // The lambda holds references to `done` and `rules`. They stay valid because the thread is
    // joined before this function returns.
    std::thread phase([&] {
      rules();
      done = true;
    });
    // Remembers the last window that `answer` accepted. The poll runs many times while one window
    // is open, and without this the same window would be answered again on each pass.
    HWND answered = nullptr;
    const bool ended = PumpUntil(
        [&] {
          // Checked before any window lookup, so nothing more is answered once the rules have
          // returned. This is also the one way the wait succeeds: answering a window does not end
          // it.
          if (done) return true;
          // GW_ENABLEDPOPUP gives back the window itself when it owns no enabled pop-up, which is
          // why the result is compared with `main_` below.
          HWND popup = GetWindow(main_, GW_ENABLEDPOPUP);
          // `answer` comes last because it has side effects: it clicks, saves pictures and counts.
          // When it returns false, `answered` stays as it was and the same window is offered again
          // on the next poll.
          if (popup && popup != main_ && popup != answered && IsWindowVisible(popup) && answer(popup))
            answered = popup;
          return false;
        },
        30000);
    // A std::thread that is still joinable when destroyed terminates the program, so the join is
    // needed whether or not the wait succeeded.
    phase.join();
    return ended;
  }

  // A hex of the map with no troop on it, inside the map window's view.
  bool EmptyHexInView(NRXCMapWindow* map, int* col, int* row, int* x, int* y) {
    // Probes the client area in steps of 16 pixels, top row first, starting 60 pixels in from the
    // edges. The point handed back is the probe that hit, which lies somewhere in the hex and not
    // necessarily at its centre.
    RECT r;
    GetClientRect(map->handle, &r);
    for (int py = 60; py < r.bottom - 60; py += 16)
      for (int px = 60; px < r.right - 60; px += 16) {
        // `col` and `row` are overwritten by each probe, also by rejected ones, so they mean
        // something to the caller only when the function returns true. `x` and `y` are written on
        // success alone.
        map->ClientToHex(px, py, col, row);
        if (!game_->Map().IsOnMap(*col, *row)) continue;
        std::vector<NRXCHexTroopRef> list;
        game_->ListHexTroops(*col, *row, &list);
        if (!list.empty()) continue;
        *x = px, *y = py;
        return true;
      }
    return false;
  }

  // A troop of the side to move on the map inside the view, and where it is.
  bool OwnTroopInView(NRXCMapWindow* map, int* index, int* x, int* y) {
    // The side's number also serves as the number of its troop table. The first troop that
    // qualifies is taken, so repeated calls give the same one until the troops or the view change.
    const int side = game_->Progress().currentSide;
    RECT r;
    GetClientRect(map->handle, &r);
    for (int t = 0; t < game_->Troops().GetTroopCount(side); ++t) {
      const NRXCTroop* troop = game_->Troops().GetTroop(side, t);
      // A carried troop is passed over, so the index returned belongs to a troop that stands on
      // the hex itself and not inside a carrier.
      if (!troop->IsUsed() || !troop->IsOnMap() || (troop->flags & nrxc::kTroopCarried)) continue;
      // HexToClient gives the upper left corner of the cell, and half a cell leads to its centre.
      // With 32-pixel cells and the origin at 0,0, hex 2,2 starts at 64,48 and the click goes to
      // 80,64.
      map->HexToClient(troop->col, troop->row, x, y);
      const int half = map->CellSize() / 2;
      *x += half, *y += half;
      // The centre must lie at least 8 pixels inside the view, or the click would miss the map
      // window. `x` and `y` already hold the rejected position here; a later troop replaces them.
      if (*x < 8 || *y < 8 || *x >= r.right - 8 || *y >= r.bottom - 8) continue;
      *index = t;
      return true;
    }
    return false;
  }
};

// Gives null when the window is of another class, which lets an `answer` callback tell the window
// it waits for from any other pop-up.
template <class W>
W* WindowOf(HWND h) {
  return dynamic_cast<W*>(ktCWindow::FromHandle(h));
}

std::string PromptOf(HWND arms) {
  // Zero-filled, so a missing prompt control yields an empty string and the comparison with the
  // expected question fails cleanly.
  char text[64] = {};
  GetWindowTextA(GetDlgItem(arms, NRXCSelAttackArmsWindow::kPromptId), text, sizeof text);
  return text;
}

// All cases run in one game, in the order listed, and each starts from what the earlier ones left
// behind: settings, moved or added troops, damage. Reordering them or inserting one can change the
// troop or building a later case finds.
TEST_F(WiringInPlay, WhatThePlayMeetsReachesTheRealMainWindow) {
  NRXCMainWindow* main = Start();
  ASSERT_TRUE(game_->gameRunning.load());
  NRXCMapWindow* map = main->MapWindow();
  NRXCInfoPanelWindow* panel = main->InfoPanel();
  ASSERT_NE(map, nullptr);
  ASSERT_NE(panel, nullptr);

  // Each `run` returns void because the ASSERT macros need that. A failed ASSERT leaves just that
  // lambda, so the rest of the case, including any restoring at its end, is skipped.
  struct Case {
    const char* name;
    std::function<void()> run;
  };
  const std::vector<Case> cases = {
      {"a click on a hex shows it in the info panel",
       [&] {
         int col, row, x, y;
         ASSERT_TRUE(EmptyHexInView(map, &col, &row, &x, &y));
         // Sent messages reach the window procedure at once, without the queue. The pump
         // afterwards handles whatever the click itself has posted.
         SendMessageA(map->handle, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
         SendMessageA(map->handle, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
         PumpFor(100);
         EXPECT_EQ(panel->shownCol, col);
         EXPECT_EQ(panel->shownRow, row);
       }},
      {"a key scroll moves the mini-map's view frame",
       [&] {
         SendMessageA(main_, WM_COMMAND, 40105, 0);  // the largest cells: the map is wider than the view
         PumpFor(200);
         const int origin = map->OriginCol();
         // The mini-map's frame is checked by its pixels: the panel is captured before and after
         // the scroll and the two pictures are compared.
         const plat::Surface before = plat::testing::WindowPixels(panel->handle);
         PostMessageA(map->handle, nrxc::kMapScrollKey, VK_RIGHT, 0);
         PumpFor(200);
         // An ASSERT, because comparing the pictures says nothing about the frame if the map has
         // not moved by one column.
         ASSERT_EQ(map->OriginCol(), origin + 1);
         const plat::Surface after = plat::testing::WindowPixels(panel->handle);
         ASSERT_EQ(before.width, after.width);
         // Each differing pixel adds 1. One is enough, since the check asks whether the panel was
         // redrawn differently and not where the frame now lies.
         int changed = 0;
         for (int y = 0; y < after.height; ++y)
           for (int x = 0; x < after.width; ++x) changed += before.Row(y)[x] != after.Row(y)[x];
         EXPECT_GT(changed, 0);
         SendMessageA(main_, WM_COMMAND, 40009, 0);
         PumpFor(200);
       }},
      {"a selection disables the tool window's end buttons",
       [&] {
         HWND tool = main->SlotHandle(NRXCMainWindow::kTool);
         ASSERT_NE(tool, nullptr);
         HWND endAction = GetDlgItem(tool, 1016), endTurn = GetDlgItem(tool, 1017);
         ASSERT_NE(endAction, nullptr);
         // The starting state matters: had the button been disabled before the selection, the
         // checks below would pass without the selection doing anything.
         EXPECT_TRUE(IsWindowEnabled(endAction));
         int troop, x, y;
         ASSERT_TRUE(OwnTroopInView(map, &troop, &x, &y));
         SendMessageA(map->handle, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
         SendMessageA(map->handle, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
         PumpFor(150);
         ASSERT_TRUE(map->Input().actorSelected);
         EXPECT_FALSE(IsWindowEnabled(endAction));
         EXPECT_FALSE(IsWindowEnabled(endTurn));
         SendMessageA(map->handle, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(x, y));
         SendMessageA(map->handle, WM_RBUTTONUP, 0, MAKELPARAM(x, y));
         PumpFor(150);
         // Later cases need a map without a chosen troop, so the selection is cancelled directly
         // if the right click has left one.
         if (map->Input().actorSelected) main->CancelSelection();
         PumpFor(150);
         EXPECT_TRUE(IsWindowEnabled(endAction));
       }},
      {"the automatic-move window follows the way-point entry's stages",
       [&] {
         main->OpenToolWindow(NRXCMainWindow::kAutoMoveSet);
         PumpFor(100);
         HWND window = main->SlotHandle(NRXCMainWindow::kAutoMoveSet);
         ASSERT_NE(window, nullptr);
         HWND tool = main->SlotHandle(NRXCMainWindow::kTool);
         // Looks the button up and reads its state at each call, so the same helper serves before
         // and after every stage.
         auto enabled = [&](int id) { return IsWindowEnabled(GetDlgItem(window, id)) != FALSE; };
         EXPECT_TRUE(enabled(NRXCAutoMoveSetWindow::kStartId));
         EXPECT_FALSE(enabled(NRXCAutoMoveSetWindow::kSetId));
         // The start button: stage 0, troops and way points are chosen.
         PostMessageA(main_, NRXCAutoMoveSetWindow::kMsgStartEntry, 0, 0);
         PumpFor(150);
         // The stages checked here run 0 at the start, still 0 after the refused step, 1 once a
         // destination can be chosen, and -1 when no entry is in progress.
         EXPECT_EQ(main->AutoMoveStage(), 0);
         EXPECT_FALSE(enabled(NRXCAutoMoveSetWindow::kStartId));
         EXPECT_TRUE(enabled(NRXCAutoMoveSetWindow::kEndId));
         EXPECT_FALSE(enabled(NRXCAutoMoveSetWindow::kSetId));
         if (tool) {
           EXPECT_FALSE(IsWindowEnabled(GetDlgItem(tool, 1016)));
         }
         // Without a chosen troop there is no destination to choose.
         PostMessageA(main_, NRXCAutoMoveSetWindow::kMsgToDestination, 0, 0);
         PumpFor(150);
         EXPECT_EQ(main->AutoMoveStage(), 0);
         EXPECT_FALSE(map->Input().actorSelected);
         // A troop chosen on the map, then on to the destination: "set the
         // orders" may be pressed.
         int troop, x, y;
         ASSERT_TRUE(OwnTroopInView(map, &troop, &x, &y));
         // The same click that picks an acting troop in ordinary play adds the troop to the group
         // during the entry, so it is the group's count that is checked next.
         SendMessageA(map->handle, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
         SendMessageA(map->handle, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
         PumpFor(150);
         ASSERT_EQ(game_->SelectedTroopCount(), 1);
         EXPECT_TRUE(enabled(NRXCAutoMoveSetWindow::kNextId));
         PostMessageA(main_, NRXCAutoMoveSetWindow::kMsgToDestination, 0, 0);
         PumpFor(150);
         EXPECT_EQ(main->AutoMoveStage(), 1);
         EXPECT_TRUE(enabled(NRXCAutoMoveSetWindow::kSetId));
         EXPECT_TRUE(enabled(NRXCAutoMoveSetWindow::kEndId));
         // The end of the entry.
         PostMessageA(main_, NRXCAutoMoveSetWindow::kMsgEndEntry, 0, 0);
         PumpFor(150);
         EXPECT_EQ(main->AutoMoveStage(), -1);
         EXPECT_TRUE(enabled(NRXCAutoMoveSetWindow::kStartId));
         EXPECT_FALSE(enabled(NRXCAutoMoveSetWindow::kSetId));
         if (tool) {
           EXPECT_TRUE(IsWindowEnabled(GetDlgItem(tool, 1016)));
         }
         main->CloseToolWindow(NRXCMainWindow::kAutoMoveSet);
         PumpFor(50);
       }},
      {"an explosion plays its sound",
       [&] {
         game_->environment.playSe = 1;
         // Silences a sound still playing from an earlier case, which would otherwise count as
         // heard.
         main->StopSoundEffect(kExplosionSound);
         int col, row, x, y;
         ASSERT_TRUE(EmptyHexInView(map, &col, &row, &x, &y));
         std::atomic<bool> done{false};
         bool heard = false;
         // This case starts its own thread instead of using OnPhaseSide because the pump has to
         // watch the sound here, not answer windows.
         std::thread phase([&] {
           game_->View().AnimateExplosion(col, row);
           done = true;
         });
         PumpUntil([&] {
           // Latched: the sound may finish before the animation does, and a single look at the end
           // could miss it.
           heard = heard || main->IsSoundPlaying(kExplosionSound);
           return done.load();
         });
         phase.join();
         // The second look covers a sound that started after the last poll had tested for it but
         // before that poll saw `done`.
         EXPECT_TRUE(heard || main->IsSoundPlaying(kExplosionSound));
       }},
      {"with a floating info panel it shows at the map's edge",
       [&] {
         // As the environment window stores and applies the two settings.
         const uint8_t left = game_->environment.leftInfoPanel;
         // Reads the settings at the time of the call, so the caller changes them first and then
         // calls. The two messages are posted, so they take effect during the pump.
         auto place = [&] {
           ktCProfile("Environment", "FixedInfoPanel").WriteInt(game_->environment.fixedInfoPanel);
           ktCProfile("Environment", "LeftInfoPanel").WriteInt(game_->environment.leftInfoPanel);
           PostMessageA(map->handle, nrxc::kMapPanelLayout, 0, 0);
           PostMessageA(panel->handle, nrxc::kMsgPanelPlacement, 0, 0);
           PumpFor(150);
         };
         game_->environment.fixedInfoPanel = 0;
         game_->environment.leftInfoPanel = 0;
         place();
         EXPECT_FALSE(IsWindowVisible(panel->handle));
         RECT r;
         GetClientRect(map->handle, &r);
         // With `leftInfoPanel` at 0 the panel belongs to the right edge. In a view 800 pixels
         // wide the pointer goes to 798, and the move to 400 below hides the panel again.
         SendMessageA(map->handle, WM_MOUSEMOVE, 0, MAKELPARAM(r.right - 2, 100));
         PumpFor(50);
         EXPECT_TRUE(IsWindowVisible(panel->handle));
         plat::testing::SaveDesktopPng(Png("info_panel_edge"));
         SendMessageA(map->handle, WM_MOUSEMOVE, 0, MAKELPARAM(r.right / 2, 100));
         PumpFor(50);
         EXPECT_FALSE(IsWindowVisible(panel->handle));
         // The later cases run with a fixed panel. The side is put back from the saved value,
         // while the fixed setting is simply set to 1.
         game_->environment.fixedInfoPanel = 1;
         game_->environment.leftInfoPanel = left;
         place();
         EXPECT_TRUE(IsWindowVisible(panel->handle));
       }},
      {"an event notice opens on the phase thread",
       [&] {
         int troop, x, y;
         ASSERT_TRUE(OwnTroopInView(map, &troop, &x, &y));
         int shown = 0;
         EXPECT_TRUE(OnPhaseSide([&] { ShowEventNotice(*game_, 8, game_->Progress().currentSide, troop); },
                                 [&](HWND h) {
                                   if (!WindowOf<NRXCEventNoticeWindow>(h)) return false;
                                   ++shown;
                                   plat::testing::SaveDesktopPng(Png("event_notice"));
                                   // Posted, not sent: the click is handled by the pump after this
                                   // callback has returned. The notice must close on it, or the
                                   // phase thread would stay in the call and OnPhaseSide would
                                   // report false.
                                   PostMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, 0);
                                   return true;
                                 }));
         EXPECT_EQ(shown, 1);
       }},
      {"a game-end announcement opens on the phase thread",
       [&] {
         int shown = 0;
         EXPECT_TRUE(OnPhaseSide([&] { game_->View().ShowGameEnd(1, 3); },
                                 [&](HWND h) {
                                   if (!WindowOf<NRXCGameEndWindow>(h)) return false;
                                   ++shown;
                                   // Pumping inside the callback gives the window time to paint
                                   // before its picture is taken.
                                   PumpFor(100);
                                   plat::testing::SaveDesktopPng(Png("game_end"));
                                   PostMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, 0);
                                   return true;
                                 }));
         EXPECT_EQ(shown, 1);
       }},
      {"an interception asks with AskIntercept on",
       [&] {
         int enemy = -1;
         ASSERT_TRUE(PrepareAttack(&enemy));
         // A copy, so the table, index and hex numbers used below do not depend on what the
         // interception does to the game's own pair.
         NRXCCombatPair pair = game_->CombatPair();
         // The roles of the prepared attack are reused: entry 0, the attacker, becomes the
         // interceptor, and entry 1, its target, becomes the troop that moves.
         NRXCTroop* interceptor = game_->Troops().GetTroop(pair.entry[0].table, pair.entry[0].index);
         // The position is saved because the next two assignments change just the troop's own
         // record; it is put back after the question has been answered.
         const uint8_t col = interceptor->col, row = interceptor->row;
         // The interceptor stands where its arms reach the moving troop.
         interceptor->col = static_cast<uint8_t>(pair.entry[0].col);
         interceptor->row = static_cast<uint8_t>(pair.entry[0].row);
         game_->environment.askIntercept = 1;
         std::string prompt;
         const std::vector<uint32_t> interceptors{MakeTroopRef(pair.entry[0].table, pair.entry[0].index)};
         EXPECT_TRUE(OnPhaseSide(
             [&] { InterceptMovingTroop(*game_, pair.entry[1].table, pair.entry[1].index, 0, interceptors); },
             [&](HWND h) {
               if (!WindowOf<NRXCSelAttackArmsWindow>(h)) return false;
               // Read while the window is open. The answer closes it, so the text is copied now
               // and compared after the phase thread has ended.
               prompt = PromptOf(h);
               plat::testing::SaveDesktopPng(Png("intercept_question"));
               PostMessageA(h, WM_COMMAND, 1001, 0);  // no interception
               return true;
             }));
         EXPECT_EQ(prompt, "迎撃を行いますか？");
         interceptor->col = col, interceptor->row = row;
         // The prepared attack was not resolved in this case, so the action is ended explicitly
         // before the next case prepares another.
         game_->EndTroopAction(0);
       }},
      {"a counter-fire asks with SelArms on",
       [&] {
         int enemy = -1;
         ASSERT_TRUE(PrepareAttack(&enemy));
         NRXCSide* defender = game_->GetSide(enemy);
         // Saved so the defender gets its former player back; the change would otherwise carry
         // over into the cases that follow.
         const uint8_t controller = defender->controller;
         defender->controller = 1;  // a person plays the defender
         game_->environment.selArms = 1;
         game_->environment.showFight = 0;
         std::string prompt;
         bool askedWithSlot = false;
         EXPECT_TRUE(OnPhaseSide([&] { game_->ResolveAttack(); },
                                 [&](HWND h) {
                                   auto* arms = WindowOf<NRXCSelAttackArmsWindow>(h);
                                   if (!arms) return false;
                                   prompt = PromptOf(h);
                                   // Taken while the question is still open, which shows that a
                                   // weapon slot for the counter-fire was already set when the
                                   // person was asked.
                                   askedWithSlot = game_->CombatPair().entry[1].slot >= 0;
                                   plat::testing::SaveDesktopPng(Png("counter_fire"));
                                   PostMessageA(h, WM_COMMAND, 1000, 0);
                                   return true;
                                 }));
         defender->controller = controller;
         EXPECT_EQ(prompt, "反撃を行いますか？");
         EXPECT_TRUE(askedWithSlot);
         // The question disables its owner while it is open. Play could not go on if the main
         // window stayed disabled afterwards.
         EXPECT_TRUE(IsWindowEnabled(main_));
       }},
      {"a reinforcement with cargo pages through carrier and cargo at every depth",
       [&] {
         const int side = game_->Progress().currentSide;
         int model = -1, x, y;
         ASSERT_TRUE(OwnTroopInView(map, &model, &x, &y));
         // The new troops go into the slots just behind the used ones. With a count of 10 they
         // take 10, 11 and 12, and the count becomes 13.
         const int first = game_->Troops().GetTroopCount(side);
         ASSERT_LT(first + 3, nrxc::kTroopSlots);
         // Reinforcements due at turn 2 arrive in it.
         const int turn = game_->Progress().turn;
         game_->Progress().turn = 2;
         for (int k = 0; k < 3; ++k) {
           NRXCTroop& t = *game_->Troops().GetTroop(side, first + k);
           // Copying a troop that is already in play gives the new record a usable weapon and
           // units. Its appearance, flags and cargo are then replaced, as those of the model do
           // not fit.
           t = *game_->Troops().GetTroop(side, model);
           t.SetAppearance(2);
           // Builds a chain three deep: the first carries the second, the second is carried and
           // carries the third, and the third is carried only. With `first` at 10, troop 10 holds
           // 11 and 11 holds 12.
           t.flags = static_cast<uint16_t>(k == 0 ? nrxc::kTroopCarriesCargo
                                                  : nrxc::kTroopCarried | (k == 1 ? nrxc::kTroopCarriesCargo : 0));
           // The copied cargo words would still name the model's own cargo, so they are cleared
           // before the new link is set.
           for (int c = 0; c < nrxc::kCargoWords; ++c) t.ClearCarried(c);
           if (k < 2) t.SetCarried(0, first + k + 1);
         }
         game_->Troops().SetTroopCount(side, first + 3);
         std::set<uint32_t> pages;
         EXPECT_TRUE(OnPhaseSide([&] { game_->ArriveReinforcements(side); },
                                 [&](HWND h) {
                                   auto* notice = WindowOf<NRXCEventNoticeWindow>(h);
                                   if (!notice) return false;
                                   PumpFor(50);
                                   // Each page as it comes: a click moves on.
                                   for (int n = 0; n < 3 && IsWindow(h); ++n) {
                                     const uint32_t page = notice->Page();
                                     pages.insert(page);
                                     if (page == 0) plat::testing::SaveDesktopPng(Png("reinforcement_notice"));
                                     PostMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, 0);
                                     // Waits for the page to change before the next one is read,
                                     // or one page could be recorded twice and the click count run
                                     // out. IsWindow is tested first so that a closed notice is
                                     // not asked for its page.
                                     PumpUntil([&] { return !IsWindow(h) || notice->Page() != page; }, 2000);
                                   }
                                   return true;
                                 }));
         game_->Progress().turn = turn;
         // One page for each troop of the chain, so cargo inside cargo is shown as well.
         EXPECT_EQ(pages, (std::set<uint32_t>{0, 1, 2}));
         for (int k = 0; k < 3; ++k) EXPECT_TRUE(game_->Troops().GetTroop(side, first + k)->IsOnMap()) << k;
       }},
      {"a destroy command shows the building's damage pop-up",
       [&] {
         const int side = game_->Progress().currentSide;
         int troop, x, y;
         ASSERT_TRUE(OwnTroopInView(map, &troop, &x, &y));
         int building = -1;
         for (int b = 0; b < game_->GetBuildingCount() && building < 0; ++b)
           if (game_->GetBuilding(b)->owner != side + 1 && game_->GetBuilding(b)->durability > 0) building = b;
         ASSERT_GE(building, 0);
         // A copy, not a reference, so the durability before the blow is still at hand for the
         // last check.
         const NRXCBuilding target = *game_->GetBuilding(building);
         game_->environment.showBuildDialog = 1;
         std::string name;
         int before = -1, after = -1;
         EXPECT_TRUE(OnPhaseSide(
             [&] {
               NRXCTroopCommandDestroy command(*game_, side, troop);
               command.ExecuteAt(PackCommandHex(target.col, target.row), 0);
             },
             [&](HWND h) {
               auto* popup = WindowOf<NRXCBuildingDamagePopupWindow>(h);
               if (!popup) return false;
               // The values are read before the clicks, since the pop-up may be gone once they are
               // handled.
               name = popup->Name();
               before = popup->BeforeValue();
               after = popup->AfterValue();
               PumpFor(300);
               plat::testing::SaveDesktopPng(Png("damage_popup"));
               PostMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, 0);
               PumpFor(50);
               // The first click need not close the pop-up. If it is still there after a short
               // pump, a second one is posted so that the phase thread can go on.
               if (IsWindow(h)) PostMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, 0);
               return true;
             }));
         EXPECT_FALSE(name.empty());
         // The bar slides down from the durability before the blow.
         EXPECT_GT(before, 0);
         EXPECT_LE(after, before);
         EXPECT_LT(game_->GetBuilding(building)->durability, target.durability);
       }},
      {"with FightOnReal off a person's attack shows the simple result panel",
       [&] {
         int enemy = -1;
         ASSERT_TRUE(PrepareAttack(&enemy));
         game_->environment.showFight = 1;
         game_->environment.fightOnReal = 0;
         game_->environment.selArms = 0;
         // Static because the timer callback has to convert to a plain function pointer and so
         // cannot capture a local. It is reset by the assignment below, as a static keeps its
         // value between runs.
         static int easy;
         easy = 0;
         // ResolveAttack runs on this thread here, so the test cannot pump and look for the panel
         // itself. The timer fires every 50 milliseconds from the message loop that runs inside
         // the call and counts each sighting.
         SetTimer(main_, 94, 50, [](HWND, UINT, UINT_PTR, DWORD) {
           auto* main = static_cast<NRXCMainWindow*>(theApp.mainWindow);
           HWND popup = GetWindow(main->GetHandle(), GW_ENABLEDPOPUP);
           if (popup && WindowOf<NRXCLiveClashEasyWindow>(popup) && IsWindowVisible(popup)) ++easy;
         });
         // Nothing answers the panel in this case, so the call returns only if the panel goes away
         // by itself.
         game_->ResolveAttack();
         KillTimer(main_, 94);
         EXPECT_GT(easy, 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.run();
    PumpFor(50);
    // Ends the whole test, unlike an ASSERT inside a case: with the game stopped, the remaining
    // cases would fail for a reason that is not their own.
    ASSERT_TRUE(game_->gameRunning.load()) << c.name;
  }
}

}  // namespace

// The end of an action as the windows receive it: each request posted to
// the window that takes it, in order, and nothing to windows that are gone.
#include "game/rules/message_game_view.h"

#include <gtest/gtest.h>

#include <future>

#include "classlib/event.h"
#include "game/mainwin/main_window_messages.h"
#include "game/rules/action_state.h"
#include "game/state/game.h"
#include "game/state/query_fixture.h"
#include "game/support/recording_main_window.h"

using namespace nrxc;

namespace {

std::vector<UINT> Messages(const RecordingMainWindow& w) {
  std::vector<UINT> out;
  for (const auto& r : w.Requests()) out.push_back(r.message);
  return out;
}

}  // namespace

TEST(MessageGameView, TheEndOfAnActionReachesEachWindowInOrder) {
  qtest::QueryGame q(6, 6);
  q.game().ResetMapCellBits();
  RecordingMainWindow panel, map, list, country, history, senka, condition;
  MessageGameView view;
  view.infoPanel = panel.GetHandle();
  view.mapWindow = map.GetHandle();
  view.troopList = list.GetHandle();
  view.countryInfo = country.GetHandle();
  view.history = history.GetHandle();
  view.senkaInfo = senka.GetHandle();
  view.conditionInfo = condition.GetHandle();
  q.game().SetGameView(&view);
  q.game().Action().lossesChanged = 1;
  q.game().EndTroopAction(10);
  ASSERT_TRUE(RecordingMainWindow::PumpUntil([&] { return condition.RequestCount() == 1; }));
  EXPECT_EQ(Messages(panel), (std::vector<UINT>{kMsgPanelRefresh, kMsgPanelRefreshTroop, kMsgPanelRefreshCell,
                                                kMsgPanelTerrainEffect, kMsgPanelRefreshSides}));
  EXPECT_EQ(Messages(map), std::vector<UINT>{kMsgMapRedraw});
  ASSERT_EQ(list.RequestCount(), 1u);
  EXPECT_EQ(list.Requests()[0].wParam, 1u);  // the changed flag of reason 10
  EXPECT_EQ(Messages(country), std::vector<UINT>{kMsgToolRefresh});
  EXPECT_EQ(history.RequestCount(), 1u);
  EXPECT_EQ(senka.RequestCount(), 1u);

  // Windows that are gone get nothing, and the map window's wait is not
  // entered without one.
  DestroyWindow(map.GetHandle());
  q.game().EndAutoTroopAction();
  EXPECT_FALSE(view.HasMapWindow());
}

TEST(MessageGameView, MapRequestsCarryTheirEventAndTheLevelRecord) {
  qtest::QueryGame q(6, 6);
  RecordingMainWindow map;
  MessageGameView view;
  view.mapWindow = map.GetHandle();
  q.game().SetGameView(&view);
  q.game().gameRunning = 1;
  // The map window answers the centring request as it will: by releasing
  // the map-window wait.
  map.onRequest = [&](const RecordingMainWindow::Request& r) {
    if (r.message == kMsgMapCentre) q.game().ReleaseMapWaitEvent();
    if (r.message == kMsgMapLevelChange && r.lParam)
      reinterpret_cast<ktCEvent*>(r.lParam)->Signal(0);
    return true;
  };
  auto centre = std::async(std::launch::async, [&] { return q.game().RequestMapWait(3, 4); });
  ASSERT_TRUE(RecordingMainWindow::PumpUntil(
      [&] { return centre.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready; }));
  EXPECT_TRUE(centre.get());
  ASSERT_EQ(map.RequestsOf(kMsgMapCentre).size(), 1u);
  EXPECT_EQ(map.RequestsOf(kMsgMapCentre)[0].wParam, 3u);
  EXPECT_EQ(map.RequestsOf(kMsgMapCentre)[0].lParam, 4);

  NRXCLevelChange record;
  record.up = 1;
  record.troop = 7;
  ktCEvent done;
  EXPECT_TRUE(view.ShowLevelChange(record, &done));
  ASSERT_TRUE(RecordingMainWindow::PumpUntil([&] { return !map.RequestsOf(kMsgMapLevelChange).empty(); }));
  const auto* sent = reinterpret_cast<const NRXCLevelChange*>(map.RequestsOf(kMsgMapLevelChange)[0].wParam);
  EXPECT_NE(sent, &record);  // a copy that outlives the caller's
  EXPECT_EQ(sent->troop, 7);
  EXPECT_EQ(done.Wait(0), DWORD(WAIT_OBJECT_0));
}

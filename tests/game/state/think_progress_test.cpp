/*
 * Checks the thinking display, the sort orders of the destroyed troop list, the choice of sound
 * files and bringing the main window forward. Progress is the share of a side's troops that are
 * done, in percent, passed to a handler when it has moved at least 4 points. The handler outlives
 * a single game, so the fixture installs Record and empties g_shown before a test and removes the
 * handler after it.
 */
#include "game/state/think_progress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "game/state/master/data_path.h"
#include "game/state/master/game_sound.h"
#include "game/state/query_fixture.h"

namespace {

std::vector<int> g_shown;
void Record(int value, int withEvent) {
  EXPECT_EQ(withEvent, 0);
  g_shown.push_back(value);
}

class ThinkProgress : public ::testing::Test {
 protected:
  void SetUp() override {
    g_shown.clear();
    SetThinkProgressHandler(Record);
  }
  void TearDown() override { SetThinkProgressHandler(nullptr); }
  qtest::QueryGame q;
};

}  // namespace

TEST_F(ThinkProgress, StepsShowEveryFourPoints) {
  q.AddWeapon(200);
  for (int i = 0; i < 50; ++i) {
    NRXCTroop& t = q.AddTroop(2, i, 200, 1, 1);
    if (i < 10) t.flags |= nrxc::kTroopActed;
  }
  // A troop in production that has acted does not count as done.
  q->Troops().GetTroop(2, 11)->flags |= nrxc::kTroopActed | nrxc::kTroopInProduction;
  q->ThinkProgress().StartThinkProgress(2);
  EXPECT_EQ(q->ThinkProgress().ThinkProgressTotal(), 50);
  EXPECT_EQ(q->ThinkProgress().ThinkProgressDone(), 10);
  // A step adds one troop to the 10 done: 11 of 50 is 22 percent. StartThinkProgress shows nothing
  // itself, as the list below begins with 22.
  q->ThinkProgress().StepThinkProgress();  // 22 %
  q->ThinkProgress().StepThinkProgress();  // 24 %: not shown
  q->ThinkProgress().StepThinkProgress();  // 26 %
  EXPECT_EQ(g_shown, (std::vector<int>{22, 26}));
  // 37 troops are left after the three steps, so 23 of these are surplus. Without a stop at 50 the
  // next step would show 102.
  for (int i = 0; i < 60; ++i) q->ThinkProgress().StepThinkProgress();
  // 98 % was the last shown: 100 % is only two points above it.
  EXPECT_EQ(g_shown.back(), 98);
  EXPECT_EQ(std::count(g_shown.begin(), g_shown.end(), 100), 0);
  // 25 troops: every step is 4 points, the last one shows 100 %.
  for (int i = 0; i < 25; ++i) q.AddTroop(3, i, 200, 2, 2);
  q->ThinkProgress().StartThinkProgress(3);
  g_shown.clear();
  for (int i = 0; i < 25; ++i) q->ThinkProgress().StepThinkProgress();
  ASSERT_EQ(g_shown.size(), 25u);
  EXPECT_EQ(g_shown.front(), 4);
  EXPECT_EQ(g_shown.back(), 100);
  for (size_t i = 1; i < g_shown.size(); ++i) EXPECT_GE(g_shown[i] - g_shown[i - 1], 4);
}

TEST_F(ThinkProgress, NoTroopsNoDisplay) {
  // Side 3 has no troops here, so the percentage would divide by a total of 0; a step shows
  // nothing instead.
  q->ThinkProgress().StartThinkProgress(3);
  q->ThinkProgress().StepThinkProgress();
  EXPECT_TRUE(g_shown.empty());
}

namespace {

void SetDestroyed(NRXCGame& g, int side, int entry, int turn, int number, int col, int row, const char* name) {
  NRXCDestroyedTroop* d = g.GetTroopExtra(side, entry);
  d->turn = uint8_t(turn);
  d->troopNumber = uint8_t(number);
  d->col = uint8_t(col);
  d->row = uint8_t(row);
  std::memset(d->name, 0, sizeof d->name);
  std::strncpy(d->name, name, sizeof d->name - 1);
}

std::vector<int> Entries(const NRXCGame& g, int side, size_t n) {
  std::vector<int> v;
  // An order word holds the side in its low half and the entry number in its high half, as in 4 |
  // (7 << 16).
  for (size_t i = 0; i < n; ++i) v.push_back(int(g.DestroyedTroopOrder().DestroyedOrder(side)[i] >> 16));
  return v;
}

}  // namespace

TEST(DestroyedTroopOrder, ColumnsAndDescending) {
  qtest::QueryGame q;
  NRXCGame& g = q.game();
  ASSERT_EQ(g.DestroyedTroopOrder().DestroyedOrder(4).size(), 100u);
  EXPECT_EQ(g.DestroyedTroopOrder().DestroyedOrder(4)[7], 4u | (7u << 16));
  SetDestroyed(g, 4, 0, 3, 9, 5, 2, "Charlie");
  SetDestroyed(g, 4, 1, 3, 2, 1, 7, "alpha");
  SetDestroyed(g, 4, 2, 4, 5, 1, 3, "Bravo");
  SetDestroyed(g, 4, 3, 5, 5, 5, 2, "Bravo");

  g.DestroyedTroopOrder().destroyedSortColumn = 1;  // troop number; equal numbers keep the later first
  g.DestroyedTroopOrder().SortTroopList(4);
  EXPECT_EQ(Entries(g, 4, 4), (std::vector<int>{1, 3, 2, 0}));
  g.DestroyedTroopOrder().destroyedSortColumn = 2;  // column, row, entry
  g.DestroyedTroopOrder().SortTroopList(4);
  // The positions are (1, 3), (1, 7) and twice (5, 2); entries 0 and 3 share the last, so the
  // lower entry goes first.
  EXPECT_EQ(Entries(g, 4, 4), (std::vector<int>{2, 1, 0, 3}));
  g.DestroyedTroopOrder().destroyedSortColumn = 3;  // names, byte-wise
  g.DestroyedTroopOrder().SortTroopList(4);
  // The system's string comparison: "alpha" < "Bravo" < "Charlie".
  const std::vector<int> byName = Entries(g, 4, 4);
  // By byte values the capitals of "Bravo" and "Charlie" would come before the small "a"; "alpha"
  // is first because the names are compared as lstrcmpA does.
  EXPECT_EQ(byName[0], 1);
  EXPECT_EQ(byName[3], 0);
  EXPECT_LT(lstrcmpA(g.GetTroopExtra(4, byName[0])->name, g.GetTroopExtra(4, byName[3])->name), 0);
  // Empty entries stay behind the used ones.
  for (size_t i = 4; i < 100; ++i) EXPECT_GE(int(g.DestroyedTroopOrder().DestroyedOrder(4)[i] >> 16), 4);

  g.DestroyedTroopOrder().destroyedSortColumn = 0;
  g.DestroyedTroopOrder().SortTroopList(4);
  std::vector<uint32_t> ascending = g.DestroyedTroopOrder().DestroyedOrder(4);
  for (size_t i = 0; i < 100; ++i) EXPECT_EQ(int(ascending[i] >> 16), int(i));
  g.DestroyedTroopOrder().destroyedSortDescending = 1;
  g.DestroyedTroopOrder().SortTroopList(4);
  std::reverse(ascending.begin(), ascending.end());
  // Descending reverses the whole list, so the empty entries move to the front and entry 99 leads.
  EXPECT_EQ(g.DestroyedTroopOrder().DestroyedOrder(4), ascending);

  // Another column number leaves the order (only reversed when descending).
  g.DestroyedTroopOrder().destroyedSortDescending = 0;
  g.DestroyedTroopOrder().destroyedSortColumn = 7;
  // This is still the reversed order from the descending sort, so a fresh sort by entry would be
  // noticed.
  const std::vector<uint32_t> before = g.DestroyedTroopOrder().DestroyedOrder(4);
  g.DestroyedTroopOrder().SortTroopList(4);
  EXPECT_EQ(g.DestroyedTroopOrder().DestroyedOrder(4), before);
}

TEST(GameSoundPath, NumbersAndAnthems) {
  qtest::QueryGame q;
  NRXCGame& g = q.game();
  SetProgramFolder("/game");
  g.Master().anthemWaves = {"qpbgm\\anthem01.wav", "qpbgm\\anthem02.wav"};
  g.Master().bgmPaths = {"qpbgm\\march.mid", "qpbgm\\song.wav"};
  // Sound numbers 1 to 4 below ask for sides 0 to 3. Anthem 1 is an index into anthemWaves, while
  // 50 and 51 are entries 0 and 1 of bgmPaths; 60 would be entry 10 of a list of two, so the path
  // ends after the folder.
  g.GetSide(0)->anthem = 1;
  g.GetSide(1)->anthem = 50;
  g.GetSide(2)->anthem = 51;
  g.GetSide(3)->anthem = 60;  // beyond the music list
  const struct {
    int number;
    const char* path;
  } cases[] = {
      {1, "/game\\qpbgm\\anthem02.wav"}, {2, "/game\\qpbgm\\march.mid"}, {3, "/game\\qpbgm\\song.wav"},
      {4, "/game\\"},                    {9, "/game\\qpwave\\minkan.wav"}, {10, "/game\\qpwave\\VICTORY.wav"},
      {11, "/game\\qpwave\\DEFEAT.wav"}, {12, "/game\\qpwave\\OPENING.wav"}, {13, "/game\\qpwave\\ENDING.wav"},
      {0, "/game\\qpwave\\START.wav"},   {14, "/game\\qpwave\\START.wav"}, {-3, "/game\\qpwave\\START.wav"},
  };
  for (const auto& c : cases) {
    std::string path;
    GetGameSoundPath(g, c.number, path);
    EXPECT_EQ(path, c.path) << c.number;
  }
  // The folder is not part of the game object, so it is emptied again for the tests that follow.
  SetProgramFolder("");
  g.environment.seVolume = 77;
  EXPECT_EQ(GetSeVolume(g), 77);
}

TEST(ForceForeground, WithoutAMainWindowTheAttachFails) {
  EXPECT_FALSE(ForceForegroundWindow());
}

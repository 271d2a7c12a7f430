/*
 * Tests the history window: which records it lists, how it filters and pages them, how it draws
 * them and what it exports. Records are appended to the game's log, and the rows shown are indices
 * into that log, newest first. A record appears if its turn is on the chosen page, its kind exists
 * and is ticked, and its side mask includes the view side. The export ignores the page and runs
 * oldest first. One test appends from a second thread while the window refreshes and paints.
 */
#include "game/windows/history_window.h"

#include <atomic>
#include <fstream>
#include <thread>
#include <iterator>

#include "game/state/environment.h"
#include "game/state/history/history.h"
#include "game/state/master/weapon.h"
#include "tests/game/windows/info_window_fixture.h"

namespace {

class HistoryWindowTest : public InfoWindowTest {
 protected:
  void SetUp() override {
    InfoWindowTest::SetUp();
    Load();
    game_->Progress().turn = 12;
    // All bits set: bit n of the option shows records of kind n, so nothing is filtered until a
    // test unticks something.
    game_->environment.historyOption = -1;
    weapon_ = game_->Troops().GetTroop(0, PresentTroop(0))->weaponId;
  }
  // A record of the kind at turn t concerning the sides of the mask, both
  // participants seen by side 0.
  NRXCHistoryRecord Record(int kind, int turn, uint8_t mask = 0x01) {
    NRXCHistoryRecord r;
    r.kind = uint8_t(kind);
    r.turn = uint16_t(turn);
    r.col = 4, r.row = 14;
    r.side0 = 0, r.side1 = 1;
    r.weapon0 = r.weapon1 = uint16_t(weapon_);
    std::snprintf(r.name0, sizeof r.name0, "第%d部隊", kind);
    std::snprintf(r.name1, sizeof r.name1, "敵部隊");
    r.seen0 = r.seen1 = 0x01;
    r.sideMask = mask;
    r.detail = (10u << 16) | 7u;
    return r;
  }
  void Add(const NRXCHistoryRecord& r) { game_->History().Append(r); }
  NRXCHistoryWindow* Open() {
    auto* w = new NRXCHistoryWindow(host_);
    w->heapOwned = 1;
    EXPECT_TRUE(w->Open());
    ShowWindow(w->handle, SW_SHOW);
    plat::testing::PumpMessages();
    return w;
  }
  int weapon_ = 0;
};

// Pages break at multiples of ten and turns start at 1, so the first page has only nine turns. The
// last one ends at the current turn: turn 10 opens a second page with a single turn.
TEST(HistoryPages, TenTurnsAPageUpToTheCurrentTurn) {
  EXPECT_EQ(NRXCHistoryWindow::PageLabels(1), std::vector<std::string>{"001-001ターン"});
  EXPECT_EQ(NRXCHistoryWindow::PageLabels(25),
            (std::vector<std::string>{"001-009ターン", "010-019ターン", "020-025ターン"}));
  EXPECT_EQ(NRXCHistoryWindow::PageLabels(10), (std::vector<std::string>{"001-009ターン", "010-010ターン"}));
}

TEST(HistoryExportName, TheMapsNameIsMadeSafeForAFileName) {
  struct Case {
    std::string map, name;
  };
  // A pair of dots and each separator or colon become one underscore, so "../../" turns into four.
  // An empty name becomes "history", and a long one is cut to 64 characters before the turn is
  // added.
  const Case cases[] = {{"北岬", "北岬_7.txt"},
                        {"../../etc/passwd", "____etc_passwd_7.txt"},
                        {"a\\b:c", "a_b_c_7.txt"},
                        {"", "history_7.txt"},
                        {"..", "__7.txt"},
                        {std::string(200, 'x'), std::string(64, 'x') + "_7.txt"}};
  for (const Case& c : cases)
    EXPECT_EQ(NRXCHistoryWindow::ExportFileName(c.map.c_str(), c.map.size() + 1, 7), c.name) << c.map;
  // Bounded by the field even without a NUL.
  const char field[4] = {'a', 'b', 'c', 'd'};
  EXPECT_EQ(NRXCHistoryWindow::ExportFileName(field, 3, 1), "abc_1.txt");
}

TEST(HistorySizing, TheHeightKeepsWholeRows) {
  // A row is 36 high and 20 more are fixed besides the second argument. 100 - 40 - 20 leaves 40,
  // room for one row, so the height snaps down to 96. With too little room it stops at 60, which
  // is no row at all.
  EXPECT_EQ(NRXCHistoryWindow::SnapHeight(100, 40), 40 + 20 + 36);
  EXPECT_EQ(NRXCHistoryWindow::SnapHeight(96, 40), 96);
  EXPECT_EQ(NRXCHistoryWindow::SnapHeight(30, 40), 60);
}

TEST_F(HistoryWindowTest, ListsThePagesRecordsOfTheViewSideNewestFirst) {
  Add(Record(0, 3));         // 0: an older page
  Add(Record(14, 10));       // 1
  Add(Record(0, 11, 0x02));  // 2: another side's
  Add(Record(3, 12));        // 3
  Add(Record(40, 12));       // 4: no such kind
  NRXCHistoryWindow* w = Open();
  // Turn 12 puts the window on the page from turn 10, which drops record 0. Record 2 belongs to
  // another side and record 4 has an unknown kind.
  EXPECT_EQ(w->Rows(), (std::vector<int>{3, 1}));
  // New records come in at the top on refresh.
  Add(Record(5, 12));
  SendMessageA(w->handle, NRXCHistoryWindow::kMsgRefresh, 0, 0);
  EXPECT_EQ(w->Rows(), (std::vector<int>{5, 3, 1}));
  // The first page.
  SendDlgItemMessageA(w->handle, NRXCHistoryWindow::kPages, CB_SETCURSEL, 0, 0);
  SendMessageA(w->handle, WM_COMMAND, MAKEWPARAM(NRXCHistoryWindow::kPages, CBN_SELCHANGE),
               LPARAM(GetDlgItem(w->handle, NRXCHistoryWindow::kPages)));
  EXPECT_EQ(w->Rows(), (std::vector<int>{0}));
  // With no view side, every side's record passes.
  game_->Progress().viewSide = 9;
  SendDlgItemMessageA(w->handle, NRXCHistoryWindow::kPages, CB_SETCURSEL, 1, 0);
  SendMessageA(w->handle, WM_COMMAND, MAKEWPARAM(NRXCHistoryWindow::kPages, CBN_SELCHANGE),
               LPARAM(GetDlgItem(w->handle, NRXCHistoryWindow::kPages)));
  // Record 2 now passes as well, but record 4 stays out because its kind is still unknown.
  EXPECT_EQ(w->Rows(), (std::vector<int>{5, 3, 2, 1}));
  DestroyWindow(w->handle);
}

TEST_F(HistoryWindowTest, UntickingBattlesHidesBattlesAndGroundAttacksButNotFriendlyFire) {
  // Indices 0 and 1 are the kinds to be hidden, 14 and 28; indices 2 and 3, kinds 15 and 30, must
  // remain.
  for (int kind : {14, 28, 15, 30}) Add(Record(kind, 12));
  NRXCHistoryWindow* w = Open();
  auto* options = new NRXCHistoryOptionWindow(host_, w, game_.get());
  w->options = options;
  EXPECT_EQ(w->Rows().size(), 4u);
  const int battles = 1008;
  ASSERT_EQ(IsDlgButtonChecked(options->handle, battles), BST_CHECKED);
  SendDlgItemMessageA(options->handle, battles, BM_CLICK, 0, 0);
  plat::testing::PumpMessages();
  EXPECT_EQ(w->Rows(), (std::vector<int>{3, 2}));
  EXPECT_EQ(uint32_t(game_->environment.historyOption) & ((1u << 14) | (1u << 28)), 0u);
  // The option window was given a pointer to the history window, so it goes first.
  DestroyWindow(options->handle);
  DestroyWindow(w->handle);
}

TEST_F(HistoryWindowTest, UnseenParticipantsAreUnknown) {
  NRXCHistoryRecord r = Record(14, 12);
  r.seen1 = 0;
  NRXCHistoryRowPainter painter(*game_, nullptr);
  EXPECT_TRUE(painter.Seen(r, 0));
  EXPECT_FALSE(painter.Seen(r, 1));
  // Side 1 sees its own troop although the record's seen mask for it is 0.
  game_->Progress().viewSide = 1;  // its own troop
  EXPECT_TRUE(painter.Seen(r, 1));
  // Widths as drawn: the word, P1 at 49, " vs ", P2 unknown (59).
  game_->Progress().viewSide = 0;
  const int name = int(std::strlen(r.name0));
  // Text takes 6 pixels per byte: " vs " is 24, and the first name adds 6 for each byte that
  // strlen counts.
  EXPECT_EQ(painter.Event(r, 0, 10000), 49 + 17 + 6 * name + 24 + 59);
}

TEST_F(HistoryWindowTest, TheExportWritesEveryTurnOldestFirst) {
  for (int t : {1, 5, 12}) Add(Record(0, t));
  Add(Record(0, 12, 0x02));
  NRXCHistoryWindow* w = Open();
  EXPECT_EQ(w->Rows().size(), 1u);  // one page shown
  // Turns 1, 5 and 12 are all written although the page shows just the last; the record of side 1
  // is left out.
  const std::string expected = FormatHistoryLine(*game_, *game_->GetHistoryRecord(0)) + "\r\n" +
                               FormatHistoryLine(*game_, *game_->GetHistoryRecord(1)) + "\r\n" +
                               FormatHistoryLine(*game_, *game_->GetHistoryRecord(2)) + "\r\n";
  EXPECT_EQ(w->ExportText(), expected);
  const std::string path = Temp("history_export.txt");
  plat::testing::PushFileDialogAnswer(path);
  EXPECT_TRUE(w->ExportHistoryText());
  // Binary mode keeps the \r\n pairs as they are in the file, so they can be compared with the
  // expected text.
  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), expected);
  // A second export over it asks first; No leaves the file alone.
  plat::testing::PushFileDialogAnswer(path);
  plat::testing::PushMessageBoxAnswer(IDNO);
  // Clears earlier calls, so that the count of 1 below belongs to this export.
  plat::testing::ClearMessageBoxCalls();
  EXPECT_FALSE(w->ExportHistoryText());
  ASSERT_EQ(plat::testing::MessageBoxCalls().size(), 1u);
  EXPECT_EQ(plat::testing::MessageBoxCalls()[0].caption, "確認");
  DestroyWindow(w->handle);
}

TEST_F(HistoryWindowTest, StaysSafeToReadWhileAnotherThreadAppends) {
  NRXCHistoryWindow* w = Open();
  const NRXCHistoryRecord r = Record(0, 12);
  std::atomic<bool> done{false};
  // Past several growth steps of the log, so that its storage moves.
  std::thread phase([&] {
    for (int i = 0; i < 5000; ++i) game_->History().Append(r);
    done = true;
  });
  while (!done) {
    w->Refresh();
    // Paints at once, so that drawing reads the records during the appends too, not only
    // Refresh().
    UpdateWindow(w->list->handle);
  }
  phase.join();
  // The last pass of the loop may have run before the final append, so the count is taken after
  // one more refresh.
  w->Refresh();
  EXPECT_EQ(w->Rows().size(), 5000u);
  DestroyWindow(w->handle);
}

TEST_F(HistoryWindowTest, PictureOfEveryKind) {
  for (int kind = 0; kind <= 31; ++kind) {
    // Turns 10 to 12 all fall on the page shown at opening, so each kind gets into the picture.
    NRXCHistoryRecord r = Record(kind, 10 + kind % 3);
    // For these kinds the second participant is a place: weapon1 carries its terrain, and name1
    // the coordinates, matching the record's column 4 and row 14.
    if (kind == 19 || kind == 28 || kind == 30) {
      r.weapon1 = uint16_t(game_->Map().MapCell(4, 14)->terrain);
      std::snprintf(r.name1, sizeof r.name1, "%3d,%3d", 4, 14);
    }
    if (kind == 1 || kind == 3 || kind == 12 || kind == 27) r.weapon1 = 0x0100 | 40;
    // One unseen opponent, so that the picture includes an unknown participant.
    if (kind == 14) r.seen1 = 0;
    Add(r);
  }
  NRXCHistoryWindow* w = Open();
  MoveWindow(w->handle, 0, 0, 900, 700, TRUE);
  plat::testing::PumpMessages();
  plat::testing::SaveWindowPng(w->handle, PngPath("history"));
  DestroyWindow(w->handle);
}

}  // namespace

// The troop list over a shipped scenario: its columns, sorts in both
// directions, row kinds, status words, the number chooser and the rename.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "../mainwin/main_window_fixture.h"
#include "classlib/profile.h"
#include "game/controls/main_window_messages.h"
#include "game/rules/action_state.h"
#include "game/rules/command_state.h"
#include "game/windows/troop_list_box.h"
#include "game/windows/troop_list_window.h"
#include "game/windows/troop_rename_dialog.h"

namespace {

// Loads one scenario, views it from side 0 and opens the troop list through the main window, so
// that the list is reached as a tool window. The view side is set before the list is opened, since
// that is the side the list shows. Nothing here deletes the two window pointers.
class TroopListWindowTest : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    // The sort choice outlives a window, so without this reset a test would start with the order
    // an earlier one left, and the check that the list begins with column 0 ascending could fail.
    NRXCTroopListWindow::ResetSortMemory();
    ASSERT_TRUE(game_->LoadMap((sandbox_->Dir() / "qpVmap/Kitamisaki.n5s").string().c_str()));
    game_->Progress().viewSide = 0;
    main_window_ = MakeMainWindow();
    main_window_->OpenToolWindow(NRXCMainWindow::kTroopList);
    list_ = dynamic_cast<NRXCTroopListWindow*>(main_window_->ToolWindow(NRXCMainWindow::kTroopList));
    ASSERT_NE(list_, nullptr);
    PumpFor(20);
  }

  // The troop numbers of the rows, 0 for rows that are not troops.
  std::vector<int> RowNumbers() const {
    std::vector<int> out;
    const auto& order = *list_->ListBox()->Order();
    for (size_t r = 0; r < order.size(); ++r) {
      const NRXCTroop* t = nullptr;
      // t is read only for a troop row; an empty slot or another kind of row gives 0.
      const auto kind = list_->ListBox()->ClassifyRow(*game_, static_cast<int>(r), &t);
      out.push_back(kind == NRXCTroopListBox::RowKind::kTroop ? t->troopNumber : 0);
    }
    return out;
  }

  NRXCMainWindow* main_window_ = nullptr;
  NRXCTroopListWindow* list_ = nullptr;
};

}  // namespace

// The cases fix which state wins when several are set: 0x40 over 0x08 and 0x01, 0x02 over 0x01,
// 0x08 over 0x04, 0x04 over 0x01, and 0x01 over auto move. 0x01 also turns the word red, except
// with 0x40: the first case, 0x49, gives 生産中 in black.
TEST(TroopListBox, StatusWordsAndColours) {
  struct Case {
    int flags;
    int autoMove;
    const char* word;
    COLORREF color;
  } cases[] = {
      {0x40 | 0x08 | 0x01, 0, "生産中", RGB(0, 0, 0)}, {0x02, 0, "搭乗中", RGB(0, 0, 0)},
      {0x02 | 0x01, 0, "搭乗中", RGB(255, 0, 0)},       {0x08 | 0x04, 0, "収納中", RGB(0, 0, 0)},
      {0x04 | 0x01, 1, "搭載中", RGB(255, 0, 0)},       {0x01, 1, "行動済", RGB(255, 0, 0)},
      {0x00, 1, "オート", RGB(0, 0, 0)},                {0x00, 0, "", RGB(0, 0, 0)},
  };
  for (const Case& c : cases) {
    // 1 is none of the expected colours, so a call that leaves the colour unset is caught.
    COLORREF color = 1;
    EXPECT_STREQ(TroopStatusWord(c.flags, c.autoMove, &color), c.word) << c.flags;
    EXPECT_EQ(color, c.color) << c.flags;
  }
  EXPECT_EQ(TroopListColumnsWidth(NRXCTroopListBox::kAllColumns), 724);
  EXPECT_EQ(TroopListColumnsWidth((1 << 4) | (1 << 5)), 456);
}

// Limits count bytes, not characters. In the fourth case two double-byte characters take 4 bytes
// and the limit is 3, so the second is dropped whole and 2 bytes remain. A leading blank is kept.
TEST(TroopRenameDialog, FitNameNeverSplitsACharacterNorPassesTheField) {
  struct Case {
    std::string in;
    size_t limit;
    std::string out;
  } cases[] = {
      {std::string(32, 'a'), 32, std::string(32, 'a')},
      {std::string(40, 'a'), 32, std::string(32, 'a')},
      // 31 single bytes then a double-byte character: the character would
      // straddle the limit, so it goes.
      {std::string(31, 'a') + "\x82\xa0", 32, std::string(31, 'a')},
      {"\x82\xa0\x82\xa2", 3, "\x82\xa0"},
      {" ab", 32, " ab"},
      // A lone lead byte at the end is dropped.
      {"ab\x82", 32, "ab"},
  };
  for (const Case& c : cases) EXPECT_EQ(NRXCTroopRenameDialog::FitName(c.in, c.limit), c.out) << c.in;
}

TEST_F(TroopListWindowTest, ShowsTheViewSideWithOneRowPerSlotAndItsCount) {
  EXPECT_EQ(list_->ShownSide(), 0);
  HWND box = list_->ListBox()->GetHandle();
  // The list has a row for each slot the side may fill, so the count is the limit and not the
  // number of troops present.
  EXPECT_EQ(SendMessageA(box, LB_GETCOUNT, 0, 0), game_->SideTroopLimit(0));
  char text[64] = {};
  GetDlgItemTextA(list_->GetHandle(), NRXCTroopListWindow::kCountId, text, sizeof text);
  char expected[64];
  std::snprintf(expected, sizeof expected, "部隊数 %3d/%3d", game_->CountTroopsOnMap(0), game_->SideTroopLimit(0));
  EXPECT_STREQ(text, expected);
  // Present troops first, then the empty slots.
  const auto numbers = RowNumbers();
  const int present = game_->CountTroopsOnMap(0);
  ASSERT_GT(present, 1);
  // A nonzero number stands for a troop row, so the change to 0 must fall exactly at present.
  for (int r = 0; r < present; ++r) EXPECT_NE(numbers[r], 0) << r;
  for (size_t r = present; r < numbers.size(); ++r) EXPECT_EQ(numbers[r], 0) << r;

  // No side: the buttons are off and the count has no numbers.
  list_->ShowSide(-1);
  GetDlgItemTextA(list_->GetHandle(), NRXCTroopListWindow::kCountId, text, sizeof text);
  EXPECT_STREQ(text, "部隊数");
  for (int id : {NRXCTroopListWindow::kDetailId, NRXCTroopListWindow::kRenameId, NRXCTroopListWindow::kShowId,
                 NRXCTroopListWindow::kDisbandId})
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(list_->GetHandle(), id))) << id;
}

TEST_F(TroopListWindowTest, AHeaderClickSortsAndASecondReversesThePresentRun) {
  const int present = game_->CountTroopsOnMap(0);
  const HWND header = GetDlgItem(list_->GetHandle(), NRXCTroopListWindow::kHeaderId + 0);
  ASSERT_NE(header, nullptr);
  // Made sorted by column 0 ascending: its header is latched, so a click on it flips.
  EXPECT_FALSE(list_->Descending());
  SendMessageA(list_->GetHandle(), WM_COMMAND, MAKEWPARAM(NRXCTroopListWindow::kHeaderId + 0, BN_CLICKED),
               reinterpret_cast<LPARAM>(header));
  EXPECT_TRUE(list_->Descending());
  // Column 9 is clicked only to leave column 0, so that the next click on header 0 is a change of
  // column, which sorts ascending, and not a flip.
  SendMessageA(list_->GetHandle(), WM_COMMAND, MAKEWPARAM(NRXCTroopListWindow::kHeaderId + 9, BN_CLICKED), 0);
  EXPECT_FALSE(list_->Descending());
  SendMessageA(list_->GetHandle(), WM_COMMAND, MAKEWPARAM(NRXCTroopListWindow::kHeaderId + 0, BN_CLICKED),
               reinterpret_cast<LPARAM>(header));
  auto ascending = RowNumbers();
  EXPECT_FALSE(list_->Descending());
  // Strictly less, so two present troops with the same number would fail here as well.
  for (int r = 1; r < present; ++r) EXPECT_LT(ascending[r - 1], ascending[r]);
  SendMessageA(list_->GetHandle(), WM_COMMAND, MAKEWPARAM(NRXCTroopListWindow::kHeaderId + 0, BN_CLICKED),
               reinterpret_cast<LPARAM>(header));
  EXPECT_TRUE(list_->Descending());
  auto descending = RowNumbers();
  // With three troops present, descending row 0 must equal ascending row 2. Reversing the whole
  // order instead would bring empty slots to the top.
  for (int r = 0; r < present; ++r) EXPECT_EQ(descending[r], ascending[present - 1 - r]);
  // The empty slots stay at the end.
  for (size_t r = present; r < descending.size(); ++r) EXPECT_EQ(descending[r], 0);
  // Another column starts ascending again; the choice outlives the window.
  SendMessageA(list_->GetHandle(), WM_COMMAND, MAKEWPARAM(NRXCTroopListWindow::kHeaderId + 6, BN_CLICKED), 0);
  EXPECT_FALSE(list_->Descending());
  EXPECT_EQ(NRXCTroopListWindow::LastColumn(), 6);
  const auto& order = *list_->ListBox()->Order();
  for (int r = 1; r < present; ++r) {
    // An order entry holds both table and index, so both parts have to be taken out for the
    // lookup.
    const NRXCTroop* a = game_->Troops().GetTroop(TroopRefTable(order[r - 1]), TroopRefIndex(order[r - 1]));
    const NRXCTroop* b = game_->Troops().GetTroop(TroopRefTable(order[r]), TroopRefIndex(order[r]));
    EXPECT_LE(a->LivingUnits(), b->LivingUnits());
  }
}

TEST_F(TroopListWindowTest, ColumnSettingAndRulesChooseTheColumnsAndTheWidth) {
  game_->SetRuleOption(12, 1);
  game_->SetRuleOption(11, 1);
  ktCProfile("Environment", "TroopListOption").WriteInt(NRXCTroopListBox::kAllColumns);
  EXPECT_EQ(NRXCTroopListWindow::ShownColumns(*game_), NRXCTroopListBox::kAllColumns);
  game_->SetRuleOption(12, 0);
  // Rule 12 off takes column 7 out of the shown set only. The stored setting keeps bit 7, so the
  // column can return when the rule is on again.
  EXPECT_EQ(NRXCTroopListWindow::ShownColumns(*game_), NRXCTroopListBox::kAllColumns & ~(1 << 7));
  EXPECT_EQ(ktCProfile("Environment", "TroopListOption").ReadInt(0), NRXCTroopListBox::kAllColumns);
  // Only the number and the name: the table keeps its least width.
  ktCProfile("Environment", "TroopListOption").WriteInt(1 | (1 << 4));
  // The profile was written directly, so this message is what makes the open window take up the
  // setting and lay itself out again.
  SendMessageA(list_->GetHandle(), WM_USER + 108, 0, 0);
  RECT client{};
  GetClientRect(list_->GetHandle(), &client);
  EXPECT_EQ(client.right, 294 + 18);
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(list_->GetHandle(), NRXCTroopListWindow::kHeaderId + 5)));
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(list_->GetHandle(), NRXCTroopListWindow::kHeaderId + 4)));
}

TEST_F(TroopListWindowTest, NumberChooserOffersOnlyFreeNumbersAndStoresTheChoice) {
  HWND box = list_->ListBox()->GetHandle();
  SendMessageA(box, LB_SETCURSEL, 0, 0);
  int table = 0, index = 0;
  ASSERT_TRUE(list_->SelectedTroop(&table, &index));
  ASSERT_TRUE(list_->OpenNumberChooser());
  HWND combo = list_->NumberChooser()->GetHandle();
  EXPECT_TRUE(IsWindowVisible(combo));
  const int own = game_->Troops().GetTroop(table, index)->troopNumber;
  const int n = static_cast<int>(SendMessageA(combo, CB_GETCOUNT, 0, 0));
  int chosen = -1;
  for (int i = 0; i < n; ++i) {
    const int number = static_cast<int>(SendMessageA(combo, CB_GETITEMDATA, i, 0));
    // Each offered number is checked against the other used troops of the same table. The selected
    // troop is passed over, because its own number may stay on offer.
    for (int k = 0; k < game_->Troops().GetTroopCount(table); ++k) {
      const NRXCTroop* t = game_->Troops().GetTroop(table, k);
      if (k != index && t->IsUsed()) {
        EXPECT_NE(t->troopNumber, number) << number;
      }
    }
    // The first number that is not the troop's own is kept, so that storing it makes a change the
    // test can see.
    if (number != own && chosen < 0) chosen = i;
  }
  ASSERT_GE(chosen, 0);
  const int number = static_cast<int>(SendMessageA(combo, CB_GETITEMDATA, chosen, 0));
  // CB_SETCURSEL sends the parent no notification, so the message below tells the list that a
  // choice was made.
  SendMessageA(combo, CB_SETCURSEL, chosen, 0);
  SendMessageA(list_->GetHandle(), WM_USER + 109, 0, 0);
  EXPECT_EQ(game_->Troops().GetTroop(table, index)->troopNumber, number);
  EXPECT_FALSE(IsWindowVisible(combo));
}

TEST_F(TroopListWindowTest, PictureOfTheList) {
  game_->SetRuleOption(12, 1);
  game_->SetRuleOption(11, 1);
  SendMessageA(list_->GetHandle(), WM_USER + 108, 0, 0);
  HWND box = list_->ListBox()->GetHandle();
  SendMessageA(box, LB_SETCURSEL, 1, 0);
  // Some troops with their warning states.
  const auto& order = *list_->ListBox()->Order();
  // Rows 2 and 3 are used as troops, which needs at least four present in the scenario.
  NRXCTroop* t = game_->Troops().GetTroop(TroopRefTable(order[2]), TroopRefIndex(order[2]));
  t->flags |= 0x01;
  t->fatigue = 40;
  game_->Troops().GetTroop(TroopRefTable(order[3]), TroopRefIndex(order[3]))->fuel = 1;
  InvalidateRect(box, nullptr, TRUE);
  PumpFor(30);
  EXPECT_TRUE(plat::testing::SaveWindowPng(list_->GetHandle(), (std::filesystem::path(WG_BINARY_DIR) / "wg_tl_troop_list.png").string()));
}

TEST_F(TroopListWindowTest, ColumnWindowBoxesChangeTheSettingAndTheList) {
  ktCWindow* option = main_window_->ToolWindow(NRXCMainWindow::kTroopListOption);
  ASSERT_NE(option, nullptr);
  ktCProfile("Environment", "TroopListOption").WriteInt(NRXCTroopListBox::kAllColumns);
  // Check box ids are 1023 plus the column number, so column 5 is 1028.
  HWND box = GetDlgItem(option->GetHandle(), 1023 + 5);
  ASSERT_NE(box, nullptr);
  // BM_SETCHECK changes the mark but sends no BN_CLICKED, so the click is reported by hand below,
  // once the box already has its new state.
  SendMessageA(box, BM_SETCHECK, BST_UNCHECKED, 0);
  SendMessageA(option->GetHandle(), WM_COMMAND, MAKEWPARAM(1023 + 5, BN_CLICKED), reinterpret_cast<LPARAM>(box));
  EXPECT_EQ(ktCProfile("Environment", "TroopListOption").ReadInt(0), NRXCTroopListBox::kAllColumns & ~(1 << 5));
  PumpFor(30);
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(list_->GetHandle(), NRXCTroopListWindow::kHeaderId + 5)));
  EXPECT_EQ(list_->ListBox()->ColumnMask() & (1 << 5), 0);
  ShowWindow(option->GetHandle(), SW_SHOWNA);
  PumpFor(20);
  EXPECT_TRUE(plat::testing::SaveWindowPng(option->GetHandle(),
                                           (std::filesystem::path(WG_BINARY_DIR) / "wg_tl_columns.png").string()));
}

TEST_F(TroopListWindowTest, TheColumnWindowFollowsTheListAndItsButtonSaysWhatIsShown) {
  ktCWindow* option = main_window_->ToolWindow(NRXCMainWindow::kTroopListOption);
  ASSERT_NE(option, nullptr);
  RECT frame{};
  GetWindowRect(list_->GetHandle(), &frame);
  // SWP_NOSIZE makes the zero size ignored; only the position changes, by 37 across and 23 down.
  SetWindowPos(list_->GetHandle(), nullptr, frame.left + 37, frame.top + 23, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  PumpFor(10);
  GetWindowRect(list_->GetHandle(), &frame);
  POINT client{0, 0};
  ClientToScreen(list_->GetHandle(), &client);
  RECT columns{};
  GetWindowRect(option->GetHandle(), &columns);
  // The column window touches the list's outer right edge but lines up with the top of its client
  // area, below the caption.
  EXPECT_EQ(columns.left, frame.right);
  EXPECT_EQ(columns.top, client.y);
  // ">>" while the column window is shown, "<<" while it is hidden.
  HWND toggle = GetDlgItem(list_->GetHandle(), NRXCTroopListWindow::kOptionToggleId);
  ASSERT_NE(toggle, nullptr);
  char text[8] = {};
  for (bool shownAfter : {true, false}) {
    SendMessageA(list_->GetHandle(), WM_COMMAND, NRXCTroopListWindow::kOptionToggleId, 0);
    PumpFor(10);
    EXPECT_EQ(IsWindowVisible(option->GetHandle()) != 0, shownAfter);
    GetWindowTextA(toggle, text, sizeof text);
    EXPECT_STREQ(text, shownAfter ? ">>" : "<<");
  }
}

namespace {

// Renaming and disbanding from the list are refused, with their notices,
// while a troop command, the automatic moves or their setting is under way.
struct RefusalCase {
  const char* name;
  int command;
  // These become actionBusy, autoMovesRunning and groupSelecting. Several may be true at once,
  // which shows whose notice comes first.
  bool busy, autoMovesRunning, settingAutoMoves;
  const char* text;
};

class TroopListRefusals : public TroopListWindowTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(TroopListRefusals, ShowTheirNoticeAndChangeNothing) {
  const RefusalCase& c = GetParam();
  game_->gameRunning = 1;
  game_->humanWaiting = 1;
  game_->Progress().phase = nrxc::kPhaseAction;
  game_->Progress().currentSide = 0;
  SendMessageA(list_->ListBox()->GetHandle(), LB_SETCURSEL, 0, 0);
  int table = 0, index = 0;
  ASSERT_TRUE(list_->SelectedTroop(&table, &index));
  // A copy, since the pointer from GetTroop leads to the live record that the command might
  // change.
  const NRXCTroop before = *game_->Troops().GetTroop(table, index);
  // Asked before the busy states are set: disbanding is allowed at this point, so the refusal
  // below has to come from them.
  ASSERT_TRUE(game_->CanDisband(table, index, 0));
  game_->actionBusy = c.busy ? 1 : 0;
  game_->Commands().autoMovesRunning = c.autoMovesRunning ? 1 : 0;
  game_->Action().groupSelecting = c.settingAutoMoves ? 1 : 0;
  plat::testing::ClearMessageBoxCalls();
  SendMessageA(list_->GetHandle(), WM_COMMAND, MAKEWPARAM(c.command, BN_CLICKED), 0);
  ASSERT_EQ(plat::testing::MessageBoxCalls().size(), 1u);
  EXPECT_EQ(plat::testing::MessageBoxCalls()[0].text, c.text);
  EXPECT_EQ(plat::testing::MessageBoxCalls()[0].caption, "注意");
  const NRXCTroop* after = game_->Troops().GetTroop(table, index);
  EXPECT_TRUE(after->IsOnMap());
  EXPECT_STREQ(after->name, before.name);
  game_->actionBusy = 0;
  game_->Commands().autoMovesRunning = 0;
  game_->Action().groupSelecting = 0;
  game_->gameRunning = 0;
}

constexpr int kRename = NRXCTroopListWindow::kRenameId;
constexpr int kDisband = NRXCTroopListWindow::kDisbandId;

// The cases overlap the states to fix the order of the checks. Renaming looks at acting, then at
// running auto moves, then at their setting; disbanding goes the other way round. With all three
// states on, renaming therefore gives the acting notice and disbanding the setting notice. The
// last argument names each case, and gtest wants those names unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Refusals, TroopListRefusals,
    ::testing::Values(
        RefusalCase{"RenameWhileActing", kRename, true, true, true, "部隊行動中は、部隊名の変更を行うことはできません。"},
        RefusalCase{"RenameWhileAutoMoving", kRename, false, true, true,
                    "オート移動実行中は、部隊名の変更を行うことはできません。"},
        RefusalCase{"RenameWhileSettingAutoMoves", kRename, false, false, true,
                    "オート移動設定中は、部隊銘の変更を行うことはできません。"},
        RefusalCase{"DisbandWhileSettingAutoMoves", kDisband, true, true, true,
                    "オート移動設定中は、部隊表から解散を行うことはできません。"},
        RefusalCase{"DisbandWhileAutoMoving", kDisband, true, true, false,
                    "オート移動実行中は、部隊表から解散を行うことはできません。"},
        RefusalCase{"DisbandWhileActing", kDisband, true, false, false,
                    "部隊行動中は、部隊表から解散を行うことはできません。"}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

}  // namespace

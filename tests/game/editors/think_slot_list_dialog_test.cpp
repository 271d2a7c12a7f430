/*
 * Drives the list of production ratio slots and the ratio dialog it opens, then checks the record
 * in the game's master data and the file in the sandbox folder. Two modal dialogs are nested:
 * opening the list blocks until it closes, and its edit button blocks until the inner dialog ends,
 * so the steps run as callbacks while those calls wait. Slot n belongs to the record with id
 * kFirstId + n. Message boxes are recorded, and the tests read that record to tell a refusal or a
 * failed write from a quiet save.
 */
#include "game/editors/think_slot_list_dialog.h"

#include <filesystem>
#include <functional>
#include <string>

#include "../mainwin/main_window_fixture.h"
#include "game/editors/composition_ratio_dialog.h"
#include "game/state/master/product_def.h"
#include "game/support/modal_script.h"
#include "resources/wargame_ids.h"
#include "tests/game/editors/rule_dialog_steps.h"
#include "tests/game/editors/slot_list_steps.h"

namespace {

using L = NRXCThinkSlotListDialog;
using C = NRXCCompositionRatioDialog;

class ThinkSlotListTest : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    folder_ = sandbox_->OwnFolder("qpproduct");
    MakeMainWindow();
    // Drops whatever start-up recorded, so that the counts in the tests cover only the test's own
    // steps.
    plat::testing::ClearMessageBoxCalls();
  }
  // A zero high word in WPARAM is BN_CLICKED, so this looks like a button click. SendMessageA
  // returns only when the handler is done; for the edit button that is after the inner dialog has
  // ended.
  static void Press(HWND w, int id) { SendMessageA(w, WM_COMMAND, WPARAM(id), LPARAM(GetDlgItem(w, id))); }
  // The slot list from the File menu; in it slot `slot` chosen and edited
  // by `edit` in the composition ratio dialog.
  bool EditFromTheMenu(int slot, const std::function<void(HWND)>& edit) {
    // Stays false when the list never comes up, so the result needs both dialogs to have run.
    bool edited = false;
    const bool listed = ModalScript::Run(
        main_, "構成比率", [this] { SendMessageA(main_, WM_COMMAND, 40112, 0); },
        [&](HWND list) {
          // The slot is selected first because the edit button carries no slot number of its own.
          Press(list, L::kFirstSlotId + slot);
          edited = ModalScript::Run(main_, "構成比率設定", [list] { Press(list, L::kEditId); }, edit);
          Press(list, L::kCloseId);
        });
    return listed && edited;
  }
  std::filesystem::path folder_;
};

// Shares are taken only when they total 100; a refused OK keeps the dialog
// and the record.
TEST_F(ThinkSlotListTest, SharesMustTotalOneHundred) {
  struct Case {
    const char* air;
    const char* land;
    const char* sea;
    bool accepted;
  };
  // The refused totals are 99 and 0. An empty box counts as 0, so a lone 100 in the land box
  // passes.
  const Case cases[] = {{"100", "0", "0", true}, {"50", "30", "19", false}, {"", "", "", false},
                        {"34", "33", "33", true}, {"", "100", "", true}};
  for (const Case& c : cases) {
    NRXCProductDef* def = game_->Master().FindProductDef(L::kFirstId + 3);
    ASSERT_NE(def, nullptr);
    def->name = "旧";
    // These shares already total 100, so after an accepted OK it is the changed name that proves
    // the record was written.
    def->air = 10, def->land = 20, def->sea = 70;
    plat::testing::ClearMessageBoxCalls();
    std::string total;
    ASSERT_TRUE(EditFromTheMenu(3, [&](HWND d) {
      SetDlgItemTextA(d, C::kNameId, "機甲重視");
      SetDlgItemTextA(d, C::kAirId, c.air);
      SetDlgItemTextA(d, C::kLandId, c.land);
      SetDlgItemTextA(d, C::kSeaId, c.sea);
      plat::testing::PumpMessages();
      // Read before OK is pressed, since an accepted OK ends the dialog and its controls.
      char text[32] = {};
      GetDlgItemTextA(d, C::kTotalId, text, sizeof text);
      total = text;
      // Only the first case is both accepted and starts with '1', so the picture is saved once.
      if (c.accepted && c.air[0] == '1') plat::testing::SaveDesktopPng(rule_steps::Png("composition_ratio"));
      Press(d, C::kOkId);
      // A refused OK leaves the dialog open: cancel ends it.
      if (!plat::testing::MessageBoxCalls().empty()) Press(d, C::kCancelId);
    })) << c.air << c.land << c.sea;
    const auto calls = plat::testing::MessageBoxCalls();
    if (c.accepted) {
      EXPECT_TRUE(calls.empty());
      EXPECT_EQ(def->name, "機甲重視");
      EXPECT_EQ(def->air + def->land + def->sea, 100);
      EXPECT_TRUE(std::filesystem::exists(folder_ / def->FileName())) << def->FileName();
    } else {
      // ASSERT rather than EXPECT, because calls[0] below must exist.
      ASSERT_EQ(calls.size(), 1u);
      EXPECT_EQ(calls[0].text, "生産割合の設定で空陸海の合計が100になるよう設定してください。");
      EXPECT_EQ(calls[0].caption, "注意");
      EXPECT_EQ(def->name, "旧");
      EXPECT_EQ(def->air, 10);
    }
    const int sum = std::atoi(c.air) + std::atoi(c.land) + std::atoi(c.sea);
    char want[24];
    // The sum is padded to four places: 99 gives two spaces before the digits, 100 gives one. atoi
    // turns an empty box into 0.
    std::snprintf(want, sizeof want, "合計%4d", sum);
    EXPECT_EQ(total, want);
  }
}

// The date and time stamp of a saved ratio comes from the clock.
TEST_F(ThinkSlotListTest, SavedRatioIsStampedWithTheClock) {
  struct Case {
    SYSTEMTIME at;
    const char* date;
    const char* time;
  };
  SYSTEMTIME a{}, b{};
  // Single digits show that the stamp is padded with zeros; the second time has two digits
  // throughout and an earlier year.
  a.wYear = 2026, a.wMonth = 1, a.wDay = 2, a.wHour = 3, a.wMinute = 4, a.wSecond = 5;
  b.wYear = 1999, b.wMonth = 12, b.wDay = 31, b.wHour = 23, b.wMinute = 59, b.wSecond = 58;
  for (const Case& c : {Case{a, "2026/01/02", "03:04:05"}, Case{b, "1999/12/31", "23:59:58"}}) {
    NRXCProductDef* def = game_->Master().FindProductDef(L::kFirstId);
    ASSERT_NE(def, nullptr);
    const bool ran = ModalScript::Run(
        main_, "構成比率",
        [&] {
          // Built here instead of through the menu, because the clock has to be set on the dialog
          // object before DoModal.
          L list(theApp.mainWindow);
          list.SetClock([&c] { return c.at; });
          list.DoModal();
        },
        [&](HWND list) {
          ModalScript::Run(main_, "構成比率設定", [list] { Press(list, L::kEditId); }, [](HWND d) {
            // An empty name is accepted: the slot then shows "--------".
            SetDlgItemTextA(d, C::kNameId, "");
            SetDlgItemTextA(d, C::kAirId, "20");
            SetDlgItemTextA(d, C::kLandId, "50");
            SetDlgItemTextA(d, C::kSeaId, "30");
            Press(d, C::kOkId);
          });
          // Lets the list repaint with the new stamp before the picture is taken.
          plat::testing::PumpMessages();
          plat::testing::SaveDesktopPng(rule_steps::Png("ratio_slots"));
          Press(list, L::kCloseId);
        });
    ASSERT_TRUE(ran);
    EXPECT_EQ(def->date, c.date);
    EXPECT_EQ(def->time, c.time);
    EXPECT_EQ(def->name, "");
    EXPECT_EQ(def->land, 50);
  }
}

// Cancel and the close box leave the ratio as it was.
TEST_F(ThinkSlotListTest, CancelKeepsTheRatio) {
  NRXCProductDef* def = game_->Master().FindProductDef(L::kFirstId + 19);
  ASSERT_NE(def, nullptr);
  const NRXCProductDef before = *def;
  for (int way = 0; way < 2; ++way) {
    ASSERT_TRUE(EditFromTheMenu(19, [way](HWND d) {
      // A valid total of 100, so the values are not kept out by the sum check but only by the way
      // the dialog is left.
      SetDlgItemTextA(d, C::kAirId, "100");
      SetDlgItemTextA(d, C::kLandId, "0");
      SetDlgItemTextA(d, C::kSeaId, "0");
      if (way == 0)
        Press(d, C::kCancelId);
      else
        SendMessageA(d, WM_CLOSE, 0, 0);
    }));
    EXPECT_EQ(def->air, before.air);
    EXPECT_EQ(def->date, before.date);
    // Fails only for a real file: no file passes, and so does a symbolic link under that name.
    EXPECT_FALSE(std::filesystem::exists(folder_ / def->FileName()) &&
                 std::filesystem::is_symlink(folder_ / def->FileName()) == false);
  }
}

// A ratio without a name shows "--------" where the name goes and nothing
// else, although its shares and stamp are kept; a double click on a slot
// that is not selected selects it and edits it.
TEST_F(ThinkSlotListTest, UnnamedRatioShowsDashesAndADoubleClickEditsIt) {
  NRXCProductDef* unnamed = game_->Master().FindProductDef(L::kFirstId + 4);
  NRXCProductDef* named = game_->Master().FindProductDef(L::kFirstId + 5);
  ASSERT_TRUE(unnamed && named);
  unnamed->name.clear();
  unnamed->date = "2026/05/05", unnamed->time = "10:00:00";
  named->name = "航空優勢", named->date = "2026/05/06", named->time = "11:00:00";
  // Start values that fail the checks below, so a step that is never reached cannot pass
  // unnoticed.
  int dashes = -1, hiddenStamp = -1, shownStamp = -1;
  std::string editedName = "?";
  using plat::testing::DialogStep;
  // The double click in the first step opens the second dialog; once that is cancelled, the third
  // step meets the same list again and closes it.
  const std::string failure = Answered(
      {{"構成比率",
        [&](HWND list) {
          // The counts read the desktop, so the list must have been painted there first.
          std::this_thread::sleep_for(std::chrono::milliseconds(200));
          HWND empty = GetDlgItem(list, L::kFirstSlotId + 4);
          dashes = slot_steps::LightPixels(empty, 8, 4, 80, 16);
          hiddenStamp = slot_steps::LightPixels(empty, 90, 0, 232, 20);
          // The named slot is the counter-check: light pixels here, inside the same columns, show
          // that the zero for the unnamed slot is not just a box in the wrong place.
          shownStamp = slot_steps::LightPixels(GetDlgItem(list, L::kFirstSlotId + 5), 96, 4, 156, 16);
          slot_steps::DoubleClick(GetDlgItem(list, L::kFirstSlotId + 5));
          return true;
        },
        true},
       {"構成比率設定",
        [&](HWND d) {
          editedName = plat::testing::ControlText(d, C::kNameId);
          return plat::testing::ClickControl(d, C::kCancelId);
        }},
       {"構成比率", [](HWND list) { return plat::testing::ClickControl(list, L::kCloseId); }}},
      [this] { SendMessageA(main_, WM_COMMAND, IDM_COMPOSITION, 0); });
  EXPECT_EQ(failure, "");
  EXPECT_GT(dashes, 0);
  EXPECT_EQ(hiddenStamp, 0);
  EXPECT_GT(shownStamp, 0);
  EXPECT_EQ(editedName, "航空優勢");
}

// A ratio whose file cannot be written is reported; no half-written file
// is left in its place.
TEST_F(ThinkSlotListTest, AFailedWriteIsReported) {
  const std::filesystem::path file = folder_ / "prousr02.dat";
  plat::testing::SetFailingMoveTarget(file.string());
  const bool edited = EditFromTheMenu(2, [](HWND d) {
    // The shares total 100, so the one message box expected below cannot come from the sum check.
    SetDlgItemTextA(d, C::kAirId, "30");
    SetDlgItemTextA(d, C::kLandId, "30");
    SetDlgItemTextA(d, C::kSeaId, "40");
    Press(d, C::kOkId);
  });
  plat::testing::SetFailingMoveTarget("");
  // No cancel is pressed in the script, so the dialog has to end on OK even though the write
  // failed.
  EXPECT_TRUE(edited);
  EXPECT_EQ(plat::testing::MessageBoxCalls().size(), 1u);
  // symlink_status does not follow links, so even a dangling link under this name would count as
  // left behind.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(file)));
  // Searches for the stem anywhere in the name, which also finds a leftover with another ending.
  for (const auto& entry : std::filesystem::directory_iterator(folder_))
    EXPECT_EQ(entry.path().filename().string().find("prousr02"), std::string::npos) << entry.path();
}

}  // namespace

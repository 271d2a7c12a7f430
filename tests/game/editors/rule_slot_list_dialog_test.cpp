// The rule-set slot list over the real main window, as a person uses it
// from the File menu: a slot chosen, its rule set edited with its name in
// the rule setting dialog, dated and written to its "class%d.rul".
#include "game/editors/rule_slot_list_dialog.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "../mainwin/main_window_fixture.h"
#include "game/editors/rule_setting_dialog.h"
#include "game/state/master/rule_set.h"
#include "resources/wargame_ids.h"
#include "tests/game/editors/rule_dialog_steps.h"
#include "tests/game/editors/slot_list_steps.h"

namespace {

using plat::testing::DialogStep;
using L = NRXCRuleSlotListDialog;
using R = NRXCRuleSettingDialog;
using namespace rule_steps;

const std::string kEditTitle = R::Title(R::kModeEdit);

// Whether the text has the shape of the pattern, '0' standing for a digit.
bool Fits(const std::string& text, const std::string& pattern) {
  if (text.size() != pattern.size()) return false;
  for (size_t i = 0; i < text.size(); ++i)
    if (pattern[i] == '0' ? (text[i] < '0' || text[i] > '9') : text[i] != pattern[i]) return false;
  return true;
}

class RuleSlotListTest : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    folder_ = OwnFolder("qprule");
    MakeMainWindow();
    plat::testing::ClearMessageBoxCalls();
  }
  // The list from the File menu, with the person's steps.
  std::string FromTheMenu(std::vector<DialogStep> steps) {
    return Answered(std::move(steps), [this] { SendMessageA(main_, WM_COMMAND, IDM_RULE_SLOTS, 0); });
  }
  static DialogStep ChooseAndEdit(int slot) {
    return {L::kTitle,
            [slot](HWND list) {
              return plat::testing::ClickControl(list, L::kFirstSlotId + slot) && plat::testing::ClickControl(list, L::kEditId);
            },
            true};
  }
  static DialogStep CloseList() {
    return {L::kTitle, [](HWND list) { return plat::testing::ClickControl(list, L::kCloseId); }};
  }
  static void SetName(HWND editor, const char* name) {
    SetWindowTextA(GetDlgItem(editor, NRXCRulePage::kNameBoxId), name);
  }
  NRXCRuleSet& Set(int r) { return game_->Master().ruleSets[size_t(r)]; }
  std::filesystem::path folder_;
};

// An edited rule set is written to the file of its class and read back
// the same, with its trimmed name and a date and time stamp.
TEST_F(RuleSlotListTest, EditedSetRoundTripsThroughItsFile) {
  struct Case {
    int slot;
    const char* typed;
    const char* stored;
    int tab, option;  // switched on its page
  };
  const Case cases[] = {{0, "電撃戦", "電撃戦", 1, 17}, {19, "海戦　 ", "海戦", 2, 31}, {7, "補給重視", "補給重視", 0, 38}};
  std::set<int> edited;
  for (const Case& c : cases) {
    const int r = L::kFirstRuleSet + c.slot;
    const NRXCRuleSet before = Set(r);
    const std::filesystem::path file = folder_ / ("class" + std::to_string(r) + ".rul");
    ASSERT_TRUE(std::filesystem::is_symlink(file)) << file;
    EXPECT_EQ(FromTheMenu({ChooseAndEdit(c.slot),
                           {kEditTitle,
                            [&](HWND d) {
                              SetName(d, c.typed);
                              if (c.tab != 0 && !ClickTab(d, c.tab)) return false;
                              if (!ClickRadio(d, c.option, before.options[c.option] ? 1 : 2)) return false;
                              if (c.slot == 0) plat::testing::SaveDesktopPng(Png("rule_slot_edit"));
                              return plat::testing::ClickControl(d, R::kOkId);
                            }},
                           CloseList()}),
              "")
        << c.slot;
    EXPECT_EQ(Set(r).name, c.stored);
    EXPECT_EQ(Set(r).options[c.option], before.options[c.option] ? 0 : 1);
    EXPECT_EQ(Set(r).ruleClass, r);
    EXPECT_TRUE(Fits(Set(r).date, "0000/00/00")) << Set(r).date;
    EXPECT_TRUE(Fits(Set(r).time, "00:00:00")) << Set(r).time;
    // The file was replaced, not written through the link to the build's.
    ASSERT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(file))) << file;
    const NRXCRuleSet saved = Set(r);
    game_->Master().LoadRuleSets();
    EXPECT_EQ(Set(r).name, saved.name);
    EXPECT_EQ(Set(r).date, saved.date);
    EXPECT_EQ(Set(r).time, saved.time);
    EXPECT_EQ(Set(r).ruleClass, r);
    for (int o = 0; o < kRuleOptionCount; ++o) EXPECT_EQ(Set(r).options[o], saved.options[o]) << r << " option " << o;
    // No other set's file was touched.
    edited.insert(r);
    for (int other = 0; other < kRuleClassCount; ++other) {
      if (edited.count(other)) continue;
      EXPECT_TRUE(std::filesystem::is_symlink(folder_ / ("class" + std::to_string(other) + ".rul"))) << other;
    }
  }
  EXPECT_TRUE(plat::testing::MessageBoxCalls().empty());
}

// The stamp of a saved rule set comes from the list's clock.
TEST_F(RuleSlotListTest, SavedSetIsStampedWithTheClock) {
  struct Case {
    SYSTEMTIME at;
    const char* date;
    const char* time;
  };
  SYSTEMTIME a{}, b{};
  a.wYear = 2027, a.wMonth = 3, a.wDay = 9, a.wHour = 7, a.wMinute = 0, a.wSecond = 1;
  b.wYear = 2000, b.wMonth = 10, b.wDay = 30, b.wHour = 22, b.wMinute = 45, b.wSecond = 59;
  for (const Case& c : {Case{a, "2027/03/09", "07:00:01"}, Case{b, "2000/10/30", "22:45:59"}}) {
    L list(theApp.mainWindow);
    list.SetClock([&c] { return c.at; });
    EXPECT_EQ(Answered({{L::kTitle, [](HWND l) { return plat::testing::ClickControl(l, L::kEditId); }, true},
                        {kEditTitle, [](HWND d) { return plat::testing::ClickControl(d, R::kOkId); }},
                        CloseList()},
                       [&] { list.DoModal(); }),
              "");
    EXPECT_EQ(list.result, 1);
    EXPECT_EQ(Set(3).date, c.date);
    EXPECT_EQ(Set(3).time, c.time);
  }
}

// A set without a name shows "--------" where the name goes and nothing
// else; a double click on its slot selects and edits it, and the editor
// wants a name before it takes the set.
TEST_F(RuleSlotListTest, UnnamedSetShowsDashesAndNeedsANameToBeSaved) {
  Set(5).name.clear();
  int dashes = -1, emptyDate = -1, namedDate = -1, stampedAfter = -1;
  bool refused = false;
  EXPECT_EQ(FromTheMenu({{L::kTitle,
                          [&](HWND list) {
                            std::this_thread::sleep_for(std::chrono::milliseconds(200));
                            HWND unnamed = GetDlgItem(list, L::kFirstSlotId + 2), named = GetDlgItem(list, L::kFirstSlotId + 3);
                            dashes = slot_steps::LightPixels(unnamed, 8, 4, 80, 16);
                            emptyDate = slot_steps::LightPixels(unnamed, 90, 0, 232, 20);
                            namedDate = slot_steps::LightPixels(named, 96, 4, 156, 16);
                            plat::testing::SaveDesktopPng(Png("rule_slots"));
                            slot_steps::DoubleClick(unnamed);
                            return true;
                          },
                          true},
                         {kEditTitle,
                          [&](HWND d) {
                            if (!plat::testing::ControlText(d, NRXCRulePage::kNameBoxId).empty()) return false;
                            SetName(d, "　 ");
                            if (!plat::testing::ClickControl(d, R::kOkId)) return false;
                            std::this_thread::sleep_for(std::chrono::milliseconds(200));
                            refused = IsWindowVisible(d) != 0;
                            SetName(d, "新ルール");
                            return plat::testing::ClickControl(d, R::kOkId);
                          }},
                         {L::kTitle,
                          [&](HWND list) {
                            std::this_thread::sleep_for(std::chrono::milliseconds(200));
                            // The slot now shows its name and stamp.
                            stampedAfter = slot_steps::LightPixels(GetDlgItem(list, L::kFirstSlotId + 2), 96, 4, 156, 16);
                            return plat::testing::ClickControl(list, L::kCloseId);
                          }}}),
            "");
  EXPECT_GT(dashes, 0);
  EXPECT_EQ(emptyDate, 0);
  EXPECT_GT(namedDate, 0);
  EXPECT_GT(stampedAfter, 0);
  EXPECT_TRUE(refused);
  const auto calls = plat::testing::MessageBoxCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].text, "ルール名を設定してください。");
  EXPECT_EQ(Set(5).name, "新ルール");
}

// Cancel, the close box and a right click on the editor or the list leave
// the set and its file as they were.
TEST_F(RuleSlotListTest, CancelKeepsTheSetAndItsFile) {
  const NRXCRuleSet before = Set(12);
  auto rightClick = [](HWND d) {
    RECT r{};
    GetWindowRect(d, &r);
    plat::testing::Click(r.left + 40, r.bottom - 12, 1);
    return true;
  };
  const std::function<bool(HWND)> ends[] = {
      [](HWND d) { return plat::testing::ClickControl(d, R::kCancelId); },
      [](HWND d) { return PostMessageA(d, WM_CLOSE, 0, 0) != 0; },
      rightClick,
  };
  // The list itself ends by a right click on its picture, on one of its
  // slots, or by its close box.
  const std::function<bool(HWND)> listEnds[] = {
      rightClick,
      [](HWND list) {
        RECT r{};
        GetWindowRect(GetDlgItem(list, L::kFirstSlotId + 6), &r);
        plat::testing::Click(r.left + 100, r.top + 10, 1);
        return true;
      },
      [](HWND list) { return PostMessageA(list, WM_CLOSE, 0, 0) != 0; },
  };
  for (size_t k = 0; k < std::size(ends); ++k)
    EXPECT_EQ(FromTheMenu({ChooseAndEdit(9),
                           {kEditTitle,
                            [&](HWND d) {
                              SetName(d, "変更");
                              return ClickTab(d, 1) && ClickRadio(d, 17, before.options[17] ? 1 : 2) && ends[k](d);
                            }},
                           {L::kTitle, listEnds[k]}}),
              "")
        << k;
  EXPECT_EQ(Set(12).name, before.name);
  EXPECT_EQ(Set(12).date, before.date);
  EXPECT_EQ(Set(12).options[17], before.options[17]);
  EXPECT_TRUE(std::filesystem::is_symlink(folder_ / "class12.rul"));
}

// A write that fails is reported and leaves the old file standing.
TEST_F(RuleSlotListTest, AFailedWriteIsReportedAndKeepsTheOldFile) {
  const std::filesystem::path file = folder_ / "class8.rul";
  const std::string old = [&] {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  plat::testing::SetFailingMoveTarget(file.string());
  const std::string failure = FromTheMenu({ChooseAndEdit(5),
                                           {kEditTitle,
                                            [](HWND d) {
                                              SetName(d, "書けない");
                                              return plat::testing::ClickControl(d, R::kOkId);
                                            }},
                                           CloseList()});
  plat::testing::SetFailingMoveTarget("");
  EXPECT_EQ(failure, "");
  EXPECT_EQ(plat::testing::MessageBoxCalls().size(), 1u);
  std::ifstream in(file, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), old);
  EXPECT_TRUE(std::filesystem::is_symlink(file));
}

// Both slot lists open where either was last left.
TEST_F(RuleSlotListTest, BothSlotListsShareTheirPlace) {
  RECT ratios{}, rules{};
  EXPECT_EQ(Answered({{"構成比率",
                       [&](HWND list) {
                         SetWindowPos(list, nullptr, 412, 96, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
                         std::this_thread::sleep_for(std::chrono::milliseconds(100));
                         GetWindowRect(list, &ratios);
                         return plat::testing::ClickControl(list, L::kCloseId);
                       }}},
                     [this] { SendMessageA(main_, WM_COMMAND, IDM_COMPOSITION, 0); }),
            "");
  EXPECT_EQ(FromTheMenu({{L::kTitle, [&](HWND list) {
                            GetWindowRect(list, &rules);
                            return plat::testing::ClickControl(list, L::kCloseId);
                          }}}),
            "");
  EXPECT_EQ(ratios.left, 412);
  EXPECT_EQ(rules.left, ratios.left);
  EXPECT_EQ(rules.top, ratios.top);
}

}  // namespace

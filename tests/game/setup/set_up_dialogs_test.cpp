// The set-up dialogs run by themselves over the main window, answered by a
// person's clicks: the new-game and resume dialog's pages, folders and
// previews, the map settings summary's buttons and what it shows, the map
// settings dialog's checks and its Cancel. Pictures of each are written to
// the build folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "classlib/profile.h"
#include "game/mainwin/main_window_fixture.h"
#include "game/state/sides/side.h"
#include "game/windows/victory_conditions_window.h"
#include "support/game_dialogs.h"

namespace {

using plat::testing::DialogStep;
namespace fs = std::filesystem;

// Png("briefing") gives "wargame_briefing.png" in the build folder. The same name names the same
// file, so each picture needs a name of its own.
std::string Png(const std::string& name) { return std::string(WG_BINARY_DIR) + "/wargame_" + name + ".png"; }

// A fixed wait on the thread that runs the step. It checks nothing; where there is a state to wait
// for, as with the resume's start button, WaitEnabled is used instead.
void Nap(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// A control that does not exist counts as disabled too: GetDlgItem gives null for it and
// IsWindowEnabled then gives 0.
bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != 0; }

// Common ground of the dialog tests: a main window to stand over, a reader for the remembered
// settings, and Run, which pairs a modal dialog with the steps that answer it.
class SetUpDialogs : public MainWindowFixture {
 public:
  // The dialogs are constructed with theApp.mainWindow as their parent, so the window is made
  // here, before a test body can construct one.
  void SetUp() override {
    MainWindowFixture::SetUp();
    MakeMainWindow();
  }
  // Reads one "Environment" setting through a new profile object at the moment of the call. The
  // default is empty, so a setting that was never written comes back as "".
  std::string Setting(const char* key) {
    char text[MAX_PATH] = {};
    ktCProfile("Environment", key).ReadString("", text, sizeof text);
    return text;
  }
  // Runs the dialog modally while the person does `steps`; its result.
  template <class D>
  int Run(D& dialog, std::vector<DialogStep> steps) {
    // Answered gives an empty text when the steps went through. The expectation is not fatal, so
    // after a failed step the result is still returned and compared by the caller.
    EXPECT_EQ(Answered(std::move(steps), [&] { dialog.DoModal(); }), "");
    return dialog.result;
  }
};

// ---- New game and resume ----

struct PagesCase {
  // Ends the test's name and also goes into the picture's file name, which keeps the cases'
  // pictures apart.
  const char* name;
  int files;
  // Files divided by fourteen, rounded up, but at least one: 15 files give 2 pages, 14 give 1, and
  // an empty folder still gives 1.
  int pages;
};

class NewGamePages : public SetUpDialogs, public ::testing::WithParamInterface<PagesCase> {};

// Fourteen files a page: the page buttons, the plates and the page label
// follow the folder's files; a cancel leaves the remembered folder alone.
TEST_P(NewGamePages, PlatesAndPageButtons) {
  const PagesCase& c = GetParam();
  const fs::path folder = sandbox_->Dir() / "many";
  fs::create_directories(folder);
  // Fifteen files run from m00.n5m to m14.n5m, all copies of one map. With no files the folder
  // stays empty but exists.
  for (int i = 0; i < c.files; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "m%02d.n5m", i);
    fs::copy_file(sandbox_->Dir() / "qpmap" / "Heiya.n5m", folder / name);
  }
  // Written before the dialog is constructed, because PageCount is checked below without the
  // dialog having been run: the constructor already has to know the folder.
  ktCProfile("Environment", "NewGamePath").WriteString(folder.string().c_str());
  NRXCNewGameDialog dialog(theApp.mainWindow, 0, 0, 0, 0);
  EXPECT_EQ(dialog.PageCount(), c.pages);
  std::string lastPage, firstLabel;
  // No count of plates can be -1, so a step that never got this far differs even from the empty
  // folder's expected 0.
  int enabledPlates = -1;
  // nextOnLast and previousAtFirst start with the value that fails, so a step that breaks off
  // early cannot pass for a good one.
  bool nextOnLast = true, previousOnLast = false, previousAtFirst = true;
  DialogStep look{NRXCNewGameDialog::kNewGameCaption, [&](HWND d) {
                    firstLabel = plat::testing::ControlText(d, NRXCNewGameDialog::kPageLabelId);
                    previousAtFirst = Enabled(d, NRXCNewGameDialog::kPreviousPageId);
                    // One click fewer than there are pages: two pages take one click, a single
                    // page none, and then the first and the last page are the same.
                    for (int page = 1; page < c.pages; ++page) {
                      if (!plat::testing::ClickControl(d, NRXCNewGameDialog::kNextPageId)) return false;
                      // Lets the page turn before the next click or before the label and buttons
                      // are read.
                      Nap(150);
                    }
                    lastPage = plat::testing::ControlText(d, NRXCNewGameDialog::kPageLabelId);
                    nextOnLast = Enabled(d, NRXCNewGameDialog::kNextPageId);
                    previousOnLast = Enabled(d, NRXCNewGameDialog::kPreviousPageId);
                    enabledPlates = 0;
                    // The plates' ids are consecutive from the first to the last, and a plate
                    // without a file is disabled, so the enabled ones count the files on this
                    // page.
                    for (int id = NRXCNewGameDialog::kFirstFileId; id <= NRXCNewGameDialog::kLastFileId; ++id)
                      enabledPlates += Enabled(d, id) ? 1 : 0;
                    Nap(300), plat::testing::SaveDesktopPng(Png(std::string("new_game_pages_") + c.name));
                    // Another folder, then Cancel.
                    plat::testing::PushFolderAnswer((sandbox_->Dir() / "qpVmap").string());
                    // The folder answer is pushed before this click, since the click is what asks
                    // for the folder.
                    if (!plat::testing::ClickControl(d, NRXCNewGameDialog::kBrowseId)) return false;
                    Nap(150);
                    return plat::testing::ClickControl(d, NRXCNewGameDialog::kCancelId);
                  }};
  EXPECT_EQ(Run(dialog, {look}), 0);
  EXPECT_EQ(firstLabel, "-1-");
  EXPECT_FALSE(previousAtFirst);
  EXPECT_EQ(lastPage, "-" + std::to_string(c.pages) + "-");
  EXPECT_FALSE(nextOnLast);
  EXPECT_EQ(previousOnLast, c.pages > 1);
  // What the full pages before leave over: 15 - 1 * 14 = 1 plate, 14 - 0 * 14 = 14, and 0 for the
  // empty folder.
  EXPECT_EQ(enabledPlates, c.files - (c.pages - 1) * NRXCNewGameDialog::kFilesPerPage);
  EXPECT_EQ(dialog.Folder(), (sandbox_->Dir() / "qpVmap").string());
  // The dialog itself has moved on to the browsed folder, but the setting still names the one
  // written before the run, as the dialog was cancelled.
  EXPECT_EQ(Setting("NewGamePath"), folder.string());
}

// Fourteen and fifteen lie on either side of the page size; none checks that an empty folder still
// has its one page "-1-".
INSTANTIATE_TEST_SUITE_P(SetUp, NewGamePages,
                         ::testing::Values(PagesCase{"Fifteen", 15, 2}, PagesCase{"None", 0, 1},
                                           PagesCase{"Fourteen", 14, 1}),
                         [](const ::testing::TestParamInfo<PagesCase>& info) { return std::string(info.param.name); });

// A scenario's plate previews it; its start takes the path and remembers
// the folder.
TEST_F(SetUpDialogs, NewGamePreviewsTheScenarioAndReturnsItsPath) {
  const fs::path scenario = sandbox_->Dir() / "qpVmap" / "Kokkyo.n5s";
  // Opened in mode 0, the plain maps, although a scenario is going to be picked; the settings
  // checked at the end depend on that difference.
  NRXCNewGameDialog dialog(theApp.mainWindow, 0, 0, 0, 0);
  std::string label, turns, size, info;
  bool startBefore = true;
  DialogStep pick = wgtest::PickNewGameFile(scenario.string(), true, [&] {
    // The callback is given no window, so the dialog is looked up by its caption while it is still
    // open. The labels have to be copied here, as the controls are gone after the run.
    HWND d = plat::testing::FindDialogByCaption(NRXCNewGameDialog::kNewGameCaption);
    label = plat::testing::ControlText(d, NRXCNewGameDialog::kNameLabelId);
    turns = plat::testing::ControlText(d, NRXCNewGameDialog::kTurnsId);
    size = plat::testing::ControlText(d, NRXCNewGameDialog::kSizeId);
    info = plat::testing::ControlText(d, NRXCNewGameDialog::kInfoId);
    Nap(300), plat::testing::SaveDesktopPng(Png("new_game_dialog"));
  });
  // The step's own action is copied out before it is replaced and is captured by value. A wrapper
  // that called pick.act instead would call itself without end.
  const auto act = pick.act;
  pick.act = [&, act](HWND d) {
    // Read before the step's own action picks a file: with nothing picked the start button has to
    // be disabled.
    startBefore = Enabled(d, NRXCNewGameDialog::kStartId);
    return act(d);
  };
  EXPECT_EQ(Run(dialog, {pick}), 1);
  EXPECT_FALSE(startBefore);
  EXPECT_EQ(label, "ﾌｧｲﾙ名：Kokkyo.n5s");
  EXPECT_EQ(turns, "12");
  EXPECT_EQ(size, "16x12");
  EXPECT_NE(info.find("国境をはさんだ小さな戦い"), std::string::npos) << info;
  // Compared as paths and not as text, so it does not matter which separator the dialog uses.
  EXPECT_EQ(fs::path(dialog.Path()), scenario);
  EXPECT_EQ(NRXCNewGameDialog::FileTypeOf(dialog.Path()), 1);
  EXPECT_EQ(fs::path(Setting("NewScenarioPath")), scenario.parent_path());
  // The folder is remembered under the started file's kind and not under the mode the dialog was
  // opened in: the scenario's key is written and the key of mode 0 stays empty.
  EXPECT_EQ(Setting("NewGamePath"), "");
}

// In simple mode the dialog offers the simple mode's own files under
// "シンプル", without the mode buttons.
TEST_F(SetUpDialogs, SimpleModeOffersItsOwnScenarios) {
  // Set before the dialog is constructed, because Mode is checked right after the constructor: it
  // gives 1 although 0 was passed.
  game_->Master().simpleMode = 1;
  NRXCNewGameDialog dialog(theApp.mainWindow, 0, 0, 0, 0);
  EXPECT_EQ(dialog.Mode(), 1);
  std::vector<std::string> plates;
  // Starts as shown, so the expectation below fails if the step never looked.
  bool modesShown = true;
  std::string modeText;
  DialogStep look{NRXCNewGameDialog::kNewGameCaption, [&](HWND d) {
                    for (int id = NRXCNewGameDialog::kFirstFileId; id <= NRXCNewGameDialog::kLastFileId; ++id)
                      if (Enabled(d, id)) plates.push_back(plat::testing::ControlText(d, id));
                    modesShown = IsWindowVisible(GetDlgItem(d, NRXCNewGameDialog::kModeScenarioId)) != 0;
                    // A hidden button still has its text, so the name of the simple mode can be
                    // read from it although the person does not see the button.
                    modeText = plat::testing::ControlText(d, NRXCNewGameDialog::kModeScenarioId);
                    return plat::testing::ClickControl(d, NRXCNewGameDialog::kCancelId);
                  }};
  EXPECT_EQ(Run(dialog, {look}), 0);
  // Put back before the expectations, as soon as the dialog has ended.
  game_->Master().simpleMode = 0;
  // One plate is enabled, and its .n5x belongs to the same type 1 as .n5s.
  EXPECT_EQ(plates, std::vector<std::string>{"Kantan.n5x"});
  EXPECT_FALSE(modesShown);
  EXPECT_EQ(modeText, "シンプル");
}

// A campaign's plate previews its first map and tells how many maps it has.
TEST_F(SetUpDialogs, NewGamePreviewsACampaign) {
  const fs::path campaign = sandbox_->Dir() / "qpVmap" / "Tairiku.n5c";
  NRXCNewGameDialog dialog(theApp.mainWindow, 0, 0, 0, 0);
  std::string label, info, turns;
  DialogStep pick = wgtest::PickNewGameFile(campaign.string(), true, [&] {
    HWND d = plat::testing::FindDialogByCaption(NRXCNewGameDialog::kNewGameCaption);
    label = plat::testing::ControlText(d, NRXCNewGameDialog::kNameLabelId);
    info = plat::testing::ControlText(d, NRXCNewGameDialog::kInfoId);
    turns = plat::testing::ControlText(d, NRXCNewGameDialog::kTurnsId);
  });
  EXPECT_EQ(Run(dialog, {pick}), 1);
  // The dialog was opened with mode 0; picking a campaign has moved it to mode 2.
  EXPECT_EQ(dialog.Mode(), 2);
  EXPECT_EQ(label, "キャンペーン名：大陸横断作戦");
  // rfind with position 0 looks at the start alone, so 0 means that the text begins with the count
  // of maps and an empty line. Whatever follows is left open.
  EXPECT_EQ(info.rfind("キャンペーン総枚数：3枚\r\n\r\n", 0), 0u) << info;
  EXPECT_FALSE(turns.empty());
  EXPECT_EQ(fs::path(dialog.Path()), campaign);
}

// Types 0, 1 and 2 are the modes for maps, scenarios and campaigns, and -1 stands for the rest.
// Case does not matter, a saved game's .k5s is no new-game file, and in "dir.n5s/x" the dot
// belongs to the folder, so the file has no extension.
TEST(NewGameFileTypes, ByExtension) {
  const std::pair<const char*, int> cases[] = {{"a.n5m", 0}, {"a.N5M", 0}, {"b.n5x", 1}, {"b.n5s", 1}, {"c.n5y", 2},
                                               {"c.n5c", 2}, {"c.k5s", -1}, {"noext", -1}, {"dir.n5s/x", -1}};
  for (const auto& [name, type] : cases) EXPECT_EQ(NRXCNewGameDialog::FileTypeOf(name), type) << name;
}

// The resume dialog lists the saved games of its mode; a picked one shows
// its map, turn and side; a damaged one shows nothing and cannot be started.
TEST_F(SetUpDialogs, ResumeListsSavedGamesAndPreviewsThem) {
  const fs::path saves = sandbox_->Dir() / "saves";
  fs::create_directories(saves);
  // Saving needs a loaded map. It also stays loaded, so its header gives the map name that the
  // preview's label is compared with at the end.
  ASSERT_TRUE(game_->LoadMap((sandbox_->Dir() / "qpVmap" / "Kokkyo.n5s").string().c_str()));
  game_->Progress().gameKind = 2;
  // Turn 3 and side 1 come back in the preview as "ターン：3" and "RED", which shows that it reads the
  // saved game.
  game_->Progress().turn = 3;
  game_->Progress().currentSide = 1;
  ASSERT_TRUE(game_->SaveGame((saves / "good.k5s").string().c_str(), false));
  { std::ofstream(saves / "broken.k5s", std::ios::binary) << "not a saved game"; }
  { std::ofstream(saves / "a map.n5m", std::ios::binary) << "other kind"; }
  ktCProfile("Environment", "SaveGamePath").WriteString(saves.string().c_str());

  // The third argument opens the resume instead of the new game, and the last is the mode: 1,
  // whose saves end in .k5s.
  NRXCNewGameDialog dialog(theApp.mainWindow, 0, 1, 0, 1);
  std::vector<std::string> listed;
  std::string label, info;
  // Starts as startable, the value that fails, so it has to be cleared by really looking at the
  // button.
  bool brokenStartable = true;
  DialogStep look{NRXCNewGameDialog::kResumeCaption, [&](HWND d) {
                    HWND list = GetDlgItem(d, NRXCNewGameDialog::kListId);
                    for (int i = 0; i < int(SendMessageA(list, LB_GETCOUNT, 0, 0)); ++i) {
                      char text[260] = {};
                      // LB_GETTEXT is given no buffer size, so the buffer has to be larger than
                      // the longest line; the names written above are far shorter than 260.
                      SendMessageA(list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
                      listed.push_back(text);
                    }
                    // The damaged save is picked first. After the good one the start button might
                    // still be enabled from it, and the check would say nothing about the damaged
                    // file.
                    if (!plat::testing::ClickListLine(d, NRXCNewGameDialog::kListId, "broken.k5s")) return false;
                    // The expected outcome is that the button stays disabled. There is no change
                    // to wait for, so a fixed time has to do.
                    Nap(200);
                    brokenStartable = Enabled(d, NRXCNewGameDialog::kStartId);
                    if (!plat::testing::ClickListLine(d, NRXCNewGameDialog::kListId, "good.k5s")) return false;
                    // The damaged save left the button disabled, so its becoming enabled shows
                    // that the good save has been taken in. The label and the text are read after
                    // that.
                    if (!plat::testing::WaitEnabled(d, NRXCNewGameDialog::kStartId)) return false;
                    label = plat::testing::ControlText(d, NRXCNewGameDialog::kNameLabelId);
                    info = plat::testing::ControlText(d, NRXCNewGameDialog::kInfoId);
                    Nap(300), plat::testing::SaveDesktopPng(Png("resume_dialog"));
                    return plat::testing::ClickControl(d, NRXCNewGameDialog::kCancelId);
                  }};
  EXPECT_EQ(Run(dialog, {look}), 0);
  // "a map.n5m" is left out as another kind of file, and the list goes by name: good.k5s was
  // written first but stands second.
  EXPECT_EQ(listed, (std::vector<std::string>{"broken.k5s", "good.k5s"}));
  EXPECT_FALSE(brokenStartable);
  EXPECT_EQ(label, std::string("ｼﾅﾘｵ名：") + game_->mapHeader.MapName());
  // Searched for and not compared as a whole, because the text begins with the date line, which
  // changes from run to run.
  EXPECT_NE(info.find("ターン：3\r\n担　当：RED"), std::string::npos) << info;
  EXPECT_EQ(info.rfind("日　付：", 0), 0u) << info;
}

// ---- Where the resume opens ----

struct NewestSaveCase {
  const char* name;
  const char* newest;  // the save written last ("" none)
  // Whether a filter is set before the dialog runs, as an entry of the title screen does.
  bool filtered;
  // The expected mode, which is also the index of the mode button that has to be checked.
  int mode;
};

class ResumeOpensOnNewest : public SetUpDialogs, public ::testing::WithParamInterface<NewestSaveCase> {};

// Unfiltered, the resume opens on the mode of the save written last and
// lists it; a title-screen entry's filter keeps the opener's mode.
TEST_P(ResumeOpensOnNewest, ModeAndList) {
  const NewestSaveCase& c = GetParam();
  const fs::path saves = sandbox_->Dir() / "saves";
  fs::create_directories(saves);
  const auto now = fs::file_time_type::clock::now();
  // The older saves get whole hours, counted up. With scenario.k5s as the newest, map.k5n is 10
  // hours old, campaign.k5c 11 hours, and the scenario itself 5 minutes.
  int age = 10;
  for (const char* name : {"map.k5n", "scenario.k5s", "campaign.k5c"}) {
    if (std::string(name) == c.newest) continue;
    { std::ofstream(saves / name, std::ios::binary) << "save"; }
    // Set after the stream has been closed by its block, since writing the file out would put the
    // current time back.
    fs::last_write_time(saves / name, now - std::chrono::hours(age++));
  }
  if (*c.newest) {
    // The unnamed stream closes at the end of this statement, so the time set on the next line
    // lasts.
    std::ofstream(saves / c.newest, std::ios::binary) << "save";
    fs::last_write_time(saves / c.newest, now - std::chrono::minutes(5));
  }
  // With an empty name the loop skipped nothing and wrote all three saves, so they are removed
  // again. The folder itself has to exist, but empty.
  if (!*c.newest) fs::remove_all(saves), fs::create_directories(saves);
  ktCProfile("Environment", "SaveGamePath").WriteString(saves.string().c_str());

  // Opened in mode 1 in every case, so the map and campaign cases show the dialog changing its
  // mode by itself, and the case without saves shows it staying.
  NRXCNewGameDialog dialog(theApp.mainWindow, 0, 1, 0, 1);
  if (c.filtered) dialog.SetFilter(1, 1);
  std::vector<std::string> listed;
  bool checked = false;
  // In the order of the mode numbers, so that c.mode picks the button.
  static constexpr int kButtons[3] = {NRXCNewGameDialog::kModeNormalId, NRXCNewGameDialog::kModeScenarioId,
                                      NRXCNewGameDialog::kModeCampaignId};
  DialogStep look{NRXCNewGameDialog::kResumeCaption, [&](HWND d) {
                    HWND list = GetDlgItem(d, NRXCNewGameDialog::kListId);
                    for (int i = 0; i < int(SendMessageA(list, LB_GETCOUNT, 0, 0)); ++i) {
                      char text[260] = {};
                      SendMessageA(list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
                      listed.push_back(text);
                    }
                    checked = IsDlgButtonChecked(d, kButtons[c.mode]) == BST_CHECKED;
                    return plat::testing::ClickControl(d, NRXCNewGameDialog::kCancelId);
                  }};
  EXPECT_EQ(Run(dialog, {look}), 0);
  EXPECT_EQ(dialog.Mode(), c.mode);
  EXPECT_TRUE(checked);
  // In the filtered case a scenario.k5s does lie in the folder and the mode is 1, yet the list is
  // empty: the filter leaves it out. Without saves there is nothing to list.
  if (c.filtered || !*c.newest)
    EXPECT_TRUE(listed.empty());
  else
    EXPECT_EQ(listed, std::vector<std::string>{c.newest});
}

INSTANTIATE_TEST_SUITE_P(SetUp, ResumeOpensOnNewest,
                         ::testing::Values(NewestSaveCase{"Map", "map.k5n", false, 0},
                                           NewestSaveCase{"Scenario", "scenario.k5s", false, 1},
                                           NewestSaveCase{"Campaign", "campaign.k5c", false, 2},
                                           NewestSaveCase{"NoSaves", "", false, 1},
                                           NewestSaveCase{"Filtered", "map.k5n", true, 1}),
                         [](const ::testing::TestParamInfo<NewestSaveCase>& info) { return std::string(info.param.name); });

// ---- Map settings summary ----

struct SummaryCase {
  const char* name;
  // Handed to the dialog's constructor in this order.
  int cancelFlag, changeFlag;
  // Sets the first byte of the game's campaign block, which marks the map as part of a campaign.
  bool campaign;
  int okX;  // client x of OK
  // Which of the buttons have to exist; one that is not wanted is not there at all, not merely
  // disabled.
  bool cancel, change, victory;
};

class SummaryButtons : public SetUpDialogs, public ::testing::WithParamInterface<SummaryCase> {};

TEST_P(SummaryButtons, FollowTheFlags) {
  const SummaryCase& c = GetParam();
  ASSERT_TRUE(game_->LoadMap((sandbox_->Dir() / "qpVmap" / "Kokkyo.n5s").string().c_str()));
  // Set after the map is loaded and before the dialog is constructed. The end of the test clears
  // it again.
  if (c.campaign) game_->campaignBlock[0] = 1;
  NRXCMapSettingListDialog dialog(theApp.mainWindow, c.cancelFlag, c.changeFlag);
  int okX = -1;
  bool cancel = false, change = false, victory = false, rules = false;
  DialogStep look{NRXCMapSettingListDialog::kCaption, [&](HWND d) {
                    HWND ok = GetDlgItem(d, NRXCMapSettingListDialog::kOkId);
                    POINT p{0, 0};
                    RECT r{};
                    GetWindowRect(ok, &r);
                    p = {r.left, r.top};
                    // GetWindowRect gives screen coordinates, which depend on where the dialog
                    // stands. Measured from its client area, OK's place is the same wherever it
                    // opens.
                    ScreenToClient(d, &p);
                    okX = p.x;
                    cancel = GetDlgItem(d, NRXCMapSettingListDialog::kCancelId) != nullptr;
                    change = GetDlgItem(d, NRXCMapSettingListDialog::kChangeId) != nullptr;
                    victory = GetDlgItem(d, NRXCMapSettingListDialog::kVictoryId) != nullptr;
                    rules = GetDlgItem(d, NRXCMapSettingListDialog::kRulesId) != nullptr;
                    // Enter does nothing; the close box gives 0.
                    plat::testing::KeyPress(VK_RETURN);
                    Nap(100);
                    // Had Enter closed the dialog, it would no longer be visible and the step
                    // would fail here.
                    if (!IsWindowVisible(d)) return false;
                    // Posted and not sent, so the step can return without waiting for the dialog
                    // to deal with it.
                    PostMessageA(d, WM_CLOSE, 0, 0);
                    return true;
                  }};
  EXPECT_EQ(Run(dialog, {look}), 0);
  EXPECT_EQ(okX, c.okX);
  EXPECT_EQ(cancel, c.cancel);
  EXPECT_EQ(change, c.change);
  EXPECT_EQ(victory, c.victory);
  EXPECT_EQ(rules, c.victory);  // the rule view comes with the victory view
  EXPECT_EQ(dialog.ChangeRequested(), 0);
  game_->campaignBlock[0] = 0;
}

// The cancel flag brings Cancel and moves OK left to 440, without it OK stands at 544. The change
// flag brings "設定変更", and the campaign brings the victory and rule views whatever the flags are.
INSTANTIATE_TEST_SUITE_P(
    SetUp, SummaryButtons,
    ::testing::Values(SummaryCase{"MapStart", 1, 1, false, 440, true, true, false},
                      SummaryCase{"CampaignStart", 1, 0, true, 440, true, false, true},
                      SummaryCase{"OkOnly", 0, 0, false, 544, false, false, false},
                      SummaryCase{"CampaignNextMap", 0, 0, true, 544, false, false, true}),
    [](const ::testing::TestParamInfo<SummaryCase>& info) { return std::string(info.param.name); });

// What the summary shows of the map and of a side that takes part and one
// that does not; "設定変更" ends with OK and the change request.
TEST_F(SetUpDialogs, SummaryShowsTheMapAndItsSides) {
  ASSERT_TRUE(game_->LoadMap((sandbox_->Dir() / "qpVmap" / "Kokkyo.n5s").string().c_str()));
  NRXCMapSettingListDialog dialog(theApp.mainWindow, 1, 1);
  std::string name, size, turns, income, dayNight, side0, side0Name, side2;
  // Both start with the value that fails.
  bool side2Enabled = true, hasCycleLine = true;
  DialogStep look{NRXCMapSettingListDialog::kCaption, [&](HWND d) {
                    name = plat::testing::ControlText(d, NRXCMapSettingListDialog::kMapNameId);
                    size = plat::testing::ControlText(d, NRXCMapSettingListDialog::kSizeId);
                    turns = plat::testing::ControlText(d, NRXCMapSettingListDialog::kTurnLimitId);
                    income = plat::testing::ControlText(d, NRXCMapSettingListDialog::kIncomeId);
                    dayNight = plat::testing::ControlText(d, NRXCMapSettingListDialog::kDayNightId);
                    hasCycleLine = GetDlgItem(d, NRXCMapSettingListDialog::kDayNightTurnsId) != nullptr;
                    // FieldId takes the side, then the field: field 0 tells who plays the side or
                    // that it takes no part, field 1 is its name.
                    side0 = plat::testing::ControlText(d, NRXCMapSettingListDialog::FieldId(0, 0));
                    side0Name = plat::testing::ControlText(d, NRXCMapSettingListDialog::FieldId(0, 1));
                    side2 = plat::testing::ControlText(d, NRXCMapSettingListDialog::FieldId(2, 0));
                    side2Enabled = Enabled(d, NRXCMapSettingListDialog::FieldId(2, 0));
                    Nap(300), plat::testing::SaveDesktopPng(Png("map_settings_summary"));
                    return plat::testing::ClickControl(d, NRXCMapSettingListDialog::kChangeId);
                  }};
  EXPECT_EQ(Run(dialog, {look}), 1);
  EXPECT_EQ(dialog.ChangeRequested(), 1);
  EXPECT_EQ(name, "マップ名：国境の町");
  EXPECT_EQ(size, "サイズ：16x12");
  EXPECT_EQ(turns, " ﾀｰﾝ制限：12");
  EXPECT_EQ(income, "建物収入：あり");
  EXPECT_EQ(dayNight, "昼のみ");
  EXPECT_FALSE(hasCycleLine);
  EXPECT_EQ(side0, "USER");
  EXPECT_EQ(side0Name, "青軍");
  EXPECT_EQ(side2, "不参戦");
  EXPECT_FALSE(side2Enabled);
}

// The first number is the length of the cycle, the second whether night comes first. At 1000 there
// is no change and the second number decides between day and night; at 999 and below both take
// turns and it makes no difference to the text.
TEST(SummaryDayNight, Texts) {
  EXPECT_STREQ(NRXCMapSettingListDialog::DayNightText(1000, 0), "昼のみ");
  EXPECT_STREQ(NRXCMapSettingListDialog::DayNightText(1000, 1), "夜のみ");
  EXPECT_STREQ(NRXCMapSettingListDialog::DayNightText(3, 1), "昼夜");
  EXPECT_STREQ(NRXCMapSettingListDialog::DayNightText(999, 0), "昼夜");
}

// ---- Map settings ----

// Replaces an edit's number as a person would: click, clear, type.
bool TypeNumber(HWND dialog, int id, const std::string& digits) {
  if (!plat::testing::ClickControl(dialog, id)) return false;
  plat::testing::KeyPress(VK_END);
  // The turn limit takes three digits at most, so four presses from the end empty the field; those
  // left over do nothing. An empty `digits` then leaves it empty, as the case without turns needs.
  for (int i = 0; i < 4; ++i) plat::testing::KeyPress(VK_BACK);
  plat::testing::TypeText(digits);
  Nap(100);
  return true;
}

struct SettingsCheck {
  const char* name;
  // Typed as it stands, so it can be empty or too long.
  const char* turns;
  const char* cycle;  // null: day only
  const char* refusal;  // null: accepted
  // 12 is the map's own limit, so a refused entry has to leave 12 behind.
  int kept;  // the turn limit afterwards
};

class SettingsChecks : public SetUpDialogs, public ::testing::WithParamInterface<SettingsCheck> {};

TEST_P(SettingsChecks, RefuseOrKeep) {
  const SettingsCheck& c = GetParam();
  ASSERT_TRUE(game_->LoadMap((sandbox_->Dir() / "qpVmap" / "Kokkyo.n5s").string().c_str()));
  // Calls recorded earlier would be counted as this dialog's, and the count of boxes is checked
  // below.
  plat::testing::ClearMessageBoxCalls();
  NRXCMapSettingDialog dialog(theApp.mainWindow, 0);
  bool stayedOpen = false;
  DialogStep edit{NRXCMapSettingDialog::kCaption, [&](HWND d) {
                    if (!TypeNumber(d, NRXCMapSettingDialog::kTurnLimitId, c.turns)) return false;
                    // Without a cycle the day and night controls are not touched, and the map
                    // keeps its day only.
                    if (c.cycle) {
                      if (!plat::testing::ClickControl(d, NRXCMapSettingDialog::kDayNightId)) return false;
                      if (!TypeNumber(d, NRXCMapSettingDialog::kCycleId, c.cycle)) return false;
                      if (!plat::testing::ClickControl(d, NRXCMapSettingDialog::kNightFirstId)) return false;
                    }
                    if (!plat::testing::ClickControl(d, NRXCMapSettingDialog::kOkId)) return false;
                    // An accepted OK has closed the dialog, so the step is done. After a refusal
                    // it is still open and has to be cancelled, or the modal run would not end.
                    if (!c.refusal) return true;
                    Nap(300);
                    stayedOpen = IsWindowVisible(d) != 0;
                    return plat::testing::ClickControl(d, NRXCMapSettingDialog::kCancelId);
                  }};
  const int result = Run(dialog, {edit});
  const auto boxes = plat::testing::MessageBoxCalls();
  EXPECT_EQ(game_->mapHeader.TurnLimit(), c.kept);
  if (c.refusal) {
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(stayedOpen);
    // Fatal, because the next lines read the first box. Exactly one also means that a refusal is
    // not announced twice.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.refusal);
    EXPECT_EQ(boxes[0].caption, "注意");
  } else {
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(boxes.empty());

    // A typed cycle of "12" is stored as 12 with night first. With none typed the day-only values
    // remain: 1000 and 0.
    EXPECT_EQ(game_->mapHeader.DayNightPeriod(), c.cycle ? std::atoi(c.cycle) : 1000);
    EXPECT_EQ(game_->mapHeader.NightFirst(), c.cycle ? 1 : 0);
  }
}

// The limits from both sides: a cycle as long as the turn limit, 12 of 12, is accepted and 13 is
// refused. Of "1234" the field takes three digits, so 123 is kept.
INSTANTIATE_TEST_SUITE_P(
    SetUp, SettingsChecks,
    ::testing::Values(SettingsCheck{"ZeroTurns", "0", nullptr, "ターン制限には1～999までを指定してください。",12},
                      SettingsCheck{"NoTurns", "", nullptr, "ターン制限には1～999までを指定してください。",12},
                      SettingsCheck{"CycleOfTheTurnLimit", "12", "12", nullptr, 12},
                      SettingsCheck{"CycleBeyondTheTurnLimit", "12", "13",
                                    "昼夜ターン数に最大ターン数以上の値が設定されています。",12},
                      SettingsCheck{"ZeroCycle", "12", "0", "昼夜ターンは1～999までを設定してください。",12},
                      SettingsCheck{"ThreeDigitsAtMost", "1234", nullptr, nullptr, 123}),
    [](const ::testing::TestParamInfo<SettingsCheck>& info) { return std::string(info.param.name); });

// The victory conditions are changed in their own window; the settings
// dialog's OK keeps them and its Cancel takes them back with the sides.
TEST_F(SetUpDialogs, VictoryConditionsAreKeptOnlyByOk) {
  ASSERT_TRUE(game_->LoadMap((sandbox_->Dir() / "qpVmap" / "Kokkyo.n5s").string().c_str()));
  // Five bytes a side, the first side's in front; the last check relies on this by comparing from
  // byte 5 on.
  uint8_t before[40] = {};
  game_->GetVictoryFlags(before);
  // Makes the same change each time and closes the settings dialog with the given button, so the
  // two runs differ in nothing but that button.
  auto changeVictory = [&](int closeWith) {
    // The first step's true says that its dialog stays open under the window its click opens. The
    // same dialog is then answered once more, in the third step, after the victory window has
    // closed.
    std::vector<DialogStep> steps{
        {NRXCMapSettingDialog::kCaption,
         [](HWND d) { return plat::testing::ClickControl(d, NRXCMapSettingDialog::kVictoryId); }, true},
        {"勝利条件設定",
         [](HWND d) {
           // The first side's building condition, switched.
           if (!plat::testing::ClickControlWithText(d, "建物勝利条件")) return false;
           Nap(100);
           Nap(300), plat::testing::SaveDesktopPng(Png("map_settings_victory"));
           // The victory window is left with its own OK in both runs, so whether the change lasts
           // is up to the settings dialog.
           return plat::testing::ClickControl(d, NRXCWinInfoWindow::kOk);
         }},
        {NRXCMapSettingDialog::kCaption, [closeWith](HWND d) {
           Nap(300), plat::testing::SaveDesktopPng(Png("map_settings_dialog"));
           return plat::testing::ClickControl(d, closeWith);
         }}};
    NRXCMapSettingDialog dialog(theApp.mainWindow, 0);
    return Run(dialog, steps);
  };
  // Cancel comes first: it leaves the flags as they were, so `before` is still the right starting
  // point for the run with OK.
  EXPECT_EQ(changeVictory(NRXCMapSettingDialog::kCancelId), 0);
  uint8_t now[40] = {};
  game_->GetVictoryFlags(now);
  EXPECT_EQ(std::memcmp(before, now, sizeof now), 0);
  EXPECT_EQ(changeVictory(NRXCMapSettingDialog::kOkId), 1);
  game_->GetVictoryFlags(now);
  EXPECT_NE(before[0], now[0]);
  EXPECT_EQ(std::memcmp(before + 5, now + 5, sizeof now - 5), 0);  // only the first side
}

// The briefing before a scenario: its title and first lines from the
// scenario, read to the end and started.
TEST_F(SetUpDialogs, BriefingShowsTheScenarioAndStarts) {
  ASSERT_TRUE(game_->LoadMap((sandbox_->Dir() / "qpVmap" / "Kokkyo.n5s").string().c_str()));
  NRXCBriefDialog dialog(theApp.mainWindow, 0);
  std::vector<std::string> firstPage;
  EXPECT_EQ(Run(dialog, {{wgtest::kBriefingCaption,
                          [&](HWND d) {
                            Nap(300), plat::testing::SaveDesktopPng(Png("briefing"));
                            // Copied before ReadBriefing, which goes on to the end. If no briefing
                            // belongs to the window, the list stays empty and the check after the
                            // run reports it.
                            if (const NRXCBriefDialog* b = wgtest::BriefingOf(d)) firstPage = b->CurrentLines();
                            return wgtest::ReadBriefing(d, true);
                          }}}),
            1);
  EXPECT_EQ(std::string(dialog.Text(NRXCBriefDialog::kTitleOffset)), "国境の町");
  // Fatal, since the next line reads the first entry.
  ASSERT_FALSE(firstPage.empty());
  EXPECT_EQ(firstPage[0], "青軍の戦車の前に赤軍の戦車がいる。");
}

}  // namespace

// ---- The folders of the modes ----

struct FolderCase {
  const char* name;
  // 1 opens the resume, 0 a new game.
  int resume;
  int mode;
  const char* key;       // the setting the mode remembers its folder under
  const char* shipped;   // where it looks without one (the program folder's)
};

class ModeFolders : public SetUpDialogs, public ::testing::WithParamInterface<FolderCase> {};

// Each mode of a new game opens in its own remembered folder, and in the
// shipped one when that folder went away; the resume has one folder for all.
TEST_P(ModeFolders, RememberedOrShipped) {
  const FolderCase& c = GetParam();
  // Each setting gets a folder named after its key, so a dialog that read the wrong setting would
  // show another folder.
  for (const char* key : {"NewGamePath", "NewScenarioPath", "NewCampaignPath", "SaveGamePath"}) {
    fs::create_directories(sandbox_->Dir() / "kept" / key);
    ktCProfile("Environment", key).WriteString((sandbox_->Dir() / "kept" / key).string().c_str());
  }
  NRXCNewGameDialog remembered(theApp.mainWindow, 0, c.resume, 0, c.mode);
  EXPECT_EQ(fs::path(remembered.Folder()), sandbox_->Dir() / "kept" / c.key);
  // Switching to another mode and back finds each mode's own folder again.
  remembered.SetMode((c.mode + 1) % 3);
  // The mode in between was the next one round: from 2 it is (2 + 1) % 3 = 0.
  remembered.SetMode(c.mode);
  EXPECT_EQ(fs::path(remembered.Folder()), sandbox_->Dir() / "kept" / c.key);

  // The setting still names the folder that is now gone. The other three remain, so falling back
  // to another mode's folder would be noticed.
  fs::remove_all(sandbox_->Dir() / "kept" / c.key);
  // A new dialog, because the folder is looked for on construction and the first one already has
  // its own.
  NRXCNewGameDialog shipped(theApp.mainWindow, 0, c.resume, 0, c.mode);
  // The program's folders are written with either separator, with or
  // without the last one.
  std::string built = shipped.Folder();
  std::replace(built.begin(), built.end(), '\\', '/');
  while (!built.empty() && built.back() == '/') built.pop_back();
  // Resolves relative parts and "..", and unlike canonical it does not need the folder to exist.
  EXPECT_EQ(fs::weakly_canonical(built), fs::weakly_canonical(sandbox_->Dir() / c.shipped));
}

// Scenarios and campaigns share the shipped folder but remember their own under separate keys.
INSTANTIATE_TEST_SUITE_P(SetUp, ModeFolders,
                         ::testing::Values(FolderCase{"Maps", 0, 0, "NewGamePath", "qpmap"},
                                           FolderCase{"Scenarios", 0, 1, "NewScenarioPath", "qpVmap"},
                                           FolderCase{"Campaigns", 0, 2, "NewCampaignPath", "qpVmap"},
                                           FolderCase{"Resume", 1, 1, "SaveGamePath", "save"}),
                         [](const ::testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.name); });

// The folder chooser's status line shows the dialog's folder from the start
// and each folder picked in it. The chooser is a modal window over the
// dialog: the dialog's step stays open while the chooser's own step runs,
// and the chooser is closed before the dialog is.
TEST_F(SetUpDialogs, FolderChooserShowsTheFolderOnItsStatusLine) {
  // Ids of controls inside the chooser, so they are looked up in its window and not in the
  // dialog's.
  constexpr int kStatusLine = 0x3743, kFolderList = 0x3741;
  const fs::path folder = sandbox_->Dir() / "qpVmap";
  ktCProfile("Environment", "NewScenarioPath").WriteString(folder.string().c_str());
  // Gives the chooser's list a line to click. It has to exist before the chooser opens.
  fs::create_directories(folder / "more");
  NRXCNewGameDialog dialog(theApp.mainWindow, 0, 0, 0, 1);
  std::string first, picked;
  int statusHeight = 0;
  LONG statusStyle = 0;
  DialogStep open{NRXCNewGameDialog::kNewGameCaption,
                  [&](HWND d) { return plat::testing::ClickControl(d, NRXCNewGameDialog::kBrowseId); }, true};
  DialogStep choose{"フォルダーの参照", [&](HWND chooser) {
                      HWND status = GetDlgItem(chooser, kStatusLine);
                      first = plat::testing::ControlText(chooser, kStatusLine);
                      RECT r{};
                      GetWindowRect(status, &r);
                      statusHeight = r.bottom - r.top;
                      statusStyle = GetWindowLongA(status, GWL_STYLE);
                      if (!plat::testing::ClickListLine(chooser, kFolderList, "more")) return false;
                      Nap(150);
                      picked = plat::testing::ControlText(chooser, kStatusLine);
                      Nap(300), plat::testing::SaveDesktopPng(Png("folder_chooser"));
                      // Cancelled with "more" picked, so the last check can tell a folder merely
                      // looked at from one that was taken.
                      return plat::testing::ClickControl(chooser, IDCANCEL);
                    }};
  DialogStep close{NRXCNewGameDialog::kNewGameCaption,
                   [&](HWND d) { return plat::testing::ClickControl(d, NRXCNewGameDialog::kCancelId); }};
  // Drawn for the person: a chooser left to the layer's script would close
  // at once unanswered, and the chooser's step would wait for it in vain.
  plat::testing::SetDialogsDrawn(true);
  const int result = Run(dialog, {open, choose, close});
  // Switched off before the expectations, so the setting does not carry over into the next test.
  plat::testing::SetDialogsDrawn(false);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(fs::path(first), folder);
  EXPECT_EQ(fs::path(picked), folder / "more");
  EXPECT_EQ(statusHeight, 28);
  // With this style a path too long for the line is drawn with dots in its middle, while the
  // control's text stays whole.
  EXPECT_TRUE(statusStyle & SS_PATHELLIPSIS);
  // Cancelled: the folder stays.
  EXPECT_EQ(fs::path(dialog.Folder()), folder);
}

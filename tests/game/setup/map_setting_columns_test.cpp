// The map settings dialog's side columns over the real main window: the
// bloc rules through the alliance boxes, the order of the checks of OK and
// their messages, the tabs of a map with more than four sides.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#include "classlib/profile.h"
#include "classlib/sound_manager.h"
#include "game/mainwin/main_window.h"
#include "game/mainwin/main_window_fixture.h"
#include "game/setup/map_setting_dialog.h"
#include "game/editors/rule_setting_dialog.h"
#include "game/setup/map_setting_list_dialog.h"
#include "game/state/mbcs_text.h"
#include "tests/game/editors/rule_dialog_steps.h"
#include "tests/support/game_dialogs.h"
#include "platform/testing/sound_testing.h"

namespace {

using plat::testing::DialogStep;
using D = NRXCMapSettingDialog;
using rule_steps::Nap;
using rule_steps::Png;

bool Checked(HWND d, int id) { return IsDlgButtonChecked(d, id) == BST_CHECKED; }

// Goes through the mouse and not TCM_SETCURSEL, because setting the selection by message sends the
// dialog no selection notices, so it could neither store the columns nor refuse the change. True
// means that the click was made, not that the tab changed: a refused change returns true as well,
// so callers read TCM_GETCURSEL afterwards.
bool ClickTab(HWND dialog, int tab) {
  HWND tabs = GetDlgItem(dialog, D::kTabsId);
  RECT item{};
  // The message fails for a tab that does not exist, and the rectangle it fills is in the tab
  // control's own coordinates, hence the conversion before the click.
  if (!tabs || !SendMessageA(tabs, TCM_GETITEMRECT, WPARAM(tab), reinterpret_cast<LPARAM>(&item))) return false;
  POINT p{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
  ClientToScreen(tabs, &p);
  plat::testing::Click(p.x, p.y);
  Nap(200);
  return true;
}

// Text beyond 63 bytes is cut off, and a control that does not exist gives an empty string because
// the buffer starts zeroed.
std::string Caption(HWND d, int id) {
  char text[64] = {};
  GetDlgItemTextA(d, id, text, sizeof text);
  return text;
}

class MapSettingColumns : public MainWindowFixture {
 public:
  // The order matters: the base class has to set up the game and the sandbox folder before the
  // window is made and Prepare() loads a map from that folder.
  void SetUp() override {
    MainWindowFixture::SetUp();
    MakeMainWindow();
    Prepare();
  }
  // Brings the game to a state that OK accepts, so that a test breaks just the rules it means to.
  // It can be called again within a test, which OkChecksInOrder does for each of its cases.
  void Prepare() {
    // Three sides: blue, red and green.
    ASSERT_TRUE(game_->LoadMap((sandbox_->Dir() / "qpVmap" / "Heigen.n5s").string().c_str()));
    for (int s = 0; s < 3; ++s) {
      NRXCSide& side = *game_->GetSide(s);
      // A side's mask contains its own bit, so these are 0x01, 0x02 and 0x04: three blocs of one
      // side each, all enemies of each other.
      side.allianceMask = uint8_t(1 << s);
      side.treatyMask = 0;
      // The three shares have to add up to 100, here 30 + 50 + 20.
      side.airShare = 30, side.landShare = 50, side.seaShare = 20;
      side.fundsMax = 99999;
      side.troopLimit = 120;
    }
    // Messages() reports what has come up since this point.
    plat::testing::ClearMessageBoxCalls();
  }
  // Opens the dialog modally while Answered works through the steps, each meant for a window with
  // the step's caption. An empty string from Answered means that the steps went through. The
  // result is 1 after OK and 0 after Cancel.
  int Run(std::vector<DialogStep> steps) {
    D dialog(theApp.mainWindow, 0);
    EXPECT_EQ(Answered(std::move(steps), [&] { dialog.DoModal(); }), "");
    return dialog.result;
  }
  // The texts of the message boxes in the order they came up. Comparing the whole list also
  // catches a box too many.
  std::vector<std::string> Messages() {
    std::vector<std::string> texts;
    for (const auto& call : plat::testing::MessageBoxCalls()) texts.push_back(call.text);
    return texts;
  }
};

TEST_F(MapSettingColumns, AllianceBoxesKeepBlocsAndEndTreaties) {
  // Blue and red allied, red and green under a treaty.
  game_->GetSide(0)->allianceMask = game_->GetSide(1)->allianceMask = 0x03;
  // A treaty is kept in both records: red's mask names green (bit 2) and green's names red (bit
  // 1).
  game_->GetSide(1)->treatyMask = 0x04;
  game_->GetSide(2)->treatyMask = 0x02;
  bool treatyShown = false, treatyGone = false, blueAlone = false;
  const int result = Run({{D::kCaption, [&](HWND d) {
                             // A box's id is the base plus 8 times the side whose column it stands
                             // in plus the other side. Green's box for red is 8 * 2 + 1 = 17,
                             // red's box for green 8 * 1 + 2 = 10.
                             treatyShown = Checked(d, D::kTreatyId + 8 * 2 + 1) && Checked(d, D::kTreatyId + 8 * 1 + 2);
                             // Red ticks green: all three in one bloc would leave no enemy.
                             if (!plat::testing::ClickControl(d, D::kAllianceId + 8 * 1 + 2)) return false;
                             Nap(100);
                             // Red changes blocs instead of joining the two: blue's box and red's
                             // box for blue are both cleared, and green's box for red is ticked
                             // although the person touched only red's.
                             blueAlone = !Checked(d, D::kAllianceId + 8 * 0 + 1) && !Checked(d, D::kAllianceId + 8 * 1 + 0) &&
                                         Checked(d, D::kAllianceId + 8 * 2 + 1);
                             // Sides of one bloc cannot have a treaty as well, so both boxes are
                             // cleared and red's box for green is disabled.
                             treatyGone = !Checked(d, D::kTreatyId + 8 * 1 + 2) && !Checked(d, D::kTreatyId + 8 * 2 + 1) &&
                                          !IsWindowEnabled(GetDlgItem(d, D::kTreatyId + 8 * 1 + 2));
                             return plat::testing::ClickControl(d, D::kOkId);
                           }}});
  EXPECT_EQ(result, 1);
  EXPECT_TRUE(treatyShown);
  EXPECT_TRUE(blueAlone);
  EXPECT_TRUE(treatyGone);
  // Blue is left with its own bit, while red and green share 0x02 | 0x04 = 0x06.
  EXPECT_EQ(game_->GetSide(0)->allianceMask, 0x01);
  EXPECT_EQ(game_->GetSide(1)->allianceMask, 0x06);
  EXPECT_EQ(game_->GetSide(2)->allianceMask, 0x06);
  EXPECT_EQ(game_->GetSide(1)->treatyMask | game_->GetSide(2)->treatyMask, 0);
  EXPECT_EQ(Messages(), std::vector<std::string>{});
}

TEST_F(MapSettingColumns, AnAlliedSideCannotLeaveTheGame) {
  game_->GetSide(0)->allianceMask = game_->GetSide(1)->allianceMask = 0x03;
  unsigned joined = 0;
  Run({{D::kCaption, [&](HWND d) {
          // "不参戦" is the list's first entry; chosen as a person does.
          HWND join = GetDlgItem(d, D::kJoinId + 1);
          // The click opens the list, Home goes to its first entry and Return takes it. A
          // selection set with CB_SETCURSEL would not notify the dialog, and its check would not
          // run.
          RECT r{};
          GetWindowRect(join, &r);
          plat::testing::Click(r.left + 20, r.top + 10);
          Nap(100);
          plat::testing::KeyPress(VK_HOME);
          plat::testing::KeyPress(VK_RETURN);
          Nap(200);
          // Reads the entry's data and not its position, since the data is what names the kind of
          // controller. After the refusal the list must be back on the computer.
          const LRESULT at = SendMessageA(join, CB_GETCURSEL, 0, 0);
          joined = unsigned(SendMessageA(join, CB_GETITEMDATA, WPARAM(at), 0));
          return plat::testing::ClickControl(d, D::kCancelId);
        }}});
  EXPECT_EQ(Messages(), std::vector<std::string>{"同盟を結んでいる陣営は不参戦に設定できません。"});
  EXPECT_EQ(joined, D::kJoinComputer);
  EXPECT_EQ(game_->GetSide(1)->controller, nrxc::kControllerComputer);
}

// All cases but the last break two rules at once and expect the message of the earlier one alone,
// which pins down the order. Where the two faults lie on different sides, the later check's fault
// is on the lower-numbered side, so a dialog that ran all checks side by side would show the wrong
// message.
TEST_F(MapSettingColumns, OkChecksInOrder) {
  const int owned = game_->CountTroops(1);
  // The cases set red's limit to 1, which is within 1 to 999 and is too low only if red owns at
  // least two troops.
  ASSERT_GT(owned, 1);
  char shortOfTroops[256];
  // Has to be filled before the table below, which copies the text into a std::string.
  std::snprintf(shortOfTroops, sizeof shortOfTroops,
                "REDは初期部隊、増援部隊で%d部隊保有しています。%d以上の部隊数を設定してください。", owned, owned);
  struct Case {
    const char* what;
    std::function<void(NRXCGame&)> change;
    std::string message;
  } cases[] = {
      {"ratio before the troop limit", [](NRXCGame& g) { g.GetSide(2)->seaShare = 21, g.GetSide(1)->troopLimit = 0; },
       "生産割合の設定で空陸海の合計が100になるよう設定してください。"},
      {"troop limit 0 before too few troops", [](NRXCGame& g) { g.GetSide(2)->troopLimit = 0, g.GetSide(1)->troopLimit = 1; },
       "部隊数制限には1～999までを指定してください。"},
      {"fewer than owned", [](NRXCGame& g) { g.GetSide(1)->troopLimit = 1, g.GetSide(0)->funds = 100000; },
       shortOfTroops},
      {"production limit 0 under the production rule",
       [](NRXCGame& g) { g.SetRuleOption(50, 1), g.GetSide(0)->productionLimit = 0, g.GetSide(0)->funds = 100000; },
       "生産数制限には1～999までを指定してください。"},
      {"funds over the cap before no enemy",
       [](NRXCGame& g) {
         // One above the cap of 99999 that Prepare() sets.
         g.GetSide(0)->funds = 100000;
         // All three sides in one bloc, 0x01 | 0x02 | 0x04, which leaves nobody to fight.
         g.GetSide(0)->allianceMask = g.GetSide(1)->allianceMask = g.GetSide(2)->allianceMask = 0x07;
       },
       "軍資金上限には資金より大きい金額を設定してください。"},
      {"no enemy before the turn limit",
       [](NRXCGame& g) {
         g.GetSide(0)->allianceMask = g.GetSide(1)->allianceMask = g.GetSide(2)->allianceMask = 0x07;
         g.mapHeader.SetTurnLimit(0);
       },
       "敵対国が存在していません。"},
      {"turn limit", [](NRXCGame& g) { g.mapHeader.SetTurnLimit(0); }, "ターン制限には1～999までを指定してください。"},
  };
  for (const Case& c : cases) {
    // Loads the map anew, so that the sides changed by one case do not reach the next, and empties
    // the message list.
    Prepare();
    c.change(*game_);
    NRXCSide before[8];
    // Taken after the case's change, so Cancel is expected to bring back the faulty values and not
    // those of the loaded map.
    for (int s = 0; s < 8; ++s) before[s] = *game_->GetSide(s);
    // The refused OK leaves the dialog open, so the second step meets the same window and closes
    // it with Cancel.
    const int result = Run({{D::kCaption, [](HWND d) { return plat::testing::ClickControl(d, D::kOkId); }, true},
                            {D::kCaption, [](HWND d) { return plat::testing::ClickControl(d, D::kCancelId); }}});
    EXPECT_EQ(result, 0) << c.what;
    EXPECT_EQ(Messages(), std::vector<std::string>{c.message}) << c.what;
    // Cancel puts back what OK had stored of the columns.
    for (int s = 0; s < 8; ++s) {
      // Compares the sides in their record form, for all eight and not just the three in play.
      uint8_t a[nrxc::kSideRecordSize], b[nrxc::kSideRecordSize];
      game_->GetSide(s)->ToBytes(a), before[s].ToBytes(b);
      EXPECT_EQ(std::memcmp(a, b, sizeof a), 0) << c.what << " side " << s;
    }
  }
}

TEST_F(MapSettingColumns, SixSidesTakeTwoTabs) {
  // Copies of green have valid shares and limits, but also green's mask 0x04. Each needs its own
  // bit instead, 0x08, 0x10 and 0x20, or the four would count as one bloc.
  for (int s = 3; s < 6; ++s) {
    NRXCSide& side = *game_->GetSide(s);
    side = *game_->GetSide(2);
    side.allianceMask = uint8_t(1 << s);
  }
  std::string labels[2], caption;
  int tabAfterRefusal = -1, tabAfterFix = -1;
  const int result = Run({{D::kCaption, [&](HWND d) {
                             HWND tabs = GetDlgItem(d, D::kTabsId);
                             // Four columns fit on a tab, so six sides need two.
                             if (SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0) != 2) return false;
                             for (int t = 0; t < 2; ++t) {
                               char text[16] = {};
                               TCITEMA item{};
                               item.mask = TCIF_TEXT, item.pszText = text, item.cchTextMax = sizeof text;
                               SendMessageA(tabs, TCM_GETITEMA, WPARAM(t), reinterpret_cast<LPARAM>(&item));
                               labels[t] = text;
                             }
                             Nap(200), plat::testing::SaveDesktopPng(Png("map_settings_tab1"));
                             // A troop limit of 0 on this tab keeps the person on it.
                             SetDlgItemTextA(d, D::kTroopLimitId + 1, "0");
                             // Queued before the click, because the message box comes up while the
                             // tab change is being handled.
                             plat::testing::PushMessageBoxAnswer(IDOK);
                             if (!ClickTab(d, 1)) return false;
                             tabAfterRefusal = int(SendMessageA(tabs, TCM_GETCURSEL, 0, 0));
                             SetDlgItemTextA(d, D::kTroopLimitId + 1, "120");
                             ClickTab(d, 1);
                             tabAfterFix = int(SendMessageA(tabs, TCM_GETCURSEL, 0, 0));
                             // Column controls are numbered by their place on the tab: place 0 of
                             // the second tab is side 4.
                             caption = Caption(d, D::kColumnBoxId + 0);
                             // Sides 4 and 5 fill places 0 and 1, so the controls of place 2 must
                             // be hidden.
                             const bool hidden = !IsWindowVisible(GetDlgItem(d, D::kJoinId + 2));
                             Nap(200), plat::testing::SaveDesktopPng(Png("map_settings_tab2"));
                             return hidden && plat::testing::ClickControl(d, D::kOkId);
                           }}});
  EXPECT_EQ(labels[0], "BRGY");
  EXPECT_EQ(labels[1], "PC");
  EXPECT_EQ(tabAfterRefusal, 0);
  EXPECT_EQ(tabAfterFix, 1);
  EXPECT_EQ(caption, "PURPLE");
  EXPECT_EQ(Messages(), std::vector<std::string>{"部隊数制限には1～999までを指定してください。"});
  EXPECT_EQ(result, 1);
  // The refused 0 was not kept: the corrected entry was stored when the tab changed.
  EXPECT_EQ(game_->GetSide(1)->troopLimit, 120);
}

TEST_F(MapSettingColumns, SimpleModeLeavesOutRatiosTreatiesAndCivilians) {
  // Set before the dialog opens, since the test expects the left-out controls not to exist at all,
  // rather than to be hidden.
  game_->Master().simpleMode = 1;
  bool absent = false, allianceRaised = false;
  Run({{D::kCaption, [&](HWND d) {
          absent = !GetDlgItem(d, D::kRatioId) && !GetDlgItem(d, D::kTreatyId) && !GetDlgItem(d, D::kCivilianId) &&
                   !GetDlgItem(d, D::kProductionLimitId) && !GetDlgItem(d, D::kVictoryId);
          RECT box{}, group{};
          GetWindowRect(GetDlgItem(d, D::kAllianceId), &box);
          GetWindowRect(GetDlgItem(d, D::kColumnBoxId), &group);
          // The alliance boxes start 175 pixels below the top of the column's frame.
          allianceRaised = box.top - group.top == 445 - 80 - 190;
          Nap(200), plat::testing::SaveDesktopPng(Png("map_settings_simple"));
          return plat::testing::ClickControl(d, D::kCancelId);
        }}});
  EXPECT_TRUE(absent);
  EXPECT_TRUE(allianceRaised);
}

// The column's "BGM" button plays the side's music in place of the game's;
// Cancel brings the game's music back, OK leaves it stopped.
TEST_F(MapSettingColumns, MusicPreviewStandsInForTheGameMusic) {
  NRXCMainWindow* main = dynamic_cast<NRXCMainWindow*>(theApp.mainWindow);
  ASSERT_NE(main, nullptr);
  for (int button : {D::kCancelId, D::kOkId}) {
    // Slot 0 carries the game's music and slot 1 the preview. The music has to be playing
    // beforehand, or its stopping would prove nothing.
    main->PlayBgm(0, 1);
    ASSERT_TRUE(main->IsSoundPlaying(0));
    bool previewing = false, gameMusicStopped = false;
    Run({{D::kCaption, [&, button](HWND d) {
            if (!plat::testing::ClickControl(d, D::kMusicButtonId + 1)) return false;
            Nap(150);
            previewing = main->IsSoundPlaying(1);
            gameMusicStopped = !main->IsSoundPlaying(0);
            return plat::testing::ClickControl(d, button);
          }}});
    EXPECT_TRUE(previewing) << button;
    EXPECT_TRUE(gameMusicStopped) << button;
    EXPECT_FALSE(main->IsSoundPlaying(1)) << button;
    // The preview ends with either button, but the game's music plays again only after Cancel.
    EXPECT_EQ(main->IsSoundPlaying(0), button == D::kCancelId) << button;
  }
}

// Without DirectMusic (the wave bank chosen in the settings) an anthem is
// previewed looped in the wave bank's slot 1, and a MIDI file on a sequencer
// of the dialog's own that reports to the dialog.
TEST_F(MapSettingColumns, WithTheWaveBankAnAnthemLoopsAndMidiGoesToASequencer) {
  // SetUp() has already made a main window with the default music. It has to go, and the setting
  // has to be written, before a new window is made that picks the wave bank.
  DestroyWindow(main_);
  theApp.mainWindow = nullptr;
  PumpFor(0);
  ktCProfile("Environment", "CreateDirectMusic").WriteInt(1);
  NRXCMainWindow* main = MakeMainWindow();
  ASSERT_NE(main->waveBank, nullptr);
  ASSERT_EQ(main->musicPlayer, nullptr);
  size_t midi = 0;
  while (midi < game_->Master().bgmPaths.size() && !IsMidiFileName(game_->Master().bgmPaths[midi].c_str())) ++midi;
  // The search ends at the list's size when there is no MIDI file, which would make the second
  // case meaningless.
  ASSERT_LT(midi, game_->Master().bgmPaths.size());
  struct Case {
    int anthem;
    bool wave;
  };
  // Anthems from 50 on stand for entries of bgmPaths: entry 3, for example, is anthem 53.
  for (const Case c : {Case{2, true}, Case{50 + int(midi), false}}) {
    game_->GetSide(1)->anthem = uint8_t(c.anthem);
    main->PlayBgm(0, 1);
    ASSERT_TRUE(main->IsSoundPlaying(0)) << c.anthem;
    // Recording starts after the game's music and is read once the dialog has closed, so the
    // notice sent on stopping the sequencer is included.
    plat::sound::testing::RecordMciNotices(true);
    bool inSlot = false, looped = false, gameMusicStopped = false;
    HWND dialogWindow = nullptr;
    Run({{D::kCaption, [&](HWND d) {
            // Kept for comparing with the notices later, when the window itself is gone.
            dialogWindow = d;
            if (!plat::testing::ClickControl(d, D::kMusicButtonId + 1)) return false;
            Nap(150);
            inSlot = main->IsSoundPlaying(1);
            looped = (main->waveBank->Status(1) & DSBSTATUS_LOOPING) != 0;
            gameMusicStopped = !main->IsSoundPlaying(0);
            return plat::testing::ClickControl(d, D::kCancelId);
          }}});
    std::vector<plat::sound::testing::MciNotice> notices = plat::sound::testing::TakeMciNotices();
    plat::sound::testing::RecordMciNotices(false);
    EXPECT_TRUE(gameMusicStopped) << c.anthem;
    EXPECT_EQ(inSlot, c.wave) << c.anthem;
    EXPECT_EQ(looped, c.wave) << c.anthem;
    // The sequencer was stopped with the dialog: its notice went to the dialog.
    const bool toDialog = std::any_of(notices.begin(), notices.end(),
                                      [&](const auto& n) { return n.window == dialogWindow; });
    EXPECT_EQ(toDialog, !c.wave) << c.anthem;
    EXPECT_FALSE(main->IsSoundPlaying(1)) << c.anthem;
    EXPECT_TRUE(main->IsSoundPlaying(0)) << c.anthem;
  }
}

// Picks entry `index` of a column's list as a person does with the keys.
bool ChooseListEntry(HWND dialog, int id, int index) { return rule_steps::ChooseComboEntry(dialog, id, index); }

// A map started from the menu with its settings changed on the way: turn
// limit, a rule, red's controller, yellow's policy and an alliance of green
// and yellow are those of the running game.
TEST_F(MapSettingColumns, AMapStartsWithTheChangedSides) {
  const std::string path = (sandbox_->Dir() / "qpmap" / "Kaikyo.n5m").string();
  // Filled in by the settings step and read by the rules step after it, so it has to outlive both
  // lambdas.
  int supply = -1;
  DialogStep summary = wgtest::MapSummary(NRXCMapSettingListDialog::kChangeId);
  DialogStep settings{D::kCaption,
                      [&](HWND d) {
                        supply = game_->RuleOption(38);
                        // The click puts the caret in the field. Three backspaces from the end
                        // clear a limit of up to 999 before the 9 is typed.
                        if (!plat::testing::ClickControl(d, D::kTurnLimitId)) return false;
                        plat::testing::KeyPress(VK_END);
                        for (int i = 0; i < 3; ++i) plat::testing::KeyPress(VK_BACK);
                        plat::testing::TypeText("9");
                        // Red: "不参戦", "USER", "COMP".
                        if (!ChooseListEntry(d, D::kJoinId + 1, 1)) return false;
                        if (!ChooseListEntry(d, D::kPolicyId + 3, 0)) return false;
                        // Ticked in green's column alone, yet yellow has to join too: 0x04 | 0x08
                        // = 0x0C.
                        if (!plat::testing::ClickControl(d, D::kAllianceId + 8 * 2 + 3)) return false;
                        Nap(100), plat::testing::SaveDesktopPng(Png("map_settings_changed"));
                        return plat::testing::ClickControl(d, D::kRulesId);
                      },
                      true};
  DialogStep rules{NRXCRuleSettingDialog::Title(NRXCRuleSettingDialog::kModeChoose), [&](HWND d) {
                     if (game_->ruleBlock[0] <= kLastBuiltInRuleClass && !rule_steps::ChooseEntry(d, 0)) return false;
                     // Picks the opposite of the present setting: 1 switches the rule off when it
                     // was on, 2 switches it on when it was off.
                     if (!rule_steps::ClickRadio(d, 38, supply ? 1 : 2)) return false;
                     return plat::testing::ClickControl(d, NRXCRuleSettingDialog::kOkId);
                   }};
  // The settings appear twice, because the rule dialog returns to them and they still have to be
  // confirmed. SendMessageA returns after the command is handled, so the whole chain of dialogs
  // runs inside this call.
  ASSERT_EQ(Answered({wgtest::PickNewGameFile(path), summary, settings, rules, wgtest::MapSettings()},
                     [&] { SendMessageA(main_, WM_COMMAND, 40007, 0); }),
            "");
  ASSERT_EQ(game_->gameRunning.load(), 1);
  EXPECT_EQ(game_->mapHeader.TurnLimit(), 9);
  EXPECT_EQ(game_->RuleOption(38), !supply);
  EXPECT_EQ(game_->GetSide(1)->controller, nrxc::kControllerUser);
  EXPECT_EQ(game_->GetSide(3)->thinkLevel, 0);
  EXPECT_EQ(game_->GetSide(2)->allianceMask, 0x0C);
  // Asked from yellow's end, since the mask above was read from green's record.
  EXPECT_TRUE(game_->IsAllied(3, 2));
  EXPECT_FALSE(game_->IsAllied(1, 2));
  game_->EndGame();
}

}  // namespace

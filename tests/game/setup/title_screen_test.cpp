// The title screen on the real main window: where the mouse finds the
// plates, what the text and picture boxes show, the buttons, the tutorial
// dialog; and the save dialog's preview panel. Pictures of each are
// written to the build folder.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "classlib/profile.h"
#include "game/mainwin/main_window_fixture.h"
#include "game/setup/main_menu_window.h"
#include "game/setup/save_game_dialog.h"
#include "game/setup/tutorial_dialog.h"
#include "game/state/master/scenario_catalog.h"
#include "support/game_dialogs.h"
#include "win/dlgs.h"

namespace {

using plat::testing::DialogStep;
namespace fs = std::filesystem;

std::string Png(const std::string& name) { return std::string(WG_BINARY_DIR) + "/wargame_" + name + ".png"; }
void Nap(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// ---- The description's lines ----

struct BreakCase {
  const char* name;
  std::string text;
  std::vector<std::string> lines;
};

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

class DescriptionLines : public ::testing::TestWithParam<BreakCase> {};

TEST_P(DescriptionLines, Break) { EXPECT_EQ(BreakEntryDescription(GetParam().text), GetParam().lines); }

// "表" and "ソ" end in the byte of "\": only a whole "\" "n" breaks a line.
INSTANTIATE_TEST_SUITE_P(
    TitleScreen, DescriptionLines,
    ::testing::Values(BreakCase{"Empty", "", {""}}, BreakCase{"Escaped", "ab\\ncd", {"ab", "cd"}},
                      BreakCase{"EscapeAtTheEnd", "ab\\n", {"ab", ""}},
                      BreakCase{"FullLine", Repeat("a", 66) + "b", {Repeat("a", 66), "b"}},
                      BreakCase{"DoubleByteThatFits", Repeat("a", 64) + "あ", {Repeat("a", 64) + "あ"}},
                      BreakCase{"DoubleByteMovesWhole", Repeat("a", 65) + "あい", {Repeat("a", 65), "あい"}},
                      BreakCase{"TrailByteIsNoEscape", "表n\\nソn", {"表n", "ソn"}},
                      BreakCase{"LoneBackslash", "a\\", {"a\\"}},
                      BreakCase{"LeadByteAtTheEnd", std::string("a") + char(0x82), {std::string("a") + char(0x82)}},
                      BreakCase{"EightLinesAtMost", Repeat("x\\n", 9) + "y", std::vector<std::string>(8, "x")},
                      BreakCase{"LongTextIsCut", Repeat("あ", 300), std::vector<std::string>(8, Repeat("あ", 33))}),
    [](const ::testing::TestParamInfo<BreakCase>& info) { return std::string(info.param.name); });

// ---- The window ----

class TitleScreen : public MainWindowFixture {
 public:
  // A game started from the title screen ends before its window goes.
  void TearDown() override {
    if (game_ && game_->gameRunning) game_->EndGame();
    MainWindowFixture::TearDown();
  }
  NRXCMainMenuWindow* Title() { return static_cast<NRXCMainWindow*>(theApp.mainWindow)->TitleWindow(); }
  // The pair under a client point, as the window finds it on a mouse move.
  std::pair<int, int> HoverAt(int x, int y) {
    SendMessageA(Title()->GetHandle(), WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    return {Title()->HoverType(), Title()->HoverNumber()};
  }
  const NRXCScenarioEntry& Entry(int type, int number) {
    const NRXCScenarioEntry* e = Title()->Catalog()->FindEntry(type, number);
    EXPECT_NE(e, nullptr);
    return *e;
  }
};

struct EdgeCase {
  const char* name;
  int dx, dy;  // from the plate's top-left corner, in plate widths and heights and pixels
  int wFactor, hFactor;
  bool inside;
};

class TitleHitTest : public TitleScreen, public ::testing::WithParamInterface<EdgeCase> {};

// Left and top edges belong to the plate, right and bottom do not; the
// window's origin is taken off first, also when it is negative.
TEST_P(TitleHitTest, PlateEdges) {
  const EdgeCase& c = GetParam();
  MakeMainWindow();
  ASSERT_NE(Title(), nullptr);
  for (const SIZE client : {SIZE{1280, 900}, SIZE{800, 600}}) {
    Title()->Resize(client.cx, client.cy);
    const POINT o = Title()->Origin();
    EXPECT_EQ(o.x, (client.cx - 960) / 2);
    EXPECT_EQ(o.y, (client.cy - 680) / 2);
    const NRXCScenarioEntry& e = Entry(5, 1);
    const int x = o.x + e.left + c.wFactor * e.width + c.dx, y = o.y + e.top + c.hFactor * e.height + c.dy;
    HoverAt(0, 0);
    const auto hovered = HoverAt(x, y);
    EXPECT_EQ(hovered, c.inside ? std::make_pair(5, 1) : std::make_pair(-1, -1)) << c.name << " " << client.cx;
  }
}

INSTANTIATE_TEST_SUITE_P(TitleScreen, TitleHitTest,
                         ::testing::Values(EdgeCase{"TopLeft", 0, 0, 0, 0, true},
                                           EdgeCase{"BottomRight", -1, -1, 1, 1, true},
                                           EdgeCase{"RightEdge", 0, 0, 1, 0, false},
                                           EdgeCase{"BottomEdge", 0, 0, 0, 1, false},
                                           EdgeCase{"LeftOfIt", -1, 0, 0, 0, false},
                                           EdgeCase{"AboveIt", 0, -1, 0, 0, false}),
                         [](const ::testing::TestParamInfo<EdgeCase>& info) { return std::string(info.param.name); });

// A press selects the plate under the mouse: its title and lines, its
// picture, the start button; a remembered entry is selected at once.
TEST_F(TitleScreen, SelectsTheEntryUnderTheMouseAndRemembersIt) {
  ktCProfile("Environment", "ScenarioIdRoot").WriteInt(2);
  ktCProfile("Environment", "ScenarioIdNode").WriteInt(1);
  MakeMainWindow();
  ASSERT_NE(Title(), nullptr);
  EXPECT_EQ(Title()->SelectedType(), 2);
  HWND start = GetDlgItem(Title()->GetHandle(), NRXCMainMenuWindow::kStartId);
  HWND resume = GetDlgItem(Title()->GetHandle(), NRXCMainMenuWindow::kResumeId);
  EXPECT_TRUE(IsWindowEnabled(start));
  EXPECT_FALSE(IsWindowEnabled(resume));  // nothing saved yet

  const NRXCScenarioEntry& e = Entry(3, 1);
  const POINT o = Title()->Origin();
  HoverAt(o.x + e.left + 4, o.y + e.top + 4);
  SendMessageA(Title()->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(o.x + e.left + 4, o.y + e.top + 4));
  EXPECT_EQ(std::make_pair(Title()->SelectedType(), Title()->SelectedNumber()), std::make_pair(3, 1));
  EXPECT_EQ(Title()->ShownLines(), BreakEntryDescription(e.description));
  EXPECT_GE(Title()->ShownLines().size(), 3u);  // the description's escaped breaks
  EXPECT_TRUE(Title()->ShowsEntryPicture());
  EXPECT_TRUE(IsWindowEnabled(start));
  // Another plate under the mouse lights up while the chosen one stays.
  const NRXCScenarioEntry& other = Entry(5, 1);
  HoverAt(o.x + other.left + 10, o.y + other.top + 10);
  PumpFor(200);
  plat::testing::SaveDesktopPng(Png("title_screen"));
  EXPECT_EQ(Title()->SelectedType(), 3);
  EXPECT_EQ(Title()->HoverType(), 5);
}

// A double click on a plate not chosen yet: the press chooses it and the
// double click starts it, through the briefing; the entry is remembered.
TEST_F(TitleScreen, DoubleClickStartsTheEntry) {
  MakeMainWindow();
  ASSERT_NE(Title(), nullptr);
  const NRXCScenarioEntry& e = Entry(5, 1);
  const POINT o = Title()->Origin();
  const LPARAM at = MAKELPARAM(o.x + e.left + 20, o.y + e.top + 8);
  ASSERT_EQ(Answered({wgtest::Briefing()},
                     [&] {
                       SendMessageA(Title()->GetHandle(), WM_MOUSEMOVE, 0, at);
                       SendMessageA(Title()->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
                       SendMessageA(Title()->GetHandle(), WM_LBUTTONUP, 0, at);
                       SendMessageA(Title()->GetHandle(), WM_LBUTTONDBLCLK, MK_LBUTTON, at);
                       PumpUntil([&] { return game_->gameRunning.load() != 0; }, 15000);
                     }),
            "");
  EXPECT_EQ(game_->gameRunning.load(), 1);
  EXPECT_EQ(Title(), nullptr);
  EXPECT_EQ(ktCProfile("Environment", "ScenarioIdRoot").ReadInt(-5), 5);
  EXPECT_EQ(game_->Progress().fromScenarioMap, 1);
}

// A finished entry carries the medal of its best result beside its plate;
// an unfinished one shows the plain map there.
TEST_F(TitleScreen, AFinishedEntryShowsItsMedal) {
  auto medalPixel = [&] {
    const NRXCScenarioEntry& e = Entry(5, 1);
    const POINT o = Title()->Origin();
    // The medal's middle: 18 x 18 from the plate's right edge less 9.
    const int x = o.x + e.left + e.width - 9 + 9, y = o.y + e.top + (e.height - 18) / 2 + 9;
    PumpFor(100);
    const auto pixels = plat::testing::WindowPixels(Title()->GetHandle());
    return pixels.Contains(x, y) ? pixels.Row(y)[x] & 0xFFFFFF : 0xFFFFFFFFu;
  };
  MakeMainWindow();
  const uint32_t plain = medalPixel();
  DestroyWindow(main_);
  theApp.mainWindow = nullptr;
  NRXCScenarioClearList results(false);
  ASSERT_TRUE(results.Update(5, 1, 6));  // the best grade: the gold medal
  MakeMainWindow();
  EXPECT_EQ(Title()->Catalog()->FindEntry(5, 1)->bestResult, 6);
  const uint32_t medal = medalPixel();
  plat::testing::SaveDesktopPng(Png("title_medal"));
  EXPECT_NE(plain, 0xFFFFFFFFu);
  EXPECT_NE(medal, plain);
}

// Without its "hq" picture an entry shows a plain panel; the rest works.
TEST_F(TitleScreen, AMissingPictureLeavesAPlainPanel) {
  const fs::path pictures = OwnFolder("qpbmp");
  fs::remove(pictures / "hq_05.bmp");  // the border town's, ordinal 4
  MakeMainWindow();
  Title()->Select(5, 1);
  EXPECT_FALSE(Title()->ShowsEntryPicture());
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(Title()->GetHandle(), NRXCMainMenuWindow::kStartId)));
  Title()->Select(1, 1);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(Title()->GetHandle(), NRXCMainMenuWindow::kStartId)));
  EXPECT_TRUE(Title()->ShowsEntryPicture());
}

// Without a catalogue only the map is shown: nothing to point at or start.
TEST_F(TitleScreen, WithoutACatalogueNothingCanBeChosen) {
  fs::remove(sandbox_->Dir() / "scenariomap.dat");
  plat::testing::ClearMessageBoxCalls();
  MakeMainWindow();
  ASSERT_NE(Title(), nullptr);
  EXPECT_EQ(Title()->Catalog(), nullptr);
  ASSERT_FALSE(plat::testing::MessageBoxCalls().empty());
  EXPECT_EQ(plat::testing::MessageBoxCalls().front().text, "シナリオデータ scenariomap.dat が見つかりません");
  EXPECT_EQ(HoverAt(Title()->Origin().x + 650, Title()->Origin().y + 105), std::make_pair(-1, -1));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(Title()->GetHandle(), NRXCMainMenuWindow::kStartId)));
}

// The resume button follows the save folder: a game begun from the entry
// and saved there enables it; one begun elsewhere does not.
TEST_F(TitleScreen, ResumeFollowsTheSavedGamesOfTheEntry) {
  const fs::path saves = sandbox_->Dir() / "saves";
  fs::create_directories(saves);
  ktCProfile("Environment", "SaveGamePath").WriteString(saves.string().c_str());
  ASSERT_TRUE(game_->LoadMap((sandbox_->Dir() / "qpVmap" / "Kokkyo.n5s").string().c_str()));
  game_->Progress().gameKind = 2;
  NRXCScenarioOrigin::Set(game_->Progress(), 5, 1);
  ASSERT_TRUE(game_->SaveGame((saves / "border.v5s").string().c_str(), false));
  NRXCScenarioOrigin::Set(game_->Progress(), 2, 1);
  ASSERT_TRUE(game_->SaveGame((saves / "plain.v5s").string().c_str(), false));
  { std::ofstream(saves / "broken.v5s", std::ios::binary) << "not a saved game"; }
  plat::testing::ClearMessageBoxCalls();
  EXPECT_TRUE(NRXCMainMenuWindow::HasSavedGameOf(5, 1));
  EXPECT_TRUE(NRXCMainMenuWindow::HasSavedGameOf(2, 1));
  EXPECT_FALSE(NRXCMainMenuWindow::HasSavedGameOf(1, 1));
  fs::remove(saves / "plain.v5s");
  EXPECT_FALSE(NRXCMainMenuWindow::HasSavedGameOf(2, 1));
  // The damaged file is passed over without a box at every look.
  EXPECT_TRUE(plat::testing::MessageBoxCalls().empty());
}

// ---- The tutorial dialog ----

struct TutorialCase {
  const char* name;
  int entries;  // tutorial lines in the catalogue
  int rows;
};

class TutorialRows : public TitleScreen, public ::testing::WithParamInterface<TutorialCase> {};

// One plate per tutorial, 26 pixels apart, the buttons below; never a row
// with the close button's id. The first row takes the focus as the dialog
// opens and is chosen; with none only the buttons, and nothing to start.
TEST_P(TutorialRows, Layout) {
  const TutorialCase& c = GetParam();
  fs::remove(sandbox_->Dir() / "scenariomap.dat");
  {
    std::ofstream out(sandbox_->Dir() / "scenariomap.dat", std::ios::binary);
    out << "Kokkyo,Kokkyo.n5s,5,1,632,98,128,22,x\r\n";
    for (int i = 0; i < c.entries; ++i) out << "T" << i << ",,8," << (i % 9) + 1 << ",0,0,10,10,t\r\n";
  }
  MakeMainWindow();
  NRXCTutorialDialog dialog(Title(), Title()->Origin().x, Title()->Origin().y);
  EXPECT_EQ(dialog.Rows(), c.rows);
  RECT client{};
  std::vector<int> rowTops;
  bool closeIsButton = false, startEnabled = true;
  DialogStep look{NRXCTutorialDialog::kCaption, [&](HWND d) {
                    GetClientRect(d, &client);
                    for (int id = NRXCTutorialDialog::kFirstRowId; id < NRXCTutorialDialog::kCloseId; ++id)
                      if (HWND row = GetDlgItem(d, id)) {
                        RECT r;
                        GetWindowRect(row, &r);
                        MapWindowPoints(nullptr, d, reinterpret_cast<POINT*>(&r), 2);
                        rowTops.push_back(r.top);
                      }
                    char text[32] = {};
                    GetWindowTextA(GetDlgItem(d, NRXCTutorialDialog::kCloseId), text, sizeof text);
                    closeIsButton = std::string(text) == "閉じる";
                    startEnabled = IsWindowEnabled(GetDlgItem(d, NRXCTutorialDialog::kStartId)) != 0;
                    return plat::testing::ClickControl(d, NRXCTutorialDialog::kCloseId);
                  }};
  ASSERT_EQ(Answered({look}, [&] { dialog.DoModal(); }), "");
  EXPECT_EQ(dialog.result, 0);
  EXPECT_EQ(client.right, 314);
  EXPECT_EQ(client.bottom, 26 * c.rows + 46);
  ASSERT_EQ(int(rowTops.size()), c.rows);
  for (int i = 0; i < c.rows; ++i) EXPECT_EQ(rowTops[size_t(i)], 8 + 26 * i);
  EXPECT_TRUE(closeIsButton);
  EXPECT_EQ(startEnabled, c.rows > 0);
}

INSTANTIATE_TEST_SUITE_P(TitleScreen, TutorialRows,
                         ::testing::Values(TutorialCase{"None", 0, 0}, TutorialCase{"Two", 2, 2},
                                           TutorialCase{"TwentyOne", 21, 21}, TutorialCase{"TwentyFive", 25, 21}),
                         [](const ::testing::TestParamInfo<TutorialCase>& info) { return std::string(info.param.name); });

// The tutorial plate opens the dialog; its row and ｹﾞｰﾑ開始 start the
// tutorial campaign through its briefing, and nothing stays selected.
TEST_F(TitleScreen, TheTutorialPlateStartsATutorial) {
  MakeMainWindow();
  bool startAfter = false;
  DialogStep pick{NRXCTutorialDialog::kCaption, [&](HWND d) {
                    if (!plat::testing::ClickControl(d, NRXCTutorialDialog::kFirstRowId)) return false;
                    startAfter = plat::testing::WaitEnabled(d, NRXCTutorialDialog::kStartId);
                    Nap(300), plat::testing::SaveDesktopPng(Png("tutorial_dialog"));
                    return plat::testing::ClickControl(d, NRXCTutorialDialog::kStartId);
                  }};
  NRXCMainMenuWindow* title = Title();
  ASSERT_EQ(Answered({pick, wgtest::Briefing()},
                     [&] {
                       title->Select(kTutorialEntryType, 1);
                       EXPECT_EQ(title->SelectedType(), -1);
                       PumpUntil([&] { return game_->gameRunning.load() != 0; }, 15000);
                     }),
            "");
  EXPECT_TRUE(startAfter);
  EXPECT_EQ(game_->gameRunning.load(), 1);
  EXPECT_EQ(game_->Progress().gameKind, 1);
  EXPECT_EQ(ktCProfile("Environment", "ScenarioIdRoot").ReadInt(-5), -1);
}

// ---- The save dialog ----

TEST(SaveDialogRules, PreviewedNames) {
  const struct {
    const char* name;
    bool simple, previewed;
  } cases[] = {{"a.k5s", false, true},  {"a.k5n", false, true},  {"a.k5c", false, true},   {"a.v5s", false, true},
               {"a.v5c", false, true},  {"a.K5S", false, false}, {"a.n5m", false, false},  {"a.k5x", false, false},
               {"a.k5x", true, true},   {"a.k5s", true, false},  {"a.n5x", true, false},   {".k5s", false, false},
               {"ab.k5", false, false}, {"k5s", false, false},   {"a.tk5s", false, false}, {"dir.k5s/a", false, false}};
  for (const auto& c : cases) EXPECT_EQ(NRXCSaveGameDialog::IsPreviewed(c.name, c.simple), c.previewed) << c.name;
}

TEST(SaveDialogRules, InformationText) {
  SYSTEMTIME t{};
  t.wYear = 2005, t.wMonth = 3, t.wDay = 9, t.wHour = 7, t.wMinute = 5, t.wSecond = 1;
  const struct {
    int side;
    const char* name;
  } cases[] = {{0, "BLUE"}, {7, "MAGENTA"}, {8, "民間人"}, {9, ""}, {-1, ""}, {65535, ""}};
  for (const auto& c : cases)
    EXPECT_EQ(NRXCSaveGameDialog::InformationText(&t, 12, c.side),
              std::string("日　付：05/03/09\r\n時　間：07:05:01\r\nターン：12\r\n担　当：") + c.name)
        << c.side;
  EXPECT_EQ(NRXCSaveGameDialog::InformationText(nullptr, 3, 0), "日　付：\r\n時　間：\r\nターン：3\r\n担　当：BLUE");
}

class SaveDialog : public MainWindowFixture {
 public:
  fs::path saves;
  void SetUp() override {
    MainWindowFixture::SetUp();
    MakeMainWindow();
    saves = sandbox_->Dir() / "saves";
    fs::create_directories(saves);
    ASSERT_TRUE(game_->LoadMap((sandbox_->Dir() / "qpVmap" / "Kokkyo.n5s").string().c_str()));
    game_->Progress().gameKind = 2;
    game_->Progress().turn = 4;
    game_->Progress().currentSide = 1;
    ASSERT_TRUE(game_->SaveGame((saves / "good.k5s").string().c_str(), false));
    std::ofstream(saves / "broken.k5s", std::ios::binary) << "not a saved game";
  }
  static std::string PanelText(int id) {
    NRXCSaveGameDialog* d = NRXCSaveGameDialog::Active();
    return d && d->Panel() ? plat::testing::ControlText(d->Panel(), id) : "(closed)";
  }
};

// Picking a saved game in the list previews it; a damaged one clears the
// preview; the panel fits below the list; the map shows no hover meanwhile.
TEST_F(SaveDialog, PreviewsTheSelectedSavedGame) {
  std::string map, info, turns, size, afterBroken;
  bool previewed = false, hoverOff = false;
  int panelWidth = 0;
  DialogStep look{NRXCSaveGameDialog::kTitle, [&](HWND d) {
                    hoverOff = game_->mapHoverFlag == 0;
                    if (!plat::testing::ClickListLine(d, lst1, "good.k5s")) return false;
                    Nap(200);
                    previewed = NRXCSaveGameDialog::Active()->Previewing();
                    map = PanelText(NRXCSaveGameDialog::kMapNameId);
                    info = PanelText(NRXCSaveGameDialog::kInfoId);
                    turns = PanelText(NRXCSaveGameDialog::kTurnsId);
                    size = PanelText(NRXCSaveGameDialog::kSizeId);
                    RECT r{};
                    GetClientRect(NRXCSaveGameDialog::Active()->Panel(), &r);
                    panelWidth = r.right;
                    Nap(300), plat::testing::SaveDesktopPng(Png("save_dialog"));
                    // The damaged file is told about in a box of its own.
                    if (!plat::testing::ClickListLine(d, lst1, "broken.k5s")) return false;
                    HWND box = plat::testing::WaitForDialog("警告", 5000);
                    if (!box || !plat::testing::ClickControl(box, IDOK)) return false;
                    plat::testing::WaitGone(box, 5000);
                    afterBroken = PanelText(NRXCSaveGameDialog::kMapNameId);
                    return plat::testing::ClickControl(d, IDCANCEL);
                  }};
  NRXCSaveGameDialog dialog(theApp.mainWindow);
  // The file dialog is drawn for the person rather than answered by script.
  plat::testing::SetDialogsDrawn(true);
  const std::string answered = Answered({look}, [&] { EXPECT_FALSE(dialog.Run(saves.string(), 0, "")); });
  plat::testing::SetDialogsDrawn(false);
  ASSERT_EQ(answered, "");
  EXPECT_TRUE(hoverOff);
  EXPECT_TRUE(previewed);
  EXPECT_EQ(map, std::string("マップ名：") + game_->mapHeader.MapName());
  EXPECT_NE(info.find("ターン：4\r\n担　当：RED"), std::string::npos) << info;
  EXPECT_EQ(turns, std::to_string(game_->mapHeader.TurnLimit()));
  EXPECT_EQ(size, "サイズ：16x12");
  EXPECT_EQ(panelWidth, NRXCSaveGameDialog::kPanelWidth);
  EXPECT_EQ(afterBroken, "マップ名：");
}

// A name with "*" or "?" is refused with a message and nothing is saved;
// a name without an extension gets the save extension.
TEST_F(SaveDialog, WildcardNamesAreRefusedWithAMessage) {
  plat::testing::ClearMessageBoxCalls();
  plat::testing::PushFileDialogAnswer((saves / "my*game").string());
  plat::testing::PushFileDialogAnswer((saves / "what?").string());
  plat::testing::PushFileDialogAnswer((saves / "plain").string());
  NRXCSaveGameDialog dialog(theApp.mainWindow);
  ASSERT_TRUE(dialog.Run(saves.string(), 0, ""));
  EXPECT_EQ(fs::path(dialog.Path()), saves / "plain.k5s");
  int refused = 0;
  for (const auto& call : plat::testing::MessageBoxCalls()) refused += call.text == NRXCSaveGameDialog::kWildcardMessage;
  EXPECT_EQ(refused, 2);
  EXPECT_EQ(game_->mapHoverFlag, 0);
}

}  // namespace

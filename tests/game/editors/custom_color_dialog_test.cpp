#include "game/editors/custom_color_dialog.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "../mainwin/main_window_fixture.h"
#include "game/editors/color_button.h"
#include "game/editors/environment_window.h"
#include "game/state/master/master_file_io.h"
#include "game/support/modal_script.h"

namespace {

using D = NRXCCustomColorDialog;

class CustomColorDialogTest : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    MakeMainWindow();
    plat::testing::ClearMessageBoxCalls();
  }
  // The colour dialog through the environment window's button, as the player
  // reaches it; `act` ends it, and the environment window ends by `envClose`.
  // The dialog object is handed to `act` to read its state.
  bool Open(const std::function<void(HWND, D&)>& act, int envClose = NRXCEnvironmentWindow::kOkId) {
    bool ran = false;
    const bool env = ModalScript::Run(
        main_, "環境設定", [this] { SendMessageA(main_, WM_COMMAND, 40015, 0); },
        [&](HWND e) {
          ran = ModalScript::Run(
              main_, "色のカスタマイズ",
              [e] { SendMessageA(e, WM_COMMAND, NRXCEnvironmentWindow::kColorsId, 0); },
              [&](HWND w) { act(w, *dynamic_cast<D*>(ktCWindow::FromHandle(w))); });
          SendMessageA(e, WM_COMMAND, WPARAM(envClose), 0);
        });
    return env && ran;
  }
  static void Press(HWND w, int id) { SendMessageA(w, WM_COMMAND, WPARAM(id), LPARAM(GetDlgItem(w, id))); }
  // A grid button of the preview panel, clicked.
  static void Grid(HWND w, int k) {
    HWND button = nullptr;
    for (HWND child = GetWindow(w, GW_CHILD); child && !button; child = GetWindow(child, GW_HWNDNEXT))
      button = GetDlgItem(child, D::kFirstGridId + k);
    SendMessageA(button, BM_CLICK, 0, 0);
    plat::testing::PumpMessages();
  }
  static void Type(HWND w, const char* text) {
    SetDlgItemTextA(w, D::kHueEditId, text);
    plat::testing::PumpMessages();
  }
  static std::string EditText(HWND w) {
    char text[8] = {};
    GetDlgItemTextA(w, D::kHueEditId, text, sizeof text);
    return text;
  }
  static void SwitchTab(HWND w, int tab) {
    HWND tabs = GetDlgItem(w, D::kTabId);
    SendMessageA(tabs, TCM_SETCURSEL, tab, 0);
    NMHDR header{tabs, UINT_PTR(D::kTabId), UINT(TCN_SELCHANGE)};
    SendMessageA(w, WM_NOTIFY, D::kTabId, LPARAM(&header));
  }
  std::vector<uint8_t> SavedFile() const {
    return ReadWholeFile((sandbox_->Dir() / "cstmcl.dat").string(), 1 << 16);
  }
};

// The hue edit clamps what is typed and moves the trackbar with it.
TEST_F(CustomColorDialogTest, HueEditClampsAndMovesTheTrackBar) {
  struct Case {
    const char* typed;
    const char* shown;
    int hue;
  };
  const Case cases[] = {{"400", "360", 360}, {"", "", 0}, {"45", "45", 45}, {"360", "360", 360}, {"007", "007", 7}};
  ASSERT_TRUE(Open([&](HWND w, D& d) {
    for (const Case& c : cases) {
      Type(w, c.typed);
      EXPECT_EQ(EditText(w), c.shown) << c.typed;
      EXPECT_EQ(d.EditedHue(), c.hue) << c.typed;
      EXPECT_EQ(SendDlgItemMessageA(w, D::kHueBarId, TBM_GETPOS, 0, 0), c.hue) << c.typed;
    }
    Press(w, D::kCancelId);
  }));
}

// The trackbar writes the edit; the end of tracking changes nothing.
TEST_F(CustomColorDialogTest, TrackBarWritesTheEdit) {
  ASSERT_TRUE(Open([&](HWND w, D& d) {
    HWND bar = GetDlgItem(w, D::kHueBarId);
    SendMessageA(bar, TBM_SETPOS, TRUE, 200);
    SendMessageA(w, WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, 200), LPARAM(bar));
    EXPECT_EQ(EditText(w), "200");
    EXPECT_EQ(d.EditedHue(), 200);
    SendMessageA(bar, TBM_SETPOS, TRUE, 10);
    SendMessageA(w, WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), LPARAM(bar));
    EXPECT_EQ(d.EditedHue(), 200);
    Press(w, D::kCancelId);
  }));
}

// Apply against OK, reset, cancel: what reaches the game's table and the
// file.
TEST_F(CustomColorDialogTest, ApplyResetOkAndCancel) {
  struct Case {
    const char* name;
    std::function<void(HWND)> act;
    int closeId;
    int entry;
    int hue;  // the game's hue of the entry afterwards
  };
  const int redDefault = NRXCCustomColors::DefaultRow(5).hue;
  const Case cases[] = {
      {"applied and OK", [](HWND w) { Type(w, "90"); Press(w, D::kApplyId); }, D::kOkId, 4, 90},
      {"changed, not applied", [](HWND w) { Type(w, "90"); }, D::kOkId, 4, 17},
      {"applied, cancelled", [](HWND w) { Type(w, "90"); Press(w, D::kApplyId); }, D::kCancelId, 4, 17},
      {"reset and applied", [](HWND w) { Grid(w, 1); Press(w, D::kResetId); Press(w, D::kApplyId); }, D::kOkId, 5,
       redDefault},
  };
  for (const Case& c : cases) {
    for (int i = 0; i < NRXCCustomColors::kRowCount; ++i) game_->Master().customColors.Row(i).hue = 17;
    ASSERT_TRUE(Open([&](HWND w, D&) {
      c.act(w);
      Press(w, c.closeId);
    })) << c.name;
    EXPECT_EQ(game_->Master().customColors.Row(c.entry).hue, c.hue) << c.name;
    // Only the edited entry moves.
    EXPECT_EQ(game_->Master().customColors.Row(c.entry == 4 ? 5 : 4).hue, 17) << c.name;
  }
}

// The tab switch: the coverage tab picks entry 0, shows four buttons in a
// 2 × 2 grid and empties the building and border previews; back picks 4.
TEST_F(CustomColorDialogTest, TabSwitchPicksTheFirstEntryOfTheTab) {
  ASSERT_TRUE(Open([&](HWND w, D& d) {
    EXPECT_EQ(d.CurrentEntry(), 4);
    Type(w, "200");
    plat::testing::PumpMessages();
    plat::testing::SaveDesktopPng("/tmp/editors-custom-colors.png");
    SwitchTab(w, D::kCoverageTab);
    EXPECT_EQ(d.CurrentTab(), D::kCoverageTab);
    EXPECT_EQ(d.CurrentEntry(), 0);
    int visible = 0;
    POINT last{};
    for (HWND child = GetWindow(w, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
      for (int k = 0; k < D::kGridCount; ++k) {
        HWND b = GetDlgItem(child, D::kFirstGridId + k);
        if (!b || !IsWindowVisible(b)) continue;
        ++visible;
        RECT r{};
        GetWindowRect(b, &r);
        MapWindowPoints(nullptr, child, reinterpret_cast<POINT*>(&r), 2);
        if (k == 3) last = POINT{r.left, r.top};
      }
    EXPECT_EQ(visible, 4);
    EXPECT_EQ(last.x, 72 + 8);
    EXPECT_EQ(last.y, 86 + 8 + 14);
    auto* building = dynamic_cast<NRXCColorButton*>(ktCWindow::FromHandle(GetDlgItem(w, D::kBuildingId)));
    ASSERT_NE(building, nullptr);
    EXPECT_FALSE(building->showImages);
    char label[32] = {};
    for (HWND child = GetWindow(w, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
      if (GetDlgItem(child, D::kFirstLabelId)) GetDlgItemTextA(child, D::kFirstLabelId, label, sizeof label);
    EXPECT_STREQ(label, "迎撃：味方");
    Grid(w, 3);
    EXPECT_EQ(d.CurrentEntry(), 3);
    plat::testing::PumpMessages();
    plat::testing::SaveDesktopPng("/tmp/editors-custom-colors-coverage.png");
    SwitchTab(w, D::kSideTab);
    EXPECT_EQ(d.CurrentEntry(), 4);
    EXPECT_TRUE(building->showImages);
    Press(w, D::kCancelId);
  }));
}

// OK writes the whole table: rows 12-19, which the dialog does not show,
// come back byte for byte.
TEST_F(CustomColorDialogTest, UnshownRowsRoundTripThroughTheFile) {
  for (int i = 12; i < NRXCCustomColors::kRowCount; ++i)
    game_->Master().customColors.SetRow(i, NRXCCustomColorRow{int16_t(i * 3), int16_t(-i), int16_t(1000 + i)});
  ASSERT_TRUE(Open([&](HWND w, D&) { Press(w, D::kOkId); }));
  const std::vector<uint8_t> file = SavedFile();
  ASSERT_EQ(file.size(), size_t(NRXCCustomColors::kFileSize));
  NRXCCustomColors read;
  read.Load((sandbox_->Dir().string() + "/").c_str());
  for (int i = 12; i < NRXCCustomColors::kRowCount; ++i) {
    EXPECT_EQ(read.Row(i).hue, i * 3) << i;
    EXPECT_EQ(read.Row(i).value1, -i) << i;
    EXPECT_EQ(read.Row(i).value2, 1000 + i) << i;
  }
}

// The colours-applied flag reaches the main window whatever the
// environment window's own result: a cancelled environment window still
// rebuilds the side pictures after an OK in the colour dialog.
TEST_F(CustomColorDialogTest, ColourOkIsKeptWhenTheEnvironmentIsCancelled) {
  game_->Master().customColors.Row(4).hue = 0;
  ASSERT_TRUE(Open(
      [&](HWND w, D&) {
        Type(w, "120");
        Press(w, D::kApplyId);
        Press(w, D::kOkId);
      },
      NRXCEnvironmentWindow::kCancelId));
  EXPECT_EQ(game_->Master().customColors.Row(4).hue, 120);
  NRXCCustomColors read;
  read.Load((sandbox_->Dir().string() + "/").c_str());
  EXPECT_EQ(read.Row(4).hue, 120);
}

// A colour file that cannot be written is reported in the error box; the
// colours are used all the same and the game goes on.
TEST_F(CustomColorDialogTest, UnwritableColourFileIsReported) {
  const std::filesystem::path file = sandbox_->Dir() / "cstmcl.dat";
  std::filesystem::remove(file);
  std::filesystem::create_directory(file);  // a folder in the file's place
  ASSERT_TRUE(Open([&](HWND w, D&) {
    Type(w, "33");
    Press(w, D::kApplyId);
    Press(w, D::kOkId);
  }));
  EXPECT_EQ(plat::testing::MessageBoxCalls().size(), 1u);
  EXPECT_EQ(game_->Master().customColors.Row(4).hue, 33);
  std::filesystem::remove(file);
}

// A damaged picture is reported once and the dialog still works.
TEST_F(CustomColorDialogTest, DamagedPictureIsReportedAndTheDialogWorks) {
  // The picture folder of the sandbox becomes its own, one picture cut short.
  const std::filesystem::path folder = sandbox_->OwnFolder("qpbmp");
  const std::filesystem::path picture = folder / "ecmcc.bmp";
  std::filesystem::remove(picture);
  std::ofstream(picture, std::ios::binary) << std::string("BM\x10\x00\x00\x00", 6);
  int hue = -1;
  ASSERT_TRUE(Open([&](HWND w, D& d) {
    SwitchTab(w, D::kCoverageTab);
    Type(w, "300");
    hue = d.EditedHue();
    Press(w, D::kCancelId);
  }));
  EXPECT_EQ(hue, 300);
  EXPECT_EQ(plat::testing::MessageBoxCalls().size(), 1u);
}

}  // namespace

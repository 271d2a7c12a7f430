#include "game/editors/environment_window.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../mainwin/main_window_fixture.h"
#include "classlib/bitmap.h"
#include "classlib/profile.h"
#include "game/controls/picture_window_support.h"
#include "game/editors/custom_color_dialog.h"
#include "game/state/pictures/game_pictures.h"
#include "game/state/pictures/picture_cells.h"
#include "game/support/modal_script.h"

namespace {

constexpr UINT kEnvironmentCommand = 40015;
using W = NRXCEnvironmentWindow;

class EnvironmentWindowTest : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    MakeMainWindow();
    plat::testing::ClearMessageBoxCalls();
  }
  // Opens the window from the File menu's command and acts on it.
  bool Open(const std::function<void(HWND)>& act) {
    return ModalScript::Run(main_, "環境設定", [this] { SendMessageA(main_, WM_COMMAND, kEnvironmentCommand, 0); },
                            act);
  }
  static bool Checked(HWND w, int id) { return SendDlgItemMessageA(w, id, BM_GETCHECK, 0, 0) == BST_CHECKED; }
  static bool Enabled(HWND w, int id) { return IsWindowEnabled(GetDlgItem(w, id)); }
  static int Position(HWND w, int id) { return int(SendDlgItemMessageA(w, id, TBM_GETPOS, 0, 0)); }
  static void Press(HWND w, int id) { SendMessageA(w, WM_COMMAND, WPARAM(id), LPARAM(GetDlgItem(w, id))); }
  // A click on a check box or radio button as the player makes it.
  static void Click(HWND w, int id) { SendDlgItemMessageA(w, id, BM_CLICK, 0, 0); }
  // The thumb dragged to p: the trackbar's own notification follows.
  static void Drag(HWND w, int id, int p, int code = TB_THUMBTRACK) {
    HWND bar = GetDlgItem(w, id);
    SendMessageA(bar, TBM_SETPOS, TRUE, p);
    SendMessageA(w, WM_HSCROLL, MAKEWPARAM(code, p), LPARAM(bar));
  }
};

// The settings as the controls show them when the window opens.
TEST_F(EnvironmentWindowTest, ControlsShowTheSettings) {
  struct Case {
    const char* name;
    void (*set)(NRXCGame&);
    int id;
    int shown;  // check state (0/1) or trackbar position
    bool track;
  };
  const Case cases[] = {
      {"check on", [](NRXCGame& g) { g.environment.mapOnTroopNum = 1; }, 1007, 1, false},
      {"check off", [](NRXCGame& g) { g.environment.mapOnTroopNum = 0; }, 1007, 0, false},
      {"supply line switch", [](NRXCGame& g) { g.mapDisplaySwitches[2] = 1; }, 1045, 1, false},
      {"pair one", [](NRXCGame& g) { g.environment.showUnitIcon = 1; }, 1037, 1, false},
      {"pair zero", [](NRXCGame& g) { g.environment.showUnitIcon = 0; }, 1038, 1, false},
      {"label size large", [](NRXCGame& g) { g.environment.mapOnLabelSize = 1; }, 1011, 1, false},
      {"label size small", [](NRXCGame& g) { g.environment.mapOnLabelSize = 0; }, 1010, 1, false},
      {"floating panel", [](NRXCGame& g) { g.environment.fixedInfoPanel = 0; }, 1048, 1, false},
      {"fixed panel", [](NRXCGame& g) { g.environment.fixedInfoPanel = 1; }, 1048, 0, false},
      {"right panel", [](NRXCGame& g) { g.environment.leftInfoPanel = 0; }, 1050, 1, false},
      {"move animation 2", [](NRXCGame& g) { g.environment.troopMoveAnim = 2; }, 1024, 1, false},
      {"move animation 1", [](NRXCGame& g) { g.environment.troopMoveAnim = 1; }, 1022, 0, false},
      {"silence", [](NRXCGame& g) { g.environment.waveVolume = -10000; }, W::kWaveVolumeId, 0, true},
      {"quietest step", [](NRXCGame& g) { g.environment.seVolume = -2999; }, W::kSeVolumeId, 1, true},
      {"full volume", [](NRXCGame& g) { g.environment.waveVolume = 0; }, W::kWaveVolumeId, 3000, true},
      {"quiet beyond the bar", [](NRXCGame& g) { g.environment.waveVolume = -5000; }, W::kWaveVolumeId, 0, true},
      {"hover delay", [](NRXCGame& g) { g.environment.showTimeQuickInfo = 120; }, W::kHoverDelayId, 120, true},
  };
  for (const Case& c : cases) {
    game_->environment = NRXCEnvironment{};
    c.set(*game_);
    int shown = -1;
    ASSERT_TRUE(Open([&](HWND w) {
      shown = c.track ? Position(w, c.id) : (Checked(w, c.id) ? 1 : 0);
      Press(w, W::kCancelId);
    })) << c.name;
    EXPECT_EQ(shown, c.shown) << c.name;
  }
}

// What OK stores from the controls the player changed.
TEST_F(EnvironmentWindowTest, OkStoresTheControls) {
  struct Case {
    const char* name;
    void (*before)(NRXCGame&);
    void (*act)(HWND);
    bool (*holds)(const NRXCGame&);
  };
  const Case cases[] = {
      {"check off", [](NRXCGame& g) { g.environment.stageNight = 1; }, [](HWND w) { Click(w, 1027); },
       [](const NRXCGame& g) { return g.environment.stageNight == 0; }},
      {"supply line off", [](NRXCGame& g) { g.mapDisplaySwitches[2] = 1; }, [](HWND w) { Click(w, 1045); },
       [](const NRXCGame& g) { return g.mapDisplaySwitches[2] == 0; }},
      {"pair to zero", [](NRXCGame& g) { g.environment.fightOfAll = 1; }, [](HWND w) { Click(w, 1005); },
       [](const NRXCGame& g) { return g.environment.fightOfAll == 0; }},
      {"panel floating", [](NRXCGame& g) { g.environment.fixedInfoPanel = 1; }, [](HWND w) { Click(w, 1048); },
       [](const NRXCGame& g) { return g.environment.fixedInfoPanel == 0; }},
      {"command window follows", [](NRXCGame& g) { g.environment.troopCommandFix = 0; }, [](HWND w) { Click(w, 1018); },
       [](const NRXCGame& g) { return g.environment.troopCommandFix == 1; }},
      {"move animation 1", [](NRXCGame& g) { g.environment.troopMoveAnim = 0; }, [](HWND w) { Click(w, 1023); },
       [](const NRXCGame& g) { return g.environment.troopMoveAnim == 1; }},
      {"move animation 2", [](NRXCGame& g) { g.environment.troopMoveAnim = 0; }, [](HWND w) { Click(w, 1024); },
       [](const NRXCGame& g) { return g.environment.troopMoveAnim == 2; }},
      {"volume at position 0 is silence", [](NRXCGame& g) { g.environment.waveVolume = -100; },
       [](HWND w) { Drag(w, W::kWaveVolumeId, 0); }, [](const NRXCGame& g) { return g.environment.waveVolume == -10000; }},
      {"volume at position 1", [](NRXCGame& g) { g.environment.seVolume = 0; },
       [](HWND w) { Drag(w, W::kSeVolumeId, 1); }, [](const NRXCGame& g) { return g.environment.seVolume == -2999; }},
      {"volume moved by the arrow keys", [](NRXCGame& g) { g.environment.seVolume = -5000; },
       [](HWND w) { Drag(w, W::kSeVolumeId, 10, TB_LINEDOWN); },
       [](const NRXCGame& g) { return g.environment.seVolume == -2990; }},
      {"quiet volume left alone", [](NRXCGame& g) { g.environment.waveVolume = -5000; }, [](HWND) {},
       [](const NRXCGame& g) { return g.environment.waveVolume == -5000; }},
      {"hover delay", [](NRXCGame& g) { g.environment.showTimeQuickInfo = 50; },
       [](HWND w) { SendDlgItemMessageA(w, W::kHoverDelayId, TBM_SETPOS, TRUE, 999); },
       [](const NRXCGame& g) { return g.environment.showTimeQuickInfo == 999; }},
      {"money alarm", [](NRXCGame& g) { g.environment.moneyAlarm = 7; },
       [](HWND w) { SetDlgItemTextA(w, W::kMoneyAlarmId, "12345678"); },
       [](const NRXCGame& g) { return g.environment.moneyAlarm == 12345678; }},
      {"empty money alarm", [](NRXCGame& g) { g.environment.moneyAlarm = 7; },
       [](HWND w) { SetDlgItemTextA(w, W::kMoneyAlarmId, ""); },
       [](const NRXCGame& g) { return g.environment.moneyAlarm == 0; }},
  };
  for (const Case& c : cases) {
    game_->environment = NRXCEnvironment{};
    game_->mapDisplaySwitches[2] = 0;
    c.before(*game_);
    ASSERT_TRUE(Open([&](HWND w) {
      c.act(w);
      Press(w, W::kOkId);
    })) << c.name;
    EXPECT_TRUE(c.holds(*game_)) << c.name;
  }
}

// The number edit takes digits only, eight at most.
TEST_F(EnvironmentWindowTest, MoneyAlarmTakesEightDigits) {
  game_->environment.playMoneyAlarm = 1;
  game_->environment.moneyAlarm = 0;
  ASSERT_TRUE(Open([&](HWND w) {
    HWND edit = GetDlgItem(w, W::kMoneyAlarmId);
    SetFocus(edit);
    SendMessageA(edit, EM_SETSEL, 0, -1);
    plat::testing::TypeText("12a3456789");
    plat::testing::PumpMessages();
    Press(w, W::kOkId);
  }));
  EXPECT_EQ(game_->environment.moneyAlarm, 12345678);
}

// Unchecking a master control disables its dependants, which still store
// the states they show.
TEST_F(EnvironmentWindowTest, GatedControlsFollowTheirMasterAndStillStore) {
  game_->environment.showFight = 1;
  game_->environment.fightOnReal = 0;
  game_->environment.autoSave = 0;
  game_->environment.autoSaveCountry = 1;
  ASSERT_TRUE(Open([&](HWND w) {
    EXPECT_FALSE(Enabled(w, 1029));  // auto save off
    EXPECT_TRUE(Enabled(w, 1003));
    Click(w, 1003);  // real display
    Click(w, 1002);  // fight display off
    for (int id = 1003; id <= 1006; ++id) EXPECT_FALSE(Enabled(w, id)) << id;
    Click(w, 1028);
    EXPECT_TRUE(Enabled(w, 1029));
    Click(w, 1028);
    Press(w, W::kOkId);
  }));
  EXPECT_EQ(game_->environment.showFight, 0);
  EXPECT_EQ(game_->environment.fightOnReal, 1);
  EXPECT_EQ(game_->environment.autoSaveCountry, 1);
}

// In simple mode the unit-icon and supply-line controls are off and keep
// their states.
TEST_F(EnvironmentWindowTest, SimpleModeKeepsIconAndSupplyLine) {
  game_->Master().simpleMode = 1;
  game_->environment.showUnitIcon = 0;
  game_->mapDisplaySwitches[2] = 0;
  ASSERT_TRUE(Open([&](HWND w) {
    for (int id : {1037, 1038, 1045}) EXPECT_FALSE(Enabled(w, id)) << id;
    Press(w, W::kOkId);
  }));
  game_->Master().simpleMode = 0;
  EXPECT_EQ(game_->environment.showUnitIcon, 0);
  EXPECT_EQ(game_->mapDisplaySwitches[2], 0);
}

// The display-method notice shows once, during OK, only when the setting
// really changed.
TEST_F(EnvironmentWindowTest, DisplayMethodNoticeOnlyForAChange) {
  struct Case {
    int clicks;
    size_t notices;
  };
  for (const Case& c : {Case{2, 0}, Case{1, 1}}) {
    game_->environment.hel = 0;
    plat::testing::ClearMessageBoxCalls();
    size_t whileOpen = 99;
    ASSERT_TRUE(Open([&](HWND w) {
      for (int i = 0; i < c.clicks; ++i) Click(w, W::kDisplayMethodId);
      whileOpen = plat::testing::MessageBoxCalls().size();
      Press(w, W::kOkId);
    }));
    EXPECT_EQ(whileOpen, 0u);
    const auto calls = plat::testing::MessageBoxCalls();
    ASSERT_EQ(calls.size(), c.notices) << c.clicks;
    EXPECT_EQ(game_->environment.hel, c.clicks % 2);
    if (c.notices) {
      EXPECT_EQ(calls[0].caption, "注意");
      EXPECT_NE(calls[0].text.find("「表示方法の変更」"), std::string::npos);
    }
  }
}

// Dragging a volume thumb acts at once; cancel takes both volumes back in
// the settings, the file and the players.
TEST_F(EnvironmentWindowTest, LiveVolumesAndCancelPutsThemBack) {
  game_->environment.waveVolume = -1200;
  game_->environment.seVolume = -800;
  int waveInside = 0, seInside = 0, seAfterArrow = 0;
  ASSERT_TRUE(Open([&](HWND w) {
    Drag(w, W::kWaveVolumeId, 2500);
    waveInside = game_->environment.waveVolume;
    Drag(w, W::kSeVolumeId, 0, TB_PAGEDOWN);
    seInside = game_->environment.seVolume;
    // The arrow keys move the thumb without a live change.
    Drag(w, W::kSeVolumeId, 100, TB_LINEDOWN);
    seAfterArrow = game_->environment.seVolume;
    Press(w, W::kCancelId);
  }));
  EXPECT_EQ(waveInside, -500);
  EXPECT_EQ(seInside, -10000);
  EXPECT_EQ(seAfterArrow, -10000);
  EXPECT_EQ(game_->environment.waveVolume, -1200);
  EXPECT_EQ(game_->environment.seVolume, -800);
  EXPECT_EQ(ktCProfile("Environment", "WaveVolume").ReadInt(0), -1200);
}

// Only OK stores; cancel, a right click on the picture and the close
// command leave every setting as it was.
TEST_F(EnvironmentWindowTest, EveryWayOutButOkStoresNothing) {
  const std::function<void(HWND)> ways[] = {
      [](HWND w) { Press(w, W::kCancelId); },
      [](HWND w) {
        RECT r{};
        GetWindowRect(w, &r);
        plat::testing::Click(r.left + 200, r.top + 252, 1);  // between the controls
      },
      [](HWND w) { SendMessageA(w, WM_CLOSE, 0, 0); },
  };
  for (const auto& way : ways) {
    game_->environment = NRXCEnvironment{};
    const NRXCEnvironment before = game_->environment;
    ASSERT_TRUE(Open([&](HWND w) {
      Click(w, 1007);
      Click(w, 1048);
      way(w);
      plat::testing::PumpMessages();
    }));
    EXPECT_TRUE(game_->environment == before);
  }
}

// The shape: the top-right corner is cut away, the shadow shows every other
// pixel, and the window stands centred on the main window's client area.
TEST_F(EnvironmentWindowTest, ShapedAndCentred) {
  ASSERT_TRUE(Open([&](HWND w) {
    RECT r{}, main{};
    GetWindowRect(w, &r);
    GetClientRect(main_, &main);
    POINT origin{0, 0};
    ClientToScreen(main_, &origin);
    EXPECT_EQ(r.right - r.left, W::kWidth);
    EXPECT_EQ(r.bottom - r.top, W::kHeight);
    EXPECT_EQ(r.left, origin.x + (main.right - W::kWidth) / 2);
    HRGN shape = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(w, shape), ERROR);
    EXPECT_TRUE(PtInRegion(shape, 100, 100));
    EXPECT_FALSE(PtInRegion(shape, 452, 8));   // cut corner
    EXPECT_FALSE(PtInRegion(shape, 4, 596));   // cut corner
    EXPECT_TRUE(PtInRegion(shape, 450, 20));   // 450 + 20 even
    EXPECT_FALSE(PtInRegion(shape, 451, 20));
    EXPECT_TRUE(PtInRegion(shape, 100, 594));
    EXPECT_FALSE(PtInRegion(shape, 100, 595));
    DeleteObject(shape);
    plat::testing::PumpMessages();
    plat::testing::SaveDesktopPng("/tmp/editors-environment.png");
    Press(w, W::kCancelId);
  }));
}

// The pixels of a picture, row by row, 32 bits each.
std::vector<uint32_t> Pixels(HBITMAP picture, int* width);

// The window's picture frames its groups; no frame line comes within 5
// pixels of a control (the confirmation group's last check box,
// "補給の確認", once stood on its group's bottom line), and every check box
// and radio button stands inside a frame: a line is found below it.
TEST_F(EnvironmentWindowTest, EveryControlKeepsItsMarginInsideItsGroupFrame) {
  std::unique_ptr<ktCBitmap> picture = LoadPlayPicture("env.bmp");
  ASSERT_NE(picture, nullptr);
  int width = 0;
  const std::vector<uint32_t> pixels = Pixels(picture->Handle(), &width);
  const int height = int(pixels.size()) / std::max(width, 1);
  picture->Delete();
  // The frames' colour, as the picture's outer edge has it.
  const uint32_t frame = pixels[size_t(width) * 100] & 0xFFFFFF;
  auto isFrame = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < width && y < height && (pixels[size_t(y) * size_t(width) + size_t(x)] & 0xFFFFFF) == frame;
  };
  constexpr int kMargin = 5;
  std::vector<int> ids;
  ASSERT_TRUE(Open([&](HWND w) {
    for (HWND c = GetWindow(w, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
      RECT r;
      GetWindowRect(c, &r);
      MapWindowPoints(nullptr, w, reinterpret_cast<POINT*>(&r), 2);
      const int id = GetDlgCtrlID(c);
      ids.push_back(id);
      int near = 0;
      for (int y = r.top - kMargin; y < r.bottom + kMargin; ++y)
        for (int x = r.left - kMargin; x < r.right + kMargin; ++x) near += isFrame(x, y);
      EXPECT_EQ(near, 0) << "control " << id << " at " << r.left << "," << r.top;
      char cls[16] = {};
      GetClassNameA(c, cls, sizeof cls);
      if (lstrcmpiA(cls, "Button") == 0 && r.top < 552) {
        bool below = false;
        for (int y = r.bottom; y < height && !below; ++y) below = isFrame(r.left, y);
        EXPECT_TRUE(below) << "control " << id;
      }
    }
    Press(w, W::kCancelId);
  }));
  // "補給の確認" was looked at with the rest.
  EXPECT_NE(std::find(ids.begin(), ids.end(), 1055), ids.end());
}

// The pixels of a picture, row by row, 32 bits each.
std::vector<uint32_t> Pixels(HBITMAP picture, int* width) {
  BITMAP info{};
  GetObjectA(picture, sizeof info, &info);
  *width = info.bmWidth;
  BITMAPINFO want{};
  want.bmiHeader.biSize = sizeof want.bmiHeader;
  want.bmiHeader.biWidth = info.bmWidth;
  want.bmiHeader.biHeight = -info.bmHeight;
  want.bmiHeader.biPlanes = 1;
  want.bmiHeader.biBitCount = 32;
  std::vector<uint32_t> pixels(size_t(info.bmWidth) * size_t(info.bmHeight));
  HDC screen = GetDC(nullptr);
  GetDIBits(screen, picture, 0, UINT(info.bmHeight), pixels.data(), &want, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  return pixels;
}

// Whether the pictures of side s differ between two copies of the sheet.
bool SideChanged(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int width, int side) {
  const int block = width / nrxc::kUnitSheetSides;
  for (size_t i = 0; i < a.size(); ++i) {
    const int x = int(i % size_t(width));
    if (x / block == side && a[i] != b[i]) return true;
  }
  return false;
}

// A side colour changed in the colour dialog reaches the map's unit
// pictures when the environment window closes: that side's pictures change,
// the others stay.
TEST_F(EnvironmentWindowTest, ColourChangeReachesTheMapPictures) {
  NRXCGamePictures& pictures = game_->Pictures();
  if (!pictures.IsLoaded(NRXCGamePictures::kPictureUnitSheet)) pictures.BuildSideUnitBitmaps();
  const ktCBitmap* sheet = pictures.Get(NRXCGamePictures::kPictureUnitSheet);
  ASSERT_NE(sheet, nullptr);
  int width = 0;
  const std::vector<uint32_t> before = Pixels(sheet->Handle(), &width);
  // The lists' building icons follow too: row 1 of their sheet is side 0's.
  if (!pictures.IsLoaded(NRXCGamePictures::kPictureBuildingSheet16)) pictures.BuildBuildingSheet16();
  ASSERT_NE(pictures.Get(NRXCGamePictures::kPictureBuildingSheet16), nullptr);
  int buildingWidth = 0;
  const std::vector<uint32_t> buildingsBefore =
      Pixels(pictures.Get(NRXCGamePictures::kPictureBuildingSheet16)->Handle(), &buildingWidth);
  game_->Master().customColors.Row(NRXCCustomColors::kFirstSideRow).hue = 0;
  bool coloured = false;
  ASSERT_TRUE(Open([&](HWND w) {
    coloured = ModalScript::Run(main_, "色のカスタマイズ", [w] { Press(w, W::kColorsId); }, [](HWND d) {
      SetDlgItemTextA(d, NRXCCustomColorDialog::kHueEditId, "120");
      plat::testing::PumpMessages();
      Press(d, NRXCCustomColorDialog::kApplyId);
      Press(d, NRXCCustomColorDialog::kOkId);
    });
    Press(w, W::kCancelId);
  }));
  ASSERT_TRUE(coloured);
  sheet = pictures.Get(NRXCGamePictures::kPictureUnitSheet);
  ASSERT_NE(sheet, nullptr);
  const std::vector<uint32_t> after = Pixels(sheet->Handle(), &width);
  EXPECT_TRUE(SideChanged(before, after, width, 0));
  EXPECT_FALSE(SideChanged(before, after, width, 1));
  const std::vector<uint32_t> buildingsAfter =
      Pixels(pictures.Get(NRXCGamePictures::kPictureBuildingSheet16)->Handle(), &buildingWidth);
  auto rowChanged = [&](int row) {
    const size_t from = size_t(row) * nrxc::kTile16 * size_t(buildingWidth);
    const size_t to = from + nrxc::kTile16 * size_t(buildingWidth);
    return !std::equal(buildingsBefore.begin() + from, buildingsBefore.begin() + to, buildingsAfter.begin() + from);
  };
  EXPECT_TRUE(rowChanged(1));
  EXPECT_FALSE(rowChanged(2));
}

// The settings window ended while its colour dialog is still open (a
// cancel that reaches it from outside) cannot give the main window back
// before the colour dialog's loop has ended: its menu takes no click while
// either window runs.
TEST_F(EnvironmentWindowTest, TheMainWindowStaysDisabledUntilTheColourDialogsLoopHasEnded) {
  std::vector<std::string> seen;
  auto note = [&](const char* when) { seen.push_back(std::string(when) + (IsWindowEnabled(main_) ? " enabled" : " disabled")); };
  ASSERT_TRUE(Open([&](HWND w) {
    note("settings open");
    const bool coloured = ModalScript::Run(main_, "色のカスタマイズ", [w] { Press(w, W::kColorsId); }, [&](HWND d) {
      Press(w, W::kCancelId);
      plat::testing::PumpMessages();
      note("settings ended");
      Press(d, NRXCCustomColorDialog::kCancelId);
    });
    EXPECT_TRUE(coloured);
    note("colours closed");
  }));
  note("after");
  EXPECT_EQ(seen, (std::vector<std::string>{"settings open disabled", "settings ended disabled",
                                            "colours closed disabled", "after enabled"}));
}

// The main window destroyed while the settings window is open (the program
// ending under it): the settings window goes with it, the command returns
// without touching the window that is gone, and the volume a trackbar
// changed is put back as after a cancel.
TEST_F(EnvironmentWindowTest, TheMainWindowGoingWhileTheSettingsAreOpenIsSafe) {
  game_->environment.waveVolume = -1200;
  HWND settings = nullptr;
  ASSERT_TRUE(Open([&](HWND w) {
    settings = w;
    Drag(w, W::kWaveVolumeId, 2500);
    DestroyWindow(main_);
  }));
  EXPECT_FALSE(IsWindow(main_));
  EXPECT_FALSE(IsWindow(settings));
  EXPECT_EQ(theApp.mainWindow, nullptr);
  EXPECT_EQ(game_->environment.waveVolume, -1200);
  EXPECT_EQ(ktCProfile("Environment", "WaveVolume").ReadInt(0), -1200);
}

// A setting stored with OK is in the settings file when the program ends
// and in effect at its next start.
TEST_F(EnvironmentWindowTest, StoredSettingHoldsAfterARestart) {
  game_->environment.hel = 0;
  game_->environment.stageNight = 1;
  plat::testing::PushMessageBoxAnswer(IDOK);
  ASSERT_TRUE(Open([&](HWND w) {
    Click(w, W::kDisplayMethodId);
    Click(w, 1027);
    Press(w, W::kOkId);
  }));
  // The program ends: its windows and then the game object go.
  DestroyWindow(main_);
  theApp.mainWindow = nullptr;
  theApp.SetDataObject(nullptr);
  game_ = new NRXCGame;
  theApp.SetDataObject(game_);
  game_->Init();
  EXPECT_EQ(game_->environment.hel, 1);
  EXPECT_EQ(game_->environment.stageNight, 0);
}

}  // namespace

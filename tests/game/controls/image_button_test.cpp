/*
 * Checks picture buttons from three sides: the pure functions that choose a cell's rectangle and
 * its index, the controls as they appear on the desktop, and the bitmap cache with its holder
 * counts. The window tests work on small bitmaps written to a sandbox's "qpbmp" folder before the
 * button is created. They then pump messages so that painting has run, and read single pixels back
 * from the desktop. Clicks travel from simulated mouse input through the button to the host
 * window, which records the ids. The cache is reached through static functions and outlives a
 * test, so a test that takes a picture must also give it back.
 */
#include "game/controls/image_button.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "classlib/bitmap.h"
#include "game/controls/bitmap_cache.h"
#include "game/controls/state_button.h"
#include "game/support/settings_sandbox.h"
#include "testing.h"
#include "tests/classlib/bmp_builder.h"

namespace {

using K = NRXCImageButtonKind;

// One row of the layout table. `focusRect` counts only when `focus` is true; rows without a focus
// cell leave it as {}.
struct CellCase {
  K kind;
  int n;
  const char* file;
  int w, h;
  RECT normal, pushed, disabled;
  bool focus;
  RECT focusRect;
  bool hold, follow;
};

// googletest finds this overload by the argument's type and prints it for a failing row, in place
// of the raw bytes of the struct.
void PrintTo(const CellCase& c, std::ostream* os) { *os << c.file << " n=" << c.n; }

class ImageButtonCellsTest : public ::testing::TestWithParam<CellCase> {};

TEST_P(ImageButtonCellsTest, CutsTheCellsOfItsFamily) {
  const CellCase& want = GetParam();
  const NRXCImageButtonCells got = ImageButtonCells(want.kind, want.n);
  // RECT has no operator==, so the four edges are compared by hand. A failure tells which
  // rectangle differs but not by how much.
  auto same = [](const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
  };
  EXPECT_STREQ(got.file, want.file);
  EXPECT_EQ(got.width, want.w);
  EXPECT_EQ(got.height, want.h);
  EXPECT_TRUE(same(got.normal, want.normal));
  EXPECT_TRUE(same(got.pushed, want.pushed));
  EXPECT_TRUE(same(got.disabled, want.disabled));
  EXPECT_EQ(got.hasFocus, want.focus);
  // A family without a focus cell makes no promise about the rectangle, so it is left unchecked
  // there.
  if (want.focus) {
    EXPECT_TRUE(same(got.focus, want.focusRect));
  }
  EXPECT_EQ(got.holdAfterClick, want.hold);
  EXPECT_EQ(got.focusFollowsMouse, want.follow);
}

// The x positions cannot be worked out as index × width: kTool80 starts at 0, 80 and then 440 for
// indices 0, 1 and 2, because the 160-wide cell of kTool160 index 0 takes 280 to 440. Rows do not
// follow one order either. kEditD 7 has normal, focus and pushed at y 180, 212 and 244, yet
// disabled at 480. Where a family has no separate disabled cell, the rectangle repeats another
// one: the pushed cell for kEnv80, the normal cell for kPanel32.
INSTANTIATE_TEST_SUITE_P(
    Families, ImageButtonCellsTest,
    ::testing::Values(
        CellCase{K::kMark, 2, "cmark18_14.bmp", 18, 14, {36, 14, 54, 28}, {36, 0, 54, 14}, {36, 0, 54, 14}, false, {}, true, false},
        CellCase{K::kCommand24, 1, "com_btn.bmp", 24, 24, {24, 0, 48, 24}, {24, 24, 48, 48}, {24, 48, 48, 72}, false, {}, false, false},
        CellCase{K::kCommand72, 1, "com_btn.bmp", 72, 24, {648, 0, 720, 24}, {648, 24, 720, 48}, {648, 48, 720, 72}, false, {}, false, false},
        CellCase{K::kEnv80, 1, "env_btn.bmp", 80, 24, {80, 0, 160, 24}, {80, 48, 160, 72}, {80, 48, 160, 72}, true, {80, 24, 160, 48}, false, true},
        CellCase{K::kEnv160, 5, "env_btn.bmp", 160, 24, {160, 0, 320, 24}, {160, 48, 320, 72}, {160, 0, 320, 24}, true, {160, 24, 320, 48}, false, true},
        CellCase{K::kPanel32, 3, "panel_btn.bmp", 32, 20, {592, 36, 624, 56}, {656, 36, 688, 56}, {592, 36, 624, 56}, false, {}, false, false},
        CellCase{K::kTool80, 0, "tool_btn.bmp", 80, 22, {0, 0, 80, 22}, {0, 22, 80, 44}, {0, 44, 80, 66}, false, {}, false, false},
        CellCase{K::kTool80, 1, "tool_btn.bmp", 80, 22, {80, 0, 160, 22}, {80, 22, 160, 44}, {80, 44, 160, 66}, false, {}, false, false},
        CellCase{K::kTool80, 2, "tool_btn.bmp", 80, 22, {440, 0, 520, 22}, {440, 22, 520, 44}, {440, 44, 520, 66}, false, {}, true, false},
        CellCase{K::kTool160, 0, "tool_btn.bmp", 160, 22, {280, 0, 440, 22}, {280, 22, 440, 44}, {280, 44, 440, 66}, false, {}, false, false},
        CellCase{K::kTool160, 2, "tool_btn.bmp", 160, 22, {1400, 0, 1560, 22}, {1400, 22, 1560, 44}, {1400, 44, 1560, 66}, false, {}, false, false},
        CellCase{K::kInfo80, 2, "info_btn.bmp", 80, 24, {160, 364, 240, 388}, {160, 412, 240, 436}, {160, 436, 240, 460}, true, {160, 388, 240, 412}, false, true},
        CellCase{K::kWeaponList, 3, "list_weap.bmp", 48, 24, {360, 0, 408, 24}, {360, 24, 408, 48}, {360, 24, 408, 48}, false, {}, false, false},
        CellCase{K::kEditD, 0, "edit_btn.bmp", 48, 24, {0, 0, 48, 24}, {0, 32, 48, 64}, {0, 32, 48, 64}, false, {}, true, false},
        CellCase{K::kEditD, 7, "edit_btn.bmp", 96, 32, {96, 180, 192, 212}, {96, 244, 192, 276}, {96, 480, 192, 512}, true, {96, 212, 192, 244}, false, true},
        CellCase{K::kEditD, 15, "edit_btn.bmp", 44, 20, {318, 104, 362, 124}, {318, 124, 362, 144}, {318, 124, 362, 144}, false, {}, false, false},
        CellCase{K::kEditE, 3, "edit_btn.bmp", 44, 24, {132, 340, 176, 364}, {132, 364, 176, 388}, {132, 364, 176, 388}, false, {}, true, false},
        CellCase{K::kEditE, 11, "edit_btn.bmp", 96, 32, {596, 388, 692, 420}, {596, 452, 692, 484}, {596, 484, 692, 516}, true, {596, 420, 692, 452}, false, true},
        CellCase{K::kEditE, 8, "edit_btn.bmp", 96, 32, {192, 180, 288, 212}, {192, 244, 288, 276}, {192, 480, 288, 512}, true, {192, 212, 288, 244}, false, true},
        CellCase{K::kEditE, 15, "edit_btn.bmp", 200, 20, {64, 388, 264, 408}, {64, 408, 264, 428}, {64, 408, 264, 428}, false, {}, false, false},
        CellCase{K::kAutoMoveSub, 4, "automove_sub.bmp", 88, 24, {280, 0, 368, 24}, {280, 24, 368, 48}, {280, 0, 368, 24}, false, {}, true, false},
        CellCase{K::kMerge, 2, "btn_merge.bmp", 88, 24, {40, 0, 128, 24}, {40, 24, 128, 48}, {40, 0, 128, 24}, false, {}, false, false},
        CellCase{K::kMerge, 1, "btn_merge.bmp", 20, 20, {20, 0, 40, 20}, {20, 20, 40, 40}, {20, 0, 40, 20}, false, {}, false, false},
        CellCase{K::kSupplyTroop96, 1, "supplytroop.bmp", 96, 24, {384, 156, 480, 180}, {384, 180, 480, 204}, {384, 204, 480, 228}, false, {}, true, false},
        CellCase{K::kEditF, 1, "edit_btn.bmp", 20, 16, {520, 340, 540, 356}, {520, 356, 540, 372}, {520, 372, 540, 388}, false, {}, false, false}));

// Indices just past or below a family's range must be answered, not read out of bounds: kEditD has
// a cell for 15 but not for 16. The name must also be a real string, as EXPECT_STREQ fails when
// one side alone is a null pointer.
TEST(ImageButtonCells, FamiliesWithoutACellForTheIndexHaveNoFile) {
  EXPECT_STREQ(ImageButtonCells(K::kEditD, 16).file, "");
  EXPECT_STREQ(ImageButtonCells(K::kEditE, -1).file, "");
  EXPECT_STREQ(ImageButtonCells(K::kWeaponList, 5).file, "");
}

// Cell numbers are 0 normal, 1 pushed, 2 disabled and 3 focus. Selected or latched wins first,
// then disabled, then focus. Disabled needs a disabled cell and no ignore flag, and focus needs a
// focus cell; otherwise the choice falls back to 0. In the fourth row a disabled button that also
// has the focus gives 2, not 3.
TEST(ImageButtonCells, DrawStatePrecedence) {
  struct Case {
    bool selected, latched, disabled, ignoreDisabled, hasDisabled, focused, hasFocus;
    int cell;
  };
  const Case cases[] = {
      {false, false, false, false, true, false, true, 0},
      {true, false, true, false, true, true, true, 1},   // held down beats everything
      {false, true, true, false, true, false, false, 1},  // latched shows pushed even disabled
      {false, false, true, false, true, true, true, 2},
      {false, false, true, true, true, false, false, 0},  // no-disabled-look keeps the normal cell
      {false, false, true, false, false, false, false, 0},
      {false, false, false, false, true, true, true, 3},
      {false, false, false, false, true, true, false, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ChooseImageButtonCell(c.selected, c.latched, c.disabled, c.ignoreDisabled, c.hasDisabled, c.focused,
                                    c.hasFocus),
              c.cell);
  // The state buttons follow the same order with three flags and no test for absent cells: the
  // first true argument gives 1, 2 or 3, and none gives 0.
  EXPECT_EQ(ChooseStateButtonCell(true, true, true), 1);
  EXPECT_EQ(ChooseStateButtonCell(false, true, true), 2);
  EXPECT_EQ(ChooseStateButtonCell(false, false, true), 3);
  EXPECT_EQ(ChooseStateButtonCell(false, false, false), 0);
}

// A parent that records the buttons' click notices.
class Host : public ktCWindow {
 public:
  // Create() takes no arguments, so position, style and background have to be in the fields before
  // it is called. The window must be visible, since the tests read the desktop and not a window's
  // own bitmap.
  Host() : ktCWindow("NRXC_BUTTON_HOST", nullptr, 0) {
    x = 40, y = 40, width = 300, height = 200;
    style = WS_POPUP | WS_VISIBLE;
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    Create();
  }
  // DestroyWindow takes the child windows along, so the tests need not destroy the buttons they
  // put on the host.
  ~Host() override {
    if (handle) DestroyWindow(handle);
  }
  // Other notification codes are dropped. Ids are kept in order of arrival, so a click reported
  // twice shows up as two entries.
  int OnCommand(ktCMessage*, int id, int code) override {
    if (code == BN_CLICKED) clicks.push_back(id);
    return 0;
  }
  std::vector<int> clicks;
};

// Reads what the desktop shows at a client position, as 0xRRGGBB. Pending paint messages must be
// pumped first, or the colour is that of an earlier state.
uint32_t PixelOf(HWND hwnd, int x, int y) {
  POINT p{x, y};
  ClientToScreen(hwnd, &p);
  return plat::testing::DesktopPixels().Row(p.y)[p.x];
}

// "panel_btn.bmp" with the 64 × 20 cells of index 1 in three colours:
// normal (y 0) red, pushed (y 20) green.
class ButtonFolder : public ::testing::Test {
 protected:
  // Message boxes recorded by an earlier test are cleared, because the tests count them.
  void SetUp() override {
    plat::testing::ClearMessageBoxCalls();
    std::filesystem::create_directories(box_.Dir() / "qpbmp");
    bmp_test::Picture pic;
    pic.width = 128;
    pic.height = 40;
    // Colour depends on y alone, so a pixel tells the pushed cell from the normal one but not one
    // index from another.
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 128; ++x) pic.pixels.push_back(y < 20 ? 0xFF0000u : 0x00FF00u);
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before a button opens it. Binary mode keeps newline bytes in the pixel data unchanged.
    std::ofstream(box_.Dir() / "qpbmp" / "panel_btn.bmp", std::ios::binary) << bmp_test::Build(pic);
  }
  SettingsSandbox box_;
};

TEST_F(ButtonFolder, HoldAfterClickKeepsThePushedCellUntilTheNextRepaint) {
  Host host;
  auto* button = new NRXCPanelButton64(&host, 1, 77, 10, 10);
  plat::testing::PumpMessages();
  EXPECT_EQ(PixelOf(button->handle, 5, 5), 0xFF0000u);
  EXPECT_TRUE(button->holdAfterClick);
  // The button stands at (10, 10) in the host, so (15, 15) is its own point (5, 5), the pixel that
  // is sampled.
  POINT p{15, 15};
  ClientToScreen(host.handle, &p);
  plat::testing::MouseDown(p.x, p.y);
  plat::testing::PumpMessages();
  EXPECT_EQ(PixelOf(button->handle, 5, 5), 0x00FF00u);
  plat::testing::MouseUp(p.x, p.y);
  plat::testing::PumpMessages();
  EXPECT_EQ(host.clicks, std::vector<int>{77});
  // Releasing the mouse has sent the click but has not brought the normal cell back.
  EXPECT_EQ(PixelOf(button->handle, 5, 5), 0x00FF00u);
  // Nothing about the button changes here; the repaint alone ends the held look.
  InvalidateRect(button->handle, nullptr, FALSE);
  plat::testing::PumpMessages();
  EXPECT_EQ(PixelOf(button->handle, 5, 5), 0xFF0000u);
}

// The folder holds no "tool_btn.bmp". Loading fails with a single box although the button has
// several cells to cut, and the control stays usable with a null picture.
TEST_F(ButtonFolder, AMissingPictureShowsOneBoxAndTheButtonStillClicks) {
  Host host;
  auto* button = new NRXCToolButton40(&host, 0, 78, 10, 40);
  plat::testing::PumpMessages();
  EXPECT_EQ(plat::testing::MessageBoxCalls().size(), 1u);
  EXPECT_EQ(button->normalPicture, nullptr);
  POINT p{20, 50};
  ClientToScreen(host.handle, &p);
  plat::testing::Click(p.x, p.y);
  plat::testing::PumpMessages();
  EXPECT_EQ(host.clicks, std::vector<int>{78});
}

TEST_F(ButtonFolder, CommandButtonNumberIsCentredWithAnOutline) {
  Host host;
  bmp_test::Picture pic;
  pic.width = 48;
  pic.height = 72;
  // 48 × 72 is two columns and three rows of 24 × 24 cells. One flat grey means that white or
  // black pixels can come only from the number.
  for (int i = 0; i < 48 * 72; ++i) pic.pixels.push_back(0x808080u);
  std::ofstream(box_.Dir() / "qpbmp" / "com_btn.bmp", std::ios::binary) << bmp_test::Build(pic);
  auto* button = new NRXCCommandButton24(&host, 0, 79, 10, 80);
  button->showNumber = true;
  button->number = 3;
  // The number is set after construction, so a repaint is requested to make sure it is drawn.
  InvalidateRect(button->handle, nullptr, FALSE);
  plat::testing::PumpMessages();
  // White glyph pixels only inside the text cell c = 8 .. 15, black ones
  // around them, and the grey picture elsewhere.
  int white = 0, whiteOutside = 0, black = 0;
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 24; ++x) {
      const uint32_t v = PixelOf(button->handle, x, y);
      if (v == 0xFFFFFFu) {
        ++white;
        // The right bound is exclusive: white may stand in columns 8 to 14, and x = 15 already
        // counts as outside.
        if (x < 8 || x >= 15) ++whiteOutside;
      }
      if (v == 0) ++black;
    }
  // Without this check the next one would also pass when no number is drawn at all.
  EXPECT_GT(white, 0);
  EXPECT_EQ(whiteOutside, 0);
  EXPECT_GT(black, 0);
  EXPECT_EQ(PixelOf(button->handle, 1, 1), 0x808080u);
}

TEST(BitmapCache, CountsHoldersAndFreesWithTheLast) {
  ProgramSandbox box{WG_PROGRAM_DIR};
  // Get() looks without loading: it gives null until somebody has acquired the picture.
  EXPECT_EQ(NRXCBitmapCache::Get(NRXCBitmapCache::kCategory), nullptr);
  ktCBitmap* first = NRXCBitmapCache::Acquire(NRXCBitmapCache::kCategory);
  // Stops here on a failed load, since two null results would compare as equal below.
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(NRXCBitmapCache::Acquire(NRXCBitmapCache::kCategory), first);
  NRXCBitmapCache::Release(NRXCBitmapCache::kCategory);
  EXPECT_EQ(NRXCBitmapCache::References(NRXCBitmapCache::kCategory), 1);
  EXPECT_EQ(NRXCBitmapCache::Get(NRXCBitmapCache::kCategory), first);
  NRXCBitmapCache::Release(NRXCBitmapCache::kCategory);
  EXPECT_EQ(NRXCBitmapCache::Get(NRXCBitmapCache::kCategory), nullptr);
  // One release too many leaves the count at 0. At −1 the next holder would bring it only to 0,
  // and the picture would seem unused.
  NRXCBitmapCache::Release(NRXCBitmapCache::kCategory);
  EXPECT_EQ(NRXCBitmapCache::References(NRXCBitmapCache::kCategory), 0);
}

TEST(BitmapCache, AMissingPictureShowsItsErrorAndIsTriedAgain) {
  SettingsSandbox box;
  plat::testing::ClearMessageBoxCalls();
  EXPECT_EQ(NRXCBitmapCache::Acquire(NRXCBitmapCache::kComplete), nullptr);
  EXPECT_EQ(plat::testing::MessageBoxCalls().size(), 1u);
  // A failed load takes no reference and is not remembered, so the same call succeeds once the
  // file exists.
  EXPECT_EQ(NRXCBitmapCache::References(NRXCBitmapCache::kComplete), 0);
  std::filesystem::create_directories(box.Dir() / "qpbmp");
  bmp_test::Picture pic;
  pic.width = 4;
  pic.height = 4;
  pic.pixels.assign(16, 0x123456u);
  std::ofstream(box.Dir() / "qpbmp" / "complete.bmp", std::ios::binary) << bmp_test::Build(pic);
  EXPECT_NE(NRXCBitmapCache::Acquire(NRXCBitmapCache::kComplete), nullptr);
  NRXCBitmapCache::Release(NRXCBitmapCache::kComplete);
  EXPECT_EQ(NRXCBitmapCache::Get(NRXCBitmapCache::kComplete), nullptr);
}

TEST(StateButton, DrawsItsCellsFromTheSharedPicture) {
  SettingsSandbox box;
  std::filesystem::create_directories(box.Dir() / "qpbmp");
  bmp_test::Picture pic;
  pic.width = 760;
  pic.height = 400;
  // Two bands of 24 rows stand out from black: red from y 304 for the normal cell and blue from y
  // 376, three cell heights lower, for the disabled one. A cell cut from another row shows neither
  // colour.
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 760; ++x) pic.pixels.push_back(y >= 376 ? 0x0000FFu : y >= 304 && y < 328 ? 0xFF0000u : 0);
  std::ofstream(box.Dir() / "qpbmp" / "change_btn.bmp", std::ios::binary) << bmp_test::Build(pic);
  Host host;
  auto* button = new NRXCChangeButton(&host, 1, 90, 10, 10);
  // The reference is taken while the button is constructed, before any message has been pumped.
  EXPECT_EQ(NRXCBitmapCache::References(NRXCBitmapCache::kChangeButtons), 1);
  plat::testing::PumpMessages();
  EXPECT_EQ(PixelOf(button->handle, 3, 3), 0xFF0000u);
  // No InvalidateRect follows: the change of the enabled state must itself cause the repaint.
  EnableWindow(button->handle, FALSE);
  plat::testing::PumpMessages();
  EXPECT_EQ(PixelOf(button->handle, 3, 3), 0x0000FFu);
  // Destroying the window gives the reference back, and the button is not used after this.
  DestroyWindow(button->handle);
  EXPECT_EQ(NRXCBitmapCache::References(NRXCBitmapCache::kChangeButtons), 0);
}

}  // namespace

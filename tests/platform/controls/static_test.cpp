/*
 * Checks static controls by the pixels they leave on the screen, the clicks they report or let
 * through, and the pictures they load from a dialog template. Colour tests pump messages first, so
 * that painting is finished before a snapshot is read. One small bitmap table is registered at
 * namespace scope, which makes it available to the template test by module name.
 */
#include <gtest/gtest.h>

#include "platform/resources/resource_table.h"
#include "support/dialog_template_builder.h"
#include "tests/platform/controls/control_fixture.h"

using namespace ctltest;

namespace {

// Counts pixels of one colour in a control's client area.
int CountColour(HWND hwnd, uint32_t colour) {
  RECT c;
  GetClientRect(hwnd, &c);
  // One snapshot serves the whole loop. The match is exact, so a blended pixel at the edge of a
  // glyph does not count.
  const Snapshot shot(hwnd);
  int n = 0;
  for (int y = 0; y < c.bottom; ++y)
    for (int x = 0; x < c.right; ++x)
      if (shot.At(x, y) == colour) ++n;
  return n;
}

TEST(Static, DisabledTextIsDrawnGrey) {
  Parent p;
  MakeParent(&p);
  HWND s = Control("Static", "兵器一覧", SS_LEFT, RECT{10, 10, 150, 30}, p.hwnd, 1);
  plat::testing::PumpMessages();
  EXPECT_GT(CountColour(s, wintest::SysPixel(COLOR_WINDOWTEXT)), 5);
  EnableWindow(s, FALSE);
  plat::testing::PumpMessages();
  // Not one pixel of the normal text colour may remain, so the grey text must replace the old
  // drawing, not lie over it.
  EXPECT_EQ(CountColour(s, wintest::SysPixel(COLOR_WINDOWTEXT)), 0);
  EXPECT_GT(CountColour(s, wintest::SysPixel(COLOR_GRAYTEXT)), 5);
}

TEST(Static, HollowBrushFromTheParentLeavesItsPictureUnderTheText) {
  Parent p;
  const HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  // The parent paints itself red and hands the static a hollow brush, so nothing is filled behind
  // the text and the red stays visible.
  p.extra = [&](HWND h, UINT msg, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
    if (msg == WM_ERASEBKGND) {
      RECT r;
      GetClientRect(h, &r);
      FillRect(reinterpret_cast<HDC>(wp), &r, red);
      return 1;
    }
    if (msg == WM_CTLCOLORSTATIC) {
      SetTextColor(reinterpret_cast<HDC>(wp), RGB(255, 255, 255));
      // With an opaque background mode the text would fill its own cells with the background
      // colour and cover the red.
      SetBkMode(reinterpret_cast<HDC>(wp), TRANSPARENT);
      return reinterpret_cast<LRESULT>(GetStockObject(HOLLOW_BRUSH));
    }
    return std::nullopt;
  };
  MakeParent(&p);
  HWND s = Control("Static", "表示", SS_CENTER, RECT{10, 10, 150, 30}, p.hwnd, 1);
  plat::testing::PumpMessages();
  const int redPixels = CountColour(s, 0xFF0000);
  // The control covers 140 * 20 = 2800 pixels; the text takes some of them, so more than 1400 must
  // still be red.
  EXPECT_GT(redPixels, 140 * 20 / 2);
  EXPECT_GT(CountColour(s, 0xFFFFFF), 5);
  // A new text is drawn over the parent's picture again, not over the old text.
  SetWindowTextA(s, "");
  plat::testing::PumpMessages();
  EXPECT_EQ(CountColour(s, 0xFF0000), 140 * 20);
  // The parent's erase handler uses the brush, so the window has to go before the brush is
  // deleted.
  DestroyWindow(p.hwnd);
  DeleteObject(red);
}

TEST(Static, NotifyStylesReportClicksOthersLetThemThrough) {
  Parent p;
  std::vector<POINT> parentClicks;
  p.extra = [&](HWND, UINT msg, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
    if (msg == WM_LBUTTONDOWN) parentClicks.push_back(POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
    return std::nullopt;
  };
  MakeParent(&p);
  HWND plain = Control("Static", "plain", 0, RECT{10, 10, 100, 30}, p.hwnd, 1);
  HWND loud = Control("Static", "loud", SS_NOTIFY, RECT{10, 40, 100, 60}, p.hwnd, 2);
  plat::testing::PumpMessages();
  // A static without SS_NOTIFY is transparent to hit testing, so the parent gets the press in its
  // own coordinates: 10 + 5 = 15 on both axes.
  ClickAt(plain, 5, 5);
  ASSERT_EQ(parentClicks.size(), 1u);
  EXPECT_EQ(parentClicks[0].x, 15);
  EXPECT_EQ(parentClicks[0].y, 15);
  ClickAt(loud, 5, 5);
  // The count is still 1, so the second static kept its click and sent STN_CLICKED instead.
  EXPECT_EQ(parentClicks.size(), 1u);
  EXPECT_EQ(p.Codes(2), std::vector<int>{STN_CLICKED});
}

TEST(Static, PathEllipsisKeepsTheFileName) {
  Parent p;
  MakeParent(&p);
  HWND s = Control("Static", "C:\\very\\long\\folder\\names\\go\\here\\unit.bmp", SS_PATHELLIPSIS,
                   RECT{10, 10, 130, 30}, p.hwnd, 1);
  plat::testing::PumpMessages();
  // The text still ends at the right, the middle gave way.
  RECT c;
  GetClientRect(s, &c);
  const Snapshot shot(s);
  int rightmostDark = -1;
  // The low byte is blue; a value under 0x60 marks dark text against the light background.
  for (int y = 0; y < c.bottom; ++y)
    for (int x = 0; x < c.right; ++x)
      if ((shot.At(x, y) & 0xFF) < 0x60) rightmostDark = std::max(rightmostDark, x);
  EXPECT_GT(rightmostDark, c.right - 25);
  EXPECT_LT(rightmostDark, c.right);
}

// A 3 × 2 bitmap resource of a table of its own: top row red, green, blue;
// bottom row white (rows bottom-up, 24 bits, rows padded to four bytes).
alignas(4) const unsigned char kPicture[] = {
    40, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // header
    0,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                            //
    255, 255, 255, 255, 255, 255, 255, 255, 255, 0, 0, 0,                       // white row
    0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0,                                   // red, green, blue
};
// The number 200 is what "#200" in the template test refers to.
const plat::res::ResourceEntry kPictureEntries[] = {{2, 200, nullptr, kPicture, sizeof kPicture}};
const plat::res::ResourceTable kPictureTable{"static_pictures", kPictureEntries, 1};
// Constructed before the tests run, after the table and entries it depends on, which are defined
// above it in the same file.
const plat::res::TableRegistration kPictureRegistration(&kPictureTable);

// Returning FALSE leaves each message to the default dialog handling.
INT_PTR CALLBACK PlainDialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// An icon or bitmap static of a dialog template, named by number, shows that
// picture of the dialog's module and takes its size.
TEST(Static, IconAndBitmapItemsOfATemplateLoadTheirPictures) {
  struct Case {
    const char* module;
    DWORD type;
    const char* name;
  } cases[] = {{"weaponbook", SS_ICON, "#104"}, {"static_pictures", SS_BITMAP, "#200"}};
  for (const Case& c : cases) {
    HINSTANCE module = plat::testing::ResourceModule(c.module);
    ASSERT_NE(module, nullptr) << c.module;
    wgtest::DialogTemplateBuilder b(WS_POPUP | WS_VISIBLE, 0, 0, 100, 60);
    // The template asks for only 1 by 1 dialog units, so the sizes checked below must come from
    // the picture.
    b.Item("Static", c.name, 10, c.type, 5, 5, 1, 1);
    HWND dialog = CreateDialogIndirectParamA(module, b.Get(), nullptr, PlainDialogProc, 0);
    ASSERT_NE(dialog, nullptr);
    HWND item = GetDlgItem(dialog, 10);
    ASSERT_NE(item, nullptr);
    // STM_GETIMAGE returns the handle only for the matching image kind, so the kind follows the
    // item's style.
    const HANDLE image = reinterpret_cast<HANDLE>(SendMessageA(item, STM_GETIMAGE, c.type == SS_ICON ? IMAGE_ICON : IMAGE_BITMAP, 0));
    ASSERT_NE(image, nullptr) << c.name;
    RECT r;
    GetClientRect(item, &r);
    plat::testing::PumpMessages();
    const Snapshot shot(item);
    if (c.type == SS_ICON) {
      EXPECT_EQ(r.right, GetSystemMetrics(SM_CXICON));
      EXPECT_EQ(r.bottom, GetSystemMetrics(SM_CYICON));
      // Some of the icon's own pixels are not the dialog's face colour.
      int drawn = 0;
      for (int y = 0; y < r.bottom; ++y)
        for (int x = 0; x < r.right; ++x) drawn += shot.At(x, y) != wintest::SysPixel(COLOR_BTNFACE);
      EXPECT_GT(drawn, 50);
    } else {
      EXPECT_EQ(r.right, 3);
      EXPECT_EQ(r.bottom, 2);
      // Rows are stored bottom-up, so the second stored row shows at y = 0, and its bytes 0, 0,
      // 255 are blue, green, red: 0xFF0000.
      EXPECT_EQ(shot.At(0, 0), 0xFF0000u);
      EXPECT_EQ(shot.At(1, 0), 0x00FF00u);
      EXPECT_EQ(shot.At(2, 0), 0x0000FFu);
      EXPECT_EQ(shot.At(0, 1), 0xFFFFFFu);
    }
    // The style in the name keeps the two cases from overwriting each other's file.
    plat::testing::SaveWindowPng(dialog, ::testing::TempDir() + "static_picture_" + std::to_string(c.type) + ".png");
    DestroyWindow(dialog);
  }
}

}  // namespace

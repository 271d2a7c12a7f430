#include <gtest/gtest.h>

#include "tests/platform/controls/control_fixture.h"

using namespace ctltest;

namespace {

// Counts pixels of one colour in a control's client area.
int CountColour(HWND hwnd, uint32_t colour) {
  RECT c;
  GetClientRect(hwnd, &c);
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
  EXPECT_EQ(CountColour(s, wintest::SysPixel(COLOR_WINDOWTEXT)), 0);
  EXPECT_GT(CountColour(s, wintest::SysPixel(COLOR_GRAYTEXT)), 5);
}

TEST(Static, HollowBrushFromTheParentLeavesItsPictureUnderTheText) {
  Parent p;
  const HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  p.extra = [&](HWND h, UINT msg, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
    if (msg == WM_ERASEBKGND) {
      RECT r;
      GetClientRect(h, &r);
      FillRect(reinterpret_cast<HDC>(wp), &r, red);
      return 1;
    }
    if (msg == WM_CTLCOLORSTATIC) {
      SetTextColor(reinterpret_cast<HDC>(wp), RGB(255, 255, 255));
      SetBkMode(reinterpret_cast<HDC>(wp), TRANSPARENT);
      return reinterpret_cast<LRESULT>(GetStockObject(HOLLOW_BRUSH));
    }
    return std::nullopt;
  };
  MakeParent(&p);
  HWND s = Control("Static", "表示", SS_CENTER, RECT{10, 10, 150, 30}, p.hwnd, 1);
  plat::testing::PumpMessages();
  const int redPixels = CountColour(s, 0xFF0000);
  EXPECT_GT(redPixels, 140 * 20 / 2);
  EXPECT_GT(CountColour(s, 0xFFFFFF), 5);
  // A new text is drawn over the parent's picture again, not over the old text.
  SetWindowTextA(s, "");
  plat::testing::PumpMessages();
  EXPECT_EQ(CountColour(s, 0xFF0000), 140 * 20);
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
  ClickAt(plain, 5, 5);
  ASSERT_EQ(parentClicks.size(), 1u);
  EXPECT_EQ(parentClicks[0].x, 15);
  EXPECT_EQ(parentClicks[0].y, 15);
  ClickAt(loud, 5, 5);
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
  for (int y = 0; y < c.bottom; ++y)
    for (int x = 0; x < c.right; ++x)
      if ((shot.At(x, y) & 0xFF) < 0x60) rightmostDark = std::max(rightmostDark, x);
  EXPECT_GT(rightmostDark, c.right - 25);
  EXPECT_LT(rightmostDark, c.right);
}

}  // namespace

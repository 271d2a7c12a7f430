/*
 * Drives buttons, edit boxes and a list view with simulated input, then checks focus, text, pixels
 * and the messages their parent receives. Input enters through plat::testing, and the message
 * queue is pumped before the outcome is read. Each test declares its Host before the controls, so
 * C++ destroys the controls first, while the parent object still exists.
 */
#include "classlib/control.h"

#include <gtest/gtest.h>

#include "classlib/button.h"
#include "classlib/control_messages.h"
#include "classlib/edit.h"
#include "classlib/list_view.h"
#include "tests/classlib/bmp_builder.h"
#include "testing.h"

namespace {

// A top-level window that records what its controls post to it.
class Host : public ktCWindow {
 public:
  // Position, size and style are filled in before Create() so that the window is made with them.
  // WS_VISIBLE matters to the tests that read pixels off the desktop.
  Host() : ktCWindow("KT_CONTROL_HOST", nullptr, 0) {
    x = 50;
    y = 50;
    width = 400;
    height = 300;
    style = WS_POPUP | WS_VISIBLE;
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    Create();
  }
  // The controls' windows go with it.
  ~Host() override {
    if (handle) DestroyWindow(handle);
  }
  int OnMessage(ktCMessage* m) override {
    // The range check relies on the control messages being numbered between these two constants.
    // Each message is copied, so tests can read it after the pump has returned.
    if (m->message >= kMsgControlEscape && m->message <= kMsgControlFocusLost) posted.push_back(*m);
    return 0;
  }
  std::vector<ktCMessage> posted;
};

ktCWindowRect At(int x, int y, int w = 100, int h = 22) { return ktCWindowRect{x, y, w, h}; }

// Pumps before returning, so the caller can check focus or posted messages straight away.
void Press(UINT vk) {
  plat::testing::KeyPress(vk);
  plat::testing::PumpMessages();
}

TEST(Control, TabAndArrowsWalkTheChainAndTheEndReportsOnlyEscape) {
  Host host;
  ktCPushButton first(&host, 1, BS_PUSHBUTTON), last(&host, 2, BS_PUSHBUTTON);
  ASSERT_TRUE(first.CreateWithText("一", At(10, 10)));
  ASSERT_TRUE(last.CreateWithText("二", At(10, 40)));
  // The chain is linked by hand in both directions: Tab and Down follow next, Up and Shift+Tab
  // follow previous.
  first.next = &last;
  last.previous = &first;
  last.escapeToParent = 1;
  SetFocus(first.handle);
  Press(VK_TAB);
  EXPECT_EQ(GetFocus(), last.handle);
  Press(VK_UP);
  EXPECT_EQ(GetFocus(), first.handle);
  Press(VK_DOWN);
  EXPECT_EQ(GetFocus(), last.handle);
  // Drops anything posted so far, so the empty check below speaks for this Tab alone.
  host.posted.clear();
  // No next control: Tab does nothing and nothing is posted.
  Press(VK_TAB);
  EXPECT_EQ(GetFocus(), last.handle);
  EXPECT_TRUE(host.posted.empty());
  Press(VK_ESCAPE);
  ASSERT_EQ(host.posted.size(), 1u);
  EXPECT_EQ(host.posted[0].message, kMsgControlEscape);
  EXPECT_EQ(host.posted[0].wParam, WPARAM(VK_ESCAPE));
  // Shift+Tab goes back.
  plat::testing::KeyDown(VK_SHIFT);
  // Shift has to stay down until the pump inside Press() has handled Tab; it is released
  // afterwards so that later keys are unshifted.
  Press(VK_TAB);
  plat::testing::KeyUp(VK_SHIFT);
  EXPECT_EQ(GetFocus(), first.handle);
}

TEST(Control, KeysFocusEnterAndHoverReachTheirTargets) {
  Host host;
  ktCCheckBox box(&host, 3, 0);
  ASSERT_TRUE(box.CreateWithText("補給", At(10, 10)));
  // The constructor was given style 0, so the class supplies the type bits itself. An auto check
  // box toggles on a click, which the BST_CHECKED test below depends on.
  EXPECT_EQ(GetWindowLongA(box.handle, GWL_STYLE) & BS_TYPEMASK, BS_AUTOCHECKBOX);
  box.keysToParent = 1;
  box.focusToParent = 1;
  box.enterClicks = 1;
  box.focusOnHover = 1;
  RECT r;
  GetWindowRect(box.handle, &r);
  // MouseMove takes screen coordinates, hence GetWindowRect; 5 pixels in from the corner is inside
  // the box. The focus gained by hovering accounts for the first posted message.
  plat::testing::MouseMove(r.left + 5, r.top + 5);
  plat::testing::PumpMessages();
  EXPECT_EQ(GetFocus(), box.handle);
  Press('A');
  // Two keys go in but one key message comes out: Return is spent on the click that checks the
  // box.
  Press(VK_RETURN);
  EXPECT_EQ(SendMessageA(box.handle, BM_GETCHECK, 0, 0), BST_CHECKED);
  std::vector<UINT> kinds;
  for (const ktCMessage& m : host.posted) kinds.push_back(m.message);
  EXPECT_EQ(kinds, (std::vector<UINT>{kMsgControlFocusGained, kMsgControlKey}));
  // lParam carries the address of the control object, which tells the parent who sent the message.
  EXPECT_EQ(host.posted[0].lParam, reinterpret_cast<LPARAM>(&box));
}

TEST(Control, NumberEditIgnoresLettersButTakesBackspaceAndMinus) {
  Host host;
  ktCNumberEdit edit(&host, 4, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP);
  ASSERT_TRUE(edit.CreateAt(At(10, 10)));
  SetFocus(edit.handle);
  // The letter is dropped, leaving "12.5"; Backspace makes it "12."; then the minus is taken and
  // the wide character refused, giving "12.-". Characters are filtered one by one, so a minus at
  // the end is accepted.
  plat::testing::TypeText("12a.5");
  plat::testing::PumpMessages();
  Press(VK_BACK);
  plat::testing::TypeText("-全");
  plat::testing::PumpMessages();
  char buf[32] = {};
  GetWindowTextA(edit.handle, buf, sizeof buf);
  EXPECT_STREQ(buf, "12.-");
}

TEST(Control, RejectedCharactersCompareWholeDoubleByteCharacters) {
  Host host;
  ktCEditBox edit(&host, 4, ES_AUTOHSCROLL);
  ASSERT_TRUE(edit.CreateAt(At(10, 10)));
  // The list mixes a double-byte and a single-byte character. Matching byte by byte could damage a
  // neighbour such as 歩, which must survive whole.
  edit.SetRejectChars("戦x");
  SetFocus(edit.handle);
  plat::testing::TypeText("歩戦xy");
  plat::testing::PumpMessages();
  char buf[32] = {};
  GetWindowTextA(edit.handle, buf, sizeof buf);
  EXPECT_STREQ(buf, "歩y");
}

// A 10 x 10 picture strip of three colours side by side: normal, pushed, disabled.
std::string StripFile() {
  // At 24 bits, 30 pixels take 90 bytes, padded to a 92-byte row. Repeated calls in one process
  // rewrite the same file with the same content.
  bmp_test::Picture pic;
  pic.bits = 24;
  pic.width = 30;
  pic.height = 10;
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 30; ++x) pic.pixels.push_back(x < 10 ? 0xFF0000u : x < 20 ? 0x00FF00u : 0x0000FFu);
  return bmp_test::WriteTemp("strip", bmp_test::Build(pic));
}

uint32_t PixelOf(HWND hwnd, int x, int y) {
  // DesktopPixels() covers the whole desktop, so the client point is converted to screen
  // coordinates first. Pixels read as 0xRRGGBB.
  POINT p{x, y};
  ClientToScreen(hwnd, &p);
  return plat::testing::DesktopPixels().Row(p.y)[p.x];
}

TEST(Control, PictureButtonDrawsThePushedPictureWhenLatched) {
  Host host;
  ktCButton button(&host, 5, BS_OWNERDRAW);
  ASSERT_TRUE(button.CreateAt(At(10, 10, 10, 10)));
  // Right and bottom edges are exclusive, so the three rectangles meet without overlapping. The
  // temporary path string lives until the call ends, which keeps c_str() valid.
  button.SetBitmaps(StripFile().c_str(), RECT{0, 0, 10, 10}, RECT{10, 0, 20, 10}, RECT{20, 0, 30, 10});
  EXPECT_EQ(button.pictureRect.right, 10);
  InvalidateRect(button.handle, nullptr, TRUE);
  plat::testing::PumpMessages();
  EXPECT_EQ(PixelOf(button.handle, 5, 5), 0xFF0000u);
  // Setting the field repaints nothing by itself, so the button is invalidated before the pump.
  button.latched = 1;
  InvalidateRect(button.handle, nullptr, TRUE);
  plat::testing::PumpMessages();
  EXPECT_EQ(PixelOf(button.handle, 5, 5), 0x00FF00u);
  button.latched = 0;
  // No InvalidateRect here: the change of enabled state is expected to bring the repaint.
  EnableWindow(button.handle, FALSE);
  plat::testing::PumpMessages();
  EXPECT_EQ(PixelOf(button.handle, 5, 5), 0x0000FFu);
  // The window is still disabled, yet the normal picture is expected again.
  button.ignoreDisabled = 1;
  InvalidateRect(button.handle, nullptr, TRUE);
  plat::testing::PumpMessages();
  EXPECT_EQ(PixelOf(button.handle, 5, 5), 0xFF0000u);
}

TEST(Control, PictureLoadingErrorsKeepWhatTheButtonHad) {
  // Forgets earlier boxes, so the one found at the end comes from the failed load.
  plat::testing::ClearMessageBoxCalls();
  Host host;
  ktCButton button(&host, 5, BS_OWNERDRAW);
  ASSERT_TRUE(button.CreateAt(At(10, 10, 10, 10)));
  button.SetBitmaps(StripFile().c_str(), RECT{0, 0, 10, 10}, RECT{10, 0, 20, 10}, RECT{20, 0, 30, 10});
  ktCBitmap* before = button.normalPicture;
  button.SetBitmaps("/nonexistent/strip.bmp", RECT{0, 0, 10, 10}, RECT{10, 0, 20, 10}, RECT{20, 0, 30, 10});
  EXPECT_EQ(button.normalPicture, before);
  EXPECT_FALSE(plat::testing::MessageBoxCalls().empty());
}

TEST(Control, ListViewSetCellOnRowZeroInsertsAnotherRow) {
  // Registers the list view class, which must exist before CreateAt().
  InitCommonControls();
  Host host;
  ktCListView view(&host, 6);
  view.style = WS_CHILD | WS_VISIBLE | LVS_REPORT;
  ASSERT_TRUE(view.CreateAt(At(10, 10, 300, 200)));
  view.InsertColumn(0, "名前", 100);
  view.InsertColumn(1, nullptr, 60);
  // Column 0 inserts a row, other columns fill an existing one. The third call therefore pushes
  // the first row down to index 1, leaving parameters 22 and 11.
  view.SetCell(0, 0, "歩兵", 11);
  view.SetCell(0, 1, "3", 0);
  view.SetCell(0, 0, "戦車", 22);
  EXPECT_EQ(SendMessageA(view.handle, LVM_GETITEMCOUNT, 0, 0), 2);
  EXPECT_EQ(view.GetItemParam(0), 22);
  EXPECT_EQ(view.GetItemParam(1), 11);
  char buf[16] = {};
  LVITEMA item{};
  item.iSubItem = 1;
  item.pszText = buf;
  item.cchTextMax = sizeof buf;
  // wParam is the row and iSubItem the column: the "3" has moved to row 1 along with its row.
  SendMessageA(view.handle, LVM_GETITEMTEXTA, 1, reinterpret_cast<LPARAM>(&item));
  EXPECT_STREQ(buf, "3");
  HWND header = view.FindHeader();
  ASSERT_TRUE(header);
  HFONT font = CreateFontA(-14, 0, 0, 0, FW_BOLD, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, "ＭＳ ゴシック");
  view.SetHeaderFont(font);
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(header, WM_GETFONT, 0, 0)), font);
  // The header still uses the font, so the window goes before the font is deleted.
  DestroyWindow(view.handle);
  DeleteObject(font);
}

}  // namespace

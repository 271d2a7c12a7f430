// The viewer's main window and its book window, made as the start makes
// them, on a program folder of the test's own.
#include "weaponbook/book_window.h"

#include <thread>

#include "game/controls/image_button.h"
#include "game/state/game.h"
#include "game/state/master/weapon.h"
#include "game/windows/weapon_text_scroller.h"
#include "tests/weaponbook/viewer_fixture.h"
#include "weaponbook/about_dialog.h"
#include "weaponbook/main_window.h"
#include "weaponbook/viewer_constants.h"

namespace {

using namespace nrxwb;

class BookWindowTest : public ViewerWindowTest {
 protected:
  NRXWBCBookWindow* Book() const { return main_->BookWindow(); }
  HWND BookHandle() const { return Book()->GetHandle(); }
  bool Visible(int id) const { return IsWindowVisible(GetDlgItem(BookHandle(), id)) != 0; }
  bool Latched(int id) const {
    auto* button = dynamic_cast<NRXCImageButton*>(ktCWindow::FromHandle(GetDlgItem(BookHandle(), id)));
    return button && button->latched;
  }
  void Command(int id) {
    SendMessageA(BookHandle(), WM_COMMAND, static_cast<WPARAM>(id), 0);
    plat::testing::PumpMessages();
  }
  // Lines "line 1" … "line n", the last one without a line feed when asked.
  static std::string Lines(int n, bool lastFeed) {
    std::string text;
    for (int i = 1; i <= n; ++i) text += "\x8D\x73 " + std::to_string(i) + (i < n || lastFeed ? "\r\n" : "");
    return text;
  }

};

// The client area is 720 × 608, centred in the work area, under menu 101;
// the book window fills it; the screen saver is off while the window lives
// and as before afterwards.
TEST_F(BookWindowTest, MainWindowPlacesThePageAndKeepsTheScreenSaverOff) {
  SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, TRUE, nullptr, 0);
  Open();
  BOOL active = TRUE;
  SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, &active, 0);
  EXPECT_FALSE(active);
  HWND main = main_->GetHandle();
  RECT client{}, frame{}, area{};
  GetClientRect(main, &client);
  GetWindowRect(main, &frame);
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
  EXPECT_EQ(client.right, kClientWidth);
  EXPECT_EQ(client.bottom, kClientHeight);
  EXPECT_EQ(frame.left, (area.right - area.left - (frame.right - frame.left)) / 2);
  EXPECT_EQ(frame.top, (area.bottom - area.top - (frame.bottom - frame.top)) / 2);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrA(main, GWL_STYLE)) & 0xFFFF0000u, 0x86C80000u | WS_VISIBLE);
  char title[64] = {};
  GetWindowTextA(main, title, sizeof title);
  EXPECT_STREQ(title, "Varnholt2005 兵器図鑑");
  HMENU bar = GetMenu(main);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(GetMenuItemID(GetSubMenu(bar, 0), 0), static_cast<UINT>(kCmdSelectWeapon));
  EXPECT_EQ(GetMenuItemID(GetSubMenu(bar, 1), 0), static_cast<UINT>(kCmdAbout));
  RECT book{};
  GetWindowRect(BookHandle(), &book);
  MapWindowPoints(nullptr, main, reinterpret_cast<POINT*>(&book), 2);
  EXPECT_EQ(book.left, 0);
  EXPECT_EQ(book.top, 0);
  EXPECT_EQ(book.right, kClientWidth);
  EXPECT_EQ(book.bottom, kClientHeight);
  EXPECT_TRUE(IsWindowVisible(BookHandle()));
  std::vector<std::string> debug = plat::testing::DebugOutput();
  EXPECT_NE(std::find_if(debug.begin(), debug.end(), [](const std::string& s) { return s.rfind("time = ", 0) == 0; }),
            debug.end());

  SendMessageA(main, WM_COMMAND, kCmdExit, 0);
  plat::testing::PumpMessages();
  EXPECT_FALSE(IsWindow(main));
  main_ = nullptr;
  SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, &active, 0);
  EXPECT_TRUE(active);
}

// Previous and next with one, two and many records: each is shown only
// where there is a record to go to, and stepping stops at the ends.
TEST_F(BookWindowTest, PreviousAndNextFollowTheRecords) {
  struct Case {
    std::vector<int> weapons;
  };
  const Case cases[] = {{{200}}, {{200, 10}}, {{10, 11, 12, 200, 500}}};
  for (const Case& c : cases) {
    Write("weaponbook.dat", BookFile(c.weapons));
    Open();
    const int n = static_cast<int>(c.weapons.size());
    for (int step = 0; step < n + 1; ++step) {
      const int at = Book()->RecordIndex();
      EXPECT_EQ(at, std::min(step, n - 1)) << n;
      EXPECT_EQ(Visible(kPrevious), at > 0) << n << " at " << at;
      EXPECT_EQ(Visible(kNext), at < n - 1) << n << " at " << at;
      Command(kNext);
    }
    for (int step = 0; step < n + 1; ++step) Command(kPrevious);
    EXPECT_EQ(Book()->RecordIndex(), 0);
    EXPECT_FALSE(Visible(kPrevious));
    DestroyWindow(main_->GetHandle());
    plat::testing::PumpMessages();
    main_ = nullptr;
    theApp.SetDataObject(nullptr);
  }
}

// A person's click on 次の兵器 shows the next record's weapon and text.
TEST_F(BookWindowTest, ClickingNextShowsTheNextWeapon) {
  Open();
  HWND next = GetDlgItem(BookHandle(), kNext);
  RECT r{};
  GetWindowRect(next, &r);
  plat::testing::Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  plat::testing::PumpMessages();
  EXPECT_EQ(Book()->RecordIndex(), 1);
  EXPECT_EQ(Book()->Text(), LoadBookText(*data_->RecordWeapon(1)));
  EXPECT_GT(Book()->LineCount(), 0);
}

TEST(WeaponTextLines, CountingWithShiftJis) {
  struct Case {
    std::string text;
    int lines;
  };
  const Case cases[] = {
      {"", 0},
      {"a", 1},
      {"a\r\n", 1},
      {"a\nb", 2},
      {"\n\n", 2},
      {"\x82\xA0\n\x82\xA0", 2},
      {"\x83\x0A", 1},                  // a lead byte takes the byte after it, even a line feed
      {"\x82", 1},                      // a lead byte at the end is a character
      {std::string("a\0\nb\n", 5), 1},  // the text ends at NUL
  };
  for (const Case& c : cases) EXPECT_EQ(CountWeaponTextLines(c.text), c.lines) << c.text;
  EXPECT_EQ(WeaponTextLine("ab\r\ncd", 1), "cd");
  EXPECT_EQ(WeaponTextLine("x\n\x95\x5c\n", 1), "\x95\x5c");
}

// The scroll range follows the description: 25 lines reach positions 0-15
// of ten visible lines; a last line without a line feed outside them is not
// drawn; a missing text hides the scroll bar.
TEST_F(BookWindowTest, DescriptionLinesAndTheirScrollRange) {
  Write("weaponbook.dat", BookFile({10, 11, 12}));
  Write("qpunit/0010.txt", Lines(25, false));
  Write("qpunit/0011.txt", Lines(12, false));
  Remove("qpunit/0012.txt");
  Open();
  NRXCWeaponTextScroller* scroller = Book()->Scroller();
  ASSERT_NE(scroller, nullptr);
  EXPECT_EQ(Book()->LineCount(), 25);
  EXPECT_EQ(scroller->minimum, 0);
  EXPECT_EQ(scroller->maximum, 24);
  EXPECT_EQ(scroller->page, kVisibleLines);
  EXPECT_TRUE(IsWindowVisible(scroller->GetHandle()));
  EXPECT_EQ(Book()->FirstDrawnLine(), 0);
  EXPECT_EQ(Book()->LastDrawnLine(), 9);
  scroller->SetPos(40, true);
  plat::testing::PumpMessages();
  EXPECT_EQ(scroller->position, 15);
  EXPECT_EQ(Book()->FirstDrawnLine(), 15);
  EXPECT_EQ(Book()->LastDrawnLine(), 24);

  Command(kNext);
  EXPECT_EQ(Book()->LineCount(), 12);
  EXPECT_EQ(scroller->position, 0);
  EXPECT_EQ(Book()->LastDrawnLine(), 9);

  Command(kNext);
  EXPECT_EQ(Book()->LineCount(), 0);
  EXPECT_FALSE(IsWindowVisible(scroller->GetHandle()));
}

// Pack buttons: shown for the weapon's packs, its default pack latched; the
// movement page stays chosen across a pack change and is drawn for it.
TEST_F(BookWindowTest, PackButtonsAndTheLowerPage) {
  data_ = LoadData();
  int single = -1, several = -1;
  for (const NRXCWeapon& w : data_->Pages().Master().weapons) {
    if (!w.HasSeveralPacks() && w.HasPack(0) && single < 0) single = w.id;
    if (w.HasPack(1) && w.HasPack(0) && several < 0) several = w.id;
  }
  ASSERT_GE(single, 0);
  ASSERT_GE(several, 0);
  theApp.SetDataObject(nullptr);
  Write("weaponbook.dat", BookFile({single, several}));
  Open();
  EXPECT_TRUE(Visible(kPack0));
  EXPECT_TRUE(Latched(kPack0));
  for (int i = 1; i < 4; ++i) EXPECT_FALSE(Visible(kPack0 + i)) << i;

  Command(kNext);
  const NRXCWeapon* w = data_->RecordWeapon(1);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Visible(kPack0 + i), w->HasPack(i)) << i;
    EXPECT_EQ(Latched(kPack0 + i), i == w->defaultPack) << i;
  }
  auto lowerPage = [&] {
    const auto pixels = plat::testing::BitmapPixels(Book()->PagePicture());
    std::vector<uint32_t> area;
    for (int y = kLowerPage.top; y < kLowerPage.bottom; ++y)
      for (int x = kLowerPage.left; x < kLowerPage.right; ++x) area.push_back(pixels.Row(y)[x]);
    return area;
  };
  const auto abilities = lowerPage();
  Command(kMovePage);
  EXPECT_TRUE(Latched(kMovePage));
  EXPECT_FALSE(Latched(kAbilityPage));
  const auto moves = lowerPage();
  EXPECT_NE(moves, abilities);
  const int other = w->defaultPack == 0 ? 1 : 0;
  Command(kPack0 + other);
  EXPECT_EQ(Book()->Pack(), other);
  EXPECT_EQ(Book()->LowerPage(), 1);
  EXPECT_TRUE(Latched(kPack0 + other));
  EXPECT_NE(lowerPage(), abilities);
  // The lower page persists across records; the pack goes back to the
  // weapon's default.
  Command(kPrevious);
  EXPECT_EQ(Book()->LowerPage(), 1);
  EXPECT_EQ(Book()->Pack(), 0);
}

// The close button asks the main window to close the viewer.
TEST_F(BookWindowTest, CloseButtonEndsTheViewer) {
  Open();
  HWND main = main_->GetHandle();
  Command(kClose);
  plat::testing::PumpMessages();
  EXPECT_FALSE(IsWindow(main));
  main_ = nullptr;
}

// The version box shows the title, the version and the maker's line and
// ends with OK; the model window's device failure is a warning box.
TEST_F(BookWindowTest, VersionBoxAndDeviceWarning) {
  Open();
  std::string title, version;
  std::thread person([&] {
    HWND box = plat::testing::WaitForDialog("ﾊﾞｰｼﾞｮﾝ情報", 10000);
    if (!box) return;
    title = plat::testing::ControlText(box, NRXWBCAboutDialog::kTitleId);
    version = plat::testing::ControlText(box, NRXWBCAboutDialog::kVersionId);
    plat::testing::ClickControl(box, NRXWBCAboutDialog::kOkId);
  });
  SendMessageA(main_->GetHandle(), WM_COMMAND, kCmdAbout, 0);
  person.join();
  EXPECT_EQ(title, "Varnholt2005 兵器図鑑");
  EXPECT_EQ(version, "Version 1.00");

  plat::testing::ClearMessageBoxCalls();
  SendMessageA(main_->GetHandle(), kMsgDeviceFailed, 0, 0);
  const auto boxes = plat::testing::MessageBoxCalls();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "デバイスの作成に失敗しました。");
  EXPECT_EQ(boxes[0].owner, main_->GetHandle());
}

}  // namespace

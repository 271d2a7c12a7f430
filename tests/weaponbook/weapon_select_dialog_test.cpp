// The weapon selection dialog on the viewer's real main window: opening it
// once, its filter and sort orders, the row snap, choosing a weapon by a
// double click and closing by a right click.
#include "weaponbook/weapon_select_dialog.h"

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "game/controls/image_button.h"
#include "game/state/master/weapon.h"
#include "game/state/master/weapon_queries.h"
#include "tests/weaponbook/viewer_fixture.h"
#include "weaponbook/book_window.h"
#include "weaponbook/main_window.h"
#include "weaponbook/track_bar.h"
#include "weaponbook/viewer_constants.h"

namespace {

using namespace nrxwb;

TEST(SelectionSortBy, KeepsTheGamesTieOrder) {
  struct Case {
    std::vector<int> in, out;
  };
  // Keys are the tens; the units tell equal entries apart.
  const Case cases[] = {
      {{}, {}},
      {{5}, {5}},
      {{31, 12, 23}, {12, 23, 31}},
      {{11, 12}, {12, 11}},          // equal: the later comes first
      {{21, 11, 22, 12, 13}, {13, 12, 11, 21, 22}},  // worked by hand: swaps move 21 behind 22
  };
  for (const Case& c : cases) {
    std::vector<int> v = c.in;
    SelectionSortBy(v, [](int a, int b) { return a / 10 < b / 10; });
    EXPECT_EQ(v, c.out);
  }
}

class SelectDialogTest : public ViewerWindowTest {
 protected:
  NRXWBCWeaponSelectDialog* OpenDialog() {
    SendMessageA(main_->GetHandle(), WM_COMMAND, kCmdSelectWeapon, 0);
    plat::testing::PumpMessages();
    return main_->SelectionDialog();
  }
  HWND Item(int id) const { return GetDlgItem(main_->SelectionDialog()->GetHandle(), id); }
  void ChooseType(int index) {
    SendMessageA(Item(kSelectTypes), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageA(main_->SelectionDialog()->GetHandle(), WM_COMMAND,
                 MAKEWPARAM(kSelectTypes, CBN_SELCHANGE), reinterpret_cast<LPARAM>(Item(kSelectTypes)));
    plat::testing::PumpMessages();
  }
  int TypeIndexOf(int type) const {
    const int n = static_cast<int>(SendMessageA(Item(kSelectTypes), CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i)
      if (SendMessageA(Item(kSelectTypes), CB_GETITEMDATA, static_cast<WPARAM>(i), 0) == type + 1) return i;
    return -1;
  }
  void Header(int id) {
    SendMessageA(main_->SelectionDialog()->GetHandle(), WM_COMMAND, static_cast<WPARAM>(id),
                 reinterpret_cast<LPARAM>(Item(id)));
    plat::testing::PumpMessages();
  }
  const NRXCWeapon& W(int record) const { return *data_->RecordWeapon(record); }
  std::string Name(int record) const { return std::string(W(record).name, strnlen(W(record).name, 34)); }
  bool Latched(int id) const {
    auto* b = dynamic_cast<NRXCImageButton*>(ktCWindow::FromHandle(Item(id)));
    return b && b->latched;
  }
  // The point of row `slot` of the list on the desktop.
  POINT Row(int slot) const {
    POINT p{150, kListRowHeight * slot + kListRowHeight / 2};
    ClientToScreen(Item(kSelectList), &p);
    return p;
  }

};

TEST_F(SelectDialogTest, OpensOnceCentredOnTheBook) {
  Open();
  NRXWBCWeaponSelectDialog* dialog = OpenDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(OpenDialog(), dialog);
  int windows = 0;
  for (HWND w = FindWindowA(nullptr, "兵器選択"); w; w = FindWindowExA(nullptr, w, nullptr, "兵器選択")) ++windows;
  EXPECT_EQ(windows, 1);
  HWND d = dialog->GetHandle();
  EXPECT_TRUE(IsWindowVisible(d));
  EXPECT_EQ(GetWindowLongPtrA(d, GWL_STYLE) & WS_SYSMENU, 0);
  const int bar = GetSystemMetrics(SM_CXVSCROLL);
  RECT client{}, frame{}, owner{};
  GetClientRect(d, &client);
  GetWindowRect(d, &frame);
  EXPECT_EQ(client.right, kListWidth + bar);
  EXPECT_EQ(client.bottom, kSelectClientHeight);
  POINT corner{(kClientWidth - bar - dialog->FrameWidth() - kListWidth) / 2,
               (kClientHeight - dialog->FrameHeight() - kSelectClientHeight) / 2};
  ClientToScreen(main_->GetHandle(), &corner);
  EXPECT_EQ(frame.left, corner.x);
  EXPECT_EQ(frame.top, corner.y);
  (void)owner;
  const struct {
    int id, x, y, w, h;
  } places[] = {{kSelectTypes, 0, 0, 112, -1}, {kSortByType, 0, 24, 120, 24}, {kSortByName, 120, 24, 200, 24},
                {kSelectList, 0, 48, kListWidth + bar, 252}};
  for (const auto& p : places) {
    RECT r{};
    GetWindowRect(Item(p.id), &r);
    MapWindowPoints(nullptr, d, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left, p.x) << p.id;
    EXPECT_EQ(r.top, p.y) << p.id;
    EXPECT_EQ(r.right - r.left, p.w) << p.id;
    if (p.h > 0) {
      EXPECT_EQ(r.bottom - r.top, p.h) << p.id;
    }
  }
  // Every record, in file order, with the type header latched.
  ASSERT_EQ(static_cast<int>(dialog->ShownRecords().size()), data_->RecordCount());
  for (int i = 0; i < data_->RecordCount(); ++i) EXPECT_EQ(dialog->ShownRecords()[static_cast<std::size_t>(i)], i);
  EXPECT_EQ(SendMessageA(Item(kSelectList), LB_GETCOUNT, 0, 0), data_->RecordCount());
  EXPECT_TRUE(Latched(kSortByType));
  EXPECT_FALSE(Latched(kSortByName));
  EXPECT_EQ(dialog->ChosenRecord(), -1);
  if (const char* keep = std::getenv("WG_BOOK_PICTURES_OUT"))
    plat::testing::SaveDesktopPng(std::string(keep) + "/select_dialog_test.png");
}

TEST_F(SelectDialogTest, TheFilterListsTypesPresentOnceInTypeOrder) {
  Open();
  OpenDialog();
  std::set<int> present;
  for (int r = 0; r < data_->RecordCount(); ++r) present.insert(W(r).weaponType);
  HWND types = Item(kSelectTypes);
  const int n = static_cast<int>(SendMessageA(types, CB_GETCOUNT, 0, 0));
  ASSERT_EQ(n, static_cast<int>(present.size()) + 1);
  char text[64] = {};
  SendMessageA(types, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, "全兵器タイプ");
  EXPECT_EQ(SendMessageA(types, CB_GETITEMDATA, 0, 0), 0);
  EXPECT_EQ(SendMessageA(types, CB_GETCURSEL, 0, 0), 0);
  int i = 1;
  for (int t : present) {
    EXPECT_EQ(SendMessageA(types, CB_GETITEMDATA, static_cast<WPARAM>(i), 0), t + 1);
    SendMessageA(types, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, WeaponTypeName(t));
    ++i;
  }
  // Each type lists exactly its records; the list box holds one row each.
  for (int t : present) {
    ChooseType(TypeIndexOf(t));
    const std::vector<int>& shown = main_->SelectionDialog()->ShownRecords();
    int expected = 0;
    for (int r = 0; r < data_->RecordCount(); ++r) expected += W(r).weaponType == t ? 1 : 0;
    EXPECT_EQ(static_cast<int>(shown.size()), expected) << t;
    for (int r : shown) EXPECT_EQ(W(r).weaponType, t);
    EXPECT_EQ(SendMessageA(Item(kSelectList), LB_GETCOUNT, 0, 0), expected);
    EXPECT_EQ(main_->SelectionDialog()->ChosenRecord(), -1);
  }
  ChooseType(0);
  EXPECT_EQ(static_cast<int>(main_->SelectionDialog()->ShownRecords().size()), data_->RecordCount());
}

TEST_F(SelectDialogTest, SortingByNameAndTypeBothWaysSurvivesTheFilter) {
  Open();
  NRXWBCWeaponSelectDialog* dialog = OpenDialog();
  auto byName = [&](const std::vector<int>& v, bool reversed) {
    for (std::size_t i = 1; i < v.size(); ++i) {
      const int c = lstrcmpA(Name(v[i - 1]).c_str(), Name(v[i]).c_str());
      if (reversed ? c < 0 : c > 0) return false;
    }
    return true;
  };
  auto byType = [&](const std::vector<int>& v) {
    for (std::size_t i = 1; i < v.size(); ++i) {
      const NRXCWeapon &a = W(v[i - 1]), &b = W(v[i]);
      if (a.weaponType > b.weaponType || (a.weaponType == b.weaponType && a.listNumber > b.listNumber)) return false;
    }
    return true;
  };
  Header(kSortByName);
  EXPECT_TRUE(Latched(kSortByName));
  EXPECT_FALSE(Latched(kSortByType));
  EXPECT_FALSE(dialog->Reversed());
  EXPECT_TRUE(byName(dialog->ShownRecords(), false));
  const std::vector<int> ascending = dialog->ShownRecords();
  Header(kSortByName);
  EXPECT_TRUE(dialog->Reversed());
  EXPECT_EQ(dialog->ShownRecords(), std::vector<int>(ascending.rbegin(), ascending.rend()));
  // A new filter keeps the reversed name order.
  const int type = W(0).weaponType;
  ChooseType(TypeIndexOf(type));
  EXPECT_TRUE(dialog->Reversed());
  EXPECT_TRUE(byName(dialog->ShownRecords(), true));
  ChooseType(0);
  EXPECT_EQ(dialog->ShownRecords(), std::vector<int>(ascending.rbegin(), ascending.rend()));
  // The type header: type order, weapon.dat order within a type.
  Header(kSortByType);
  EXPECT_TRUE(Latched(kSortByType));
  EXPECT_FALSE(Latched(kSortByName));
  EXPECT_FALSE(dialog->Reversed());
  EXPECT_TRUE(byType(dialog->ShownRecords()));
  EXPECT_EQ(static_cast<int>(dialog->ShownRecords().size()), data_->RecordCount());
}

// Two weapons of one name: after a name sort the one later before the sort
// comes first.
TEST_F(SelectDialogTest, EqualNamesComeOutLaterFirst) {
  Write("weaponbook.dat", BookFile({10, 11, 12}));
  Open();
  // Records 0 and 2 take the name of record 1.
  auto* weapon0 = const_cast<NRXCWeapon*>(data_->RecordWeapon(0));
  auto* weapon2 = const_cast<NRXCWeapon*>(data_->RecordWeapon(2));
  std::memcpy(weapon0->name, "\x82\x60\x82\x60", 5);
  std::memcpy(weapon2->name, "\x82\x60\x82\x60", 5);
  NRXWBCWeaponSelectDialog* dialog = OpenDialog();
  Header(kSortByName);
  const std::vector<int>& shown = dialog->ShownRecords();
  ASSERT_EQ(shown.size(), 3u);
  // Record 1's name sorts before or after the pair; within the pair 2 is first.
  const auto at0 = std::find(shown.begin(), shown.end(), 0), at2 = std::find(shown.begin(), shown.end(), 2);
  EXPECT_LT(at2, at0);
  EXPECT_EQ(at0 - at2, 1);
}

TEST_F(SelectDialogTest, SizingSnapsToWholeRowsAndKeepsTheWidth) {
  Open();
  NRXWBCWeaponSelectDialog* dialog = OpenDialog();
  HWND d = dialog->GetHandle();
  const int fh = dialog->FrameHeight();
  const struct {
    WPARAM edge;
    int top, bottom, wantTop, wantBottom;
  } cases[] = {
      {WMSZ_BOTTOM, 100, 100 + fh + 48 + 18 * 5 + 17, 100, 100 + fh + 48 + 18 * 5},
      {WMSZ_BOTTOMRIGHT, 100, 100 + fh + 48 + 18 * 3, 100, 100 + fh + 48 + 18 * 3},
      {WMSZ_TOP, 40, 400, 400 - (fh + 48 + 18 * ((360 - fh - 48) / 18)), 400},
      {WMSZ_TOPLEFT, 390, 400, 400 - fh - 48, 400},
      {WMSZ_BOTTOM, 100, 110, 100, 100 + fh + 48},
  };
  for (const auto& c : cases) {
    RECT r{10, c.top, 300, c.bottom};
    const LRESULT handled = SendMessageA(d, WM_SIZING, c.edge, reinterpret_cast<LPARAM>(&r));
    EXPECT_TRUE(handled);
    EXPECT_EQ(r.top, c.wantTop) << c.edge << " " << c.bottom;
    EXPECT_EQ(r.bottom, c.wantBottom) << c.edge << " " << c.bottom;
  }
  MINMAXINFO info{};
  SendMessageA(d, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  const int w = kListWidth + GetSystemMetrics(SM_CXVSCROLL) + dialog->FrameWidth();
  EXPECT_EQ(info.ptMinTrackSize.x, w);
  EXPECT_EQ(info.ptMaxTrackSize.x, w);
  EXPECT_EQ(info.ptMaxSize.x, w);
  EXPECT_EQ(info.ptMinTrackSize.y, 48 + fh);
  // A real resize: the list follows the client height.
  RECT frame{};
  GetWindowRect(d, &frame);
  SetWindowPos(d, nullptr, 0, 0, frame.right - frame.left, fh + 48 + 18 * 8, SWP_NOMOVE | SWP_NOZORDER);
  plat::testing::PumpMessages();
  RECT list{};
  GetWindowRect(Item(kSelectList), &list);
  EXPECT_EQ(list.bottom - list.top, 18 * 8);
}

// A double click shows the weapon and leaves the dialog open; with few
// weapons the rest of the list shows the list picture's colour; a right
// click anywhere closes it.
TEST_F(SelectDialogTest, DoubleClickShowsTheWeaponAndARightClickCloses) {
  Open();
  NRXWBCWeaponSelectDialog* dialog = OpenDialog();
  const int type = W(data_->RecordCount() - 1).weaponType;
  ChooseType(TypeIndexOf(type));
  const std::vector<int> shown = dialog->ShownRecords();
  ASSERT_GE(shown.size(), 1u);
  const int slot = static_cast<int>(shown.size()) - 1;
  const POINT p = Row(slot);
  ASSERT_EQ(WindowFromPoint(p), Item(kSelectList));
  plat::testing::RunClock(1000);
  plat::testing::Click(p.x, p.y);
  plat::testing::PumpMessages();
  EXPECT_EQ(SendMessageA(Item(kSelectList), LB_GETCURSEL, 0, 0), slot);
  EXPECT_EQ(dialog->ChosenRecord(), shown[static_cast<std::size_t>(slot)]);
  EXPECT_EQ(main_->BookWindow()->RecordIndex(), 0);  // one click only selects
  plat::testing::Click(p.x, p.y);
  plat::testing::PumpMessages();
  EXPECT_EQ(main_->BookWindow()->RecordIndex(), shown[static_cast<std::size_t>(slot)]);
  EXPECT_EQ(main_->SelectionDialog(), dialog);
  EXPECT_TRUE(IsWindowVisible(dialog->GetHandle()));

  // Below the last row: the list brush's colour, taken from the picture.
  if (shown.size() < 13) {
    const plat::Surface list = plat::testing::WindowPixels(Item(kSelectList));
    const int y = kListRowHeight * static_cast<int>(shown.size()) + 4;
    std::string path;
    NRXWBCBookData::MakePath(path, "list_weap.bmp", kPathBitmap);
    ktCBitmap picture;
    picture.LoadFile(path.c_str(), 0);
    const plat::Surface sheet = plat::testing::BitmapPixels(picture.Handle());
    picture.Delete();
    EXPECT_EQ(list.Row(y)[40] & 0xFFFFFFu, sheet.Row(kListBrushPixel.y)[kListBrushPixel.x] & 0xFFFFFFu);
  }

  // A right click on a child closes the dialog through the main window.
  const POINT onList = Row(0);
  plat::testing::RunClock(1000);
  plat::testing::Click(onList.x, onList.y, 1);
  plat::testing::PumpMessages();
  EXPECT_EQ(main_->SelectionDialog(), nullptr);
  EXPECT_EQ(FindWindowA(nullptr, "兵器選択"), nullptr);
  // And it opens again.
  ASSERT_NE(OpenDialog(), nullptr);
  SendMessageA(main_->SelectionDialog()->GetHandle(), WM_CLOSE, 0, 0);
  plat::testing::PumpMessages();
  EXPECT_EQ(main_->SelectionDialog(), nullptr);
}

// Escape (IDCANCEL from the dialog manager) ends the dialog the way its
// close box does, so the main window never keeps a dialog that is gone.
TEST_F(SelectDialogTest, EscapeClosesThroughTheMainWindow) {
  Open();
  NRXWBCWeaponSelectDialog* dialog = OpenDialog();
  HWND d = dialog->GetHandle();
  SendMessageA(d, WM_COMMAND, IDOK, 0);
  plat::testing::PumpMessages();
  EXPECT_TRUE(IsWindow(d));
  SendMessageA(d, WM_COMMAND, IDCANCEL, 0);
  plat::testing::PumpMessages();
  EXPECT_FALSE(IsWindow(d));
  EXPECT_EQ(main_->SelectionDialog(), nullptr);
  EXPECT_NE(OpenDialog(), nullptr);
}

TEST_F(SelectDialogTest, ClosingTheViewerEndsTheDialogFirst) {
  Open();
  HWND d = OpenDialog()->GetHandle();
  EXPECT_EQ(theApp.ModelessDialogs().size(), 1u);
  SendMessageA(main_->GetHandle(), WM_CLOSE, 0, 0);
  plat::testing::PumpMessages();
  EXPECT_FALSE(IsWindow(d));
  EXPECT_TRUE(theApp.ModelessDialogs().empty());
  main_ = nullptr;
}

// The book window's trackbar: its place and range, shown beside the model;
// its changes set the zoom level, and WM_USER+105 puts the level back on it
// without a notification.
TEST_F(SelectDialogTest, TheBookWindowsTrackbar) {
  Open();
  NRXWBCBookWindow* book = main_->BookWindow();
  NRXWBCTrackBar* bar = book->TrackBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(GetDlgItem(book->GetHandle(), kTrackBar), bar->GetHandle());
  char name[64] = {};
  GetClassNameA(bar->GetHandle(), name, sizeof name);
  EXPECT_STREQ(name, "KTCSCROLL_CONTROL");
  RECT r{};
  GetWindowRect(bar->GetHandle(), &r);
  MapWindowPoints(nullptr, book->GetHandle(), reinterpret_cast<POINT*>(&r), 2);
  EXPECT_EQ(r.left, 376);
  EXPECT_EQ(r.top, 54);
  EXPECT_EQ(r.right - r.left, 60);
  EXPECT_EQ(r.bottom - r.top, 24);
  EXPECT_EQ(bar->Minimum(), 0);
  EXPECT_EQ(bar->Maximum(), 10);
  EXPECT_EQ(bar->Position(), 0);
  EXPECT_TRUE(IsWindowVisible(bar->GetHandle()));
  bar->SetPos(7, true);
  plat::testing::PumpMessages();
  EXPECT_EQ(book->ZoomLevel(), 7);
  bar->SetPos(2, false);
  SendMessageA(book->GetHandle(), kMsgSetZoomFromModel, 0, 0);
  EXPECT_EQ(bar->Position(), 7);
  EXPECT_EQ(bar->ThumbLeft(), 7 * 61 / 11);
  // Shown for a look: it draws over the page behind it.
  ShowWindow(bar->GetHandle(), SW_SHOW);
  UpdateWindow(book->GetHandle());
  plat::testing::PumpMessages();
  if (const char* keep = std::getenv("WG_BOOK_PICTURES_OUT"))
    plat::testing::SaveWindowPng(main_->GetHandle(), std::string(keep) + "/book_with_trackbar.png");
}

}  // namespace

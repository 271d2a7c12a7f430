/*
 * Exercises combo boxes through the mouse, the keyboard and direct messages, and checks the
 * selection, the shown text and the order of notifications to the parent. Most tests start from
 * the same four items and then open the list, which is a separate window that has to be looked up
 * before it can be clicked. The current selection and the highlight in the open list are different
 * things, and several tests depend on when one becomes the other. Where exact codes matter,
 * earlier notices are cleared first.
 */
#include <gtest/gtest.h>

#include "tests/platform/controls/control_fixture.h"

using namespace ctltest;

namespace {

// Makes a combo box with id 7, four items and no selection. The items keep this order only without
// a sorting style, and the tests rely on their indexes 0 to 3. A separate parent can be given, and
// that window then receives the notifications instead of p.
HWND MakeCombo(Parent* p, DWORD style, HWND parent = nullptr) {
  HWND cb = Control("ComboBox", "", style | WS_VSCROLL, RECT{10, 10, 160, 200}, parent ? parent : p->hwnd, 7);
  for (const char* t : {"歩兵", "戦車", "自走砲", "戦闘機"}) SendMessageA(cb, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
  plat::testing::PumpMessages();
  return cb;
}

// The list is looked up by class because it is not inside the field's own rectangle. It still
// exists as a hidden window after closing, so tests check its visibility and not only its handle.
HWND DroppedList() { return plat::testing::FindWindowByClass("ComboLBox"); }

// Gives the vertical middle of an item's row in the list's client coordinates, so a row from 32 to
// 48 gives 40. The item has to be scrolled into view for a click there to reach it.
int ItemY(HWND list, int index) {
  RECT r{};
  SendMessageA(list, LB_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&r));
  return (r.top + r.bottom) / 2;
}

TEST(ComboBox, DropDownListPickedWithTheMouseSendsSelChangeThenCloseUp) {
  Parent p;
  MakeParent(&p);
  HWND cb = MakeCombo(&p, CBS_DROPDOWNLIST);
  SendMessageA(cb, CB_SETCURSEL, 0, 0);
  RECT wr;
  GetWindowRect(cb, &wr);
  // The height of 190 given at creation includes the room for the dropped list.
  EXPECT_LT(wr.bottom - wr.top, 40);  // the selection field only
  EXPECT_EQ(Text(cb), "歩兵");
  ClickAt(cb, 140, 8);
  ASSERT_TRUE(SendMessageA(cb, CB_GETDROPPEDSTATE, 0, 0));
  HWND list = DroppedList();
  ASSERT_TRUE(list);
  EXPECT_TRUE(IsWindowVisible(list));
  RECT lr;
  GetWindowRect(list, &lr);
  EXPECT_EQ(lr.top, wr.bottom);  // just below the field
  ClickAt(list, 10, ItemY(list, 2));
  EXPECT_FALSE(SendMessageA(cb, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_FALSE(IsWindowVisible(list));
  EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(Text(cb), "自走砲");
  const std::vector<int> codes = p.Codes(7);
  // Only the last two codes are compared in order, because others such as CBN_DROPDOWN come before
  // them.
  const std::vector<int> tail(codes.end() - 2, codes.end());
  EXPECT_EQ(tail, (std::vector<int>{CBN_SELCHANGE, CBN_CLOSEUP}));
  EXPECT_NE(std::find(codes.begin(), codes.end(), CBN_DROPDOWN), codes.end());
}

TEST(ComboBox, AClickOutsideTheDroppedListCancels) {
  Parent p;
  MakeParent(&p);
  HWND cb = MakeCombo(&p, CBS_DROPDOWNLIST);
  SendMessageA(cb, CB_SETCURSEL, 1, 0);
  ClickAt(cb, 140, 8);
  HWND list = DroppedList();
  ASSERT_TRUE(IsWindowVisible(list));
  // Hovering moves the list's highlight but not the choice.
  const POINT hover = At(list, 10, ItemY(list, 3));
  plat::testing::MouseMove(hover.x, hover.y);
  plat::testing::PumpMessages();
  // From here on, only notices caused by the cancelling click are counted.
  p.notices.clear();
  // The point is inside the 400 by 300 parent but away from the combo box and its list. Item 1
  // must stay chosen although item 3 was highlighted.
  ClickAt(p.hwnd, 380, 280);
  EXPECT_FALSE(IsWindowVisible(list));
  EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), 1);
  const std::vector<int> codes = p.Codes(7);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), CBN_SELCHANGE), 0);
  ASSERT_FALSE(codes.empty());
  EXPECT_EQ(codes.back(), CBN_CLOSEUP);
}

TEST(ComboBox, KeysChangeTheSelectionOfTheClosedList) {
  Parent p;
  MakeParent(&p);
  HWND cb = MakeCombo(&p, CBS_DROPDOWNLIST);
  SetFocus(cb);
  // Gaining the focus may itself notify the parent, which would upset the exact comparison below.
  p.notices.clear();
  // Nothing is selected yet, so the first Down chooses item 0 and the second item 1.
  Key(VK_DOWN);
  Key(VK_DOWN);
  EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), 1);
  Key(VK_END);
  EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), 3);
  EXPECT_EQ(p.Codes(7), (std::vector<int>{CBN_SELCHANGE, CBN_SELCHANGE, CBN_SELCHANGE}));
  // F4 opens, Enter takes the highlighted item.
  Key(VK_F4);
  EXPECT_TRUE(SendMessageA(cb, CB_GETDROPPEDSTATE, 0, 0));
  // The open list starts with item 3 highlighted. Up moves that to 2, and Enter makes it the
  // selection.
  Key(VK_UP);
  Key(VK_RETURN);
  EXPECT_FALSE(SendMessageA(cb, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), 2);
}

// In a dialog, Enter and Escape close a dropped list instead of the dialog.
TEST(ComboBox, ADroppedListTakesEnterAndEscapeFromTheDialog) {
  Parent p;
  MakeParent(&p);
  HWND cb = MakeCombo(&p, CBS_DROPDOWNLIST);
  // Asks as a dialog does before it acts on a key: WM_GETDLGCODE with the waiting message
  // attached. DLGC_WANTMESSAGE in the answer means that the control keeps this key.
  auto wants = [cb](UINT vk) {
    MSG key{cb, WM_KEYDOWN, vk, 0, 0, {}};
    return (SendMessageA(cb, WM_GETDLGCODE, vk, reinterpret_cast<LPARAM>(&key)) & DLGC_WANTMESSAGE) != 0;
  };
  EXPECT_FALSE(wants(VK_RETURN));
  EXPECT_FALSE(wants(VK_ESCAPE));
  SendMessageA(cb, CB_SHOWDROPDOWN, TRUE, 0);
  ASSERT_TRUE(SendMessageA(cb, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_TRUE(wants(VK_RETURN));
  EXPECT_TRUE(wants(VK_ESCAPE));
  // Tab stays with the dialog even while the list is open, so moving between controls keeps
  // working.
  EXPECT_FALSE(wants(VK_TAB));
  EXPECT_EQ(SendMessageA(cb, WM_GETDLGCODE, 0, 0) & DLGC_WANTMESSAGE, 0);
}

TEST(ComboBox, MessagesReachTheListAndTheSelection) {
  Parent p;
  MakeParent(&p);
  HWND cb = MakeCombo(&p, CBS_DROPDOWNLIST);
  EXPECT_EQ(SendMessageA(cb, CB_GETCOUNT, 0, 0), 4);
  EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), CB_ERR);
  EXPECT_EQ(SendMessageA(cb, CB_SETITEMDATA, 1, 42), TRUE);
  EXPECT_EQ(SendMessageA(cb, CB_GETITEMDATA, 1, 0), 42);
  EXPECT_EQ(SendMessageA(cb, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>("戦闘機")), 3);
  // A start index of -1 searches from the top. This search matches beginnings, so it stops at 戦車
  // (1) before it gets to 戦闘機 (3), while the exact search above needs the whole text.
  EXPECT_EQ(SendMessageA(cb, CB_SELECTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>("戦")), 1);
  char buf[32];
  // The length is in bytes without the terminator: two characters of two bytes each in CP932 make
  // 4.
  EXPECT_EQ(SendMessageA(cb, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(buf)), 4);
  EXPECT_STREQ(buf, "戦車");
  // An index out of range returns CB_ERR and also clears the selection that CB_SELECTSTRING had
  // made.
  EXPECT_EQ(SendMessageA(cb, CB_SETCURSEL, 9, 0), CB_ERR);
  EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), CB_ERR);
  EXPECT_EQ(SendMessageA(cb, CB_DELETESTRING, 0, 0), 3);
  // An item is selected first so that the reset has a shown text to clear.
  SendMessageA(cb, CB_SETCURSEL, 0, 0);
  SendMessageA(cb, CB_RESETCONTENT, 0, 0);
  EXPECT_EQ(SendMessageA(cb, CB_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(Text(cb), "");
}

TEST(ComboBox, DropDownHasAnEditField) {
  Parent p;
  MakeParent(&p);
  HWND cb = MakeCombo(&p, CBS_DROPDOWN);
  HWND edit = FindWindowExA(cb, nullptr, "Edit", nullptr);
  ASSERT_TRUE(edit);
  SendMessageA(cb, CB_SETCURSEL, 3, 0);
  EXPECT_EQ(Text(edit), "戦闘機");
  ClickAt(edit, 5, 5);
  // The click gives the edit field the focus and End moves the caret behind the text, so the X is
  // appended.
  Key(VK_END);
  p.notices.clear();
  plat::testing::TypeText("X");
  plat::testing::PumpMessages();
  EXPECT_EQ(Text(cb), "戦闘機X");
  const std::vector<int> codes = p.Codes(7);
  EXPECT_NE(std::find(codes.begin(), codes.end(), CBN_EDITCHANGE), codes.end());
}

TEST(ComboBox, WorksAsTheChildOfAListBox) {
  Parent p;
  MakeParent(&p);
  HWND lb = Control("ListBox", "", LBS_NOINTEGRALHEIGHT, RECT{10, 10, 300, 250}, p.hwnd, 3);
  // The combo box notifies the list box here, not p, so the test looks at the control's own state
  // and not at recorded codes.
  HWND cb = MakeCombo(&p, CBS_DROPDOWNLIST, lb);
  ClickAt(cb, 140, 8);
  HWND list = DroppedList();
  ASSERT_TRUE(IsWindowVisible(list));
  ClickAt(list, 10, ItemY(list, 1));
  EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(Text(cb), "戦車");
}

TEST(ComboBox, OwnerDrawnItemsAreMeasuredAndDrawnByTheParent) {
  Parent p;
  std::vector<UINT> drawnStates;
  // The handler has to be in place before the combo box is created, since a fixed-height
  // owner-drawn combo box asks for its item height while it is being made.
  p.extra = [&](HWND, UINT msg, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
    if (msg == WM_MEASUREITEM) {
      reinterpret_cast<MEASUREITEMSTRUCT*>(lp)->itemHeight = 20;
      return TRUE;
    }
    if (msg == WM_DRAWITEM) {
      auto* di = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
      EXPECT_EQ(di->CtlType, UINT(ODT_COMBOBOX));
      EXPECT_EQ(di->CtlID, 7u);
      drawnStates.push_back(di->itemState);
      return TRUE;
    }
    return std::nullopt;
  };
  MakeParent(&p);
  HWND cb = Control("ComboBox", "", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED, RECT{10, 10, 160, 200}, p.hwnd, 7);
  // Without CBS_HASSTRINGS the value is stored as the item's data and is not read as a string
  // pointer, so 22 comes back unchanged below.
  SendMessageA(cb, CB_ADDSTRING, 0, 11);
  SendMessageA(cb, CB_ADDSTRING, 0, 22);
  SendMessageA(cb, CB_SETCURSEL, 1, 0);
  EXPECT_EQ(SendMessageA(cb, CB_GETITEMDATA, 1, 0), 22);
  EXPECT_EQ(SendMessageA(cb, CB_GETITEMHEIGHT, 0, 0), 20);
  ClickAt(cb, 140, 8);
  plat::testing::PumpMessages();
  ASSERT_FALSE(drawnStates.empty());
  EXPECT_TRUE(std::any_of(drawnStates.begin(), drawnStates.end(), [](UINT s) { return (s & 0x1000) == 0; }));
}

}  // namespace

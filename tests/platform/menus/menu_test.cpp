/*
 * Builds menus through the Win32 menu calls and reads them back to pin down what those calls
 * return. Each test creates its own menu and shares nothing with the others, but within a test the
 * order counts, since an insert or delete shifts the positions used later. Items are addressed by
 * position, which looks at one menu only, or by command, which also searches its submenus.
 * Failures are checked through return values: -1 from the count and state calls, false from the
 * editing ones.
 */
#include <gtest/gtest.h>

#include <string>

#include "testing.h"
#include "windows.h"

namespace {

std::string Text(HMENU menu, UINT item, UINT flags = MF_BYPOSITION) {
  // The zeroed buffer makes a lookup that writes nothing come back as an empty string.
  char buf[64] = {};
  GetMenuStringA(menu, item, buf, sizeof buf, flags);
  return buf;
}

TEST(Menus, ItemsAreAppendedInsertedAndFoundByPositionOrCommand) {
  HMENU popup = CreatePopupMenu();
  ASSERT_TRUE(AppendMenuA(popup, MF_STRING, 10, "十"));
  ASSERT_TRUE(AppendMenuA(popup, MF_SEPARATOR, 0, nullptr));
  ASSERT_TRUE(AppendMenuA(popup, MF_STRING | MF_GRAYED, 30, "三十"));
  ASSERT_TRUE(InsertMenuA(popup, 30, MF_BYCOMMAND | MF_STRING, 20, "二十"));  // before item 30
  ASSERT_TRUE(InsertMenuA(popup, 0, MF_BYPOSITION | MF_STRING | MF_CHECKED, 5, "五"));
  HMENU bar = CreateMenu();
  ASSERT_TRUE(AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), "ﾌｧｲﾙ(&F)"));

  // The two inserts leave the row 5, 10, separator, 20, 30, which the positions below count from
  // 0.
  ASSERT_EQ(GetMenuItemCount(popup), 5);
  EXPECT_EQ(GetMenuItemID(popup, 0), 5u);
  EXPECT_EQ(GetMenuItemID(popup, 3), 20u);
  EXPECT_EQ(GetMenuItemID(bar, 0), UINT(-1));  // a popup has no command
  EXPECT_EQ(GetSubMenu(bar, 0), popup);
  EXPECT_EQ(GetSubMenu(popup, 0), nullptr);
  // MF_STRING is 0, so a plain item that is neither checked nor greyed has an empty state.
  EXPECT_EQ(GetMenuState(popup, 1, MF_BYPOSITION), UINT(MF_STRING));
  EXPECT_EQ(GetMenuState(popup, 2, MF_BYPOSITION), UINT(MF_SEPARATOR));
  // By command the search goes into the submenus of the bar.
  EXPECT_EQ(GetMenuState(bar, 30, MF_BYCOMMAND), UINT(MF_GRAYED));
  EXPECT_EQ(GetMenuState(bar, 5, MF_BYCOMMAND), UINT(MF_CHECKED));
  // For a popup the high byte holds the submenu's item count and the low byte its flags: five
  // items give 0x510.
  EXPECT_EQ(GetMenuState(bar, 0, MF_BYPOSITION), (5u << 8) | MF_POPUP);
  EXPECT_EQ(GetMenuState(bar, 99, MF_BYCOMMAND), UINT(-1));
  EXPECT_EQ(Text(bar, 20, MF_BYCOMMAND), "二十");
  EXPECT_EQ(Text(bar, 0), "ﾌｧｲﾙ(&F)");
  EXPECT_EQ(GetMenuItemCount(reinterpret_cast<HMENU>(0x1234)), -1);
  ASSERT_TRUE(DestroyMenu(bar));
  EXPECT_FALSE(IsMenu(popup));  // destroyed with its bar
}

TEST(Menus, EnableAndCheckReturnThePreviousState) {
  HMENU m = CreatePopupMenu();
  AppendMenuA(m, MF_STRING, 1, "a");
  EXPECT_EQ(EnableMenuItem(m, 1, MF_BYCOMMAND | MF_GRAYED), MF_ENABLED);
  EXPECT_EQ(EnableMenuItem(m, 1, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
  EXPECT_EQ(EnableMenuItem(m, 7, MF_BYCOMMAND | MF_ENABLED), -1);
  EXPECT_EQ(CheckMenuItem(m, 0, MF_BYPOSITION | MF_CHECKED), DWORD(MF_UNCHECKED));
  EXPECT_EQ(CheckMenuItem(m, 0, MF_BYPOSITION | MF_UNCHECKED), DWORD(MF_CHECKED));
  EXPECT_EQ(CheckMenuItem(m, 5, MF_BYPOSITION | MF_CHECKED), DWORD(-1));
  DestroyMenu(m);
}

TEST(Menus, DeleteDestroysTheSubmenuRemoveKeepsIt) {
  HMENU bar = CreateMenu();
  HMENU a = CreatePopupMenu(), b = CreatePopupMenu();
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(a), "A");
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(b), "B");
  ASSERT_TRUE(DeleteMenu(bar, 0, MF_BYPOSITION));
  EXPECT_FALSE(IsMenu(a));
  // With A gone, B has moved up to position 0.
  ASSERT_TRUE(RemoveMenu(bar, 0, MF_BYPOSITION));
  EXPECT_TRUE(IsMenu(b));
  EXPECT_EQ(GetMenuItemCount(bar), 0);
  EXPECT_FALSE(DeleteMenu(bar, 0, MF_BYPOSITION));
  // Once removed, b is no longer reached through the bar and needs its own destroy call.
  DestroyMenu(b);
  DestroyMenu(bar);
}

TEST(Menus, ModifyReplacesTextAndFlags) {
  HMENU m = CreatePopupMenu();
  AppendMenuA(m, MF_STRING, 40111, "ﾓｰﾄﾞ切替(&K)");
  // The first 40111 picks the item and the second is its new id; keeping them equal lets the
  // command lookup below still find it.
  ASSERT_TRUE(ModifyMenuA(m, 40111, MF_BYCOMMAND | MF_STRING | MF_GRAYED, 40111, "通常ﾓｰﾄﾞへの切り替え(&K)"));
  EXPECT_EQ(Text(m, 0), "通常ﾓｰﾄﾞへの切り替え(&K)");
  EXPECT_EQ(GetMenuState(m, 40111, MF_BYCOMMAND), UINT(MF_GRAYED));
  DestroyMenu(m);
}

TEST(Menus, ItemInfoReadsAndWritesTheNamedParts) {
  HMENU m = CreatePopupMenu();
  MENUITEMINFOA in{};
  in.cbSize = sizeof in;
  in.fMask = MIIM_ID | MIIM_TYPE | MIIM_STATE | MIIM_DATA;
  in.fType = MFT_OWNERDRAW;
  in.fState = MFS_DISABLED;
  in.wID = 40200;
  in.dwItemData = 0x80000001;
  ASSERT_TRUE(InsertMenuItemA(m, 0, TRUE, &in));
  // The structure is reused, but the mask now names only id and text, so the owner-draw type and
  // disabled state left in it are not applied.
  in.fMask = MIIM_ID | MIIM_STRING;
  in.wID = 40201;
  char text[] = "スロット";
  in.dwTypeData = text;
  ASSERT_TRUE(InsertMenuItemA(m, 1, TRUE, &in));

  MENUITEMINFOA out{};
  out.cbSize = sizeof out;
  out.fMask = MIIM_ID | MIIM_FTYPE | MIIM_STATE | MIIM_DATA;
  ASSERT_TRUE(GetMenuItemInfoA(m, 40200, FALSE, &out));
  EXPECT_EQ(out.fType, UINT(MFT_OWNERDRAW));
  EXPECT_EQ(out.fState, UINT(MFS_DISABLED));
  EXPECT_EQ(out.dwItemData, 0x80000001u);
  // The string: its length first, then a copy cut to the buffer.
  out = MENUITEMINFOA{};
  out.cbSize = sizeof out;
  out.fMask = MIIM_STRING;
  ASSERT_TRUE(GetMenuItemInfoA(m, 1, TRUE, &out));
  // The length is in bytes: four characters of two bytes each in CP932.
  EXPECT_EQ(out.cch, 8u);
  // Five bytes hold two whole characters and the terminator, so 4 is reported as copied.
  char small[5] = {};
  out.dwTypeData = small;
  out.cch = sizeof small;
  ASSERT_TRUE(GetMenuItemInfoA(m, 1, TRUE, &out));
  EXPECT_EQ(std::string(small), std::string(text, 4));
  EXPECT_EQ(out.cch, 4u);

  MENUITEMINFOA set{};
  set.cbSize = sizeof set;
  set.fMask = MIIM_STATE;
  set.fState = MFS_CHECKED;
  ASSERT_TRUE(SetMenuItemInfoA(m, 40201, FALSE, &set));
  EXPECT_EQ(GetMenuState(m, 40201, MF_BYCOMMAND), UINT(MF_CHECKED));
  // Only positions 0 and 1 exist.
  EXPECT_FALSE(SetMenuItemInfoA(m, 5, TRUE, &set));
  DestroyMenu(m);
}

TEST(Menus, MenuTemplatesLoadWithTheirTexts) {
  // A classic template: header, popup "A" holding item 7 "b", then item 8 "c".
  const WORD tmpl[] = {0, 0, MF_POPUP, 'A', 0, MF_END, 7, 'b', 0, MF_END, 8, 'c', 0};
  // A popup entry has no id word, so its text follows the flags directly. MF_END marks the last
  // entry of its own level: the first closes the popup after item 7, the second closes the bar
  // after item 8.
  HMENU m = LoadMenuIndirectA(tmpl);
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(GetMenuItemCount(m), 2);
  EXPECT_EQ(Text(m, 0), "A");
  EXPECT_EQ(GetMenuItemID(GetSubMenu(m, 0), 0), 7u);
  EXPECT_EQ(GetMenuItemID(m, 1), 8u);
  DestroyMenu(m);
}

}  // namespace

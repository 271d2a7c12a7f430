/*
 * Changes one item of a real popup menu and reads it back through the Windows menu functions, so
 * the outcome does not rest on what the class itself reports.
 */
#include "classlib/menu.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string ItemText(HMENU menu, UINT id) {
  char text[64] = {};
  GetMenuStringA(menu, id, text, sizeof text, MF_BYCOMMAND);
  return text;
}

TEST(ktCMenuTest, SetItemTextChangesOnlyTheStringOfTheCommand) {
  HMENU popup = CreatePopupMenu();
  AppendMenuA(popup, MF_STRING, 100, "前");
  // Both flags are set beforehand, so a text change that reset the item's state would show.
  AppendMenuA(popup, MF_STRING | MF_CHECKED | MF_GRAYED, 101, "旧名");
  ktCMenu menu(popup);
  EXPECT_TRUE(menu.SetItemText(101, "新しい名前"));
  EXPECT_EQ(ItemText(popup, 101), "新しい名前");
  EXPECT_EQ(ItemText(popup, 100), "前");
  const UINT state = GetMenuState(popup, 101, MF_BYCOMMAND);
  EXPECT_TRUE(state & MF_CHECKED);
  EXPECT_TRUE(state & MF_GRAYED);
  EXPECT_FALSE(menu.SetItemText(999, "無い"));
  EXPECT_FALSE(ktCMenu().SetItemText(100, "x"));
  DestroyMenu(popup);
}

}  // namespace

/*
 * Builds a popup menu for weapon slots 0 and 2, then measures and draws one of its items into a
 * bitmap. Item ids come from a callback that registers each choice, while drawing finds the troop
 * through the game's current table and index. The drawn result is judged by its pixels, first
 * plain and then selected.
 */
#include "game/mainwin/weapon_slot_menu.h"

#include <gtest/gtest.h>

#include <cstring>

#include "game/mainwin/map_window_fixture.h"

namespace {

class WeaponSlotMenuTest : public MapWindowTest {};

TEST_F(WeaponSlotMenuTest, ItemsTakeTheirIdsFromTheChoiceListAndDrawTheSlots) {
  OpenFixture(6, 6, 1, 300, 200);
  std::vector<std::pair<int, int>> appended;
  // The callback answers 5 and then 6, the list size after each append plus 4. Added to 40200
  // these give the ids 40205 and 40206; the first item keeps 40200 itself and is not owned.
  NRXCWeaponSlotMenu menu({0, 2}, 0, [&](int code, int value) {
    appended.emplace_back(code, value);
    return int(appended.size()) + 4;
  });
  EXPECT_EQ(appended, (std::vector<std::pair<int, int>>{{0, 0}, {0, 2}}));
  EXPECT_EQ(GetMenuItemCount(menu.Handle()), 3);
  EXPECT_EQ(GetMenuItemID(menu.Handle(), 0), 40200u);
  EXPECT_EQ(GetMenuItemID(menu.Handle(), 1), 40205u);
  EXPECT_TRUE(menu.Owns(40206));
  EXPECT_FALSE(menu.Owns(40200));
  MEASUREITEMSTRUCT measure{};
  measure.CtlType = ODT_MENU;
  NRXCWeaponSlotMenu::MeasureItem(&measure);
  EXPECT_EQ(measure.itemWidth, 238u);
  EXPECT_EQ(measure.itemHeight, 18u);

  // A slot item of the current troop: black text on white, inverted when
  // selected.
  NRXCTroop* troop = game_->Troops().GetTroop(0, 0);
  troop->SetAppearance(1);
  troop->weaponId = 200;
  troop->ammo[0] = 7;
  game_->currentTroopTable = 0;
  game_->currentTroopIndex = 0;
  // An empty slot name would leave no black pixels to count in the name column, so this is settled
  // before drawing.
  ASSERT_NE(game_->Master().WeaponById(200)->slots[0].name[0], 0);
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // Made from the screen DC, because a fresh memory DC holds a monochrome bitmap and would yield
  // another one.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 238, 18);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  DRAWITEMSTRUCT item{};
  item.CtlType = ODT_MENU;
  item.hDC = dc;
  item.rcItem = RECT{0, 0, 238, 18};
  item.itemData = 0;
  NRXCWeaponSlotMenu::DrawItem(*game_, item);
  plat::Surface plain = plat::testing::DCPixels(dc);
  int black = 0, blackAmmo = 0;
  for (int y = 0; y < 18; ++y)
    for (int x = 0; x < 238; ++x) {
      const uint32_t v = plain.Row(y)[x] & 0xFFFFFF;
      // Besides pure black and white, shades from smoothed text pass if their two low bytes are
      // equal.
      EXPECT_TRUE(v == 0 || v == 0xFFFFFF || (v & 0xFF) == ((v >> 8) & 0xFF)) << x << "," << y;
      if (v == 0 && x < 113) ++black;
      if (v == 0 && x >= 211 && x < 232) ++blackAmmo;
    }
  EXPECT_GT(black, 0);
  EXPECT_GT(blackAmmo, 0);
  // Pixel 150,1 lies between the name and ammo columns, so it shows the background: white here,
  // black once selected.
  EXPECT_EQ(plain.Row(1)[150] & 0xFFFFFF, 0xFFFFFFu);
  item.itemState = ODS_SELECTED;
  NRXCWeaponSlotMenu::DrawItem(*game_, item);
  EXPECT_EQ(plat::testing::DCPixels(dc).Row(1)[150] & 0xFFFFFF, 0u);
  // The old bitmap goes back first, since a bitmap still selected into a DC cannot be deleted.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

}  // namespace

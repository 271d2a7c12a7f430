#include "game/windows/weapon_capability_pages.h"

#include <cstring>

#include "game/state/master/armament.h"
#include "game/state/master/land_type.h"
#include "game/state/master/weapon.h"
#include "tests/game/windows/info_window_fixture.h"

namespace {

class WeaponCapabilityPagesTest : public InfoWindowTest {
 protected:
  // A copy of a real weapon to change freely.
  NRXCWeapon AnyWeapon() const {
    for (int id = 1; id < 5000; ++id)
      if (const NRXCWeapon* w = game_->Master().WeaponById(id)) return *w;
    ADD_FAILURE() << "no weapon";
    return NRXCWeapon{};
  }
};

TEST_F(WeaponCapabilityPagesTest, RuleGatesAreOpenWithoutARunningGame) {
  Load();
  using Gate = bool (*)(const NRXCGame*);
  struct Case {
    Gate gate;
    int option;
  };
  const Case cases[] = {{IsDetectionRuleOn, 3},  {IsLayeredDetectionRuleOn, 4}, {IsSupplyCostRuleOn, 8},
                        {IsBombingRuleOn, 15},   {IsFastMoveRuleOn, 19},        {IsInterceptionRuleOn, 31},
                        {IsProductionRuleOn, 33}, {IsProductionCountRuleOn, 45}};
  for (const Case& c : cases) {
    EXPECT_TRUE(c.gate(nullptr));
    game_->SetRuleOption(c.option, 0);
    game_->gameRunning = 0;
    EXPECT_TRUE(c.gate(game_.get())) << c.option;
    game_->gameRunning = 1;
    EXPECT_FALSE(c.gate(game_.get())) << c.option;
    game_->SetRuleOption(c.option, 1);
    EXPECT_TRUE(c.gate(game_.get())) << c.option;
  }
  game_->gameRunning = 0;
}

TEST_F(WeaponCapabilityPagesTest, StockColoursTurnOrangeAtHalfAndRedAtAQuarter) {
  struct Case {
    int full, stock;
    COLORREF color;
  };
  const Case cases[] = {{10, 2, kPageRed}, {10, 5, kPageOrange}, {10, 6, kPageWhite}, {10, 0, kPageRed},
                        {10, 10, kPageWhite}, {3, 0, kPageRed}, {3, 1, kPageOrange}};
  for (const Case& c : cases) EXPECT_EQ(StockColor(c.full, c.stock, kPageWhite), c.color) << c.full << "/" << c.stock;
}

TEST_F(WeaponCapabilityPagesTest, MovementPlacesRunInRowsOfEighteenSeventeenAndEighteen) {
  EXPECT_EQ(WeaponMoveCostPlace(0).x, 14);
  EXPECT_EQ(WeaponMoveCostPlace(0).y, 370);
  EXPECT_EQ(WeaponMoveCostPlace(17).y, 370);
  EXPECT_EQ(WeaponMoveCostPlace(18).x, 26);
  EXPECT_EQ(WeaponMoveCostPlace(18).y, 404);
  EXPECT_EQ(WeaponMoveCostPlace(34).y, 404);
  EXPECT_EQ(WeaponMoveCostPlace(35).x, 14);
  EXPECT_EQ(WeaponMoveCostPlace(35).y, 438);
  EXPECT_EQ(WeaponMoveCostPlace(52).y, 438);
  EXPECT_EQ(weaponCapabilityTerrainOrder[5], 8);
  EXPECT_EQ(weaponCapabilityTerrainOrder[30], 52);
  EXPECT_EQ(weaponCapabilityTerrainOrder[52], 49);
}

TEST_F(WeaponCapabilityPagesTest, AWeaponThatCannotMoveShowsADashOnEveryTerrain) {
  Load();
  NRXCWeapon w = AnyWeapon();
  w.packs[0].movePoints = 3;
  int numbers = 0;
  for (int k = 0; k < 53; ++k) {
    const std::string text = WeaponMoveCostText(*game_, w, k);
    const NRXCLandType* land = game_->Master().LandType(weaponCapabilityTerrainOrder[k]);
    const int cost = land ? land->moveCost[w.moveType] : 0;
    if (cost) {
      char expected[8];
      std::snprintf(expected, sizeof expected, "%2d", cost);
      EXPECT_EQ(text, expected);
      ++numbers;
    } else {
      EXPECT_EQ(text, " -");
    }
  }
  EXPECT_GT(numbers, 0);
  w.packs[0].movePoints = 0;
  for (int k = 0; k < 53; ++k) EXPECT_EQ(WeaponMoveCostText(*game_, w, k), " -");
}

TEST_F(WeaponCapabilityPagesTest, BadgesFollowTheWeaponsAttributesAndTheRuleGates) {
  Load();
  NRXCWeapon w = AnyWeapon();
  w.nightPercent = 0, w.detection = 0, w.concealedDetection = 0, w.secondDetection = 0, w.coverageRadius = 0;
  w.attributes = 0, w.supplierClasses = 0, w.baseWeapon = 0, w.layer = 0;
  for (auto& s : w.slots) s.armamentId = 0;
  std::memset(w.carryAccept, 0, sizeof w.carryAccept);
  std::memset(w.interception, 0, sizeof w.interception);
  int b[27];
  WeaponAbilityBadges(*game_, w, b);
  for (int i = 0; i < 27; ++i) EXPECT_EQ(b[i], -1) << i;
  w.nightPercent = 35;  // 72 + 3 - 1
  w.detection = 2, w.concealedDetection = 9, w.secondDetection = 1, w.coverageRadius = 4;
  w.layer = 3;
  w.attributes = kWeaponArmoured | kWeaponLandingShip | kWeaponAirborne | kWeaponCaptures | kWeaponEngineering |
                 kWeaponClearsLandMines | kWeaponSweepsSeaMines;
  w.supplierClasses = kSupplierTanker | kSupplierShip;
  w.baseWeapon = 1;
  w.carryAccept[2] = 0x02, w.carryCapacity[2] = 3;
  WeaponAbilityBadges(*game_, w, b);
  const int expected[27] = {74,  83,  99,  100, 109, 111, 112, -1,  117, -1, -1, -1, 126, 127,
                            -1,  129, 130, 131, 45,  46,  47,  57,  58,  59, 69, -1, 71};
  for (int i = 0; i < 27; ++i) EXPECT_EQ(b[i], expected[i]) << i;
  // Soft ground troops; bombing off in a running game takes its badge away.
  w.attributes &= ~kWeaponArmoured;
  game_->gameRunning = 1;
  game_->SetRuleOption(15, 0);
  WeaponAbilityBadges(*game_, w, b);
  EXPECT_EQ(b[4], 110);
  EXPECT_EQ(b[17], -1);
  game_->gameRunning = 0;
}

// Pictures of the weapon page's painters without a game running, drawn on a
// plain page for a person to look at.
TEST_F(WeaponCapabilityPagesTest, PaintersDrawOnAPage) {
  Load();
  const NRXCWeapon w = AnyWeapon();
  HDC screen = GetDC(nullptr);
  HBITMAP page = CreateCompatibleBitmap(screen, 720, 608);
  ReleaseDC(nullptr, screen);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, page);
  ASSERT_TRUE(info_page::BitmapFilePart(dc, "info_heiki.bmp", 0, 0, RECT{0, 0, 720, 608}, false));
  const plat::Surface before = plat::testing::DCPixels(dc);
  SelectObject(dc, game_->GetFont(kPageFont14));
  DrawWeaponSummary(dc, *game_, w, -1, 0);
  DrawWeaponAbilityBadges(dc, *game_, w);
  DrawWeaponPackPanel(dc, *game_, 0, w, nullptr);
  DrawWeaponArmamentTable(dc, *game_, 0, w);
  const plat::Surface after = plat::testing::DCPixels(dc);
  EXPECT_NE(before.pixels, after.pixels);
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(page);
}

}  // namespace

/*
 * Checks the production ratios for air, land and sea: how they are brought to a sum of 100, and
 * how they are read from and written to small key=value files. Ids 0 to 3 are the standard sets in
 * prodef files and 100 to 119 the player's in prousr files.
 */
#include "game/state/master/product_def.h"

#include <gtest/gtest.h>

#include "game/state/game.h"
#include "tests/game/state/master_data_fixture.h"

namespace {

TEST(ProductDef, SharesAreBroughtToOneHundred) {
  // A sum below 100 gives the rest to land: 30, 30, 30 becomes 30, 40, 30. A sum above 100 scales
  // air and land with the fraction dropped and gives sea the rest: for 10, 10, 120 the first two
  // are 1000 / 140 = 7, and sea gets 86.
  struct {
    int air, land, sea;
    int wantAir, wantLand, wantSea;
  } cases[] = {
      {30, 30, 30, 30, 40, 30}, {50, 50, 50, 33, 33, 34}, {60, 20, 0, 60, 40, 0},
      {0, 0, 0, 0, 100, 0},     {20, 50, 30, 20, 50, 30}, {10, 10, 120, 7, 7, 86},
      {255, 255, 255, 33, 33, 34}, {0, 0, 255, 0, 0, 100},
  };
  for (const auto& c : cases) {
    NRXCProductDef d;
    d.air = uint8_t(c.air);
    d.land = uint8_t(c.land);
    d.sea = uint8_t(c.sea);
    d.Normalize();
    EXPECT_EQ(d.air, c.wantAir) << c.air << "/" << c.land << "/" << c.sea;
    EXPECT_EQ(d.land, c.wantLand) << c.air << "/" << c.land << "/" << c.sea;
    EXPECT_EQ(d.sea, c.wantSea) << c.air << "/" << c.land << "/" << c.sea;
    EXPECT_EQ(d.air + d.land + d.sea, 100);
  }
}

class ProductDefTest : public MasterDataTest {
 protected:
  NRXCGame game;
};

TEST_F(ProductDefTest, LoadFindAndSave) {
  // Loading also evens out the shares: 60 + 20 leaves 20 more for land, making 40. The last key
  // has an extra letter and must not count as the air share.
  WriteLines("qpproduct/prodef01.dat", {"航空部隊=60", "陸上部隊=20", "Name=空", "航空部隊x=1"});
  WriteLines("qpproduct/prousr05.dat", {"Name=自作", "航空部隊=10", "陸上部隊=20", "海上部隊=70"});
  game.Master().LoadProductDefs();
  ASSERT_EQ(game.Master().productDefs.size(), 24u);
  EXPECT_EQ(game.Master().productDefs[4].id, 100);
  EXPECT_EQ(game.Master().productDefs[23].id, 119);
  NRXCProductDef* d = game.Master().FindProductDef(1);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->name, "空");
  EXPECT_EQ(d->air, 60);
  EXPECT_EQ(d->land, 40);
  EXPECT_EQ(d->sea, 0);
  EXPECT_EQ(game.Master().FindProductDef(3)->land, 100);  // missing file
  EXPECT_EQ(game.Master().FindProductDef(105)->sea, 70);
  // The ids between the two groups have no record.
  EXPECT_EQ(game.Master().FindProductDef(4), nullptr);

  // The new shares still add up to 100, 15 + 15 + 70, so they are expected in the file as set.
  game.Master().FindProductDef(105)->air = 15;
  game.Master().FindProductDef(105)->land = 15;
  game.Master().SaveProductDef(105);
  game.Master().SaveProductDef(2);
  game.Master().SaveProductDef(99);  // no record: nothing
  EXPECT_EQ(ReadBytes("qpproduct/prousr05.dat"),
            "Name=自作\r\nDate=\r\nTime=\r\n航空部隊=15\r\n陸上部隊=15\r\n海上部隊=70\r\n");
  EXPECT_TRUE(Exists("qpproduct/prodef02.dat"));
  EXPECT_FALSE(Exists("qpproduct/prodef99.dat"));
}

}  // namespace

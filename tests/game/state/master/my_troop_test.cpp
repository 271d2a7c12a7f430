/*
 * Checks the fixed buffer of the player's troops and its files. A file is a 4-byte entry size
 * followed by entries of 94 bytes: 23 values of 32 bits and a last one of 16. Simple mode uses a
 * smaller capacity and a file of its own. Slots keep their numbers, so clearing one leaves a gap
 * that the next troop fills.
 */
#include "game/state/master/my_troop.h"

#include <gtest/gtest.h>

#include "game/state/game.h"
#include "tests/game/state/master_data_fixture.h"

namespace {

class MyTroopTest : public MasterDataTest {
 protected:
  NRXCGame game;
};

TEST_F(MyTroopTest, MyTroops) {
  // The entry size, low byte first: 0x5E = 94.
  std::string file = std::string("\x5E\0\0\0", 4);
  for (int i = 0; i < 12; ++i) {
    std::string entry(94, '\0');
    entry[8] = char(i + 1);   // third value: used
    // Byte 44 is where value 11 starts, 11 * 4, so slot 11 holds weapon 100 + 11 = 111.
    entry[44] = char(100 + i);  // weapon id
    file += entry;
  }
  WriteBytes("mytroop.dat", file);
  game.Master().LoadMyTroops();
  EXPECT_EQ(game.Master().GetMyTroop(11)->WeaponId(), 111);
  EXPECT_FALSE(game.Master().GetMyTroop(12)->IsUsed());
  EXPECT_EQ(game.Master().GetMyTroop(50), nullptr);
  EXPECT_EQ(game.Master().FindFreeMyTroopSlot(), 12);
  int32_t values[23] = {};
  values[2] = 1;
  values[11] = 4242;
  EXPECT_EQ(game.Master().AddMyTroop(values, -2), 12);
  EXPECT_EQ(game.Master().GetMyTroop(12)->Value(11), 4242);
  EXPECT_EQ(game.Master().GetMyTroop(12)->LastValue(), -2);
  game.Master().ClearMyTroop(3);
  EXPECT_EQ(game.Master().FindFreeMyTroopSlot(), 3);
  game.Master().SaveMyTroops();
  // Unused slots are written too: 4 + 50 * 94 = 4704 bytes.
  EXPECT_EQ(ReadBytes("mytroop.dat").size(), 4u + 50u * 94u);

  game.Master().simpleMode = 1;
  EXPECT_EQ(game.Master().GetMyTroopCapacity(), 30);
  game.Master().SaveMyTroops();
  EXPECT_EQ(ReadBytes("mytroop_simple.dat").size(), 4u + 30u * 94u);
}

TEST_F(MyTroopTest, DamagedMyTroopFilesStayInTheBuffer) {
  // The entry size in the file sets the step: at 0xC8 = 200, 400 bytes hold two entries. A size of
  // 0 or a huge one loads nothing.
  struct {
    const char* name;
    std::string bytes;
    int used;
  } cases[] = {
      {"more entries than the buffer", std::string("\x5E\0\0\0", 4) + std::string(94 * 80, '\x01'), 50},
      {"record size 0", std::string(4, '\0') + std::string(500, '\x01'), 0},
      {"huge record size", std::string("\xFF\xFF\xFF\x7F", 4) + std::string(500, '\x01'), 0},
      {"larger records", std::string("\xC8\0\0\0", 4) + std::string(400, '\x01'), 2},
      {"a partial entry at the end", std::string("\x5E\0\0\0", 4) + std::string(94 + 50, '\x01'), 1},
  };
  for (const auto& c : cases) {
    WriteBytes("mytroop.dat", c.bytes);
    // The same game serves all cases, so a load must also clear the 50 slots that the first case
    // filled.
    game.Master().LoadMyTroops();
    int used = 0;
    for (int i = 0; i < 50; ++i) used += game.Master().GetMyTroop(i)->IsUsed() ? 1 : 0;
    EXPECT_EQ(used, c.used) << c.name;
  }
}

}  // namespace

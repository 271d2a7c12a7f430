#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "game/state/game.h"
#include "game/state/master/master_file_io.h"
#include "tests/game/state/master_data_fixture.h"
#include "tests/support/expect_error.h"

namespace {

class MasterFileSizeTest : public MasterDataTest {
 protected:
  NRXCGame game;
};

// A master-data file far larger than any data set of its kind (sparse here:
// it costs no disk) is refused with its message before it is read; one the
// game cannot run without ends the start as a missing one does, an optional
// one leaves what the game had.
TEST_F(MasterFileSizeTest, FilesLargerThanAnyDataSetOfTheirKindAreRefusedWithTheirMessage) {
  const struct {
    const char* file;
    uintmax_t size;
    bool required;
    std::function<void(NRXCGame&)> load;
    const char* message;
  } cases[] = {
      {"land.dat", uintmax_t{1536} << 20, true, [](NRXCGame& g) { g.Master().LoadLand(); },
       "地形データ land.dat が大きすぎるため読み込めません"},
      {"land.dat", kMaxLandFile + 1, true, [](NRXCGame& g) { g.Master().LoadLand(); },
       "地形データ land.dat が大きすぎるため読み込めません"},
      {"warm.dat", kMaxArmamentFile + 1, true, [](NRXCGame& g) { g.Master().LoadArmaments(0); },
       "兵装データ warm.dat が大きすぎるため読み込めません"},
      {"weapon.dat", kMaxWeaponFile + 1, true, [](NRXCGame& g) { g.Master().LoadWeapons(0); },
       "兵器データ weapon.dat が大きすぎるため読み込めません"},
      {"anthem.lst", kMaxListFile + 1, false, [](NRXCGame& g) { g.Master().LoadAnthems(); },
       "国歌リスト anthem.lst が大きすぎるため読み込めません"},
      // At the limit the file is read (blank lines only: nothing in it).
      {"land.dat", kMaxLandFile, true, [](NRXCGame& g) { g.Master().LoadLand(); }, nullptr},
  };
  for (const auto& c : cases) {
    plat::testing::ClearMessageBoxCalls();
    WriteBytes(c.file, "");
    std::filesystem::resize_file(Path(c.file), c.size);
    game.Master().landTypes.assign(1, NRXCLandType{});
    game.Master().anthemNames.assign(1, "kept");
    if (c.message && c.required)
      ExpectThrowsError([&] { c.load(game); }, 0);
    else
      c.load(game);
    const auto boxes = Boxes();
    if (!c.message) {
      EXPECT_TRUE(boxes.empty()) << c.file;
      continue;
    }
    ASSERT_EQ(boxes.size(), 1u) << c.file;
    EXPECT_EQ(boxes[0].text, c.message);
    EXPECT_EQ(boxes[0].caption, "警告");
    EXPECT_EQ(boxes[0].type & MB_ICONERROR, UINT(MB_ICONERROR));
    // Nothing already loaded is lost.
    EXPECT_EQ(game.Master().landTypes.size(), 1u) << c.file;
    EXPECT_EQ(game.Master().anthemNames.size(), c.required ? 1u : 0u) << c.file;
    std::filesystem::remove(Path(c.file));
  }
}

}  // namespace

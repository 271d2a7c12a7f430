/*
 * Checks that anthem.lst becomes two parallel lists, names and wave paths sharing one index, and
 * that the other music in qpbgm is listed apart from it. Each test writes its own files, loads
 * them through game.Master() and reads the lists back. The anthems must load before EnumBgmFiles,
 * because their paths decide which files it leaves out.
 */
#include <gtest/gtest.h>

#include "game/state/game.h"
#include "game/state/master/game_sound.h"
#include "tests/game/state/master_data_fixture.h"

namespace {

class AnthemListTest : public MasterDataTest {
 protected:
  NRXCGame game;
};

TEST_F(AnthemListTest, AnthemsAndMusic) {
  EXPECT_STREQ(game.Master().AnthemWave(0), "Japan1.wav");
  // Lines with three fields or one are dropped, so 緑 moves up to index 2.
  WriteLines("anthem.lst", {"蒼き山河,qpbgm\\Anthem01.WAV", "three,fields,here", "紅,qpbgm\\b.wav", "only one",
                            "緑,qpbgm\\c.wav"});
  game.Master().LoadAnthems();
  ASSERT_EQ(game.Master().anthemNames.size(), 3u);
  EXPECT_EQ(game.Master().anthemNames[0], "蒼き山河");
  EXPECT_EQ(game.Master().anthemWaves[0], "qpbgm\\anthem01.wav");
  // Index 7 is past the three entries and gives the last one; it does not wrap, as 7 % 3 would
  // give b.wav.
  EXPECT_STREQ(game.Master().AnthemWave(7), "qpbgm\\c.wav");
  EXPECT_TRUE(game.Master().IsAnthemFile("qpbgm\\b.wav"));
  // Stored paths are lower case and compared exactly, so callers must lower theirs first.
  EXPECT_FALSE(game.Master().IsAnthemFile("qpbgm\\B.wav"));

  WriteBytes("qpbgm/March.MID", "m");
  WriteBytes("qpbgm/anthem01.wav", "a");
  WriteBytes("qpbgm/Battle.wav", "w");
  WriteBytes("qpbgm/notes.txt", "t");
  game.Master().EnumBgmFiles();
  std::vector<std::string> names = game.Master().bgmNames;
  // Folder enumeration has no fixed order, so a sorted copy is compared.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"battle.wav", "march.mid"}));
  for (std::size_t i = 0; i < game.Master().bgmNames.size(); ++i)
    EXPECT_EQ(game.Master().bgmPaths[i], "qpbgm\\" + game.Master().bgmNames[i]);
}

// An anthem whose file lies outside the program's folders keeps its place in
// the list (sides name anthems by number) but plays nothing.
TEST_F(AnthemListTest, AnAnthemOutsideTheProgramsFoldersPlaysNothing) {
  WriteLines("anthem.lst", {"蒼き山河,qpbgm\\anthem01.wav", "外,..\\..\\..\\tmp\\x.wav", "紅,qpbgm\\b.wav"});
  game.Master().LoadAnthems();
  ASSERT_EQ(game.Master().anthemNames.size(), 3u);
  // Were the bad entry dropped, index 1 would name b.wav and this side would play it.
  game.GetSide(0)->anthem = 1;
  game.GetSide(1)->anthem = 2;
  std::string path;
  GetGameSoundPath(game, 1, path);
  EXPECT_EQ(path, "");
  GetGameSoundPath(game, 2, path);
  EXPECT_NE(path.find("qpbgm\\b.wav"), std::string::npos) << path;
}

}  // namespace

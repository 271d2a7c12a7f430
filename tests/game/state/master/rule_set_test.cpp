/*
 * Checks how rule sets are read from and written to the text files below qprule. The tests write
 * their files through the fixture, load them into the game and look at ruleSets, where position i
 * holds what the file of class i gave. Loading has to come first, because saving works on that
 * loaded vector.
 */
#include "game/state/master/rule_set.h"

#include <gtest/gtest.h>

#include "game/state/game.h"
#include "tests/game/state/master_data_fixture.h"

namespace {

class RuleSetTest : public MasterDataTest {
 protected:
  NRXCGame game;
};

TEST_F(RuleSetTest, KeysMatchOnlyWithTheirEqualsSign) {
  WriteLines("qprule/class0.rul", {"Name=標準", "ZOC攻撃武器必要=1", "隠蔽 =1", "経験値=300", "Other=5",
                                   "Date=2026/01/02", "Time=10:00:00", "生産数制限=1"});
  WriteLines("qprule/class1.rul", {"ZOC=1"});
  game.Master().LoadRuleSets();
  ASSERT_EQ(game.Master().ruleSets.size(), 23u);
  const NRXCRuleSet& s = game.Master().ruleSets[0];
  EXPECT_EQ(s.name, "標準");
  EXPECT_EQ(s.date, "2026/01/02");
  EXPECT_EQ(s.time, "10:00:00");
  // The longer key sets option 2 and leaves option 1, the one of the shorter key ZOC, at 0.
  EXPECT_EQ(s.options[2], 1);
  EXPECT_EQ(s.options[1], 0);
  EXPECT_EQ(s.options[10], 0);  // "隠蔽 =" has a blank before "="
  // 300 goes into one byte: 300 - 256 = 44.
  EXPECT_EQ(s.options[12], 44);
  EXPECT_EQ(s.options[50], 1);
  EXPECT_EQ(game.Master().ruleSets[1].options[1], 1);
  // Missing files keep the defaults, with the class of their number.
  EXPECT_EQ(game.Master().ruleSets[22].ruleClass, 22);
  EXPECT_EQ(game.Master().ruleSets[22].name, "");
}

TEST_F(RuleSetTest, SaveNamesTheFileAfterTheClassByteAndRoundTrips) {
  game.Master().LoadRuleSets();
  NRXCRuleSet& s = game.Master().ruleSets[5];
  // Index 5 now carries class 7, so the save has to go to class7.rul.
  s.ruleClass = 7;
  // A line break inside the name would split the Name line, so it is dropped on saving.
  s.name = "私の\r\nルール";
  s.date = "2026/12/17";
  s.time = "18:00:00";
  for (int i = 0; i < kRuleOptionCount; ++i) s.options[i] = uint8_t(i % 2);
  game.Master().SaveRuleSet(5);
  std::string text = ReadBytes("qprule/class7.rul");
  EXPECT_EQ(text.rfind("Name=私のルール\r\nDate=2026/12/17\r\n", 0), 0u);
  EXPECT_NE(text.find("\r\n生産数制限=0\r\n"), std::string::npos);
  EXPECT_FALSE(Exists("qprule/class5.rul"));

  NRXCGame other;
  other.Master().LoadRuleSets();
  const NRXCRuleSet& back = other.Master().ruleSets[7];
  EXPECT_EQ(back.name, "私のルール");
  EXPECT_EQ(back.date, "2026/12/17");
  EXPECT_EQ(back.time, "18:00:00");
  for (int i = 0; i < kRuleOptionCount; ++i) EXPECT_EQ(back.options[i], i % 2) << i;

  game.Master().SaveRuleSet(23);  // no such index: nothing written
  game.Master().SaveRuleSet(-1);
}

TEST_F(RuleSetTest, SimpleModeReadsSimpleRulAndSavesClass0) {
  WriteLines("qprule/simple.rul", {"Name=簡易", "索敵=1"});
  game.Master().simpleMode = 1;
  game.Master().LoadRuleSets();
  ASSERT_EQ(game.Master().ruleSets.size(), 1u);
  EXPECT_EQ(game.Master().ruleSets[0].name, "簡易");
  EXPECT_EQ(game.Master().ruleSets[0].options[3], 1);
  // The file is named by the class byte, still 0 here, so simple.rul is not the target.
  game.Master().SaveRuleSet(0);
  EXPECT_TRUE(Exists("qprule/class0.rul"));
  game.Master().SaveRuleSet(1);
}

}  // namespace

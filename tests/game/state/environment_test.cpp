/*
 * Checks how the settings block travels between NRXCEnvironment and the "Environment" section of
 * the settings file. Most tests open a SettingsSandbox first, put text into it, call Read and
 * compare fields, then some call Write and look at the stored keys. The supply line flag is no
 * member of the compared block here: it goes through Read and Write as a byte of its own, yet is
 * stored among the same keys. The last tests cover switches that are looked up by key without the
 * block.
 */
#include <gtest/gtest.h>

#include <string>

#include "classlib/profile.h"
#include "game/state/environment.h"
#include "game/state/game.h"
#include "game/support/settings_sandbox.h"

// Positions in the table matter: entry 0 is the section, 1 to 48 are the keys Write stores, and
// the rest are read elsewhere. A key inserted in the middle shifts all behind it and fails here.
TEST(Environment, KeyTableHasTheSectionAndEightyFourKeys) {
  EXPECT_STREQ(kEnvironmentKeyTable[0], "Environment");
  EXPECT_STREQ(kEnvironmentKeyTable[1], "ShowFight");
  EXPECT_STREQ(kEnvironmentKeyTable[48], "AskSupply");
  EXPECT_STREQ(kEnvironmentKeyTable[49], "OPALS_RIVER");
  EXPECT_STREQ(kEnvironmentKeyTable[74], "FaseStart");
  EXPECT_STREQ(kEnvironmentKeyTable[80], "FaseProduct");
  EXPECT_STREQ(kEnvironmentKeyTable[84], "ScenarioIdNode");
}

TEST(Environment, EmptyFileGivesTheDefaultsAndWritesEveryBlockKey) {
  SettingsSandbox box;
  NRXCEnvironment env;
  // Spoiled on purpose: Read must put defaults over old values when a key is absent, not leave
  // them standing.
  env.showFight = 0;
  env.networkCutSecond = 5;
  env.historyOption = 3;
  uint8_t supplyLine = 7;
  env.Read(false, &supplyLine);
  const NRXCEnvironment defaults;
  EXPECT_EQ(env.showFight, 1);
  EXPECT_EQ(env.networkCutSecond, 60);
  EXPECT_EQ(env.historyOption, -1);
  EXPECT_EQ(env.selArmsKind, 3);
  EXPECT_EQ(env.showTimeQuickInfo, 50);
  EXPECT_EQ(env.mapOnLabelSize, 0);
  EXPECT_EQ(supplyLine, 1);
  EXPECT_TRUE(env == defaults);

  env.Write(false, supplyLine);
  auto keys = box.Section("Environment");
  // Exactly 48, so Write adds no key beyond the block; SupplyLine is one of them.
  EXPECT_EQ(keys.size(), 48u);
  for (int i = 1; i <= 48; ++i) EXPECT_TRUE(keys.count(kEnvironmentKeyTable[i])) << kEnvironmentKeyTable[i];
  EXPECT_EQ(keys["ShowFight"], "1");
  EXPECT_EQ(keys["HistoryOption"], "-1");
  EXPECT_EQ(keys["NetworkCutSecond"], "60");
  EXPECT_EQ(keys["SupplyLine"], "1");
  EXPECT_EQ(keys.count("SimpleMode"), 0u);
}

TEST(Environment, ValuesReadFromTheFile) {
  SettingsSandbox box;
  box.WriteIni(
      "[Environment]\n"
      "ShowFight=2\n"
      "PlaySE=0\n"
      "WaveVolume=-2500\n"
      "MoneyAlarm=abc\n"
      "SelArmsKind=7\n"
      "SupplyLine=0\n"
      "ShowTimeQuickInfo=120\n");
  NRXCEnvironment env;
  uint8_t supplyLine = 1;
  env.Read(false, &supplyLine);
  EXPECT_EQ(env.showFight, 0);  // only the text 1 is true
  EXPECT_EQ(env.playSe, 0);
  EXPECT_EQ(env.waveVolume, -2500);
  // Text that is no number gives 0 and not the field's default.
  EXPECT_EQ(env.moneyAlarm, 0);  // not a number
  EXPECT_EQ(env.selArmsKind, 7);
  EXPECT_EQ(env.showTimeQuickInfo, 120);
  EXPECT_EQ(supplyLine, 0);

  env.Write(false, supplyLine);
  auto keys = box.Section("Environment");
  // Write stores the value as it was understood, so the 2 in the file comes back as 0.
  EXPECT_EQ(keys["ShowFight"], "0");
  EXPECT_EQ(keys["WaveVolume"], "-2500");
  EXPECT_EQ(keys["MoneyAlarm"], "0");
}

// In simple mode Read forces both settings to 0 whatever the file says, and Write leaves their
// keys alone, so the 1s survive for the full mode.
TEST(Environment, SimpleModeNeitherReadsNorWritesUnitIconAndSupplyLine) {
  SettingsSandbox box;
  box.WriteIni("[Environment]\nShowUnitIcon=1\nSupplyLine=1\nPlaySE=0\n");
  NRXCEnvironment env;
  uint8_t supplyLine = 1;
  env.Read(true, &supplyLine);
  EXPECT_EQ(env.showUnitIcon, 0);
  EXPECT_EQ(supplyLine, 0);
  EXPECT_EQ(env.playSe, 0);

  env.playSe = 1;
  env.Write(true, supplyLine);
  auto keys = box.Section("Environment");
  EXPECT_EQ(keys["ShowUnitIcon"], "1");
  EXPECT_EQ(keys["SupplyLine"], "1");
  EXPECT_EQ(keys["PlaySE"], "1");
  // 46 keys written plus the two already in the file.
  EXPECT_EQ(keys.size(), 48u);
}

// A missing key means the notice is shown. Only phases 2 and 5 are off here, one by 0 and one by
// 2, since just the text 1 counts as true. Numbers outside 0 to 6 have no key and give true.
TEST(Environment, PhaseNoticeSettings) {
  SettingsSandbox box;
  box.WriteIni("[Environment]\nFaseAction=0\nFaseIncome=2\n");
  for (int phase = 0; phase <= 6; ++phase)
    EXPECT_EQ(ReadPhaseNoticeSetting(phase), phase != 5 && phase != 2) << phase;
  EXPECT_TRUE(ReadPhaseNoticeSetting(7));
  EXPECT_TRUE(ReadPhaseNoticeSetting(-1));
}

TEST(Environment, DebugEditModeOnlyForTheExactValue) {
  struct Case {
    const char* value;
    bool on;
  } cases[] = {{"KELP", true}, {"kelp", false}, {"Kelp", false}, {"TRUE", false},
               {"true", false}, {"KELPS", false}, {"", false}};
  NRXCGame game;
  for (const Case& c : cases) {
    // A new sandbox in each round, so no value is left over from the case before.
    SettingsSandbox box;
    box.WriteIni(std::string("[Environment]\nOPALS_RIVER=") + c.value + "\n");
    EXPECT_EQ(IsDebugEditMode(game), c.on) << c.value;
    EXPECT_EQ(IsDevSwitchOn("OPALS_RIVER"), c.on) << c.value;
  }
  SettingsSandbox none;
  EXPECT_FALSE(IsDebugEditMode(game));
}

// The same game object sees each change at once, so the answer must not be cached in it.
TEST(Environment, DebugSwitchIsReadAfreshEachTime) {
  SettingsSandbox box;
  NRXCGame game;
  EXPECT_FALSE(IsDebugEditMode(game));
  ktCProfile("Environment", "OPALS_RIVER").WriteString("KELP");
  EXPECT_TRUE(IsDebugEditMode(game));
  ktCProfile("Environment", "OPALS_RIVER").WriteString("");
  EXPECT_FALSE(IsDebugEditMode(game));
}

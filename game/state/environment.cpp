#include "game/state/environment.h"

#include <cstring>

#include "classlib/profile.h"
#include "game/state/state_constants.h"

using namespace nrxc;

const char* const kEnvironmentKeyTable[kEnvironmentKeyCount] = {
    "Environment",
    // The settings block, in the order it is read and written.
    "ShowFight", "FightOnReal", "FightOfAll", "MapOnTroopNum", "MapOnBombAnim", "MapOnLabel",
    "MapOnLabelSize", "PlayBGM", "PlaySE", "PlayChime", "ShowIncome", "ShowTurnEnd",
    "TroopCommandFix", "MapOnWinLabel", "MapOnWinLabelSize", "TroopMoveAnim", "WaveVolume",
    "SeVolume", "AutoSave", "AutoSaveCountry", "MailVsHistory", "StageNight", "NetworkLog",
    "NetworkChatBepp", "HEL", "NetworkCutSecond", "HistoryOption", "TroopListOption",
    "LandListOption", "WriteHistory", "ShowUnitIcon", "SelArms", "SelArmsKind", "PlayMoneyAlarm",
    "MoneyAlarm", "AskIntercept", "ShowBuildDialog", "ShowSwerve", "MovingFight", "SupplyLine",
    "LevelEffect", "FixedInfoPanel", "LeftInfoPanel", "ShowQuickTroop", "ShowQuickLand",
    "ShowQuickLabelBitmap", "ShowTimeQuickInfo", "AskSupply",
    // Keys read and written by their own users.
    "OPALS_RIVER", "NewGamePath", "NewCampaignPath", "SaveGamePath", "UserProductPath",
    "ShowTroopList", "ShowCountryInfo", "ShowConditionInfo", "ShowSenkaInfo", "ShowRuleInfo",
    "ShowWinInfo", "ShowActionHistory", "ShowTool", "ShowDestroyTroopList", "HostName",
    "PlayerName", "NetworkLoadGamePath", "NetworkSaveGamePath", "HistoryWinTimeWidth",
    "HistoryWinPosWidth", "HistoryWinActionWidth", "HistoryWinResultWidth", "SleepInterval",
    "SleepTime", "SimpleMode", "FaseStart", "FaseMissile", "FaseIncome", "FaseSupply", "FaseFill",
    "FaseAction", "FaseProduct", "CreateDirectMusic", "OpeningTransitionTime", "ScenarioIdRoot",
    "ScenarioIdNode",
};

namespace {

enum class Kind { kBool, kInt, kByteInt, kSupplyLine };

struct BlockKey {
  const char* key;
  Kind kind;
  int defaultValue;
  uint8_t NRXCEnvironment::*byteField;
  int32_t NRXCEnvironment::*intField;
  bool skippedInSimpleMode;
};

constexpr BlockKey Bool(const char* key, int def, uint8_t NRXCEnvironment::*f, bool simpleSkip = false) {
  return {key, Kind::kBool, def, f, nullptr, simpleSkip};
}
constexpr BlockKey Int(const char* key, int def, int32_t NRXCEnvironment::*f) {
  return {key, Kind::kInt, def, nullptr, f, false};
}

using E = NRXCEnvironment;
constexpr BlockKey kBlock[] = {
    Bool("ShowFight", 1, &E::showFight),
    Bool("FightOnReal", 1, &E::fightOnReal),
    Bool("FightOfAll", 1, &E::fightOfAll),
    Bool("MapOnTroopNum", 1, &E::mapOnTroopNum),
    Bool("MapOnBombAnim", 1, &E::mapOnBombAnim),
    Bool("MapOnLabel", 1, &E::mapOnLabel),
    Bool("MapOnLabelSize", 0, &E::mapOnLabelSize),
    Bool("PlayBGM", 1, &E::playBgm),
    Bool("PlaySE", 1, &E::playSe),
    Bool("PlayChime", 1, &E::playChime),
    Bool("ShowIncome", 1, &E::showIncome),
    Bool("ShowTurnEnd", 1, &E::showTurnEnd),
    Bool("TroopCommandFix", 0, &E::troopCommandFix),
    Bool("MapOnWinLabel", 1, &E::mapOnWinLabel),
    Bool("MapOnWinLabelSize", 0, &E::mapOnWinLabelSize),
    Int("TroopMoveAnim", 0, &E::troopMoveAnim),
    Int("WaveVolume", 0, &E::waveVolume),
    Int("SeVolume", 0, &E::seVolume),
    Bool("AutoSave", 0, &E::autoSave),
    Bool("AutoSaveCountry", 0, &E::autoSaveCountry),
    Bool("MailVsHistory", 1, &E::mailVsHistory),
    Bool("StageNight", 1, &E::stageNight),
    Bool("NetworkLog", 0, &E::networkLog),
    Bool("NetworkChatBepp", 1, &E::networkChatBepp),
    Bool("HEL", 0, &E::hel),
    Int("NetworkCutSecond", 60, &E::networkCutSecond),
    Int("HistoryOption", -1, &E::historyOption),
    Int("TroopListOption", -1, &E::troopListOption),
    Int("LandListOption", -1, &E::landListOption),
    Bool("WriteHistory", 0, &E::writeHistory),
    Bool("ShowUnitIcon", 1, &E::showUnitIcon, true),
    Bool("SelArms", 0, &E::selArms),
    {"SelArmsKind", Kind::kByteInt, 3, &E::selArmsKind, nullptr, false},
    Bool("PlayMoneyAlarm", 0, &E::playMoneyAlarm),
    Int("MoneyAlarm", 0, &E::moneyAlarm),
    Bool("AskIntercept", 0, &E::askIntercept),
    Bool("ShowBuildDialog", 1, &E::showBuildDialog),
    Bool("ShowSwerve", 1, &E::showSwerve),
    Bool("MovingFight", 1, &E::movingFight),
    {"SupplyLine", Kind::kSupplyLine, 1, nullptr, nullptr, true},
    Bool("LevelEffect", 1, &E::levelEffect),
    Bool("FixedInfoPanel", 1, &E::fixedInfoPanel),
    Bool("LeftInfoPanel", 1, &E::leftInfoPanel),
    Bool("ShowQuickTroop", 1, &E::showQuickTroop),
    Bool("ShowQuickLand", 1, &E::showQuickLand),
    Bool("ShowQuickLabelBitmap", 1, &E::showQuickLabelBitmap),
    Int("ShowTimeQuickInfo", 50, &E::showTimeQuickInfo),
    Bool("AskSupply", 0, &E::askSupply),
};
static_assert(std::size(kBlock) == 48, "the settings block has 48 keys");

}  // namespace

void NRXCEnvironment::Read(bool simpleMode, uint8_t* supplyLine, const char* settingsFile) {
  for (const BlockKey& k : kBlock) {
    if (simpleMode && k.skippedInSimpleMode) {
      if (k.kind == Kind::kSupplyLine)
        *supplyLine = 0;
      else
        this->*k.byteField = 0;
      continue;
    }
    ktCProfile profile(kEnvironmentSection, k.key, settingsFile);
    switch (k.kind) {
      case Kind::kBool:
        this->*k.byteField = profile.ReadBool(k.defaultValue == 1) ? 1 : 0;
        break;
      case Kind::kInt:
        this->*k.intField = profile.ReadInt(k.defaultValue);
        break;
      case Kind::kByteInt:
        this->*k.byteField = static_cast<uint8_t>(profile.ReadInt(k.defaultValue));
        break;
      case Kind::kSupplyLine:
        *supplyLine = profile.ReadBool(k.defaultValue == 1) ? 1 : 0;
        break;
    }
  }
}

void NRXCEnvironment::Write(bool simpleMode, uint8_t supplyLine, const char* settingsFile) const {
  for (const BlockKey& k : kBlock) {
    if (simpleMode && k.skippedInSimpleMode) continue;
    ktCProfile profile(kEnvironmentSection, k.key, settingsFile);
    switch (k.kind) {
      case Kind::kBool:
        profile.WriteBool(this->*k.byteField == 1);
        break;
      case Kind::kInt:
        profile.WriteInt(this->*k.intField);
        break;
      case Kind::kByteInt:
        profile.WriteInt(this->*k.byteField);
        break;
      case Kind::kSupplyLine:
        profile.WriteBool(supplyLine == 1);
        break;
    }
  }
}

bool ReadPhaseNoticeSetting(int phase) {
  if (phase < kPhaseStart || phase >= kPhaseCount) return true;
  return ktCProfile(kEnvironmentSection, kEnvironmentKeyTable[kEnvironmentPhaseKeyFirst + phase]).ReadBool(true);
}

bool IsDevSwitchOn(const char* key) {
  char value[256] = {};
  ktCProfile(kEnvironmentSection, key).ReadString("", value, sizeof value);
  return std::strcmp(value, "KELP") == 0;
}

bool IsDebugEditMode(const NRXCGame&) { return IsDevSwitchOn("OPALS_RIVER"); }

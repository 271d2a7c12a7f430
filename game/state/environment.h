// The options of section "Environment" of the settings file.
#pragma once
#include <cstdint>

class NRXCGame;

// Entry 0 is the section name, entries 1-84 the keys; the phase keys
// "FaseStart" … "FaseProduct" are entries 74-80.
inline constexpr int kEnvironmentKeyCount = 85;
extern const char* const kEnvironmentKeyTable[kEnvironmentKeyCount];
inline constexpr const char* kEnvironmentSection = "Environment";
inline constexpr int kEnvironmentPhaseKeyFirst = 74;

// The settings block of the game object: read once by NRXCGame::Init, edited
// by the environment window, written back by the game object's destructor.
// Bools are bytes holding 0 or 1.
struct NRXCEnvironment {
  uint8_t showFight = 1;
  uint8_t fightOnReal = 1;
  uint8_t fightOfAll = 1;
  uint8_t mapOnTroopNum = 1;
  uint8_t mapOnBombAnim = 1;
  uint8_t mapOnLabel = 1;
  uint8_t mapOnLabelSize = 0;
  uint8_t playBgm = 1;
  uint8_t playSe = 1;
  uint8_t playChime = 1;
  uint8_t showIncome = 1;
  uint8_t showTurnEnd = 1;
  uint8_t troopCommandFix = 0;
  uint8_t mapOnWinLabel = 1;
  uint8_t mapOnWinLabelSize = 0;
  int32_t troopMoveAnim = 0;
  int32_t waveVolume = 0;  // hundredths of a decibel; -10,000 silent
  int32_t seVolume = 0;
  uint8_t autoSave = 0;         // kept without effect
  uint8_t autoSaveCountry = 0;  // kept without effect
  uint8_t mailVsHistory = 1;
  uint8_t stageNight = 1;
  uint8_t networkLog = 0;       // kept without effect
  uint8_t networkChatBepp = 1;  // kept without effect
  uint8_t hel = 0;
  int32_t networkCutSecond = 60;  // kept without effect
  int32_t historyOption = -1;
  int32_t troopListOption = -1;
  int32_t landListOption = -1;
  uint8_t writeHistory = 0;
  uint8_t showUnitIcon = 1;
  uint8_t selArms = 0;
  uint8_t selArmsKind = 3;  // an int of the file kept in one byte, without effect
  uint8_t playMoneyAlarm = 0;
  int32_t moneyAlarm = 0;
  uint8_t askIntercept = 0;
  uint8_t showBuildDialog = 1;
  uint8_t showSwerve = 1;
  uint8_t movingFight = 1;
  // "SupplyLine" lives in the game's third map display switch.
  uint8_t levelEffect = 1;
  uint8_t fixedInfoPanel = 1;
  uint8_t leftInfoPanel = 1;
  uint8_t showQuickTroop = 1;
  uint8_t showQuickLand = 1;
  uint8_t showQuickLabelBitmap = 1;
  int32_t showTimeQuickInfo = 50;  // tens of milliseconds
  uint8_t askSupply = 0;

  bool operator==(const NRXCEnvironment&) const = default;

  // Reads every block key in order; in simple mode "ShowUnitIcon" and
  // "SupplyLine" are not read and are 0.
  // `settingsFile`: another file than the program's settings file.
  void Read(bool simpleMode, uint8_t* supplyLine, const char* settingsFile = nullptr);
  // Writes the keys that Read reads, in the same order.
  void Write(bool simpleMode, uint8_t supplyLine, const char* settingsFile = nullptr) const;
};

// The phase's notice key ("FaseStart" … "FaseProduct", phases 0-6), default
// true; read afresh at every call.
bool ReadPhaseNoticeSetting(int phase);

// A developer switch of section "Environment": on only when its value is
// exactly "KELP".
bool IsDevSwitchOn(const char* key);
// The hidden debug edit mode ("OPALS_RIVER"); never cached.
bool IsDebugEditMode(const NRXCGame& game);

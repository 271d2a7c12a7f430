// Fixed numbers of the rules engine: command codes, display flags.
#pragma once
#include <cstdint>

namespace nrxc {

// Command codes of a troop's action (the troop-command window's buttons).
enum CommandCode : int {
  kCommandNone = 0,
  kCommandAttack = 1,
  kCommandFire = 2,
  kCommandCapture = 3,
  kCommandTransform = 4,
  kCommandDestroy = 5,
  kCommandJam = 6,
  kCommandRepair = 7,
  kCommandReinforce = 8,
  kCommandMerge = 9,
  kCommandSplit = 10,
  kCommandStore = 11,
  kCommandLoad = 12,
  kCommandAirborne = 13,
  kCommandExchangeArms = 14,
  kCommandBridge = 15,
  kCommandPillbox = 16,
  kCommandRoad = 17,
  kCommandSupply = 18,
  kCommandDisband = 19,
  kCommandCivilianPickup = 20,
  kCommandCivilianRelease = 21,
  kCommandSelfDestruct = 22,
  kCommandClearLandMines = 23,
  kCommandSweepSeaMines = 24,
  kCommandEndAction = 25,
  kCommandLast = 25,
};

// The computer's modes for where its command's move may end
// (NRXCGame::SetAutoCommandMode).
enum AutoCommandMode : int {
  kAutoEndAnywhere = 0,
  kAutoEndOutsideZoc = 1,
  kAutoEndApproach = 2,
  kAutoEndNoOneToSupply = 3,
  kAutoEndNoSupplier = 4,
};

// Display flags of the per-hex display word.
inline constexpr uint16_t kHexShowBand = 1;
inline constexpr uint16_t kHexShowThreat = 2;
inline constexpr uint16_t kHexShowTarget = 4;
inline constexpr uint16_t kHexShowSecondBand = 8;
inline constexpr uint16_t kHexShowRange = kHexShowBand | kHexShowThreat | kHexShowSecondBand;
inline constexpr uint16_t kHexShowSelected = 16;
inline constexpr uint16_t kHexShowHead = 32;
inline constexpr uint16_t kHexShowBombing = 256;
inline constexpr uint16_t kHexShowRoute = 512;
inline constexpr uint16_t kHexShowAutoTarget = 0x4000;
inline constexpr uint16_t kHexShowAutoRoute = 0x8000;

// Target table of a hex (no target troop) and of a building source entry.
inline constexpr int kHexTargetTable = 250;

}  // namespace nrxc

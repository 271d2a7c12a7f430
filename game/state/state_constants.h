// Fixed counts, sizes and codes of the game state.
#pragma once
#include <cstddef>
#include <cstdint>

namespace nrxc {

// Sides: 0-7 the colour sides, 8 the civilians, 9 nobody.
inline constexpr int kSideCount = 8;
inline constexpr int kCivilianSide = 8;
inline constexpr int kNoSide = 9;

// Troop tables: 0-8 by side, 100 + s for side s's missiles in flight.
inline constexpr int kTroopTableCount = 9;
inline constexpr int kMissileTableBase = 100;
inline constexpr int kTroopSlots = 1000;
inline constexpr int kCivilianTroopLimit = 200;
inline constexpr int kDestroyedTroopSlots = 100;

// Appearance word of a troop slot.
inline constexpr int kAppearFree = 0;
inline constexpr int kAppearOnMap = 1;
inline constexpr int kAppearCarryOver = 1000;

// Troop flag bits.
inline constexpr uint16_t kTroopActed = 0x0001;
inline constexpr uint16_t kTroopCarried = 0x0002;
inline constexpr uint16_t kTroopCarriesCargo = 0x0004;
inline constexpr uint16_t kTroopInBuilding = 0x0008;
inline constexpr uint16_t kTroopFought = 0x0020;
inline constexpr uint16_t kTroopInProduction = 0x0040;
inline constexpr uint16_t kTroopPlacementPending = 0x0080;
inline constexpr uint16_t kTroopThinkMark = 0x2000;
inline constexpr uint16_t kTroopMissileWaiting = 0x4000;
inline constexpr uint16_t kTroopMissile = 0x8000;
inline constexpr uint16_t kTroopOffMapMask = 0x400A;

// Controllers of a side.
inline constexpr uint8_t kControllerNone = 0;
inline constexpr uint8_t kControllerUser = 1;
inline constexpr uint8_t kControllerComputer = 2;

// Record sizes as they stand in files.
inline constexpr size_t kProgressRecordSize = 2602;
inline constexpr size_t kSideRecordSize = 162;
inline constexpr size_t kTroopRecordSize = 162;
inline constexpr size_t kDestroyedTroopRecordSize = 42;
inline constexpr size_t kBuildingRecordSize = 48;
inline constexpr size_t kMapCellSize = 16;

// Map: several packings keep a column or a row in 8 bits.
inline constexpr int kMaxMapSide = 255;
inline constexpr int kMapHexBuffer = 65536;
inline constexpr int kOccupancyBytesPerHex = 64;

// Directions 0-5; 6 stands for the hex itself.
inline constexpr int kDirWest = 0;
inline constexpr int kDirSouthWest = 1;
inline constexpr int kDirSouthEast = 2;
inline constexpr int kDirEast = 3;
inline constexpr int kDirNorthEast = 4;
inline constexpr int kDirNorthWest = 5;
inline constexpr int kDirSelf = 6;
inline constexpr int kDirectionCount = 6;

// Game kinds of the progress record: what the game was started from.
inline constexpr int kGameKindMap = 0;
inline constexpr int kGameKindCampaign = 1;
inline constexpr int kGameKindScenario = 2;

// Terrain kinds the geometry needs.
inline constexpr int kTerrainKindLastNatural = 10;
inline constexpr int kTerrainKindCapital = 12;
inline constexpr int kBridgeBuildingTerrain = 49;
inline constexpr int kBridgeHexTerrain = 53;
inline constexpr int kTerrainSetSize = 56;
inline constexpr int kBridgePieceCount = 9;

// Weapon type of a headquarters.
inline constexpr int kWeaponTypeHeadquarters = 39;
// Weapon types the queries treat apart.
inline constexpr int kWeaponTypeVtol = 4;
inline constexpr int kWeaponTypeTanker = 11;
inline constexpr int kWeaponTypeWarhead = 34;
inline constexpr int kWeaponTypeSupplyTruck = 36;
inline constexpr int kWeaponTypeEngineers = 38;
inline constexpr int kWeaponTypeCarrier = 48;
inline constexpr int kWeaponTypeHeliCarrier = 49;
inline constexpr int kWeaponTypeSupplyShip = 53;
inline constexpr int kArmamentKindNone = 13;

// Phases of a side's turn, in the order they run; the progress record keeps
// the current one. kPhaseEnd marks a side's turn as over.
enum GamePhase : int {
  kPhaseStart = 0,
  kPhaseMissile = 1,
  kPhaseIncome = 2,
  kPhaseSupply = 3,
  kPhaseFill = 4,
  kPhaseAction = 5,
  kPhaseProduction = 6,
  kPhaseEnd = 7,
};
inline constexpr int kPhaseCount = kPhaseEnd;

// Troop list orders.
inline constexpr int kTroopSortCount = 10;

// Info panel width that windows keep free when it is docked.
inline constexpr int kInfoPanelWidth = 216;

// Day-night period that means no cycle.
inline constexpr int kNoDayNightCycle = 1000;

// Rule options 0-50 (rule-block bytes 1-51).
inline constexpr int kRuleMinimumFuel = 0;
inline constexpr int kRuleZoc = 1;
inline constexpr int kRuleZocNeedsWeapon = 2;
inline constexpr int kRuleSearch = 3;
inline constexpr int kRuleLayeredSearch = 4;
inline constexpr int kRuleCaptureDurability = 5;
inline constexpr int kRuleStorage = 6;
inline constexpr int kRuleSupplyPhase = 7;
inline constexpr int kRuleSupplyCosts = 8;
inline constexpr int kRulePriceRate = 9;
inline constexpr int kRuleConcealment = 10;
inline constexpr int kRuleFatigue = 11;
inline constexpr int kRuleExperience = 12;
inline constexpr int kRuleCapitalDistance = 13;
inline constexpr int kRuleCapitalAdjacent = 14;
inline constexpr int kRuleBombing = 15;
inline constexpr int kRuleMissilePhase = 16;
inline constexpr int kRuleStacking = 17;
inline constexpr int kRuleMerge = 18;
inline constexpr int kRuleFastMove = 19;
inline constexpr int kRuleMisfire = 20;
inline constexpr int kRuleEncirclement = 21;
inline constexpr int kRuleCriticalHit = 22;
inline constexpr int kRuleAttackAllies = 23;
inline constexpr int kRuleRuinedOwner = 24;
inline constexpr int kRuleCapitalLossOwner = 25;
inline constexpr int kRuleAnyBuildingBase = 26;
inline constexpr int kRuleCarryStrength = 27;
inline constexpr int kRuleDispersion = 28;
inline constexpr int kRuleReplenish = 29;
inline constexpr int kRuleMisfireFriends = 30;
inline constexpr int kRuleInterception = 31;
inline constexpr int kRuleOpenSideInfo = 32;
inline constexpr int kRuleProduction = 33;
inline constexpr int kRuleCapitalDestruction = 34;
inline constexpr int kRuleDayNight = 35;
inline constexpr int kRuleActionSetting = 36;
inline constexpr int kRuleInitialProduction = 37;
inline constexpr int kRuleSupplyLines = 38;
inline constexpr int kRuleAlliedProduction = 39;
inline constexpr int kRuleAlliedReplenish = 40;
inline constexpr int kRuleAlliedRepair = 41;
inline constexpr int kRuleAlliedAmmunition = 42;
inline constexpr int kRuleRandomSideOrder = 43;
inline constexpr int kRuleFirstStrike = 44;
inline constexpr int kRuleProductionCount = 45;
inline constexpr int kRuleIndirectHexTarget = 46;
inline constexpr int kRuleReinforce = 47;
inline constexpr int kRuleRepair = 48;
inline constexpr int kRuleSameSideTwice = 49;
inline constexpr int kRuleProductionLimit = 50;
inline constexpr int kRuleOptionTotal = 51;
inline constexpr size_t kRuleBlockSize = 52;

// Altitude layers.
inline constexpr int kLayerGround = 3;
inline constexpr int kLayerSea = 4;

// Carrier nesting: a carrier with all its cargo holds at most this many troops.
inline constexpr int kCargoNestingLimit = 35;
inline constexpr int kCargoWords = 8;

// Sound effect of the money alarm.
inline constexpr int kMoneyAlarmSoundEffect = 18;

// Campaign block of the game object (saved games carry it whole): offsets.
inline constexpr size_t kCampaignFlagAt = 0;
inline constexpr size_t kCampaignRecordAt = 1;
inline constexpr size_t kCampaignSideAt = 2490;
inline constexpr size_t kCampaignMapNumberAt = 2491;
inline constexpr size_t kCampaignTroopLimitAt = 2492;
inline constexpr size_t kCampaignPathAt = 2494;
inline constexpr size_t kCampaignPathSize = 260;
inline constexpr size_t kCampaignTimeAt = 2754;
// The campaign record's follow-up table: 49 bytes per map from record byte
// 36; kinds for won, neither and out, then the next map for each.
inline constexpr size_t kFollowUpTableAt = kCampaignRecordAt + 36;
inline constexpr size_t kFollowUpEntrySize = 49;
inline constexpr int kFollowUpNext = 3;
inline constexpr int kFollowUpAgain = 2;
inline constexpr int kFollowUpDone = 1;
// Troop flags a carried-over troop keeps.
inline constexpr uint16_t kCarryOverKeptFlags = 0xDE96;

// History records grow in steps of this many.
inline constexpr uint32_t kHistoryGrowStep = 1000;
inline constexpr uint32_t kHistoryRecordSize = 96;

// Versions of the saved-game layout and what each one added. The game
// writes the newest and reads them all.
inline constexpr int kSaveLayoutFirst = 1;
// The map picture follows the map header, and the hex labels say whether
// their pictures are embedded.
inline constexpr int kSaveLayoutEmbeddedPictures = 2;
// The progress record comes before the map header.
inline constexpr int kSaveLayoutProgressFirst = 3;
// The civilians' troop table is saved with the sides' tables.
inline constexpr int kSaveLayoutCivilianTroops = 4;
// The civilians' sight is saved with the sides'.
inline constexpr int kSaveLayoutCivilianSight = 5;
inline constexpr int kSaveLayoutCurrent = kSaveLayoutCivilianSight;

}  // namespace nrxc

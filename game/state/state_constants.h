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

// Terrain kinds the geometry needs.
inline constexpr int kTerrainKindLastNatural = 10;
inline constexpr int kTerrainKindCapital = 12;
inline constexpr int kBridgeBuildingTerrain = 49;
inline constexpr int kBridgeHexTerrain = 53;
inline constexpr int kTerrainSetSize = 56;
inline constexpr int kBridgePieceCount = 9;

// Weapon type of a headquarters.
inline constexpr int kWeaponTypeHeadquarters = 39;

// Phases of a side's turn.
inline constexpr int kPhaseStart = 0;
inline constexpr int kPhaseMissile = 1;
inline constexpr int kPhaseProduction = 6;
inline constexpr int kPhaseCount = 7;

// Troop list orders.
inline constexpr int kTroopSortCount = 10;

// Info panel width that windows keep free when it is docked.
inline constexpr int kInfoPanelWidth = 216;

// Day-night period that means no cycle.
inline constexpr int kNoDayNightCycle = 1000;

}  // namespace nrxc

// A terrain type of "land.dat". The layout keeps the byte offsets that the
// rules refer to (durabilities at 64 and 66, production mask at 76, tile
// picture at 90).
#pragma once
#include <cstddef>
#include <cstdint>

// Terrain kinds (column 2 of land.dat).
enum NRXCTerrainKind {
  kTerrainBasic = 0,
  kTerrainRiver = 1,
  kTerrainDeepRiver = 2,
  kTerrainFrozenRiver = 3,
  kTerrainSnowfield = 4,
  kTerrainShallows = 5,
  kTerrainSea = 6,
  kTerrainPillbox = 7,
  kTerrainWasteland = 8,
  kTerrainRoad = 9,
  kTerrainTemporaryBridge = 10,
  kTerrainBuilding = 11,  // kinds 11-27 are buildings
  kTerrainCapital = 12,
  kTerrainBigCity = 13,
  kTerrainMiddleCity = 14,
  kTerrainSmallCity = 15,
  kTerrainAirport = 16,
  kTerrainPort = 17,
  kTerrainFactory = 18,
  kTerrainBase = 19,
  kTerrainBridge = 20,
  kTerrainOilField = 21,
  kTerrainPowerPlant = 22,
  kTerrainMissileBase = 23,
  kTerrainArmsFactory = 24,
  kTerrainDam = 25,
  kTerrainTunnel = 26,
  kTerrainFortress = 27,
  kTerrainKindCount = 28,
};

inline constexpr int kMoveTypeCount = 24;
inline constexpr int kLayerCount = 6;

// Terrain flag bits.
enum NRXCTerrainFlag : uint8_t {
  kTerrainFlagConceal = 0x01,
  kTerrainFlagAircraftBase = 0x02,
  kTerrainFlagVtolLanding = 0x04,
  kTerrainFlagHeliLanding = 0x08,
  kTerrainFlagAirborne = 0x10,
  kTerrainFlagBridging = 0x20,
  kTerrainFlagPillbox = 0x40,
  kTerrainFlagRoadWork = 0x80,
};
enum NRXCTerrainMineFlag : uint8_t {
  kTerrainMineLand = 0x01,
  kTerrainMineSea = 0x02,
};

struct NRXCLandType {
  char name[14];
  uint8_t id;
  uint8_t kind;
  uint8_t moveCost[kMoveTypeCount];  // 0 = impassable
  uint8_t evasion[kMoveTypeCount];
  uint8_t destructionDurability;
  uint8_t maxDurability;
  uint8_t captureDurability;
  uint8_t reserved0;
  uint16_t fuelClasses;  // platform-class masks
  uint16_t ammoClasses;
  uint16_t replenishClasses;
  uint16_t repairClasses;
  uint16_t productionClasses;
  uint8_t sight[kLayerCount];
  uint8_t storage;
  uint8_t reserved1;
  uint16_t income;
  uint16_t overviewPicture;
  uint16_t tilePicture;
  uint8_t flags;
  uint8_t mineFlags;

  bool IsBuilding() const { return kind >= kTerrainBuilding; }
  bool HasFlag(uint8_t flag) const { return (flags & flag) != 0; }
};
static_assert(sizeof(NRXCLandType) == 94);
static_assert(offsetof(NRXCLandType, destructionDurability) == 64);
static_assert(offsetof(NRXCLandType, captureDurability) == 66);
static_assert(offsetof(NRXCLandType, productionClasses) == 76);
static_assert(offsetof(NRXCLandType, income) == 86);
static_assert(offsetof(NRXCLandType, tilePicture) == 90);

// Names of the terrain kinds and movement types in file order.
extern const char* const kTerrainKindNames[kTerrainKindCount];
extern const char* const kMoveTypeNames[kMoveTypeCount];

// Column layout of land.dat.
namespace land_columns {
inline constexpr int kName = 0, kId = 1, kKind = 2, kMoveCost = 3, kEvasion = 29,
                     kDestruction = 55, kMaxDurability = 56, kCapture = 57, kMasks = 58,
                     kSight = 88, kStorage = 94, kIncome = 95, kOverview = 96, kTile = 97,
                     kFlags = 98, kMines = 106, kCount = 108;
}

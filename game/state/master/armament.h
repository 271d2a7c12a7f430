// An armament (gun, missile, bomb, torpedo, ...) of "warm.dat" and
// "uwarm.dat". The layout keeps the byte offsets the rules refer to
// (building damage at 39).
#pragma once
#include <cstddef>
#include <cstdint>

// Target classes of the hit values.
enum NRXCTargetClass {
  kTargetVeryHigh = 0,
  kTargetAircraft = 1,
  kTargetHelicopter = 2,
  kTargetArmourHard = 3,
  kTargetShip = 4,
  kTargetSubmarine = 5,
  kTargetArmourSoft = 6,
  kTargetBallisticMissile = 7,
  kTargetCruiseMissile = 8,
  kTargetClassCount = 9,
};

// Armament kinds (column 14).
enum NRXCArmamentKind {
  kArmamentNormal = 0,
  kArmamentMissile = 1,
  kArmamentCruiseMissile = 2,
  kArmamentBallisticMissile = 3,
  kArmamentAntiAir = 4,
  kArmamentTorpedo = 5,
  kArmamentSupply = 6,
  kArmamentGun = 7,
  kArmamentBomb = 8,
  kArmamentWarhead = 9,
  kArmamentEcm = 10,
  kArmamentEngineering = 11,
  kArmamentSelfDestruct = 12,
  kArmamentKindCount = 13,
};

// Attribute bits.
enum NRXCArmamentAttribute : uint16_t {
  kArmamentAdjacent = 0x0001,
  kArmamentBeyondAdjacent = 0x0002,
  kArmamentSplash = 0x0004,
  kArmamentOnAttack = 0x0008,
  kArmamentOnDefence = 0x0010,
  kArmamentGuided = 0x0040,
  kArmamentSpecial = 0x0080,
};

// Id spaces: standard from 1, saved data from 20000, the player's from 40000.
inline constexpr int kArmamentSavedIdBase = 20000;
inline constexpr int kArmamentUserIdBase = 40000;
inline constexpr int kArmamentIdLimit = 60000;

struct NRXCArmament {
  char name[18];
  char secondName[10];
  uint8_t range;
  uint8_t damage;
  uint8_t hit[kTargetClassCount];  // by target class
  uint8_t buildingDamage;
  uint8_t kind;
  uint8_t reserved0;
  uint16_t ammoPrice;
  uint16_t attributes;
  uint16_t launchedWeapon;
  uint8_t reloadTurns;
  uint8_t reserved1;
};
static_assert(offsetof(NRXCArmament, buildingDamage) == 39);
static_assert(offsetof(NRXCArmament, ammoPrice) == 42);
static_assert(sizeof(NRXCArmament) == 50);

extern const char* const kTargetClassNames[kTargetClassCount];
extern const char* const kArmamentKindNames[kArmamentKindCount];

// warm.dat's hit columns 4-12 in target-class order.
inline constexpr int kArmamentHitColumnClass[kTargetClassCount] = {0, 1, 2, 3, 6, 4, 5, 7, 8};

namespace armament_columns {
inline constexpr int kName = 0, kSecondName = 1, kRange = 2, kDamage = 3, kHit = 4,
                     kBuildingDamage = 13, kKind = 14, kAmmoPrice = 15, kAttributes = 16,
                     kLaunchedWeapon = 23, kReloadTurns = 24, kCount = 25;
}

// Names and groupings of weapon types and movement types.
#pragma once
#include <cstdint>

#include "game/state/master/weapon.h"

class NRXCGame;
struct NRXCWeapon;

const char* WeaponTypeName(int t);
const char* MoveTypeName(int t);
const char* MoveTypeShortName(int t);
// Accept mask of a carry-slot word; 0 for a text that is not one of them.
uint8_t CarrySlotMask(const char* text);
int MoveTypeGroup(const NRXCWeapon& weapon);
int WeaponTypeGroup(const NRXCWeapon& weapon);
// The armament kind a weapon type counts as its own (6 supply, 11
// engineering, 13 none).
int DefaultArmamentKind(int weaponType);
bool IsLowerFormWeapon(const NRXCGame& game, const NRXCWeapon& weapon);

// Platform classes of WeaponPlatformClass.
inline constexpr int kPlatformFixedWing = 0;
inline constexpr int kPlatformVtol = 1;
inline constexpr int kPlatformHelicopter = 2;
inline constexpr int kPlatformGround = 3;
inline constexpr int kPlatformShip = 4;
inline constexpr int kPlatformHovercraft = 5;

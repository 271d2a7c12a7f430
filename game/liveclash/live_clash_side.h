// One side of a battle as the battle film is handed it: who fights, with
// what, where, and how the fight went. The attack resolution fills two
// (attacker, defender) before each film.
#pragma once
#include <cstdint>

#include "game/state/master/weapon.h"

struct NRXCLiveClashUnitRecord;

struct NRXCLiveClashSide {
  int side = 9;  // 9: hidden from the viewing side
  int picture = 0;
  int weaponId = 0;
  int layer = 0;
  char weaponName[34] = {};
  char troopName[34] = {};
  char typeName[34] = {};
  int slot = -1;
  NRXCArmamentSlot armament{};
  int terrain = 0;
  int unitsBefore = 0;
  int unitsAfter = 0;
  int strengthBefore = 0;  // 0-10
  int strengthAfter = 0;
  uint8_t critical = 0;
  int hits = 0;
  uint8_t firstStrike = 0;
  uint8_t night = 0;
  const NRXCLiveClashUnitRecord* unit = nullptr;
};

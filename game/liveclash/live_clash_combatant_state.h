// What the film keeps per combatant for one show: decided once by the start
// of the show, read by the draw thread, the choreography, the sprite cache
// and the sound player.
#pragma once
#include <cstdint>

#include "game/liveclash/live_clash_constants.h"

struct NRXCLiveClashUnitRecord;

struct LiveClashCombatantState {
  int32_t side = 9;
  int32_t background = 0;  // 0-63
  int32_t iconIndex = 0;
  int32_t figureKind = 0;
  int32_t layer = 0;
  char weaponName[33] = {};
  int32_t animationKind = 0;  // of the firing slot, 0 when none fires
  int32_t muzzleX = 0;
  int32_t muzzleY = 0;
  char armamentName[17] = {};
  char troopName[33] = {};
  char typeName[17] = {};
  int32_t target[liveclash::kFigures] = {};
  int32_t visible[liveclash::kFigures] = {};
  uint8_t impactDone[liveclash::kFigures] = {};
  int32_t lastHit[liveclash::kFigures] = {};
  int32_t randA[liveclash::kFigures] = {};
  int32_t randB[liveclash::kFigures] = {};
  int32_t randC[liveclash::kFigures] = {};
  int32_t count[liveclash::kFigures] = {};
  int32_t fires[liveclash::kFigures] = {};
  int32_t markFrame = -1;
  // Sprite ids of the sprite cache, -1 none.
  int32_t unitSprite = -1;
  int32_t weaponSprite = -1;
  int32_t hitStrip[2] = {-1, -1};
  int32_t extraSprite[4] = {-1, -1, -1, -1};
  int32_t backgroundSprite = -1;
  int32_t extraBackground[2] = {-1, -1};
  // First buffer of each cue slot's copies, -1 none.
  int32_t sound[liveclash::kCueSlots] = {-1, -1, -1, -1, -1};
  int32_t figureFlags[liveclash::kFigures] = {};
  const NRXCLiveClashUnitRecord* unitRecord = nullptr;
};

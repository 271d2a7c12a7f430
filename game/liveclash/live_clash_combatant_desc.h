// One combatant of a battle as the battle film is handed it: who fights,
// with what, where, and how the fight went. The attack resolution fills two
// in a row (attacker, then defender) before each film.
#pragma once
#include <cstdint>

struct NRXCLiveClashUnitRecord;

struct LiveClashCombatantDesc {
  int32_t side = 9;  // 9: absent from the film (no troop, or not seen)
  int32_t iconIndex = 0;
  int32_t weaponId = 0;
  int32_t layer = 0;
  const char* weaponName = nullptr;
  const char* troopName = nullptr;
  const char* typeName = nullptr;
  int32_t armamentSlot = -1;
  const char* armamentName = nullptr;  // null when the slot is -1
  int32_t terrain = 0;
  int32_t unitsBefore = 0;
  int32_t unitsAfter = 0;
  int32_t strengthBefore = 0;  // tenths
  int32_t strengthAfter = 0;
  uint8_t critical = 0;
  int32_t hits = 0;  // the opponent's units this combatant's fire hit
  // Read from the attacker's descriptor only: the defender fires back
  // after the attacker's fire, and the fight is in a night turn.
  uint8_t counterAfter = 0;
  uint8_t night = 0;
  const NRXCLiveClashUnitRecord* unitRecord = nullptr;
};

// The NUL-terminated names a descriptor points at: the master records keep
// theirs in fixed fields that may fill the field to its end.
struct LiveClashCombatantNames {
  char weapon[35] = {};
  char troop[35] = {};
  char type[35] = {};
  char armament[19] = {};
};

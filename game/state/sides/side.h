// One of the eight colour sides (0-7); the civilian side has no record.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/state/files/record_io.h"
#include "game/state/shared_field.h"
#include "game/state/state_constants.h"

// The civilian side's settings block (10 bytes, carried by scenarios and
// saved games): byte 0 its alliance mask; the two evacuation points A and B
// its troops head for: the column and row of A in bytes 1-2 and of B in
// bytes 3-4, and whether A and B are in use in bytes 8 and 9.
inline constexpr int kCivilianEvacuationAt = 1;
inline constexpr int kCivilianEvacuationOnAt = 8;

// The computer player's policies a side can be given.
inline constexpr int kAiPolicyCount = 3;
extern const char* const kAiPolicyNames[kAiPolicyCount];

class NRXCSide {
 public:
  char name[42] = {};
  uint8_t thinkLevel = 0;
  // Who plays, the funds, whether in play and the price rate change on the
  // phase thread while the info panel paints them: shared fields.
  nrxc::SharedField<uint8_t> controller;  // 0 out of the game, 1 "USER", 2 "COMP"
  uint8_t allianceMask = 0;
  uint8_t productTypeId = 0;
  uint8_t anthem = 0;
  uint8_t reserved47 = 0;
  uint16_t troopLimit = 0;
  nrxc::SharedField<uint32_t> funds;
  nrxc::SharedField<uint16_t> inPlay;  // 1 taking part, 2 eliminated, 0 out of the game
  uint16_t result = 0;
  nrxc::SharedField<uint8_t> priceRate;
  uint8_t reserved59[17] = {};
  uint16_t thinkOpponent = 0;
  uint16_t capitalCol = 0;
  uint16_t capitalRow = 0;
  uint8_t reserved82[4] = {};
  uint32_t unitsEvacuated = 0;
  uint32_t productionSpent = 0;
  uint32_t troopsDestroyed = 0;
  uint32_t troopsLost = 0;
  uint32_t buildingsCaptured = 0;
  uint8_t reserved106[4] = {};
  uint16_t troopsProduced = 0;
  uint16_t productionLimit = 0;
  uint8_t reserved114[4] = {};
  uint8_t goalCapture = 0;
  uint8_t goalDestroy = 0;
  uint8_t goalTransport = 0;
  uint8_t goalFlags = 0;
  uint8_t turnLimitOutcome = 0;
  uint8_t reserved123 = 0;
  uint64_t fundsAtStart = 0;
  uint64_t totalSpent = 0;
  uint32_t unitsAtStart = 0;
  uint32_t unitsLost = 0;
  uint32_t initialFunds = 0;
  uint8_t treatyMask = 0;
  uint8_t reserved153 = 0;
  uint32_t fundsMax = 0;
  uint8_t productionRatioSet = 0;
  uint8_t airShare = 0;
  uint8_t landShare = 0;
  uint8_t seaShare = 0;

  void Clear() { *this = NRXCSide{}; }

  // Troops the computer may produce for a layer: its ratio share of the
  // troop limit, rounded up.
  int ProductionQuota(int layer) const;

  // Record image of the files: kSideRecordSize bytes.
  void ToBytes(uint8_t* out) const;
  // Zero-fills, then takes the first n bytes. A troop limit beyond the
  // 1,000-slot troop table is lowered to it: every loop over a side's troops
  // runs up to the limit.
  void FromBytes(const uint8_t* in, size_t n);

  constexpr void Encode(nrxc::RecordWriter& w) const;
  constexpr void Decode(nrxc::RecordReader& r);
};

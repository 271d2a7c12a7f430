// Refills (units) and repairs (strength) of the fill phase, offered to the
// player of a human side through the fill window and priced against the
// side's funds; the supply phase's loop and the price of an arms exchange.
#pragma once
#include <cstdint>

class NRXCGame;

// What the fill window is shown and what it answers.
struct NRXCFillOrder {
  int32_t side = 0;
  int32_t troop = 0;
  int32_t refillCount = 0;
  int32_t repairAmount = 0;
  uint8_t aboard = 0;
  uint8_t refillAccepted = 0;
  uint8_t repairAccepted = 0;
};

// The fill phase's step for one troop not carried, and its cargo in turn.
void FillTroopStep(NRXCGame& game, int side, int troop);
// The fill phase's step for a carried aircraft on a carrier with stock.
void CarrierRepairStep(NRXCGame& game, int side, int troop);

// Offers what refill (1) and repair (1) allow, asks a human side, applies
// what was accepted.
void RequestFill(NRXCGame& game, int side, int troop, int refill, int repair, int aboard);
inline void RepairOnCarrier(NRXCGame& game, int side, int troop) { RequestFill(game, side, troop, 0, 1, 1); }

// Units offered: room, carrier capacity and funds bound the random amount.
int RefillCount(NRXCGame& game, int side, int troop);
int RefillAmount(NRXCGame& game, int side, int troop);
// Strength points offered; free aboard a carrier.
int RepairAmount(NRXCGame& game, int side, int troop, int aboard);
int RepairBase(NRXCGame& game, int side, int troop);
// 1-3 by a draw and the experience level, 2 more without storage.
int RandomRefillBand(NRXCGame& game, int side, int troop);

void ApplyRefill(NRXCGame& game, int side, int troop, int count, int flag);
void ApplyRepair(NRXCGame& game, int side, int troop, int amount, int aboard, int flag);

// The supply phase: every troop of the current side that has not acted.
void SupplySideTroops(NRXCGame& game);

// Funds an arms exchange to pack costs (0 without supply costs).
int PackChangeCost(const NRXCGame& game, int side, int troop, int pack);

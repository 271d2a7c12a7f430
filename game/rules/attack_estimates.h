// The computer player's worth of an attack: what the target is worth
// hitting, and the expected kills on both sides.
#pragma once

class NRXCGame;

// Expected units lost by each side in an attack, and their prices.
struct NRXCAttackExchange {
  int losses = 0;
  int lossValue = 0;
  int kills = 0;
  int killValue = 0;
};

// 0, 50, 100 or 200: a capture-capable target on or near a building of a
// side hostile to it is worth stopping.
int EvaluateTargetValue(NRXCGame& game, int side, int troop, int targetTable, int targetIndex);
// Kills minus losses of an attack from `distance` (-10 when the attacker has
// no armament for it); the attacker's slot and the exchange record.
int EstimateAttackExchange(NRXCGame& game, int side, int troop, int targetTable, int targetIndex, int distance,
                           int moved, int* slot, NRXCAttackExchange* out);

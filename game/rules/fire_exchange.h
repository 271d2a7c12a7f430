// The exchange of fire on a combat pair: the final hit chance, the damage
// of one hit, the expected damage that bounds a volley, and one side's
// volley. Every draw goes through NRXCGame::Random in the order below; the
// order and number of draws are part of the behaviour (a loaded game
// replays the same fights).
//
// Draw order of ResolveFireExchange: one variation draw (only when the
// stored hit is above 0), then per shot one hit draw and, for a hit without
// full damage and damage above 1, one damage draw.
#pragma once

class NRXCCombatPair;

// 1-99, or the stored hit when that is 0 or less. vary 1: one draw.
int HitChance(int i, NRXCCombatPair& pair, int vary);
// Damage of one hit: from (d + 1) / 2 to d, with d itself drawn one time in
// two; damage 1 and below is never drawn.
int RollHitDamage(int i, NRXCCombatPair& pair);
// Expected strength loss of the opponent; no draw.
int EstimateFireDamage(int i, NRXCCombatPair& pair, int* expectedHits);
// Entry i's volley on the opponent's strengths after; `full` (a critical
// hit) gives every hit its full damage and sets the game's marker. Returns
// the number of hits.
int ResolveFireExchange(int i, NRXCCombatPair& pair, int full);
// The critical-hit roll of entry i (rule option 22): one draw when the rule
// is on and the entry is a troop.
bool RollCriticalHit(int i, NRXCCombatPair& pair);

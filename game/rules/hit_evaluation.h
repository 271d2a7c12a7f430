// Hit evaluation and the choice of an armament slot: the integer rules every
// attack, counter-fire, splash hit and forecast rests on. Pure functions of
// the game state; none of them draws from the random pool.
//
// Troops are named by (side table, index). A target table of kHexTarget means
// there is no target troop: the target is a hex (class 3, no target weapon).
#pragma once
#include <vector>

class NRXCGame;
class NRXCMoveRange;

inline constexpr int kHexTarget = 250;

// The one rule every hit chance is made by: bonus + (100 - evasion) × hit /
// 100, at most 99; a positive hit never rounds down to 0.
int CombineHitChance(int hit, int evasion, int bonus);

// Experience level × 5 and × 3.
int AttackBonus(const NRXCGame& game, int table, int index);
int EvasionBonus(const NRXCGame& game, int table, int index);

// Hit value of the attacker's slot against the target (col -1: no position,
// so no guidance reduction). 0 when the slot cannot fire at all, else at
// least 1 for a slot that can hit the target's class.
int HitValue(const NRXCGame& game, int table, int index, int targetTable, int targetIndex, int col, int row,
             int slot);

// Best ECM offer (a multiple of 10) that side `targetTable` makes at the hex
// for the layer; 0 for the civilians and the missile tables.
int JammingPercent(const NRXCGame& game, int targetTable, int targetIndex, int col, int row, int layer);

// Evasion taken off the troop at (col, row) by troops of the opponent's
// table around it (rule option 21).
int EncirclementPercent(const NRXCGame& game, int opponentTable, int opponentIndex, int table, int index, int col,
                        int row);

// Evasion of the troop against defence class k, with the terrain of (col,
// row) unless col is -1.
int EvasionValue(const NRXCGame& game, int table, int index, int col, int row, int opponentTable, int opponentIndex,
                 int defenceClass);

// Strength points the slot is expected to take off the target at (col, row).
int ExpectedSlotDamage(const NRXCGame& game, int table, int index, int targetTable, int targetIndex, int col,
                       int row, int slot);
// Expected hits × shots, the attack-weapon window's estimate; a hit value of
// 0 still yields the bonus.
int ExpectedDamage(const NRXCGame& game, int table, int index, int targetTable, int targetIndex, int col, int row,
                   int slot);
// (3 × damage per hit + 1) / 4: the damage factor matching ExpectedDamage.
int ReducedHitDamage(const NRXCGame& game, int table, int index, int slot);

// Shots × damage × hit value: the fall-back score of a slot. For a hex
// target, `targetIndex` is the packed position (col low byte, row high byte).
int SlotFireScore(const NRXCGame& game, int table, int index, int targetTable, int targetIndex, int slot);

// The slot (0-4) to fire from (fromCol, fromRow) at the target, or -1.
// fromCol -1: fromRow is the distance itself. targetCol -1 with a target
// troop: the troop's own hex. `range`: a sea range of the attacker to test
// torpedoes with, or null to build one when needed. `kills`: the expected
// kills of the chosen slot (0 when none), when not null.
int SelectAttackArmament(NRXCGame& game, int table, int index, int fromCol, int fromRow, int targetTable,
                         int targetIndex, int targetCol, int targetRow, int required, int excluded, int missile,
                         int* kills, const NRXCMoveRange* range);

// Longest range of a loaded slot (0 when the troop may not use its arms).
int GetMaxSlotRange(const NRXCGame& game, int table, int index);
// Longest range of a loaded non-missile slot that can hit the class; the
// flag tells whether one of them fires adjacent.
int GetMaxAttackRange(const NRXCGame& game, int table, int index, int targetClass, bool* adjacent);
bool CanFireAdjacent(const NRXCGame& game, int table, int index, int targetClass);
// Longest range of a loaded non-missile slot with power against buildings;
// with onlyMoving, only slots that may fire after a move.
int GetMaxBuildingAttackRange(const NRXCGame& game, int table, int index, bool onlyMoving);

// Loaded non-missile slots with power, all required and no excluded
// attribute, in slot order; none for an exhausted troop (rule option 11).
void CollectUsableArmamentSlots(const NRXCGame& game, std::vector<int>* list, int table, int index, int required,
                                int excluded);
int FirstUsableArmamentSlot(const NRXCGame& game, int table, int index, int required, int excluded);

// The end of every walked troop command: the troop leaves its container,
// an ambush strikes, the move's fuel is paid, the command takes effect
// where the troop stands, aircraft that ran dry crash, delivered transports
// leave and dead troops are removed. Also the simpler per-code steps.
#pragma once
#include <cstdint>

#include "game/state/map/hex.h"

class NRXCGame;

// cost: the movement cost of the move, or -1 for the acting range's cost.
void ExecuteCommandAtTarget(NRXCGame& game, int startCol, int startRow, int finalCol, int finalRow, int code,
                            int32_t p1, int32_t p2, int cost);

void DisbandActingTroop(NRXCGame& game);
void SupplyActingTroop(NRXCGame& game);
void SupplyActingTroopFrom(NRXCGame& game, int col, int row);
// Arms exchange to pack `pack` from a base (source's low 16 bits 8 or more)
// or from the supplying troop (table low, index high).
void ChangePack(NRXCGame& game, int pack, int32_t source);
void ChangePackAtTarget(NRXCGame& game, int pack, int32_t source);
void TransformActingTroop(NRXCGame& game);
void StoreActingTroop(NRXCGame& game);
void LoadActingTroop(NRXCGame& game, int table, int index);
// kind 1 land mines (command 23), 2 sea mines (24).
void ClearMinesAt(NRXCGame& game, int col, int row, int kind);
void BuildPillbox(NRXCGame& game);
void RemoveFromMapAndDestroy(NRXCGame& game, int table, int index);

// Command 2 on the spot: the missile of armament p2 (launched weapon in the
// low 16 bits, slot in the high) at the packed hex p1.
void FireFromHex(NRXCGame& game, int32_t p1, int32_t p2);
// A hidden troop strikes the troop first; it does not fire back.
void AmbushTroop(NRXCGame& game, int attackerTable, int attackerIndex, int table, int index);
// A computer troop that only moved picks the best target it can reach from
// where it stopped; code, p1 and p2 become the attack when it finds one.
void ChooseAttackAfterMove(NRXCGame& game, int finalCol, int finalRow, NRXCHexPoint end, int* code, int32_t* p1,
                           int32_t* p2);

// The computer troop's attack: which target, from which hex, with which
// armament slot, and the order that carries it out. Operations of an action
// object (its side, troop and ranges).
#pragma once

class NRXCGame;
class NRXCThinkProcAction;

// A chosen attack. slot 100 and above: self-destruct with slot - 100.
struct NRXCAttackChoice {
  int targetTable = -1;
  int targetIndex = -1;
  int col = -1;
  int row = -1;
  int slot = -1;
};

bool ChooseAttack(NRXCGame& game, NRXCThinkProcAction& action, NRXCAttackChoice* out);
void IssueAttack(NRXCGame& game, NRXCThinkProcAction& action, const NRXCAttackChoice& choice);
// Chooses an attack for the action's troop and, when there is one, orders
// it; true when the troop attacks.
bool AttackIfChosen(NRXCGame& game, NRXCThinkProcAction& action);
bool AreaFireInstead(NRXCGame& game, NRXCThinkProcAction& action, const NRXCAttackChoice& choice);
bool IsSafeFromInterception(NRXCGame& game, NRXCThinkProcAction& action, int col, int row);
// No troop of the acting side or its allies stands next to the target.
bool IsTargetUnsupported(NRXCGame& game, int side, int targetTable, int targetIndex);

/*
 * Keeps the attack FindTarget chose, so Execute issues that one.
 */
#include "game/think/think_attack.h"

bool NRXCThinkAttack::FindTarget() { return ChooseAttack(game_, *this, &choice); }

void NRXCThinkAttack::Execute() { IssueAttack(game_, *this, choice); }

// The action classes of the computer player's later families, made by code
// for the think procedure, and its group step.
#pragma once

class NRXCGame;
class NRXCThinkProcAction;

// Null for a code whose class this family does not make.
NRXCThinkProcAction* CreateFamilyAction(NRXCGame& game, int code, int side, int troop, int level);
// Plugs CreateFamilyAction, the group step and the follower move into the
// think procedure.
void RegisterThinkActionClasses();

// Moves without a player's click: standing automatic-move orders, the
// interceptions at the end of an action phase, the missiles in flight; the
// route of an action and the two hazard tests of the route walk.
#pragma once
#include <vector>

#include "game/state/map/hex.h"

class NRXCGame;

// The route to (col, row) of the action being set up: the forced route, or
// the edited route with the acting range's path appended, or that path.
bool GetActionRoute(NRXCGame& game, std::vector<NRXCHexPoint>* out, int col, int row);
// Starts the acting troop's command along its route (alone 1: the one hex).
void ExecuteCommandAlongRoute(NRXCGame& game, int col, int row, int code, int a, int b, int alone, int c);

// (col, row) is covered for the troop by another side's interception.
bool IsInterceptedAt(const NRXCGame& game, int col, int row, int table, int troop);
// (col, row) holds mines of the troop's layer (land mines for ground troops,
// sea mines for surface ships).
bool HasMinesForTroop(const NRXCGame& game, int col, int row, int table, int troop);

// One standing order of the acting troop.
void ExecuteAutoMove(NRXCGame& game, int c);

// End of the side's action phase: its troops in other sides' interception
// cover are attacked (rule "迎撃").
void RunSideInterceptions(NRXCGame& game, int side);

// The missile phase: one step of a missile, and its strike.
void MissileFlightStep(NRXCGame& game, int side, int missile);
void MissileImpact(NRXCGame& game, int side, int missile);

// The game object's entry points to the command steps, under the names its
// callers outside the rules engine use.
#include "game/rules/auto_moves.h"
#include "game/rules/fill_requests.h"
#include "game/rules/missile_flight.h"
#include "game/state/game.h"

void NRXCGame::ExecuteTroopCommandTo(int col, int row, int code, int a, int b, int singleHex, int f) {
  ExecuteCommandAlongRoute(*this, col, row, code, a, b, singleHex, f);
}

int NRXCGame::PackChangePrice(int side, int troop, int pack) const { return PackChangeCost(*this, side, troop, pack); }

bool NRXCGame::CannotStayOnHex(int side, int troop, int col, int row) const {
  return IsUnsafeForAircraft(*this, side, troop, col, row);
}

void NRXCGame::OfferRefill(int side, int troop, int refill, int repair, int aboard) {
  RequestFill(*this, side, troop, refill, repair, aboard);
}

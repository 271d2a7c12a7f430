// The catalogue of the think table's action codes: the class a code makes,
// its family and the order codes the class writes.
#pragma once
#include <cstdint>

struct NRXCThinkActionInfo {
  int code;
  const char* className;
  uint8_t family;     // NRXCThinkFamily
  uint8_t orders[3];  // order codes written, 0 = none
  int variant;        // the leader kind or region mask a shared class takes
};

// The entry of code 1-54, or null for code 36 and codes outside the table:
// those make no action.
const NRXCThinkActionInfo* FindThinkAction(int code);

class NRXCGame;
// Whether an action may strike the building (number + 1, 0 = none) for the
// side; the strict form spares unowned buildings in treaty territory and
// every building of a treaty partner.
bool MayStrikeBuildingHex(const NRXCGame& game, int buildingRef, int side, int strict);

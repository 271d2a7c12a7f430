/*
 * Moves a standing order between the troop's record and a plain struct. The struct is a copy, so
 * changing it has no effect on the troop until Write or a setter is called. Write goes through the
 * same setters, which keeps a single byte layout.
 */
#include "game/think/think_order.h"

#include "game/state/troops/troop.h"

// The record keeps the first argument as two bytes (112 low, 113 high).
NRXCThinkOrder NRXCThinkOrder::Read(const NRXCTroop& troop) {
  NRXCThinkOrder o;
  o.orderCode = troop.thinkTask;
  o.reserved = troop.thinkByte107;
  // The cast restores the sign: -1 is stored as 65535 and comes back as -1. The arguments stay
  // unsigned and would read 65535.
  o.orderCol = static_cast<int16_t>(troop.thinkWord108);
  o.orderRow = static_cast<int16_t>(troop.thinkWord110);
  // For example 300 is kept as 44 and 1, and 44 | 256 gives 300 again.
  o.orderArg1 = static_cast<uint16_t>(troop.thinkByte112 | (troop.thinkByte113 << 8));
  o.orderArg2 = troop.thinkWord114;
  o.orderArg3 = troop.thinkWord116;
  return o;
}

void NRXCThinkOrder::Write(NRXCTroop& troop, int code, int col, int row, int arg1, int arg2, int arg3) {
  troop.thinkTask = static_cast<uint8_t>(code);
  troop.thinkByte107 = 0;
  SetTarget(troop, col, row);
  SetArg1(troop, arg1);
  SetArg2(troop, arg2);
  SetArg3(troop, arg3);
}

void NRXCThinkOrder::Clear(NRXCTroop& troop) { troop.ClearThinkState(); }

void NRXCThinkOrder::SetTarget(NRXCTroop& troop, int col, int row) {
  troop.thinkWord108 = static_cast<uint16_t>(col);
  troop.thinkWord110 = static_cast<uint16_t>(row);
}

void NRXCThinkOrder::SetArg1(NRXCTroop& troop, int value) {
  troop.thinkByte112 = static_cast<uint8_t>(value & 0xFF);
  troop.thinkByte113 = static_cast<uint8_t>((value >> 8) & 0xFF);
}

void NRXCThinkOrder::SetArg2(NRXCTroop& troop, int value) { troop.thinkWord114 = static_cast<uint16_t>(value); }

void NRXCThinkOrder::SetArg3(NRXCTroop& troop, int value) { troop.thinkWord116 = static_cast<uint16_t>(value); }

// A troop's standing computer order: bytes 106-117 of its record, kept with
// the troop across turns and saved with it.
#pragma once
#include <cstdint>

class NRXCTroop;

struct NRXCThinkOrder {
  uint8_t orderCode = 0;
  uint8_t reserved = 0;
  int16_t orderCol = 0;
  int16_t orderRow = 0;
  uint16_t orderArg1 = 0;
  uint16_t orderArg2 = 0;
  uint16_t orderArg3 = 0;

  static NRXCThinkOrder Read(const NRXCTroop& troop);
  // A new order is written whole: fields the order does not use are 0.
  static void Write(NRXCTroop& troop, int code, int col, int row, int arg1, int arg2, int arg3);
  static void Clear(NRXCTroop& troop);
  // Single-field updates of a standing order.
  static void SetTarget(NRXCTroop& troop, int col, int row);
  static void SetArg1(NRXCTroop& troop, int value);
  static void SetArg2(NRXCTroop& troop, int value);
  static void SetArg3(NRXCTroop& troop, int value);

  // A hex packed into one argument: column low byte, row high byte.
  static uint16_t PackHex(int col, int row) {
    return static_cast<uint16_t>((col & 0xFF) | ((row & 0xFF) << 8));
  }
  static int PackedCol(uint16_t packed) { return packed & 0xFF; }
  static int PackedRow(uint16_t packed) { return packed >> 8; }
};

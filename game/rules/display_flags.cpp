// The per-hex display word the map window draws (move bands, threats, route,
// targets): every change marks the hex for the next redraw.
#include "game/state/game.h"
#include "game/state/map/map_cell_bits.h"

namespace {

constexpr uint16_t kBombingMark = 256;

}  // namespace

uint16_t NRXCGame::HexFlags(int col, int row) const {
  if (!map_.IsOnMap(col, row)) return 0;
  return const_cast<NRXCGame*>(this)->DisplayFlags()[col + row * map_.width];
}

void NRXCGame::SetHexFlag(int col, int row, uint16_t bits) {
  if (!map_.IsOnMap(col, row)) return;
  uint16_t& word = DisplayFlags()[col + row * map_.width];
  if (word & bits) return;
  if (NRXCMapCellBits* dirty = GetMapCellBits()) dirty->Set(col, row);
  word = static_cast<uint16_t>(word | bits);
}

void NRXCGame::ClearHexFlag(int col, int row, uint16_t bits) {
  if (!map_.IsOnMap(col, row)) return;
  uint16_t& word = DisplayFlags()[col + row * map_.width];
  if (!(word & bits)) return;
  if (NRXCMapCellBits* dirty = GetMapCellBits()) dirty->Set(col, row);
  word = static_cast<uint16_t>(word & ~bits);
}

void NRXCGame::ClearHexFlagAll(uint16_t bits) {
  // Runs after every action: a plain walk of the words, asking for a redraw
  // only where one changes.
  uint16_t* const words = DisplayFlags();
  NRXCMapCellBits* const dirty = GetMapCellBits();
  const int width = map_.width;
  for (int r = 0; r < map_.height; ++r)
    for (int c = 0; c < width; ++c) {
      uint16_t& word = words[c + r * width];
      if (!(word & bits)) continue;
      if (dirty) dirty->Set(c, r);
      word = static_cast<uint16_t>(word & ~bits);
    }
}

void NRXCGame::SetBombingMark(int col, int row, int a, int b) {
  SetHexFlag(col, row, kBombingMark);
  bombingMarkA = a;
  bombingMarkB = b;
}

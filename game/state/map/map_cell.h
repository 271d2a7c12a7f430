// The 16-byte cell of one hex: terrain, roads, picture, river overlay,
// territory and its borders, mines and the per-turn layer marks.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/state/files/record_io.h"
#include "game/state/state_constants.h"

class NRXCGame;

// Six 4-bit border values, one per direction: direction d in byte d / 2, low
// nibble for even d. Shared by the map cell and the map file's hex record.
inline int BorderNibble(const uint8_t* bytes, int d) {
  const uint8_t b = bytes[d / 2];
  return (d & 1) ? (b >> 4) : (b & 0x0F);
}
inline void SetBorderNibble(uint8_t* bytes, int d, int v) {
  uint8_t& b = bytes[d / 2];
  if (d & 1)
    b = static_cast<uint8_t>((b & 0x0F) | ((v & 0x0F) << 4));
  else
    b = static_cast<uint8_t>((b & 0xF0) | (v & 0x0F));
}

class NRXCMapCell {
 public:
  uint8_t terrain = 0;
  uint8_t roadMask = 0;  // bit d: a road leaves the hex in direction d
  uint16_t tile = 0;     // on bridge hexes also the bridge piece
  uint16_t overlay = 0;  // bits 0-5 river piece, bits 6-15 river form
  uint8_t territory = 0;  // owner side + 1; 0 none
  uint8_t borders[3] = {};
  uint8_t mineKind = 0;  // 0 none, 1 land mines, 2 sea mines
  uint8_t mineCount = 0;
  uint8_t minesKnown = 0;
  uint8_t layerMarks1 = 0;
  uint8_t mapMinesKnown = 0;
  uint8_t layerMarks2 = 0;

  bool HasRoad() const { return roadMask != 0; }
  bool HasRiver() const { return (overlay & 0x3F) != 0; }
  int RiverForm() const { return overlay >> 6; }

  int DirectionValue(int d) const { return d >= 0 && d < 6 ? BorderNibble(borders, d) : 0; }
  void SetDirectionValue(int d, int v) {
    if (d >= 0 && d < 6) SetBorderNibble(borders, d, v);
  }
  void ClearDirections();
  void ClearMines();
  // Land mines: on a road, or on a terrain with the land-mine flag without
  // a river overlay. Sea mines: sea-mine terrain, no road, no overlay.
  bool CanLayLandMines(const NRXCGame& game) const;
  bool CanLaySeaMines(const NRXCGame& game) const;

  // Sets off the mines of the hex: n of them, drawn from 1 to the count by
  // draw(low, high) (the game's random pool); all of them cleared when n is
  // the count. Returns n, 0 when the hex has no mines.
  template <class Draw>
  int DetonateMines(Draw&& draw) {
    if (mineCount == 0) return 0;
    const int n = draw(1, static_cast<int>(mineCount));
    if (n >= mineCount)
      ClearMines();
    else
      mineCount = static_cast<uint8_t>(mineCount - n);
    return n;
  }

  // Record image of the files: kMapCellSize bytes.
  void ToBytes(uint8_t* out) const;
  void FromBytes(const uint8_t* in, size_t n);
  // FromBytes for `count` records of `recordSize` bytes each, one after
  // another, into out[0..count).
  static void FromBytesRun(const uint8_t* in, size_t recordSize, size_t count, NRXCMapCell* out);

  constexpr void Encode(nrxc::RecordWriter& w) const;
  constexpr void Decode(nrxc::RecordReader& r);
};

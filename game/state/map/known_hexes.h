// The hexes a computer side takes into account when it plans its moves: the
// known hexes and the wider set around them, one bit per hex of a 256 × 256
// field. The computer player's area map fills them; the rules' movement
// ranges and destination searches read them.
#pragma once
#include <cstdint>
#include <vector>

class NRXCKnownHexes {
 public:
  // A hex outside 0-255 is not known.
  bool IsHexKnown(int col, int row) const { return GetBit(knownHexes_, col, row); }
  bool IsHexKnownWide(int col, int row) const { return GetBit(knownHexesWide_, col, row); }
  void SetHexKnown(int col, int row, bool known);
  void MarkAllKnown();
  void ClearKnown();

 protected:
  static constexpr int kSide = 256;
  static void SetBit(std::vector<uint8_t>& mask, int col, int row);
  // Asked for every hex of every movement range: inline.
  static bool GetBit(const std::vector<uint8_t>& mask, int col, int row) {
    if (static_cast<unsigned>(col) >= unsigned{kSide} || static_cast<unsigned>(row) >= unsigned{kSide}) return false;
    const int i = col + kSide * row;
    return (mask[i / 8] >> (i % 8)) & 1;
  }

  std::vector<uint8_t> knownHexes_ = std::vector<uint8_t>(kSide * kSide / 8);
  std::vector<uint8_t> knownHexesWide_ = std::vector<uint8_t>(kSide * kSide / 8);
};

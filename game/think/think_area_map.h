// The computer player's coarse picture of the map for one side. The game
// object owns one for the whole run; the analysis fills it per side.
#pragma once
#include <cstdint>
#include <vector>

class NRXCThinkAreaMap {
 public:
  NRXCThinkAreaMap();

  // Bit col + 256 × row of the analysed side's known-hex mask; a hex outside
  // 0-255 is not known.
  bool IsHexKnown(int col, int row) const;
  void SetHexKnown(int col, int row, bool known);
  // Every hex known (a side whose computer level is 0 knows the whole map).
  void MarkAllKnown();
  void ClearKnown();

 private:
  static constexpr int kSide = 256;
  std::vector<uint8_t> knownHexes_;
  std::vector<uint8_t> knownHexesWide_;
};

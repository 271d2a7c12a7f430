// What the file dialogs show of a saved game without loading it.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

struct NRXCSavePreview {
  // Destinations the caller wants; an empty vector is skipped. With no map
  // header wanted the reader stops after the rule block.
  bool wantCampaign = false;
  bool wantHeader = false;
  bool wantProgress = false;
  std::vector<uint8_t> campaign;  // 2762 bytes
  std::vector<uint8_t> header;    // 598 bytes
  std::vector<uint8_t> progress;  // 2602 bytes
  // w·h cells in the 22-byte hex form of the map files: terrain, second
  // word, built-over flag at 4, overlay byte at 5, building owner at 1.
  std::vector<std::array<uint8_t, 22>> cells;
  int sidesInGame = 0;
  int sidesInPlay = 0;
};

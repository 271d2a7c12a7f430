/*
 * Visits the hexes of one 8 × 8 block that lie on the map, between a call to Begin and one to End,
 * with weight already set for each visit.
 */
#include "game/think/block_walker.h"

#include "game/think/think_area_map.h"

const uint8_t NRXCBlockWalker::kWeights[8][8] = {
    {5, 4, 3, 3, 3, 3, 4, 5}, {4, 3, 2, 2, 2, 3, 4, 5}, {4, 3, 2, 1, 1, 2, 3, 4}, {3, 2, 1, 0, 1, 2, 3, 4},
    {4, 3, 2, 1, 1, 2, 3, 4}, {4, 3, 2, 2, 2, 3, 4, 5}, {5, 4, 3, 3, 3, 3, 4, 5}, {5, 4, 4, 4, 4, 4, 5, 6},
};

void NRXCBlockWalker::Visit(int, int) {}
void NRXCBlockWalker::Begin() {}
void NRXCBlockWalker::End() {}

void NRXCBlockWalker::Run(int bc, int br) {
  blockCol = bc;
  blockRow = br;
  Begin();
  int left, top, right, bottom;
  if (NRXCThinkAreaMap::BlockRect(game_, bc, br, &left, &top, &right, &bottom)) {
    const int n = bottom - top + 1;
    const int m = right - left + 1;
    // A block cut by the map's edge uses the middle of the table.
    const int firstRow = (8 - n) / 2;
    // With 6 columns on the map, the walk reads table columns 1 to 6.
    const int firstCol = (8 - m) / 2;
    for (int r = 0; r < n && stop != 1; ++r)
      for (int c = 0; c < m; ++c) {
        weight = kWeights[firstRow + r][firstCol + c];
        Visit(left + c, top + r);
        if (stop == 1) break;
      }
  }
  // Runs even after a stopped walk or when BlockRect fails.
  End();
}

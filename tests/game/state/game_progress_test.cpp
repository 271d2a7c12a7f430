/*
 * Checks turn order lookups from position to side and back: positions out of range give 9, and a
 * side not in the order gives 8.
 */
#include "game/state/game_progress.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(GameProgress, TurnOrder) {
  NRXCGameProgress p;
  const uint8_t order[8] = {3, 1, 4, 0, 2, 9, 9, 9};
  std::memcpy(p.turnOrder, order, 8);
  p.nextTurnOrder[2] = 5;
  EXPECT_EQ(p.GetTurnOrderSide(2), 4);
  EXPECT_EQ(p.TurnOrderIndexOf(0), 3);
  EXPECT_EQ(p.TurnOrderIndexOf(6), 8);
  EXPECT_EQ(p.GetNextTurnOrderSide(2), 5);
  EXPECT_EQ(p.GetTurnOrderSide(8), 9);
  EXPECT_EQ(p.GetNextTurnOrderSide(-1), 9);
}

}  // namespace

// Staleness of the distances from a side's centre (the distance maps live in
// the course state, game_course.cpp).
#include "game/rules/course_state.h"
#include "game/state/game.h"

using namespace nrxc;

void NRXCGame::MarkCapitalDistancesStale(int side) {
  if (side >= 0 && side < kSideCount) Course().capitalMark[side] = 0;
}

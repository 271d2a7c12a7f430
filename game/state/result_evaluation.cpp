// The end-of-game evaluation and its entry in the scenario clear list.
#include "game/state/result_evaluation.h"

#include <algorithm>

#include "game/state/game.h"
#include "game/state/master/scenario_catalog.h"

using namespace nrxc;

// The clamp keeps the table index within 0-10. 39 gives grade 0, 40 gives 1, 75 gives 4, and 80 or
// more gives 5.
int NRXCResultEvaluation::Grade(int64_t percent) {
  static constexpr int kByTenth[11] = {0, 0, 0, 0, 1, 2, 3, 4, 5, 5, 5};
  return kByTenth[std::clamp<int64_t>(percent, 0, 100) / 10];
}

void NRXCResultEvaluation::Evaluate(const NRXCGame& game, int s) {
  std::fill(std::begin(values), std::end(values), 0);
  // One human side in play with a result of 1-99 is enough; side s itself need not be that side.
  bool humanWon = false;
  for (int i = 0; i < kSideCount; ++i) {
    const NRXCSide* side = game.GetSide(i);
    if (game.IsSideInPlay(i) && side->controller == kControllerUser && side->result >= 1 && side->result <= 99)
      humanWon = true;
  }
  if (!humanWon || s < 0 || s >= kSideCount) {
    std::fill(std::begin(values), std::end(values), -1);
    return;
  }
  const NRXCSide& side = *game.GetSide(s);

  const int limit = game.mapHeader.TurnLimit();
  // The cap keeps the turns left from going negative once the turn passes the limit. Limit 30 at
  // turn 12 leaves 18 turns, 60 percent, grade 3.
  const int used = std::min<int>(game.Progress().turn, limit);
  values[kTurnLimit] = limit;
  values[kTurnsUsed] = used;
  values[kTurnsLeft] = limit - used;
  // A map without a turn limit has no turns to spare.
  values[kTurnsLeftPercent] = limit > 0 ? (limit - used) * 100 / limit : 0;
  values[kTurnGrade] = Grade(values[kTurnsLeftPercent]);

  const uint64_t funds = side.fundsAtStart;
  const uint64_t spent = side.totalSpent;
  // A side may spend more than it started with. The unsigned difference then wraps and the cast
  // makes it negative: 100 - 150 becomes -50, which is -50 percent and grade 0.
  const int64_t kept = static_cast<int64_t>(funds - spent);
  int64_t keptPercent = 0;
  if (funds == 0)
    keptPercent = 0;
  else if (spent == 0)
    keptPercent = 100;
  else
    keptPercent = kept * 100 / static_cast<int64_t>(funds);
  // A 64-bit value fills two neighbouring slots, low half first, so each High index must directly
  // follow its Low index.
  auto split = [this](int low, uint64_t v) {
    values[low] = static_cast<int32_t>(static_cast<uint32_t>(v));
    values[low + 1] = static_cast<int32_t>(static_cast<uint32_t>(v >> 32));
  };
  split(kFundsLow, funds);
  split(kSpentLow, spent);
  split(kKeptLow, static_cast<uint64_t>(kept));
  split(kKeptPercentLow, static_cast<uint64_t>(keptPercent));
  values[kFundsGrade] = Grade(keptPercent);

  const int64_t total = side.unitsAtStart;
  // Evacuated units count as survivors along with the living ones. The sum can exceed the starting
  // total, so the percentage below is capped: 12 of 10 gives 100, not 120.
  const int64_t surviving = int64_t{game.CountLivingUnits(s)} + side.unitsEvacuated;
  values[kUnitsTotal] = static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX));
  values[kUnitsLost] = static_cast<int32_t>(std::min<uint32_t>(side.unitsLost, INT32_MAX));
  values[kUnitsSurviving] = static_cast<int32_t>(std::min<int64_t>(surviving, INT32_MAX));
  values[kSurvivingPercent] = total > 0 ? static_cast<int32_t>(std::min<int64_t>(surviving * 100 / total, 100)) : 0;
  values[kSurvivalGrade] = Grade(values[kSurvivingPercent]);

  // An owner is a side number plus one, with 0 for nobody. Buildings of allied sides count as
  // held, and the side's own do too because IsAllied is true for equal sides.
  int notHeld = 0;
  for (const NRXCBuilding& b : game.Buildings())
    if (b.owner == 0 || !game.IsAllied(s, b.owner - 1)) ++notHeld;
  const int buildings = game.GetBuildingCount();
  values[kBuildings] = buildings;
  values[kBuildingsNotHeld] = notHeld;
  values[kBuildingsHeld] = buildings - notHeld;
  // Without buildings there is nothing to lose: the side holds all of them.
  values[kBuildingsHeldPercent] = buildings > 0 ? (buildings - notHeld) * 100 / buildings : 100;
  values[kBuildingGrade] = Grade(values[kBuildingsHeldPercent]);

  // The four grades weigh the same. Grades 3, 5, 4 and 2 are worth 60, 100, 80 and 40 points;
  // their mean of 70 makes final grade 4.
  values[kPoints] = (Points(values[kTurnGrade]) + Points(values[kFundsGrade]) + Points(values[kSurvivalGrade]) +
                     Points(values[kBuildingGrade])) /
                    4;
  values[kFinalGrade] = Grade(values[kPoints]);
}

void NRXCResultEvaluation::Record(const NRXCGame& game, int s) {
  const NRXCGameProgress& progress = game.Progress();
  if (progress.fromScenarioMap != 1) return;
  NRXCResultEvaluation evaluation;
  evaluation.Evaluate(game, s);
  NRXCScenarioClearList list(true);
  // The added 1 turns the -1 of an evaluation without a human winner into 0, and grades 0-5 into
  // 1-6.
  list.Update(progress.originRoot, progress.originNode, evaluation.values[kFinalGrade] + 1);
}

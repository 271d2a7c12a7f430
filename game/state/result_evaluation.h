// The end-of-game evaluation of one side: turns, funds, survivors and
// buildings, each graded, and the final grade.
#pragma once
#include <cstdint>

class NRXCGame;

class NRXCResultEvaluation {
 public:
  static constexpr int kValueCount = 26;
  enum Index {
    kTurnLimit = 0,
    kTurnsUsed = 1,
    kTurnsLeft = 2,
    kTurnsLeftPercent = 3,
    kTurnGrade = 4,
    kFundsLow = 5,
    kFundsHigh = 6,
    kSpentLow = 7,
    kSpentHigh = 8,
    kKeptLow = 9,
    kKeptHigh = 10,
    kKeptPercentLow = 11,
    kKeptPercentHigh = 12,
    kFundsGrade = 13,
    kUnitsTotal = 14,
    kUnitsLost = 15,
    kUnitsSurviving = 16,
    kSurvivingPercent = 17,
    kSurvivalGrade = 18,
    kBuildings = 19,
    kBuildingsNotHeld = 20,
    kBuildingsHeld = 21,
    kBuildingsHeldPercent = 22,
    kBuildingGrade = 23,
    kPoints = 24,
    kFinalGrade = 25,
  };

  int32_t values[kValueCount] = {};

  // Fills the values for side s; all -1 when no human side won.
  void Evaluate(const NRXCGame& game, int s);
  // For a game begun from the title screen's scenario map: evaluates the
  // view side and enters final grade + 1 into the scenario clear list.
  static void Record(const NRXCGame& game, int s);

  // Grade 0-5 of a percentage, and the points 0-100 of a grade.
  static int Grade(int64_t percent);
  static int Points(int grade) { return 20 * grade; }
};

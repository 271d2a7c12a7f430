// The fill phase's question for one troop in a building: whether it adds
// units to its empty places, repairs its damaged units, or both, with what
// that gives and costs. The choice is written into the order; the rules
// engine applies it after the window has closed.
#pragma once
#include "game/windows/troop_question_window.h"

struct NRXCFillOrder;

class NRXCFillTroopWindow : public NRXCTroopQuestionWindow {
 public:
  static constexpr int kWidth = 288;
  static constexpr int kHeight = 264;
  static constexpr int kRepairId = 1002;
  static constexpr int kAddId = 1003;
  static constexpr int kBothId = 1004;

  // Everything offered starts chosen; the map input is taken until the
  // window is destroyed.
  NRXCFillTroopWindow(ktCWindow* parent, NRXCGame& game, NRXCFillOrder* order);
  ~NRXCFillTroopWindow() override;

  int OnInitDialog() override;

  // What the choice gives: units after it, their shown strengths, the cost
  // and the funds left (never below 0).
  struct Result {
    int units = 0;
    int strengths[10] = {};
    int cost = 0;
    int fundsLeft = 0;
  };
  static Result Compute(const NRXCGame& game, const NRXCFillOrder& order);

 private:
  bool Choose(int id) override;
  void DropChoice() override;
  void DrawResult() override;
  void ShowChoice(bool repaint) override;

  NRXCFillOrder* order_;
  bool categoryHeld_ = false;
};

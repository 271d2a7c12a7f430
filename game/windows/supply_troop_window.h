// The supply question of a person's troop: whether it takes fuel,
// ammunition or both, with the cost and the funds left. The choice is
// written into the order; the rules engine carries it out afterwards.
#pragma once
#include "game/windows/troop_question_window.h"

class NRXCSupplyOrder;

class NRXCSupplyTroopWindow : public NRXCTroopQuestionWindow {
 public:
  static constexpr int kWidth = 288;
  static constexpr int kHeight = 160;
  static constexpr int kFuelId = 1005;
  static constexpr int kAmmoId = 1006;
  static constexpr int kBothId = 1007;

  // What is offered and needed starts chosen, as far as the funds pay
  // (fuel first); the map input is taken until the window is destroyed.
  NRXCSupplyTroopWindow(ktCWindow* parent, NRXCGame& game, NRXCSupplyOrder* order);

  int OnInitDialog() override;

  // The cost of the order's present choice.
  static int64_t ChosenCost(const NRXCSupplyOrder& order);

 private:
  bool AmmoOffered() const;
  bool AmmoChosen() const;
  void SetAmmoChosen(bool on);
  bool Choose(int id) override;
  void DropChoice() override;
  // The cost of the choice and the funds left.
  void DrawResult() override;
  void ShowChoice(bool repaint) override;
  int64_t Funds() const;

  NRXCSupplyOrder* order_;
};

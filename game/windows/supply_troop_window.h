// The supply question of a person's troop: which of the offered fuel and
// ammunition it takes, at what cost.
#pragma once

class ktCWindow;
class NRXCSupplyOrder;

class NRXCSupplyTroopWindow {
 public:
  NRXCSupplyTroopWindow(ktCWindow* parent, NRXCSupplyOrder* order) : parent_(parent), order_(order) {}
  // Yes takes every offered entry, No none; the answer is in the order.
  void DoModal();

 private:
  ktCWindow* parent_;
  NRXCSupplyOrder* order_;
};

// The income report of a person's income phase, shown modally over the
// main window.
#pragma once

class ktCWindow;

class NRXCIncomeDialog {
 public:
  explicit NRXCIncomeDialog(ktCWindow* parent) : parent_(parent) {}
  // The side to move's income and funds; returns when it is closed.
  void DoModal();

 private:
  ktCWindow* parent_;
};

// The report of a person's income at the start of the turn: the income
// just received, the funds now held (light blue at the cap) and the market
// price rate. The phase thread waits until it has been closed.
#pragma once
#include <memory>
#include <string>

#include "classlib/modal_dialog.h"

class ktCBitmap;
class NRXCGame;

class NRXCIncomeDialog : public ktCModalDialog {
 public:
  static constexpr int kTemplate = 101;
  static constexpr int kWidth = 264;
  static constexpr int kHeight = 168;
  static constexpr int kOkId = 1000;

  // income: what the side to move received this turn. The map input is
  // taken until the dialog is destroyed.
  NRXCIncomeDialog(ktCWindow* parent, NRXCGame& game, int income);
  ~NRXCIncomeDialog() override;

  int OnInitDialog() override;
  int OnMessage(ktCMessage* msg) override;
  int OnCommand(ktCMessage* msg, int id, int code) override;

  // The three figures as drawn, and whether the funds are at their cap.
  struct Figures {
    std::string income, funds, rate;
    bool fundsAtCap = false;
  };
  static Figures Compute(const NRXCGame& game, int income);
  HBITMAP Picture() const;

 private:
  void End(int value);

  ktCWindow* owner_;
  NRXCGame& game_;
  int income_;
  std::unique_ptr<ktCBitmap> picture_;
  uint8_t savedMapInput_;
};

// The supply question of a person's troop: whether it takes fuel,
// ammunition or both, with the cost and the funds left. The choice is
// written into the order; the rules engine carries it out afterwards.
#pragma once
#include <memory>

#include "classlib/modal_dialog.h"

class ktCBitmap;
class NRXCGame;
class NRXCSupplyOrder;

class NRXCSupplyTroopWindow : public ktCModalDialog {
 public:
  static constexpr int kTemplate = 101;
  static constexpr int kWidth = 288;
  static constexpr int kHeight = 160;
  static constexpr int kOkId = 1000;
  static constexpr int kCancelId = 1001;
  static constexpr int kFuelId = 1005;
  static constexpr int kAmmoId = 1006;
  static constexpr int kBothId = 1007;

  // What is offered and needed starts chosen, as far as the funds pay
  // (fuel first); the map input is taken until the window is destroyed.
  NRXCSupplyTroopWindow(ktCWindow* parent, NRXCGame& game, NRXCSupplyOrder* order);
  ~NRXCSupplyTroopWindow() override;

  int OnInitDialog() override;
  int OnMessage(ktCMessage* msg) override;
  int OnCommand(ktCMessage* msg, int id, int code) override;

  // The cost of the order's present choice.
  static int64_t ChosenCost(const NRXCSupplyOrder& order);
  HBITMAP Picture() const;

 private:
  bool AmmoOffered() const;
  bool AmmoChosen() const;
  void SetAmmoChosen(bool on);
  void DrawCost();
  void ShowChoice(bool repaint);
  void ClearChoice();
  void End(int value);
  int64_t Funds() const;

  ktCWindow* owner_;
  NRXCGame& game_;
  std::unique_ptr<ktCBitmap> picture_;
  std::unique_ptr<ktCBitmap> clean_;
  NRXCSupplyOrder* order_;
  uint8_t savedMapInput_;
};

// The question of a deployment click where a carry-over troop may both
// stand on the map and be stored in the building: "配置" or "収納". It ends
// only by its buttons.
#pragma once
#include "classlib/dialog.h"

class NRXCDeployChoiceDialog : public NRXCDialog {
 public:
  static constexpr int kTemplate = 144;
  static constexpr int kPlaceId = 6;
  static constexpr int kStoreId = 7;

  // modeless: for tests that drive the buttons themselves.
  explicit NRXCDeployChoiceDialog(ktCWindow* owner, int modeless = 0);
  int OnInitDialog() override;
  int OnMessage(ktCMessage* msg) override;
  int OnCommand(ktCMessage* msg, int id, int code) override;

  ktCWindow* owner;
  int choice = 1;  // 1 place, 0 store
};

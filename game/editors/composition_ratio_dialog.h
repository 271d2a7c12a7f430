// One production ratio edited: its name and its air, land and sea shares,
// taken only when the shares total 100. Modal over the slot list.
#pragma once
#include "classlib/modal_dialog.h"

class NRXCGame;

class NRXCCompositionRatioDialog : public ktCModalDialog {
 public:
  static constexpr int kTemplate = 155;
  static constexpr int kWidth = 168, kHeight = 154;
  static constexpr int kOkId = 1022, kCancelId = 1023, kNameId = 1025, kAirId = 1029, kLandId = 1030, kSeaId = 1031;
  static constexpr int kTotalId = 1032;
  static constexpr int kNameLength = 12, kShareDigits = 3, kWholeShares = 100;

  NRXCCompositionRatioDialog(ktCWindow* parent, int ratioId);

  int OnInitDialog() override;
  int OnMessage(ktCMessage* msg) override;
  int OnCommand(ktCMessage* msg, int id, int code) override;
  int ExchangeData(int save) override;

  // The sum of the three share boxes (an empty box counts 0), as shown.
  int Total() const;

 private:
  int Share(int id) const;
  void UpdateTotal();
  void End(int value);

  NRXCGame* game_;
  ktCWindow* owner_;
  int ratioId_;
  bool filling_ = false;
};

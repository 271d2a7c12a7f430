// Changing a freshly loaded map's settings before its game starts: turn
// limit, day and night, building income, the rules and the victory
// conditions. It works on the game's records; OK checks and keeps the
// changes, Cancel puts the sides back as they were (the rules stay as the
// rule dialog left them).
#pragma once
#include <array>
#include <cstdint>

#include "classlib/modal_dialog.h"
#include "game/state/master/product_type.h"
#include "game/state/sides/side.h"

class NRXCMapPreviewPanel;
class NRXCBuildingCountPanel;

class NRXCMapSettingDialog : public ktCModalDialog {
 public:
  static constexpr int kTemplate = 106;
  static constexpr const char* kCaption = "マップ設定変更";
  static constexpr int kClientWidth = 648, kClientHeight = 558, kSimpleClientHeight = 522;
  enum : int {
    kMapNameId = 1000,
    kSizeId = 1001,
    kPreviewId = 1002,
    kImageModeId = 1003,
    kBuildingModeId = 1004,
    kTurnLimitLabelId = 1005,
    kTurnLimitId = 1006,
    kDifficultyId = 1007,
    kBuildingTableId = 1008,
    kShowLabelId = 1009,
    kBuildingLabelId = 1010,
    kOkId = 1395,
    kCancelId = 1396,
    kCommentLabelId = 1402,
    kDescriptionId = 1403,
    kRulesId = 1404,
    kVictoryId = 1405,
    kStatusId = 1406,
    kDayOnlyId = 1407,
    kNightOnlyId = 1408,
    kDayNightId = 1409,
    kCycleLabelId = 1410,
    kCycleId = 1411,
    kDayFirstId = 1412,
    kNightFirstId = 1413,
    kStartLabelId = 1414,
    kIncomeLabelId = 1415,
    kIncomeOnId = 1416,
    kIncomeOffId = 1417,
  };

  // mode: 0 here (other modes belonged to network play).
  NRXCMapSettingDialog(ktCWindow* parent, int mode);

  int OnInitDialog() override;
  int OnMessage(ktCMessage* msg) override;
  int OnCommand(ktCMessage* msg, int id, int code) override;

  // Checks the settings and stores them; false (with the reason shown) keeps
  // the dialog open.
  bool OnOK();
  void Cancel();
  void UpdateDayNightControls();
  int Mode() const { return mode_; }

 private:
  void End(int value);
  int NumberIn(int id) const;
  void EditRules();

  int mode_ = 0;
  std::array<NRXCSide, 8> savedSides_{};
  std::array<uint8_t, 10> savedCivilians_{};
  // The sides' product-type copies go back with the side records, so that a
  // side's product type and its copy never disagree after Cancel.
  std::array<NRXCProductType, 8> savedProductTypes_{};
  NRXCMapPreviewPanel* preview_ = nullptr;
  NRXCBuildingCountPanel* buildings_ = nullptr;
};

// The read-only summary of a freshly loaded map's settings, shown before its
// game starts: the map, its rules of day and night and income, and each
// side's part in it. It changes nothing; its opener reads whether it ended
// with OK and whether the player asked to change the settings.
#pragma once
#include <string>

#include "classlib/modal_dialog.h"

class NRXCMapPreviewPanel;
class NRXCBuildingCountPanel;

class NRXCMapSettingListDialog : public ktCModalDialog {
 public:
  static constexpr int kTemplate = 106;
  static constexpr const char* kCaption = "マップ設定一覧";
  static constexpr int kClientWidth = 648, kClientHeight = 690, kSimpleClientHeight = 618;
  enum : int {
    kMapNameId = 1000,
    kSizeId = 1001,
    kPreviewId = 1002,
    kImageModeId = 1003,
    kBuildingModeId = 1004,
    kTurnLimitId = 1005,
    kDifficultyId = 1006,
    kBuildingTableId = 1007,
    kShowLabelId = 1008,
    kBuildingLabelId = 1009,
    kOkId = 1314,
    kCancelId = 1315,
    kDescriptionId = 1317,
    kDayNightId = 1318,
    kDayNightTurnsId = 1319,
    kStartTimeId = 1320,
    kIncomeId = 1321,
    kChangeId = 1322,
    kRulesId = 1323,
    kVictoryId = 1324,
    // Side panels: the group box, then the eight fields of each side.
    kFirstSideGroupId = 1330,
    kFirstSideFieldId = 1340,
  };
  static constexpr int kFieldsPerSide = 9;  // the eight rows and the production limit

  NRXCMapSettingListDialog(ktCWindow* parent, int cancelFlag, int changeFlag);

  int OnInitDialog() override;
  int OnMessage(ktCMessage* msg) override;
  int OnCommand(ktCMessage* msg, int id, int code) override;

  // 1 after the settings-change button.
  int ChangeRequested() const { return changeRequest_; }
  static int FieldId(int side, int row) { return kFirstSideFieldId + side * kFieldsPerSide + row; }
  // "昼のみ", "夜のみ" or "昼夜" for a day-and-night period and start.
  static const char* DayNightText(int period, int nightFirst);

 private:
  void AddSidePanel(int side, bool simple);
  void End(int value);

  int cancelFlag_ = 0;
  int changeFlag_ = 0;
  int changeRequest_ = 0;
  NRXCMapPreviewPanel* preview_ = nullptr;
  NRXCBuildingCountPanel* buildings_ = nullptr;
};

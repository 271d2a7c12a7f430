// Changing a freshly loaded map's settings before its game starts: turn
// limit, day and night, building income, the rules and the victory
// conditions. It works on the game's records; OK checks and keeps the
// changes, Cancel puts the sides back as they were (the rules stay as the
// rule dialog left them).
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "classlib/modal_dialog.h"
#include "game/state/master/product_type.h"
#include "game/setup/side_blocs.h"
#include "game/state/sides/side.h"

class NRXCMapPreviewPanel;
class NRXCBuildingCountPanel;
class NRXCGame;
class ktCMCI;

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
    kTabsId = 1418,
  };
  // The side columns: the base plus the column (plus 8 times the column
  // for the rows of eight boxes, whose box k stands for side k).
  enum : int {
    kColumnBoxId = 1011,
    kColumnLabelId = 1019,  // + 12 c + row
    kJoinId = 1115,
    kSideNameId = 1123,
    kProductTypeId = 1131,
    kFundsId = 1139,
    kFundsCapId = 1147,
    kTroopLimitId = 1155,
    kProductionLimitId = 1163,
    kMusicId = 1171,
    kPolicyId = 1179,
    kAllianceId = 1187,
    kCivilianId = 1251,
    kTreatyId = 1259,
    kAirLabelId = 1323,
    kLandLabelId = 1331,
    kSeaLabelId = 1339,
    kAirId = 1347,
    kLandId = 1355,
    kSeaId = 1363,
    kRatioId = 1371,
    kRatioTotalId = 1379,
    kMusicButtonId = 1387,
  };
  static constexpr int kColumns = 4;
  static constexpr unsigned kKeepProductType = 0xFFFF, kCustomRatio = 200;
  static constexpr unsigned kJoinUser = 0x100, kJoinComputer = 0x200;

  // mode: 0 here (other modes belonged to network play).
  NRXCMapSettingDialog(ktCWindow* parent, int mode);

  int OnInitDialog() override;
  int OnMessage(ktCMessage* msg) override;
  int OnCommand(ktCMessage* msg, int id, int code) override;
  int OnNotify(ktCMessage* msg, int id, NMHDR* header) override;

  // Checks the settings and stores them; false (with the reason shown) keeps
  // the dialog open.
  bool OnOK();
  void Cancel();
  // Plays the music chosen in a column, looped, in place of the game's.
  bool MusicStopped() const { return musicStopped_; }
  void UpdateDayNightControls();
  int Mode() const { return mode_; }

  // The side columns.
  int SideAtColumn(int column, bool otherTab) const;
  int ColumnOfSide(int side, bool otherTab) const;
  int Tab() const { return tab_; }
  int TabCount() const { return participating_ > kColumns ? 2 : 1; }
  void FillColumn(int column, bool editable);
  void ShowColumn(int column, bool show);
  void UpdateColumnState(int column);
  void UpdateAllianceState();
  void StoreColumns(bool otherTab);
  bool CheckSides(bool all);
  // The first problem of the side records, checking the troop and
  // production limits and ratios of the sides in `examined` (a bit per
  // side); empty when they are fine.
  static std::string SideProblem(NRXCGame& game, uint8_t examined);

 private:
  void End(int value);
  int NumberIn(int id) const;
  void EditRules();
  void ChangeTab(int tab);
  bool OnColumnCommand(int id, int code);
  bool EditableInSnapshot(int side) const;
  void BuildColumns();
  void FillMusic(int column, int side);
  void FillProductTypes(int column, int side);
  void FillRatios(int column, int side);
  void UpdateRatioEdits(int column, bool enable);
  void UpdateRatioTotal(int column);
  void ChangeRatioPreset(int column);
  void ChangeParticipation(int column);
  // Alliances, treaties and the civilians as the columns and the records
  // hold them now, and written back where each lives.
  NRXCSideBlocs CurrentBlocs() const;
  void ApplyBlocs(const NRXCSideBlocs& blocs);
  void ClickAllianceBox(int column, int side);
  void ClickTreatyBox(int column, int side);
  void ClickCivilianBox(int column);
  bool Checked(int id) const;
  void Check(int id, bool on);
  unsigned SelectedData(int id, unsigned none) const;
  void UpdateOtherTabProductTypes();
  bool SimpleMode() const;
  void PreviewMusic(int column);
  void StopMidiPreview();

  int mode_ = 0;
  std::array<NRXCSide, 8> savedSides_{};
  std::array<uint8_t, 10> savedCivilians_{};
  // The sides' product-type copies go back with the side records, so that a
  // side's product type and its copy never disagree after Cancel.
  std::array<NRXCProductType, 8> savedProductTypes_{};
  std::array<int, 8> slots_{};
  int participating_ = 0;
  int civilianTroops_ = 0;
  int tab_ = 0;
  bool writingRatios_ = false;
  bool musicStopped_ = false;
  ktCMCI* midiPreview_ = nullptr;
  NRXCMapPreviewPanel* preview_ = nullptr;
  NRXCBuildingCountPanel* buildings_ = nullptr;
};

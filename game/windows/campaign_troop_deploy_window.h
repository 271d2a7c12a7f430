// The campaign's deployment "部隊配置" of the troops carried over from the
// last map: the carried-over troops in the troop table, sorted by any
// column; the player places them one at a time on the map, all at once
// automatically, takes them back, switches a placed one to its other form
// and looks at their details. "ｹﾞｰﾑ開始" hands the answer to the waiting
// phase thread through the main window (WM_USER+183). The player cannot
// close it otherwise.
#pragma once
#include <cstdint>
#include <vector>

#include "game/windows/tool_popup_window.h"

class NRXCImageButton;
class NRXCTroopListBox;

class NRXCCampaignTroopDeployWindow : public NRXCToolPopupWindow {
 public:
  static constexpr const char* kClassName = "NRXC_CAMPAIGNTROOPDEPLOYWINDOW_CNAME";
  static constexpr int kListId = 1000;
  static constexpr int kHeaderId = 1001;  // + column
  static constexpr int kDetailId = 1011;
  static constexpr int kCountId = 1015;
  static constexpr int kManualId = 1016;
  static constexpr int kAutoId = 1017;
  static constexpr int kUnplaceId = 1018;
  static constexpr int kUnplaceAllId = 1019;
  static constexpr int kTransformId = 1020;
  static constexpr int kStartId = 1021;
  static constexpr int kClientWidth = 742;
  static constexpr int kClientHeight = 446;
  static constexpr int kBelowList = 88;

  explicit NRXCCampaignTroopDeployWindow(ktCWindow* parent);
  ~NRXCCampaignTroopDeployWindow() override;

  bool Create() override;
  int OnMessage(ktCMessage* msg) override;
  int OnCommand(ktCMessage* msg, int id, int code) override;

  void SortBy(int column);
  void UpdateButtonsAndCounts();
  const std::vector<uint32_t>& Order() const { return order_; }
  bool Descending() const { return descending_; }
  int SortColumn() const { return sortColumn_; }
  NRXCTroopListBox* ListBox() const { return list_; }
  // The carry-over index of the selected row; -1 for none.
  int SelectedEntry() const;

 private:
  void LayoutControls();
  void PlaceByHand();
  void Detail();
  // After a change of the placement: the map, the troop list, this list.
  void AfterPlacementChange();
  int HeightLimit(bool maximum) const;

  int sortColumn_ = 0;
  int latched_ = -1;
  int ncWidth_ = 0;
  int ncHeight_ = 0;
  int side_ = 0;
  bool descending_ = false;
  std::vector<uint32_t> order_;
  NRXCTroopListBox* list_ = nullptr;
  NRXCImageButton* headers_[10] = {};
  HWND buttons_[7] = {};
  HWND count_ = nullptr;
};

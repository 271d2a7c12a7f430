// The troop list "部隊表": every troop slot of one side in the ten-column
// troop table, sorted by any column in either direction; from it the player
// opens a troop's details, finds it on the map, renames it, changes its
// number and, in the action phase, disbands it.
#pragma once
#include <cstdint>
#include <vector>

#include "game/windows/tool_popup_window.h"

class NRXCGame;
class NRXCImageButton;
class NRXCTroopListBox;
class ktCComboBox;

class NRXCTroopListWindow : public NRXCToolPopupWindow {
 public:
  static constexpr const char* kClassName = "NRXC_TROOPLISTWINDOW_CNAME";
  static constexpr int kListId = 1000;
  static constexpr int kHeaderId = 1001;  // + column
  static constexpr int kDetailId = 1011;
  static constexpr int kRenameId = 1012;
  static constexpr int kShowId = 1013;
  static constexpr int kDisbandId = 1014;
  static constexpr int kCountId = 1015;
  static constexpr int kOptionToggleId = 1022;
  static constexpr int kNumberChooserId = 1034;
  static constexpr int kMinTableWidth = 294;

  explicit NRXCTroopListWindow(ktCWindow* parent);
  ~NRXCTroopListWindow() override;

  bool Create() override;
  int OnMessage(ktCMessage* msg) override;
  int OnCommand(ktCMessage* msg, int id, int code) override;

  void ShowSide(int side);
  void SortBy(int column, bool restore);
  void UpdateButtons();
  // The columns shown: the setting "TroopListOption" less the columns whose
  // rule is off.
  static int ShownColumns(const NRXCGame& game);
  // Opens the number chooser over the selected row's number.
  bool OpenNumberChooser();
  void CloseNumberChooser(bool store);

  int ShownSide() const { return side_; }
  bool Descending() const { return descending_; }
  static int LastColumn() { return lastColumn_; }
  static void ResetSortMemory() { lastColumn_ = 0; lastDescending_ = false; }
  NRXCTroopListBox* ListBox() const { return list_; }
  ktCComboBox* NumberChooser() const { return chooser_; }
  // The troop reference of the selected row when it is a troop on the map.
  bool SelectedTroop(int* table, int* index) const;

 private:
  void PlaceColumnWindow();
  void LayoutControls();
  void LayoutHeaders(bool keepRight);
  void UpdateCountText();
  int TableWidth() const;
  void Rename();
  void Disband();
  void ShowDetail();

  bool descending_ = false;
  int ncWidth_ = 0;
  int ncHeight_ = 0;
  int side_ = -1;
  int renumbered_ = -1;
  NRXCTroopListBox* list_ = nullptr;
  NRXCImageButton* headers_[10] = {};
  HWND actions_[4] = {};
  int latched_ = -1;
  HWND optionToggle_ = nullptr;
  HWND count_ = nullptr;
  ktCComboBox* chooser_ = nullptr;
  std::vector<uint32_t> empty_;

  static int lastColumn_;
  static bool lastDescending_;
};

// The header button of troop-table column c (the troop list's and the
// deployment window's, id 1001 + c) at (x, 0), cut from its strip picture.
NRXCImageButton* MakeTroopTableHeader(ktCWindow* parent, int column, int x);
// Exactly header `column` is drawn pushed.
void LatchTroopTableHeader(NRXCImageButton* const (&headers)[10], int column);

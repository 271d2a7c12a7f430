// The victory-conditions window: the eight sides' conditions (buildings,
// troops, transport with its percentage, one or all, turn-over result) on a
// tab per side. Works on a 40-byte copy (five bytes a side) that its opener
// reads back; read-only during play, editing in the game set-up.
#pragma once
#include <cstdint>

#include "classlib/dialog.h"

class NRXCGame;

// The page panel: parent of the condition controls, forwarding their
// commands to the dialog as WM_USER+205.
class NRXCWinInfoPage : public ktCWindow {
 public:
  explicit NRXCWinInfoPage(ktCWindow* dialog);
  int OnCommand(ktCMessage* msg, int id, int code) override;
};

class NRXCWinInfoWindow : public NRXCDialog {
 public:
  static constexpr int kModelessTemplate = 125, kModalTemplate = 108;
  static constexpr UINT kMsgClose = WM_USER + 197;  // to the main window
  static constexpr UINT kMsgPageCommand = WM_USER + 205;
  enum : int {
    kOk = 1000, kCancel = 1001, kConditions = 1002, kBuildings = 1003, kBuildingsAll = 1004, kBuildingsAny = 1005,
    kTroops = 1006, kTroopsAll = 1007, kTroopsAny = 1008, kTransport = 1009, kPercent = 1010, kPercentLabel = 1011,
    kPercentUnit = 1012, kCivilians = 1013, kAnyOne = 1014, kAll = 1015, kTurnOverLabel = 1016, kTurnOverGroup = 1017,
    kWin = 1018, kLose = 1019, kDraw = 1020, kTabs = 1021, kPage = 1022,
  };

  NRXCWinInfoWindow(ktCWindow* parent, int modeless, uint8_t* conditions, int readOnly);
  ~NRXCWinInfoWindow() override;

  int OnInitDialog() override;
  int OnMessage(ktCMessage* msg) override;
  int OnCommand(ktCMessage* msg, int id, int code) override;
  int OnNotify(ktCMessage* msg, int id, NMHDR* header) override;
  int ExchangeData(int save) override;

  bool HasBuildingTarget(int side) const;
  bool HasTroopTarget(int side) const;
  bool HasTransportTarget(int side) const;

  void ShowSide(int side, int previous);
  bool SaveSide(int side);
  // Switches the tab as a click on it would.
  void SelectTab(int side);

  const uint8_t* Conditions() const { return conditions_; }
  int CurrentTab() const { return tab_; }
  HWND Item(int id) const;

 private:
  void DisablePage();
  void UpdateBuildingControls();
  void UpdateTroopControls();
  void UpdateTransportControls();
  void UpdateCombineControls();
  void EnableTurnOverControls();
  bool Checked(int id) const;
  void Check(int id, bool on);
  void Enable(int id, bool on);
  void Close(int value);

  NRXCGame* game_ = nullptr;
  int readOnly_ = 0;
  int tab_ = 0;
  NRXCWinInfoPage* page_ = nullptr;
  uint8_t conditions_[40] = {};
  uint8_t* target_ = nullptr;
};

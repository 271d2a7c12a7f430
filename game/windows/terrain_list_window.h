// The terrain list "地形情報": every terrain type with the property columns
// chosen in its option window ("LandListOption") and allowed by the rules
// of the running game; the window is always exactly as wide as its columns.
#pragma once
#include <string>

#include "classlib/control.h"
#include "classlib/window.h"
#include "game/windows/companion_window.h"
#include "game/windows/list_window_frame.h"

class NRXCGame;
struct NRXCLandType;

// Column i of the terrain list: title, width, text box offset and width.
struct NRXCLandListColumn {
  const char* title;
  int width;
  int offset;
  int box;
};
extern const NRXCLandListColumn kLandListColumns[16];
bool IsBuildingIncomeOn(const NRXCGame* game);
// Whether column i's rule allows it in the current game.
bool LandListColumnAllowed(const NRXCGame* game, int column);
// "LandListOption" without the columns whose rule is off.
uint32_t LandListColumns(const NRXCGame* game);
int LandListContentWidth(uint32_t columns);
// The text of column i for a terrain type.
std::string LandListCell(const NRXCGame& game, const NRXCLandType& land, int column);

class NRXCLandListBox : public ktCControl {
 public:
  NRXCLandListBox(ktCWindow* parent, NRXCGame* game);
  void OnDrawItem(DRAWITEMSTRUCT* item) override;
  HBITMAP picture = nullptr;  // the window's composed picture

 private:
  NRXCGame* game_;
};

class NRXCLandListOptionWindow : public NRXCCompanionWindow {
 public:
  static constexpr const char* kClassName = "NRXC_LANDLISTOPTIONWINDOW_CNAME";
  NRXCLandListOptionWindow(ktCWindow* parent, ktCWindow* list, NRXCGame* game);
  int OnCommand(ktCMessage* msg, int id, int code) override;

 protected:
  void LeaveCompanion() override;

 private:
  NRXCGame* game_;
};

class NRXCLandListWindow : public ktCWindow {
 public:
  static constexpr const char* kClassName = "NRXC_LANDLISTWINDOW_CNAME";
  static constexpr UINT kMsgGameStarted = WM_USER + 105;
  static constexpr UINT kMsgGameEnded = WM_USER + 106;
  static constexpr UINT kMsgColumnsChanged = WM_USER + 107;
  static constexpr UINT kMsgClose = WM_USER + 108;          // to the main window
  static constexpr UINT kMsgToggleOptions = WM_USER + 188;  // to the main window
  static constexpr int kRowHeight = 18;
  enum : int { kList = 1000, kOptionButton = 1003 };

  explicit NRXCLandListWindow(ktCWindow* parent);
  ~NRXCLandListWindow() override;
  void Open();
  void ComposeHeader();
  void FitWidth();
  int OnMessage(ktCMessage* msg) override;
  int OnCommand(ktCMessage* msg, int id, int code) override;

  NRXCLandListBox* List() const { return list_; }
  int ContentWidth() const;
  NRXCLandListOptionWindow* options = nullptr;  // the main window's, when set

 private:
  void PlaceOptions();
  NRXCGame* game_ = nullptr;
  HBITMAP source_ = nullptr;
  HBITMAP composed_ = nullptr;
  NRXCListWindowFrame frame_;
  NRXCLandListBox* list_ = nullptr;
  ktCPushButton* optionButton_ = nullptr;
};

// The destroyed-troop list "全滅部隊表": the last 100 troops of one side
// that were wiped out (turn, number, hex, name), sorted by a header button;
// what the viewing side never saw is dashed.
#pragma once
#include "classlib/control.h"
#include "classlib/window.h"
#include "game/windows/list_window_frame.h"

class NRXCGame;
class NRXCImageButton;

class NRXCDestroyTroopListBox : public ktCControl {
 public:
  NRXCDestroyTroopListBox(ktCWindow* parent, NRXCGame* game);
  void OnDrawItem(DRAWITEMSTRUCT* item) override;
  int side = -1;

 private:
  NRXCGame* game_;
};

class NRXCDestroyTroopListWindow : public ktCWindow {
 public:
  static constexpr const char* kClassName = "NRXC_DESTROYTROOPLISTWINDOW_CNAME";
  static constexpr UINT kMsgRepaint = WM_USER + 105;
  static constexpr UINT kMsgShowPlayer = WM_USER + 106;
  static constexpr UINT kMsgShowSide = WM_USER + 107;
  static constexpr UINT kMsgClose = WM_USER + 169;  // to the main window
  static constexpr int kRows = 100, kRowHeight = 18, kListWidth = 342;
  enum : int { kList = 1000, kTurnButton = 1001, kNumberButton = 1002, kPositionButton = 1003, kNameButton = 1004 };

  explicit NRXCDestroyTroopListWindow(ktCWindow* parent);
  void Open();
  void ShowSide(int side);
  void ApplySort();
  int OnMessage(ktCMessage* msg) override;
  int OnCommand(ktCMessage* msg, int id, int code) override;

  int Side() const { return side_; }
  NRXCDestroyTroopListBox* List() const { return list_; }
  // The texts of a row as drawn: turn, number, column, row, name.
  static void RowTexts(const NRXCGame& game, int listSide, int slot, std::string out[5]);

 private:
  NRXCGame* game_ = nullptr;
  int side_ = -1;
  NRXCListWindowFrame frame_;
  NRXCDestroyTroopListBox* list_ = nullptr;
  NRXCImageButton* buttons_[4] = {};
};

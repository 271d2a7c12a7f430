// The column chooser "表示項目" beside the troop list: one check box per
// column of the troop table; closed with its list, never on its own.
#pragma once
#include "game/windows/tool_popup_window.h"

class NRXCTroopListOptionWindow : public NRXCToolPopupWindow {
 public:
  static constexpr const char* kClassName = "NRXC_TROOPLISTOPTIONWINDOW_CNAME";
  static constexpr int kBoxId = 1023;  // + column

  NRXCTroopListOptionWindow(ktCWindow* parent, ktCWindow* list);
  ~NRXCTroopListOptionWindow() override;

  bool Create() override;
  // Moves it to the list's right edge; the list calls it as it moves.
  void Place();
  int OnMessage(ktCMessage* msg) override;
  int OnCommand(ktCMessage* msg, int id, int code) override;

 private:
  ktCWindow* list_;
};

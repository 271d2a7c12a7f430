// The panel with which the player gives troops a standing auto-move order
// and runs all standing orders at once. It holds no game data: its buttons
// post requests to the main window, which drives the map's way-point entry
// and tells the panel the entry's stage.
#pragma once
#include <memory>

#include "classlib/window.h"

class ktCBitmap;
class NRXCGame;

class NRXCAutoMoveSetWindow : public ktCWindow {
 public:
  static constexpr const char* kClassName = "NRXC_AUTOMOVESETWINDOW_CNAME";
  static constexpr int kWidth = 296;
  static constexpr int kHeight = 100;
  static constexpr int kNextId = 1000, kSetId = 1001, kStartId = 1002, kEndId = 1003, kRunAllId = 1004;
  // From the main window.
  static constexpr UINT kMsgRefresh = WM_USER + 105;
  static constexpr UINT kMsgTroopChosen = WM_USER + 106;
  static constexpr UINT kMsgIdle = WM_USER + 107;
  static constexpr UINT kMsgProductionPhase = WM_USER + 108;
  // To the main window.
  static constexpr UINT kMsgStartEntry = WM_USER + 178;
  static constexpr UINT kMsgToDestination = WM_USER + 179;
  static constexpr UINT kMsgSetOrders = WM_USER + 180;
  static constexpr UINT kMsgEndEntry = WM_USER + 181;
  static constexpr UINT kMsgToggle = WM_USER + 191;
  static constexpr UINT kMsgRunAll = WM_USER + 193;

  // The way-point entry as the main window keeps it: -1 off, 0 choosing
  // troops and way points, 1 choosing the destination; and whether a troop
  // command is being entered on the map.
  struct EntryState {
    int stage = -1;
    bool commandEntering = false;
  };

  // parent: the main window. Creates, places and shows the panel.
  explicit NRXCAutoMoveSetWindow(ktCWindow* parent, NRXCGame* game = nullptr);
  ~NRXCAutoMoveSetWindow() override;

  int OnMessage(ktCMessage* msg) override;
  int OnCommand(ktCMessage* msg, int id, int code) override;

  void SetEntryState(const EntryState& state) { entry_ = state; }
  // Open for input: the action phase while the player's phase waits.
  bool OpenForInput() const;
  HBITMAP Canvas() const;

 private:
  void Draw();
  void SetIdleStates();
  void SetRunAllState();
  void SetStatesByEntry();
  void Enable(int id, bool on);
  void Light(int id, bool on);

  NRXCGame* game_;
  std::unique_ptr<ktCBitmap> canvas_;
  std::unique_ptr<ktCBitmap> clean_;
  EntryState entry_;
};

// The running game's rules, read-only, on the rule pages beside the map:
// a modeless window the main window opens, refreshes when a game starts
// (WM_USER+105) and closes on its request (WM_USER+115). It works on a copy
// of the game's rule block and never changes the game.
#pragma once
#include <cstdint>
#include <string>

#include "classlib/modeless_dialog.h"
#include "game/editors/rule_page.h"

class NRXCGame;

class NRXCRuleInfoWindow : public NRXCModelessDialog {
 public:
  static constexpr int kTemplate = 125;
  static constexpr int kOkId = 1155;
  static constexpr int kClientWidth = 400, kClientHeight = 436;
  static constexpr const char* kPlacementName = "NRXC_RULEWINDOW_CNAME";
  static constexpr const char* kCaption = "ルール情報";

  explicit NRXCRuleInfoWindow(ktCWindow* parent);
  ~NRXCRuleInfoWindow() override;

  int OnInitDialog() override;
  int OnMessage(ktCMessage* msg) override;
  int OnCommand(ktCMessage* msg, int id, int code) override;
  int OnNotify(ktCMessage* msg, int id, NMHDR* header) override;

  // The name shown for a block's rule class: the game's rule set of that
  // number, "カスタム" for a class that names none.
  static std::string RuleNameOf(const NRXCGame* game, int ruleClass);

  const uint8_t* Block() const { return block_; }
  int CurrentTab() const { return tab_; }
  const NRXCRuleControls& Controls() const { return controls_; }

 protected:
  // Sizes the window for its client area and puts it where it was left, or
  // at the left edge of the map area.
  void Place(int clientHeight);
  // "OK" at (x, y).
  void MakeOkButton(int x, int y);
  // The game's block copied again, its name written and the page loaded.
  void Refresh();
  // Shown, on top and painted, once built.
  void Reveal();

  uint8_t block_[kRuleBlockBytes] = {};
  NRXCRuleControls controls_;
  int tab_ = 0;

 private:
  void RequestClose();
};

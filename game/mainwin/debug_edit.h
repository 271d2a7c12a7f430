// The hidden edit mode of a running game: its popup on the map (placing
// troops, strengths, fuel, wrecking buildings) and the operations behind it.
#pragma once
#include "windows.h"

class NRXCMapInput;
class NRXCGame;
class ktCWindow;

// The popup with its three sub-popups; destroying it destroys them.
class NRXCDebugEditMenu {
 public:
  static constexpr UINT kPlaceFirst = 40100;  // + side 0-7
  static constexpr UINT kDestroyBuilding = 40110;
  static constexpr UINT kUnitsFirst = 40111;  // 1-10 units: id - 40110
  static constexpr UINT kUnitsLast = 40120;
  static constexpr UINT kFuelFirst = 40121;  // 0-100 %: (id - 40121) × 10
  static constexpr UINT kFuelLast = 40131;

  NRXCDebugEditMenu();
  ~NRXCDebugEditMenu();
  NRXCDebugEditMenu(const NRXCDebugEditMenu&) = delete;
  NRXCDebugEditMenu& operator=(const NRXCDebugEditMenu&) = delete;
  HMENU Handle() const { return popup_; }

 private:
  HMENU popup_ = nullptr;
};

// Opens the popup at the client point of the right click; its commands come
// back to the map window.
void OpenDebugEditMenu(NRXCMapInput* input, int x, int y);
// A debug popup command: true when the id is one of its items.
bool DebugEditCommand(NRXCMapInput* input, UINT id);

// The rule information command (the menu's or the tool window's) asks for
// the rule edit instead when Shift is held in the debug edit mode.
bool IsRuleEditRequest(const NRXCGame& game);
// The running game's rules in the rule setting dialog, on a copy that OK
// puts back into the game. The dialog's result.
int EditRunningGameRules(ktCWindow* owner, NRXCGame& game);

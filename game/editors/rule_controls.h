// The controls of a rule page, kept by the dialog or window that builds it:
// the four page windows (the simple page puts its one page in all four),
// and per option 0-50 its two radio buttons and their value texts. An
// option that is not on the page keeps null entries.
#pragma once
#include "game/state/master/rule_set.h"
#include "windows.h"

class ktCWindow;

struct NRXCRuleControls {
  static constexpr int kPageCount = 4;
  ktCWindow* pages[kPageCount] = {};
  HWND first[kRuleOptionCount] = {};
  HWND second[kRuleOptionCount] = {};
  HWND firstText[kRuleOptionCount] = {};
  HWND secondText[kRuleOptionCount] = {};
  // The name box (1157) or the rule-class list (1000), whichever was built.
  HWND nameBox = nullptr;
  HWND classList = nullptr;
  // The running game's locks of the last load, kept through clicks: troops
  // stored in buildings hold the storage options, placed troops stacking.
  bool troopsStored = false;
  bool troopsPlaced = false;
};

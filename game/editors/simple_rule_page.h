// The simple mode's rule page: five options on one page, without tabs, and
// the rule-class list of its one rule set.
#pragma once
#include "game/editors/rule_page.h"

class NRXCSimpleRulePage {
 public:
  static constexpr int kPageWidth = 400, kPageHeight = 90;
  static void Build(ktCWindow* owner, const uint8_t block[kRuleBlockBytes], int editable, int nameBox,
                    NRXCRuleControls* controls);
};

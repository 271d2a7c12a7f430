/*
 * Builds the simple rule page read-only with OK below it, then refreshes and reveals the window.
 */
#include "game/editors/simple_rule_info_window.h"

#include "game/editors/simple_rule_page.h"

int NRXCSimpleRuleInfoWindow::OnInitDialog() {
  Place(kClientHeight);
  NRXCSimpleRulePage::Build(this, block_, 0, 1, &controls_);
  MakeOkButton(296, 138);
  Refresh();
  Reveal();
  return 1;
}

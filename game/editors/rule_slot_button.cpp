/*
 * Draws one rule set as a slot line, looking the set up by index at each draw so that an edited
 * set shows on the next repaint.
 */
#include "game/editors/rule_slot_button.h"

#include "classlib/app.h"
#include "game/state/game.h"
#include "game/state/master/rule_set.h"

NRXCRuleSlotButton::NRXCRuleSlotButton(ktCWindow* parentWindow, int buttonId, int set, int x0, int y0,
                                       HBITMAP background, HBITMAP buttons)
    : NRXCSlotButton(parentWindow, buttonId, x0, y0, background, buttons), ruleSet(set) {
  Place();
}

void NRXCRuleSlotButton::OnDrawItem(DRAWITEMSTRUCT* item) {
  if (!item) return;
  auto* game = dynamic_cast<NRXCGame*>(theApp.dataObject);
  const auto* sets = game ? &game->Master().ruleSets : nullptr;
  // Without a game, or with an index outside the loaded sets, null is passed and the slot draws as
  // empty.
  DrawRecord(*item, sets && ruleSet >= 0 && ruleSet < int(sets->size()) ? &(*sets)[size_t(ruleSet)] : nullptr);
}

/*
 * Draws one slot of the ratio list by looking its record up afresh at each paint, so the button
 * holds just an id and shows an edit once it is repainted.
 */
#include "game/editors/think_slot_button.h"

#include "classlib/app.h"
#include "game/state/game.h"
#include "game/state/master/product_def.h"

NRXCThinkSlotButton::NRXCThinkSlotButton(ktCWindow* parentWindow, int buttonId, int ratio, int x0, int y0,
                                         HBITMAP background, HBITMAP buttons)
    : NRXCSlotButton(parentWindow, buttonId, x0, y0, background, buttons), ratioId(ratio) {
  Place();
}

void NRXCThinkSlotButton::OnDrawItem(DRAWITEMSTRUCT* item) {
  if (!item) return;
  auto* game = dynamic_cast<NRXCGame*>(theApp.dataObject);
  DrawRecord(*item, game ? game->Master().FindProductDef(ratioId) : nullptr);
}

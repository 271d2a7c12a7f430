#include "game/editors/rule_slot_button.h"

#include "classlib/app.h"
#include "game/editors/think_slot_button.h"
#include "game/state/game.h"
#include "game/state/master/rule_set.h"

NRXCRuleSlotButton::NRXCRuleSlotButton(ktCWindow* parentWindow, int buttonId, int set, int x0, int y0,
                                       HBITMAP background, HBITMAP buttons)
    : ktCButton(parentWindow, buttonId, BS_OWNERDRAW), ruleSet(set), atX(x0), atY(y0), background_(background),
      buttons_(buttons) {
  style &= ~DWORD(WS_BORDER);
  CreateAt(ktCWindowRect{x0, y0, kWidth, kHeight});
}

void NRXCRuleSlotButton::SetSelected(bool on) {
  if ((selected != 0) == on) return;
  selected = on ? 1 : 0;
  if (handle) InvalidateRect(handle, nullptr, FALSE);
}

int NRXCRuleSlotButton::OnMessage(ktCMessage* msg) {
  if (ForwardSlotDoubleClick(*this, *msg)) return 1;
  return ktCButton::OnMessage(msg);
}

void NRXCRuleSlotButton::OnDrawItem(DRAWITEMSTRUCT* item) {
  if (!item) return;
  auto* game = dynamic_cast<NRXCGame*>(theApp.dataObject);
  const auto* sets = game ? &game->Master().ruleSets : nullptr;
  const NRXCRuleSet* set = sets && ruleSet >= 0 && ruleSet < int(sets->size()) ? &(*sets)[size_t(ruleSet)] : nullptr;
  static const std::string none;
  DrawSlotLine(item->hDC, selected != 0, background_, buttons_, atX, atY, set ? set->name : none, set ? set->date : none,
               set ? set->time : none);
}

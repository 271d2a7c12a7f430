// One slot of the production-ratio slot list: the user ratio's name, date
// and time (or "--------").
#pragma once
#include "game/editors/slot_button.h"

class NRXCThinkSlotButton : public NRXCSlotButton {
 public:
  NRXCThinkSlotButton(ktCWindow* parent, int id, int ratioId, int x, int y, HBITMAP background, HBITMAP buttons);
  void OnDrawItem(DRAWITEMSTRUCT* item) override;

  int ratioId;
};

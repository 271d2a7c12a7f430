// The player's kept troops ("マイ部隊"): name, weapon and units of each
// stored entry. Modal; confirmation mode from the File menu.
#pragma once
#include "game/setup/form_dialog.h"

class NRXCMyTroopWindow : public NRXCFormDialog {
 public:
  static constexpr int kTemplate = 154;
  explicit NRXCMyTroopWindow(ktCWindow* parent);
};

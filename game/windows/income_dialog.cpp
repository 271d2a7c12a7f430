#include "game/windows/income_dialog.h"

#include <cstdio>

#include "classlib/app.h"
#include "classlib/window.h"
#include "game/state/game.h"

void NRXCIncomeDialog::DoModal() {
  auto* game = dynamic_cast<NRXCGame*>(theApp.dataObject);
  if (!game) return;
  const int side = game->Progress().currentSide;
  char text[160];
  if (side >= 0 && side < 8) {
    std::snprintf(text, sizeof text, "収入　%u\n軍資金　%u", game->GetSideIncome(side),
                  static_cast<unsigned>(game->GetSide(side)->funds));
  } else {
    text[0] = '\0';
  }
  MessageBoxA(parent_ ? parent_->GetHandle() : nullptr, text, "収入フェイズ", MB_OK);
}

#include "game/windows/supply_troop_window.h"

#include <cstdio>
#include <string>

#include "classlib/app.h"
#include "classlib/window.h"
#include "game/state/game.h"
#include "game/state/troops/supply_order.h"

void NRXCSupplyTroopWindow::DoModal() {
  if (!order_) return;
  static const char* const kNames[NRXCSupplyOrder::kEntryCount] = {"燃料", "弾薬", "工兵資材", "補給物資"};
  std::string text;
  auto* game = dynamic_cast<NRXCGame*>(theApp.dataObject);
  if (game && order_->side >= 0 && order_->side < 9 && order_->troop >= 0 && order_->troop < 1000) {
    text += game->GetTroop(order_->side, order_->troop)->name;
    text += "\n";
  }
  bool any = false;
  for (int i = 0; i < NRXCSupplyOrder::kEntryCount; ++i) {
    const auto& item = order_->items[i];
    if (!item.offered) continue;
    any = true;
    char line[64];
    std::snprintf(line, sizeof line, "%s　%lld\n", kNames[i], static_cast<long long>(item.cost));
    text += line;
  }
  if (!any) return;
  text += "補給しますか？";
  const int answer = MessageBoxA(parent_ ? parent_->GetHandle() : nullptr, text.c_str(), "補給", MB_YESNO);
  for (auto& item : order_->items) item.chosen = answer == IDYES && item.offered;
}

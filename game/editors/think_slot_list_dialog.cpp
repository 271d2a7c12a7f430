#include "game/editors/think_slot_list_dialog.h"

#include <cstdio>

#include "classlib/app.h"
#include "game/state/game.h"
#include "game/state/master/product_def.h"

NRXCThinkSlotListDialog::NRXCThinkSlotListDialog(ktCWindow* parentWindow)
    : NRXCFormDialog(kTemplate, parentWindow, "構成比率") {
  auto* game = dynamic_cast<NRXCGame*>(theApp.dataObject);
  for (int k = 0; k < kSlotCount; ++k) {
    const NRXCProductDef* def = game ? game->Master().FindProductDef(kFirstId + k) : nullptr;
    char line[96];
    if (def && !def->name.empty())
      std::snprintf(line, sizeof line, "%2d  %s  空%3d%% 陸%3d%% 海%3d%%", k + 1, def->name.substr(0, 40).c_str(), def->air,
                    def->land, def->sea);
    else
      std::snprintf(line, sizeof line, "%2d  （未設定）", k + 1);
    lines.push_back(line);
  }
  cancelText.clear();
  okText = "閉じる";
}

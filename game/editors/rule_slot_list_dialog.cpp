#include "game/editors/rule_slot_list_dialog.h"

#include <cstdio>

#include "classlib/app.h"
#include "game/state/game.h"
#include "game/state/master/rule_set.h"

NRXCRuleSlotListDialog::NRXCRuleSlotListDialog(ktCWindow* parentWindow)
    : NRXCFormDialog(kTemplate, parentWindow, "ルール作成") {
  auto* game = dynamic_cast<NRXCGame*>(theApp.dataObject);
  const int count = game ? static_cast<int>(game->Master().ruleSets.size()) : 0;
  for (int c = kFirstClass; c < kClassCount; ++c) {
    char line[96];
    const std::string name = c < count ? game->Master().ruleSets[static_cast<size_t>(c)].name.substr(0, 40) : std::string();
    std::snprintf(line, sizeof line, "%2d  %s", c - kFirstClass + 1, name.empty() ? "（未設定）" : name.c_str());
    lines.push_back(line);
  }
  cancelText.clear();
  okText = "閉じる";
}
